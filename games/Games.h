#pragma once
// The twenty handset games. Each class answers what differs from the plain game: its type and
// name, whether it is private, how many chips it lets on the wall, which result set it fills, the
// display mode it starts in, how well it suits a wall and which of the receiver's key and text
// handlers its pupils' presses go to. Public and private variants of a family differ only in type,
// name, the private flag and the display mode their start sets.

#include "document/GameType.h"
#include "session/Game.h"

// The game dialog's first text-entry choice (answers onto the tiles); the first without a session.
bool IsFirstTextEntryChoice(const CInteractive* session);

// --- the families' bases ---

// One tile per pupil: the chips stand on the chosen tiles and, in the totals view, every tile shows
// how many chose it. Also the base of the opinion games.
class CGame_Poll : public CGame {
public:
    CGame_Poll() { m_mode = GameDisplay::Totals; }
    void PrepareWall(CWall* wall) override;
    // Every tile the pupils can choose: those numbered for the handsets.
    bool CarriesBadge(const tile& t) const override;
    void Start(CInteractive* session, CWall* wall) override;
    void OnHandsetKey(CChip* chip, const CKeyCom& key) override;
    void OnChipJoined(CChip* chip, CInteractive* session) override;
    void SendToHandsets() override;
    void UpdatePupilScreen(CChip* chip) override;
    // "answered/total" pupils on the status bar.
    void ShowStatus(CInteractive* session, CWall*) override { ShowAnsweredStatus(session); }
    int GetSuitability(CWall* wall, bool colourReceiver) const override;
    int GetCategory() const override { return 1; }
    int GetAnswerColumns() const override { return 2; }
    bool IsPollFamily() const override { return true; }
    bool SupportsPause() const override { return true; }
    bool HasViewChoice() const override { return IsPrivate(); }
};

// Opinions on every topic of the page, set along a scale of choices (games/OpinionGames.cpp). A
// chip keeps them in its item choices; its first game counter is the complete flag, m_valueC the
// last value the colour screen showed of the screen-shown flag.
class CGame_Opinion : public CGame_Poll {
public:
    // Chips off the wall unless the chips view shows the pairings of a selected tile; the counts
    // of the topics, or of the selected tile's partners, in the totals view.
    void Draw(QPainter& dc, const CRect& rect, CWall* wall, const CWallDrawContext& context) override;
    void PrepareWall(CWall* wall) override;
    void ArrangeWall(CInteractive& session, CWall* wall) override;
    // The counts stand on the topics and on the choices.
    bool CarriesBadge(const tile& t) const override;
    void Start(CInteractive* session, CWall* wall) override;
    void OnHandsetKey(CChip* chip, const CKeyCom& key) override;
    void OnChipJoined(CChip* chip, CInteractive* session) override;
    void SendToHandsets() override;
    void UpdatePupilScreen(CChip* chip) override;
    int GetSuitability(CWall* wall, bool colourReceiver) const override;
    int GetCategory() const override { return 6; }
    bool SupportsPause() const override { return false; }
};

class CGame_Quiz : public CGame {
public:
    CGame_Quiz() { m_mode = GameDisplay::Totals; }
    // ===== the quiz's own parts (games/QuizGames.cpp)
    // The answer tiles numbered 1..6 by role; every other tile without a number.
    void PrepareWall(CWall* wall) override;
    // The answer tiles show how many chose them.
    bool CarriesBadge(const tile& t) const override;
    void Start(CInteractive* session, CWall* wall) override;
    void ResetAllPupils(CInteractive* session) override;
    void OnChipJoined(CChip* chip, CInteractive* session) override;
    void SendToHandsets() override;
    void UpdatePupilScreen(CChip* chip) override;
    // ===== end of the quiz's own parts
    void OnHandsetKey(CChip* chip, const CKeyCom& key) override;
    int GetSuitability(CWall* wall, bool colourReceiver) const override;
    int GetCategory() const override { return 3; }
    bool HasViewChoice() const override { return IsPrivate(); }
};

