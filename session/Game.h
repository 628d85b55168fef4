#pragma once
// A handset game: one polymorphic object per kind of game, owned by the session engine, which keeps
// them in a fixed list and points at the current one. The current receiver hands every key and text
// of a pupil's handset to the current game; the game decides what the wall shows, how the chips are
// drawn, what the status bar reports, which result set collects the answers and how well it suits a
// wall. The plain game answers the defaults below; the twenty games override what differs
// (games/Games.h).

#include "document/GameDisplay.h"
#include "document/GameType.h"
#include "platform/Geometry.h"
#include "wall/DrawMode.h"
#include "wall/WallDrawContext.h"
#include "wall/WizardKind.h"

#include <QString>

#include <memory>
#include <vector>

class CChip;
class CInteractive;
class CInterface;
class CWall;
class QPainter;
class tile;
struct CKeyCom;

class CGame {
public:
    CGame() = default;
    virtual ~CGame() = default;
    CGame(const CGame&) = delete;
    CGame& operator=(const CGame&) = delete;

    // Draws the session's chips that the wall shows (ShowsChip) inside the wall rectangle, laid out
    // and framed as the page is drawn (context: chips below their tiles, plain over the desktop).
    virtual void DrawChips(QPainter& dc, const CRect& rect, CWall* wall, const CWallDrawContext& context);
    // The wall shows the chip (draws it, and the mouse finds it there): a chip of this wall or of
    // none.
    virtual bool ShowsChip(const CChip& chip, const CWall* wall) const;
    // Draws on each tile the number of chips whose chosen option is that tile.
    virtual void DrawTileCounts(QPainter& dc, const CRect& rect, CWall* wall);
    // Draws each count on its tile as the tile's badge (0 removes it); format 1 shows the count
    // in tenths with one decimal.
    static void DrawCountBadges(QPainter& dc, CWall& wall, const std::vector<int>& counts, int format = 0);
    // The game collects free-text answers, which the main window's text-bank pane lists.
    virtual bool ShowsAnswerPane() const { return false; }
    // The totals view: the tile counts; then always the chips.
    virtual void Draw(QPainter& dc, const CRect& rect, CWall* wall, const CWallDrawContext& context);
    // Prepares the wall before the game starts: no tile keeps a position number.
    virtual void PrepareWall(CWall* wall);
    // The game's own arrangement of the wall's tiles by the pupils' answers, at its start, as
    // answers come and when the view of a private variant changes: the opinion games put the
    // scale along the top and each topic on its own row at the average of its opinions, the match
    // games each match tile beside the keyword it was paired with most, the rank games the tiles
    // in the order of their rank sums. The plain game arranges nothing.
    virtual void ArrangeWall(CInteractive& session, CWall* wall) {}
    // The tile may carry the game's count badge while the game runs: its text then keeps clear of
    // the badge (set at the start, after PrepareWall, and given back when the game stops). The
    // plain game draws none.
    virtual bool CarriesBadge(const tile& t) const { return false; }
    // Hidden -> totals -> chips -> hidden.
    virtual void CycleDisplayMode();
    // The display mode.
    virtual GameDisplay GetMode() const { return m_mode; }
    virtual void SetMode(GameDisplay mode) { m_mode = mode; }
    // The receiver's description of this game; empty without a receiver.
    virtual QString GetDescription() const;
    // The five play-mode commands are offered.
    virtual bool SupportsPlayModes() const { return false; }
    // The document's interaction mode that starting the game selects (select or mark); None keeps
    // the mode.
    virtual DrawMode GetStartMode(WizardKind wallKind) const { return DrawMode::None; }
    // Every chip of the session gets its state for a new game.
    virtual void ResetAllPupils(CInteractive* session);
    // One of the twenty game types; None for a game that is none of them.
    virtual GameType GetType() const { return GameType::None; }
    // The poll and opinion games: the colour receiver's signal to every handset redraws each
    // pupil's screen.
    virtual bool IsPollFamily() const { return false; }
    // With the colour receiver the game may be paused.
    virtual bool SupportsPause() const { return false; }
    // The private variant, passed to the receiver's screens and key handling.
    virtual bool IsPrivate() const { return false; }
    // The game dialog's reveal-threshold and move options apply to this game.
    virtual bool UsesRevealThreshold() const { return false; }
    virtual bool UsesMoveOption() const { return false; }
    // The teacher chooses what the wall shows of the answers (the view commands).
    virtual bool HasViewChoice() const { return false; }
    // How well the game fits the wall: 0 not offered .. 3 the best.
    virtual int GetSuitability(CWall* wall, bool colourReceiver) const { return 0; }
    // The game dialog adds an options tab.
    virtual bool HasOptionsPage() const { return true; }
    // The session's grab-allowed flag at the start.
    virtual bool GetGrabDefault() const { return false; }
    // The most chips that may stand on the wall at once.
    virtual int GetPlayerLimit() const { return 250; }
    // The kind of result set the answers go to: 0 none, 1 poll set, 2 medal set, 3 question set,
    // 4 text set, 6 link set.
    virtual int GetCategory() const { return 0; }
    virtual QString GetName() const { return QString(); }
    // Play modes 1..4 make a team's members take turns, and no new handset joins meanwhile.
    virtual bool UsesTeamTurns() const { return false; }
    // Starts the game on the wall (the common start below, which the games' own starts end with).
    virtual void Start(CInteractive* session, CWall* wall) { DoStart(session, wall); }
    // A pupil's key press, handed to the receiver's key handling of this game.
    virtual void OnHandsetKey(CChip* chip, const CKeyCom& key) {}
    // The fewest tiles the wall must hold for the game.
    virtual int GetAnswerColumns() const { return 0; }
    // In the chips view the teacher may drag a chip to another cell.
    virtual bool AllowsChipDragging() const { return false; }
    // A handset joined while the game runs: the pupil's game state is reset and the screen sent.
    virtual void OnChipJoined(CChip* chip, CInteractive* session) {}
    // The chip's item choices are the pupil's answer, which the tally counts and the result set
    // records. In the plain game every choice made is one; a game whose chips hold a whole list
    // from the start (the rank games) says when that list became an answer.
    virtual bool HoldsItemAnswer(const CChip& chip) const { return true; }
    // A whole text sent by a colour handset.
    virtual void OnHandsetText(CChip* chip, const QString& text) {}
    // Sends the game's screens to every handset, and one pupil's.
    virtual void SendToHandsets() {}
    virtual void UpdatePupilScreen(CChip* chip) {}
    // The game's line in the main window's status progress; the plain game hides it.
    virtual void ShowStatus(CInteractive* session, CWall* wall);
    // Milliseconds within which a repeated radio transmission of one key counts as the same press
    // (the text and number games answer 250).
    virtual int GetKeyWindow() const { return 350; }