// The match games (games/MatchGames.cpp): keywords lettered, matches numbered, the pairs tallied.
class CGame_Match : public CGame {
public:
    void Draw(QPainter& dc, const CRect& rect, CWall* wall, const CWallDrawContext& context) override;
    void PrepareWall(CWall* wall) override;
    void ArrangeWall(CInteractive& session, CWall* wall) override;
    // The keywords and the matches: each shows its count of pairs.
    bool CarriesBadge(const tile& t) const override;
    void Start(CInteractive* session, CWall* wall) override;
    void OnChipJoined(CChip* chip, CInteractive* session) override;
    void SendToHandsets() override;
    void UpdatePupilScreen(CChip* chip) override;
    // "answered/total" pupils: those not waiting in the column.
    void ShowStatus(CInteractive* session, CWall*) override { ShowAnsweredStatus(session); }
    void OnHandsetKey(CChip* chip, const CKeyCom& key) override;
    int GetSuitability(CWall* wall, bool colourReceiver) const override;
    int GetCategory() const override { return 6; }
    int GetAnswerColumns() const override { return 4; }
    bool HasOptionsPage() const override { return false; }
    bool HasViewChoice() const override { return IsPrivate(); }
};

// The rank games show the answers hidden or as totals only: they have no chips view.
class CGame_Rank : public CGame {
public:
    void CycleDisplayMode() override {
        m_mode = m_mode == GameDisplay::Hidden ? GameDisplay::Totals : GameDisplay::Hidden;
    }
    void SetMode(GameDisplay mode) override {
        if (mode != GameDisplay::Chips)
            m_mode = mode;
    }
    // games/RankGames.cpp: the start, the average ranks on the tiles, the pupils' rankings and
    // screens, and the status line.
    void Draw(QPainter& dc, const CRect& rect, CWall* wall, const CWallDrawContext& context) override;
    void ArrangeWall(CInteractive& session, CWall* wall) override;
    // The ranked tiles: each shows its average rank.
    bool CarriesBadge(const tile& t) const override;
    void Start(CInteractive* session, CWall* wall) override;
    void OnHandsetKey(CChip* chip, const CKeyCom& key) override;
    void OnChipJoined(CChip* chip, CInteractive* session) override;
    // A pupil's list is his ranking only while it stands submitted.
    bool HoldsItemAnswer(const CChip& chip) const override;
    void SendToHandsets() override;
    void UpdatePupilScreen(CChip* chip) override;
    // "answered/total": the pupils whose chips left the waiting column.
    void ShowStatus(CInteractive* session, CWall*) override { ShowAnsweredStatus(session); }
    int GetSuitability(CWall* wall, bool colourReceiver) const override;
    int GetCategory() const override { return 6; }
    int GetAnswerColumns() const override { return 2; }
    bool HasOptionsPage() const override { return false; }
    bool HasViewChoice() const override { return IsPrivate(); }
};

// ===== the match games' pairing kept in a chip
// The chip's game counters: the letter-typed flag (a keyword letter was typed, a match number is
// awaited) and the complete flag (every match used once by the pupil's pairs).
constexpr int kMatchLetterTyped = 0;
constexpr int kMatchComplete = 1;
// No pairs, the first keyword current, neither flag.
void ResetMatchPairs(CChip& chip);
// Of the first `matches` entries of the pairing list, those set and shared with no other entry.
int CountMatchPairs(const CChip& chip, int matches);
bool MatchPairingComplete(const CChip& chip);
// ===== end of the match games' pairing

// --- the twenty games ---

class CGame_PublicPoll : public CGame_Poll {
public:
    GameType GetType() const override { return GameType::PublicPoll; }
    QString GetName() const override;
};

class CGame_PrivatePoll : public CGame_Poll {
public:
    GameType GetType() const override { return GameType::PrivatePoll; }
    QString GetName() const override;
    bool IsPrivate() const override { return true; }
};

// The text and number games are one game: the pupils type their answers onto the tiles or into
// the text bank. What tells them apart is what pupils may type (any text, or digits), the symbol
// page they start on, whether the first pupil on a tile holds it, the screens the receiver draws,
// the game's type and name and which walls suit it.
class CGame_TextEntry : public CGame {
public:
    enum class Entry { Text, Number };

    explicit CGame_TextEntry(Entry entry) : m_entry(entry) { m_mode = GameDisplay::Chips; }
    // The text games' own parts (games/TextGames.cpp).
    void Start(CInteractive* session, CWall* wall) override;
    // The pupils' reset keeps the game's typing mode and symbol page.
    void ResetAllPupils(CInteractive* session) override;
    void OnChipJoined(CChip* chip, CInteractive* session) override;
    void SendToHandsets() override;
    void UpdatePupilScreen(CChip* chip) override;
    void OnHandsetText(CChip* chip, const QString& text) override;
    bool ShowsAnswerPane() const override { return true; }
    // With the first text-entry choice the answers go onto the tiles: the tile minimum holds, the
    // play modes are offered and the chips may be dragged.
    bool SupportsPlayModes() const override { return IsFirstTextEntryChoice(m_session); }
    bool UsesTeamTurns() const override { return true; }
    bool AllowsChipDragging() const override { return IsFirstTextEntryChoice(m_session); }
    int GetAnswerColumns() const override { return IsFirstTextEntryChoice(m_session) ? 1 : 0; }
    int GetCategory() const override { return 4; }
    int GetKeyWindow() const override { return 250; }
    GameType GetType() const override { return IsNumberEntry() ? GameType::Number : GameType::Text; }
    QString GetName() const override;
    void OnHandsetKey(CChip* chip, const CKeyCom& key) override;
    int GetSuitability(CWall* wall, bool colourReceiver) const override;

private:
    bool IsNumberEntry() const { return m_entry == Entry::Number; }
    // The symbol chart's page a pupil starts on: the first for numbers, none chosen for text.
    int FirstSymbolPage() const { return IsNumberEntry() ? 0 : -1; }

    const Entry m_entry;
};

class CGame_Text : public CGame_TextEntry {
public:
    CGame_Text() : CGame_TextEntry(Entry::Text) {}
};

class CGame_Number : public CGame_TextEntry {
public:
    CGame_Number() : CGame_TextEntry(Entry::Number) {}
};

class CGame_Answer : public CGame {
public:
    CGame_Answer() { m_mode = GameDisplay::Chips; }
    GameType GetType() const override { return GameType::Answer; }
    QString GetName() const override;
    void Start(CInteractive* session, CWall* wall) override;
    void OnHandsetKey(CChip* chip, const CKeyCom& key) override;
    int GetSuitability(CWall* wall, bool colourReceiver) const override;
    int GetCategory() const override { return 2; }
    int GetAnswerColumns() const override { return 1; }
    DrawMode GetStartMode(WizardKind) const override { return DrawMode::Mark; }
    bool UsesRevealThreshold() const override { return true; }
    // games/AnswerGame.cpp: every tile's answer prepared, the pupils and their screens.
    void OnChipJoined(CChip* chip, CInteractive* session) override;
    void SendToHandsets() override;
    void UpdatePupilScreen(CChip* chip) override;
    // The answer a tile hides: its cover text, else the side it does not show, else its face.
    static void PrepareAnswerTexts(CWall* wall);
};

class CGame_Joypad : public CGame {
public:
    CGame_Joypad() { m_mode = GameDisplay::Chips; }
    int GetPlayerLimit() const override { return 40; }
    bool AllowsChipDragging() const override { return true; }
    GameType GetType() const override { return GameType::Joypad; }
    QString GetName() const override;
    void OnHandsetKey(CChip* chip, const CKeyCom& key) override;
    int GetSuitability(CWall* wall, bool colourReceiver) const override;
    bool SupportsPlayModes() const override { return true; }
    bool SupportsPause() const override { return true; }
    bool HasOptionsPage() const override { return false; }
    bool UsesTeamTurns() const override { return true; }
    // The joypad games' start, join and screens (games/JoypadGames.cpp).
    void Start(CInteractive* session, CWall* wall) override;
    void OnChipJoined(CChip* chip, CInteractive* session) override;
    void SendToHandsets() override;
    void UpdatePupilScreen(CChip* chip) override;
};