    // Keeps the session and the receiver that is current now.
    void Attach(CInteractive* session);
    // The common start: every chip of the wall in the game, the wall prepared, the pupils reset,
    // the screens sent and the results marked changed.
    void DoStart(CInteractive* session, CWall* wall);
    // The medal totals and the tiles still to answer (the joypad answer game's status).
    void ShowMedalStatus(CInteractive* session, CWall* wall);
    // The status of the games where a pupil has answered once his chip left the waiting column:
    // "answered/total".
    static void ShowAnsweredStatus(CInteractive* session);

    CInteractive* GetSession() const { return m_session; }
    CInterface* GetReceiver() const { return m_receiver; }

protected:
    // The opening of the starts of the games that tally the pupils' answers (poll, opinion, quiz,
    // match and rank): the answers hidden in the private variant and totalled in the public one,
    // every chip back in the waiting column and laid out for the wall, the privacy passed on.
    void GatherChipsForStart(CInteractive& session, CWall* wall);
    // Marks the pupil's screen to be sent again; the receiver to send it through, null without
    // a chip or a receiver.
    CInterface* MarkScreenForResend(CChip* chip);
    // A pupil who joins a game answered from the waiting column waits there; his screen is sent.
    void WaitInColumn(CChip* chip, CInteractive* session);

    GameDisplay m_mode = GameDisplay::Hidden;
    CInterface* m_receiver = nullptr;
    CInteractive* m_session = nullptr;
};

// Where a session gets its games. Their rules live a floor above the session, which implements
// this (games/GameList.h); the session is handed one when it is made (CSessionParts). This plain
// one makes none.
class CGameMaker {
public:
    CGameMaker() = default;
    virtual ~CGameMaker() = default;
    CGameMaker(const CGameMaker&) = delete;
    CGameMaker& operator=(const CGameMaker&) = delete;

    // The games, one of each, in the game dialog's order.
    virtual std::vector<std::unique_ptr<CGame>> MakeGames() const { return {}; }
};