class CGame_JoypadAnswer : public CGame {
public:
    CGame_JoypadAnswer() { m_mode = GameDisplay::Chips; }
    int GetPlayerLimit() const override { return 40; }
    bool AllowsChipDragging() const override { return true; }
    GameType GetType() const override { return GameType::JoypadAnswer; }
    QString GetName() const override;
    void OnHandsetKey(CChip* chip, const CKeyCom& key) override;
    void OnHandsetText(CChip* chip, const QString& text) override;
    int GetSuitability(CWall* wall, bool colourReceiver) const override;
    int GetCategory() const override { return 2; }
    int GetAnswerColumns() const override { return 1; }
    DrawMode GetStartMode(WizardKind) const override { return DrawMode::Mark; }
    bool SupportsPlayModes() const override { return true; }
    bool UsesRevealThreshold() const override { return true; }
    bool GetGrabDefault() const override { return true; }
    bool UsesTeamTurns() const override { return true; }
    void ShowStatus(CInteractive* session, CWall* wall) override { ShowMedalStatus(session, wall); }
    // games/JoypadAnswerGame.cpp: every tile's answer prepared, then the joypad start.
    void Start(CInteractive* session, CWall* wall) override;
    void OnChipJoined(CChip* chip, CInteractive* session) override;
    void SendToHandsets() override;
    void UpdatePupilScreen(CChip* chip) override;
};

class CGame_JoypadGrab : public CGame {
public:
    CGame_JoypadGrab() { m_mode = GameDisplay::Chips; }
    int GetPlayerLimit() const override { return 40; }
    bool AllowsChipDragging() const override { return true; }
    GameType GetType() const override { return GameType::JoypadGrab; }
    QString GetName() const override;
    void OnHandsetKey(CChip* chip, const CKeyCom& key) override;
    int GetSuitability(CWall* wall, bool colourReceiver) const override;
    int GetAnswerColumns() const override { return 1; }
    bool SupportsPlayModes() const override { return true; }
    bool SupportsPause() const override { return true; }
    bool UsesMoveOption() const override { return true; }
    bool GetGrabDefault() const override { return true; }
    bool UsesTeamTurns() const override { return true; }
    // The joypad games' start, join and screens (games/JoypadGames.cpp).
    void Start(CInteractive* session, CWall* wall) override;
    void OnChipJoined(CChip* chip, CInteractive* session) override;
    void SendToHandsets() override;
    void UpdatePupilScreen(CChip* chip) override;
};

class CGame_Jump : public CGame {
public:
    CGame_Jump() { m_mode = GameDisplay::Chips; }
    int GetPlayerLimit() const override { return 40; }
    bool AllowsChipDragging() const override { return true; }
    GameType GetType() const override { return GameType::Jump; }
    QString GetName() const override;
    void OnHandsetKey(CChip* chip, const CKeyCom& key) override;
    int GetSuitability(CWall* wall, bool colourReceiver) const override;
    int GetAnswerColumns() const override { return 1; }
    DrawMode GetStartMode(WizardKind) const override { return DrawMode::Select; }
    bool HasOptionsPage() const override { return false; }
    // The joypad games' start, join and screens (games/JoypadGames.cpp).
    void Start(CInteractive* session, CWall* wall) override;
    void OnChipJoined(CChip* chip, CInteractive* session) override;
    void SendToHandsets() override;
    void UpdatePupilScreen(CChip* chip) override;
};

class CGame_Pinball : public CGame {
public:
    CGame_Pinball() { m_mode = GameDisplay::Chips; }
    int GetPlayerLimit() const override { return 40; }
    bool AllowsChipDragging() const override { return true; }
    GameType GetType() const override { return GameType::Pinball; }
    QString GetName() const override;
    void OnHandsetKey(CChip* chip, const CKeyCom& key) override;
    int GetSuitability(CWall* wall, bool colourReceiver) const override;
    int GetAnswerColumns() const override { return 1; }
    bool HasOptionsPage() const override { return false; }
    // The joypad games' start, join and screens (games/JoypadGames.cpp).
    void Start(CInteractive* session, CWall* wall) override;
    void OnChipJoined(CChip* chip, CInteractive* session) override;
    void SendToHandsets() override;
    void UpdatePupilScreen(CChip* chip) override;
};

class CGame_SelfPaced : public CGame {
public:
    CGame_SelfPaced() { m_mode = GameDisplay::Totals; }
    GameType GetType() const override { return GameType::SelfPaced; }
    QString GetName() const override;
    void OnHandsetKey(CChip* chip, const CKeyCom& key) override;
    void OnHandsetText(CChip* chip, const QString& text) override;
    int GetSuitability(CWall* wall, bool colourReceiver) const override;
    int GetCategory() const override { return 3; }
    bool HasOptionsPage() const override { return false; }
    // ===== the self-paced quiz's own parts (games/SelfPacedGame.cpp)
    // Every chip back in the column, the answers hidden on the wall, the screens sent.
    void Start(CInteractive* session, CWall* wall) override;
    // The pupils' reset also rewinds each pupil's question lines and colour screen.
    void ResetAllPupils(CInteractive* session) override;
    // Every pupil's chip waits in the column or stands in the side stack beside the wall, whatever
    // page the pupil works on.
    bool ShowsChip(const CChip& chip, const CWall* wall) const override;
    void OnChipJoined(CChip* chip, CInteractive* session) override;
    void SendToHandsets() override;
    void UpdatePupilScreen(CChip* chip) override;
    // The class's progress through the pages: the share answered, the slowest and the fastest
    // pupil's share, and how many pupils answered every page.
    void ShowStatus(CInteractive* session, CWall* wall) override;
    // ===== end of the self-paced quiz's own parts
};

class CGame_PublicQuiz : public CGame_Quiz {
public:
    GameType GetType() const override { return GameType::PublicQuiz; }
    QString GetName() const override;
};

class CGame_PrivateQuiz : public CGame_Quiz {
public:
    GameType GetType() const override { return GameType::PrivateQuiz; }
    QString GetName() const override;
    bool IsPrivate() const override { return true; }
};

class CGame_PublicOpinion : public CGame_Opinion {
public:
    GameType GetType() const override { return GameType::PublicOpinion; }
    QString GetName() const override;
};

class CGame_PrivateOpinion : public CGame_Opinion {
public:
    GameType GetType() const override { return GameType::PrivateOpinion; }
    QString GetName() const override;
    bool IsPrivate() const override { return true; }
};

class CGame_PublicMatch : public CGame_Match {
public:
    CGame_PublicMatch() { m_mode = GameDisplay::Totals; }
    GameType GetType() const override { return GameType::PublicMatch; }
    QString GetName() const override;
};

class CGame_PrivateMatch : public CGame_Match {
public:
    GameType GetType() const override { return GameType::PrivateMatch; }
    QString GetName() const override;
    bool IsPrivate() const override { return true; }
};

class CGame_PublicRank : public CGame_Rank {
public:
    CGame_PublicRank() { m_mode = GameDisplay::Totals; }
    GameType GetType() const override { return GameType::PublicRank; }
    QString GetName() const override;
};

class CGame_PrivateRank : public CGame_Rank {
public:
    GameType GetType() const override { return GameType::PrivateRank; }
    QString GetName() const override;
    bool IsPrivate() const override { return true; }
};

class CGame_JoypadText : public CGame {
public:
    CGame_JoypadText() { m_mode = GameDisplay::Chips; }
    // The text games' own parts (games/TextGames.cpp); the wall shows on every tile how many
    // texts the pupils sent to it.
    void Start(CInteractive* session, CWall* wall) override;
    void OnChipJoined(CChip* chip, CInteractive* session) override;
    void SendToHandsets() override;
    void UpdatePupilScreen(CChip* chip) override;
    void Draw(QPainter& dc, const CRect& rect, CWall* wall, const CWallDrawContext& context) override;
    // Any tile may be sent texts.
    bool CarriesBadge(const tile&) const override { return true; }
    int GetPlayerLimit() const override { return 40; }
    bool AllowsChipDragging() const override { return true; }
    GameType GetType() const override { return GameType::JoypadText; }
    QString GetName() const override;
    void OnHandsetKey(CChip* chip, const CKeyCom& key) override;
    void OnHandsetText(CChip* chip, const QString& text) override;
    int GetSuitability(CWall* wall, bool colourReceiver) const override;
    int GetCategory() const override { return 4; }
    int GetAnswerColumns() const override { return 2; }
    bool ShowsAnswerPane() const override { return true; }
    bool SupportsPlayModes() const override { return true; }
    bool SupportsPause() const override { return true; }
    bool UsesMoveOption() const override { return true; }
    bool HasOptionsPage() const override { return false; }
    bool GetGrabDefault() const override { return true; }
    bool UsesTeamTurns() const override { return true; }
};

// Whether a tile of the wall holds an answer text: its face text while the shown and marked flags
// agree, else its marked face's text (the same side the answer games take their answers from).
bool WallHasTileWithText(const CWall* wall);
