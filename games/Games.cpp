// The twenty games' names, how well each suits a wall, which receiver handler their pupils' keys
// and texts go to, and the display mode the games without screens of their own yet start in. The
// poll games live in games/PollGames.cpp.

#include "games/Games.h"

#include "services/TextHelpers.h"
#include "session/Interactive.h"
#include "session/Interface.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/WizardSettings.h"

#include <algorithm>
#include <initializer_list>

namespace {
bool Among(WizardKind kind, std::initializer_list<WizardKind> kinds) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// 3, 2 or 1 for a kind in the first, second or third list, 0 otherwise.
int Rate(WizardKind kind, std::initializer_list<WizardKind> best, std::initializer_list<WizardKind> good,
         std::initializer_list<WizardKind> fair) {
    // The lists are tried from best to fair, so a kind named in two of them would get the higher
    // rating.
    if (Among(kind, best))
        return 3;
    if (Among(kind, good))
        return 2;
    if (Among(kind, fair))
        return 1;
    return 0;
}

// A missing wall fails even for a count of 0, so a caller that passes this test can use the wall
// without a null check of its own.
bool HasTiles(const CWall* wall, int count) {
    return wall && wall->GetTileCount() >= count;
}

} // namespace

// The text and number games take their tile minimum from this answer: 1 tile for the first choice,
// 0 for the others.
bool IsFirstTextEntryChoice(const CInteractive* session) {
    return !session || session->GetTextEntryChoice() == 0;
}

bool WallHasTileWithText(const CWall* wall) {
    if (!wall)
        return false;
    for (int i = 0; i < wall->GetTileCount(); ++i) {
        const tile* t = wall->GetTile(i);
        if (!t)
            continue;
        // Comparing each flag with 0 first makes values such as 1 and 2 count as equal. Both set
        // or both clear selects m_faceText; shown 1 with marked 0 selects m_markedText.
        const bool faceUp = (t->m_shown != 0) == (t->m_marked != 0);
        // Text on the side not selected does not count, so a wall can change its answer when a
        // tile's flags change.
        if (!(faceUp ? t->m_faceText : t->m_markedText).isEmpty())
            return true;
    }
    return false;
}

// --- names from the language file ---

QString CGame_PublicPoll::GetName() const {
    // The name is looked up on each call and not stored, so it follows whatever GetText returns at
    // the time.
    return GetText(1700);
}
QString CGame_PrivatePoll::GetName() const {
    return GetText(1701);
}
QString CGame_TextEntry::GetName() const {
    // One class serves both games, so the entry kind fixed at construction picks the name.
    return GetText(IsNumberEntry() ? 1703 : 1702);
}
QString CGame_Answer::GetName() const {
    return GetText(1704);
}
QString CGame_Joypad::GetName() const {
    return GetText(1705);
}
QString CGame_JoypadAnswer::GetName() const {
    return GetText(1706);
}
QString CGame_JoypadGrab::GetName() const {
    return GetText(1707);
}
QString CGame_Jump::GetName() const {
    return GetText(1708);
}
QString CGame_Pinball::GetName() const {
    return GetText(1709);
}
QString CGame_SelfPaced::GetName() const {
    return GetText(1710);
}
// The quiz, opinion, match, rank and joypad-text games, named in the loaded language too.
QString CGame_PublicQuiz::GetName() const {
    return GetText(1890);
}
QString CGame_PrivateQuiz::GetName() const {
    return GetText(1891);
}
QString CGame_PublicOpinion::GetName() const {
    return GetText(1892);
}
QString CGame_PrivateOpinion::GetName() const {
    return GetText(1893);
}
QString CGame_PublicMatch::GetName() const {
    return GetText(1894);
}
QString CGame_PrivateMatch::GetName() const {
    return GetText(1895);
}
QString CGame_PublicRank::GetName() const {
    return GetText(1896);
}
QString CGame_PrivateRank::GetName() const {
    return GetText(1897);
}
QString CGame_JoypadText::GetName() const {
    return GetText(1898);
}

// --- suitability ---

int CGame_Opinion::GetSuitability(CWall* wall, bool) const {
    // The kind alone decides, whatever the tiles.
    return wall && wall->GetType() == WizardKind::OpinionBoard ? 3 : 0;
}

// Neither the tile count nor the receiver matters here, so a quiz wall without tiles still rates
// 3.
int CGame_Quiz::GetSuitability(CWall* wall, bool) const {
    return wall && wall->GetType() == WizardKind::Quiz ? 3 : 0;
}

// There is no middle rating: the colour receiver, the 4 tiles from GetAnswerColumns and the
// MatchPairs kind must all be there. HasTiles has to stand before GetType because it also rejects
// a missing wall.
int CGame_Match::GetSuitability(CWall* wall, bool colourReceiver) const {
    return colourReceiver && HasTiles(wall, GetAnswerColumns()) && wall->GetType() == WizardKind::MatchPairs
               ? 3
               : 0;
}

int CGame_Rank::GetSuitability(CWall* wall, bool colourReceiver) const {
    if (!colourReceiver || !HasTiles(wall, GetAnswerColumns()))
        return 0;
    // With the last list empty the result is 3, 2 for GroupSort, or 0; the rank games never rate
    // 1.
    return Rate(wall->GetType(), {WizardKind::None, WizardKind::BlankGrid, WizardKind::WordGrid},
                {WizardKind::GroupSort}, {});
}

int CGame_TextEntry::GetSuitability(CWall* wall, bool) const {
    // The minimum depends on the session's text-entry choice: a wall with no tiles fails with the
    // first choice, which asks for 1, and passes with the others, which ask for 0. A missing wall
    // fails either way.
    if (!HasTiles(wall, GetAnswerColumns()))
        return 0;
    // Numbers suit fewer kinds of wall than free text does.
    if (IsNumberEntry())
        return Rate(wall->GetType(), {WizardKind::BlankGrid, WizardKind::Table},
                    {WizardKind::None, WizardKind::WordGrid, WizardKind::RandomNumbers},
                    {WizardKind::RegionBoard, WizardKind::MatchPairs, WizardKind::Track, WizardKind::Passage,
                     WizardKind::Sequence, WizardKind::Sums, WizardKind::OpinionBoard});
    // Compared with numbers, RegionBoard, Track and Passage rise from 1 to 2, RandomNumbers falls
    // from 2 to 1 and Sequence from 1 to 0.
    return Rate(
        wall->GetType(), {WizardKind::BlankGrid, WizardKind::Table},
        {WizardKind::None, WizardKind::WordGrid, WizardKind::RegionBoard, WizardKind::Track,
         WizardKind::Passage},
        {WizardKind::MatchPairs, WizardKind::Sums, WizardKind::RandomNumbers, WizardKind::OpinionBoard});
}

int CGame_Answer::GetSuitability(CWall* wall, bool colourReceiver) const {
    // The wall needs its own null check because the colour branch reads its kind without going
    // through HasTiles.
    if (!wall)
        return 0;
    // With the colour handsets only the answer-game wall, with any number of tiles.
    if (colourReceiver)
        return wall->GetType() == WizardKind::Crossword ? 3 : 0;
    // Without colour handsets the tiles matter before the kind: a Crossword wall whose tiles show
    // no text gives 0, although its kind alone would rate 3.
    if (!HasTiles(wall, GetAnswerColumns()) || !WallHasTileWithText(wall))
        return 0;
    return Rate(wall->GetType(), {WizardKind::WordSearch, WizardKind::Crossword}, {WizardKind::StyledGrid},
                {WizardKind::None, WizardKind::BlankGrid, WizardKind::WordGrid, WizardKind::RegionBoard,
                 WizardKind::GroupSort, WizardKind::Track, WizardKind::Passage, WizardKind::Sequence,
                 WizardKind::Sums, WizardKind::RandomNumbers, WizardKind::Table});
}

int CGame_Joypad::GetSuitability(CWall* wall, bool) const {
    if (!wall)
        return 0;
    const WizardKind kind = wall->GetType();
    if (kind == WizardKind::Quiz)
        return 0;
    // Quiz is the one kind refused, so a kind added to WizardKind later would rate 2 here without
    // any change. Tiles are not counted.
    return Among(kind, {WizardKind::None, WizardKind::WordGrid, WizardKind::Sequence}) ? 3 : 2;
}

int CGame_JoypadAnswer::GetSuitability(CWall* wall, bool) const {
    // These are the tests CGame_Answer makes without colour handsets, but here they hold with
    // either receiver, as the flag is ignored.
    if (!HasTiles(wall, GetAnswerColumns()) || !WallHasTileWithText(wall))
        return 0;
    // Crossword is in none of these lists and rates 0, while the answer game gives it 3.
    return Rate(wall->GetType(),
                {WizardKind::WordSearch, WizardKind::GroupSort, WizardKind::HiddenLetters, WizardKind::Sums,
                 WizardKind::StyledGrid},
                {WizardKind::Sequence},
                {WizardKind::None, WizardKind::BlankGrid, WizardKind::WordGrid, WizardKind::Track,
                 WizardKind::Passage, WizardKind::RandomNumbers, WizardKind::Table});
}

// One tile is enough and it may be blank, since no text is looked for. Kinds missing from the
// lists, such as Quiz and Track, rate 0.
int CGame_JoypadGrab::GetSuitability(CWall* wall, bool) const {
    if (!HasTiles(wall, GetAnswerColumns()))
        return 0;
    return Rate(wall->GetType(), {WizardKind::RegionBoard, WizardKind::Passage, WizardKind::PictureGrid},
                {WizardKind::None, WizardKind::WordGrid, WizardKind::GroupSort, WizardKind::MatchPairs,
                 WizardKind::OpinionBoard, WizardKind::StyledGrid},
                {WizardKind::BlankGrid, WizardKind::WordSearch, WizardKind::Columns, WizardKind::Crossword,
                 WizardKind::Sequence, WizardKind::Sums, WizardKind::RandomNumbers, WizardKind::Table});
}

int CGame_Jump::GetSuitability(CWall* wall, bool colourReceiver) const {
    if (colourReceiver || !HasTiles(wall, GetAnswerColumns()))
        return 0;
    // The list names the kinds to refuse, the reverse of the Rate calls above: a kind left out of
    // it gets 1, the highest this game reaches.
    return Among(wall->GetType(), {WizardKind::WordSearch, WizardKind::Quiz, WizardKind::Crossword}) ? 0 : 1;
}

int CGame_Pinball::GetSuitability(CWall* wall, bool colourReceiver) const {
    if (colourReceiver || !HasTiles(wall, GetAnswerColumns()))
        return 0;
    // Refuses the three kinds that the jump game refuses, and Track, PictureGrid and OpinionBoard
    // as well.
    return Among(wall->GetType(), {WizardKind::WordSearch, WizardKind::Quiz, WizardKind::Crossword,
                                   WizardKind::Track, WizardKind::PictureGrid, WizardKind::OpinionBoard})
               ? 0
               : 1;
}

// The result also depends on the session: while m_session is null even a quiz wall rates 0, and
// that test must come before HasCursorKeys is called.
int CGame_SelfPaced::GetSuitability(CWall* wall, bool) const {
    // Pupils page through the questions themselves: their handsets need cursor keys.
    return wall && wall->GetType() == WizardKind::Quiz && m_session && m_session->HasCursorKeys() ? 3 : 0;
}

int CGame_JoypadText::GetSuitability(CWall* wall, bool colourReceiver) const {
    if (!colourReceiver || !HasTiles(wall, GetAnswerColumns()))
        return 0;
    // The same three kinds rate 3 for the rank games, but GroupSort, 2 there, is 0 here.
    return Among(wall->GetType(), {WizardKind::None, WizardKind::BlankGrid, WizardKind::WordGrid}) ? 3 : 0;
}

// --- keys and texts, handed to the receiver's handler of each game ---

void CGame_Opinion::OnHandsetKey(CChip* chip, const CKeyCom& key) {
    // Without a receiver the key is dropped. IsPrivate is virtual, so this one body serves the
    // public and the private game, and the receiver learns which from the argument; the quiz,
    // match and rank games work the same way.
    if (m_receiver)
        m_receiver->OnOpinionKey(chip, key, IsPrivate());
}

void CGame_Quiz::OnHandsetKey(CChip* chip, const CKeyCom& key) {
    if (m_receiver)
        m_receiver->OnQuizKey(chip, key, IsPrivate());
}

void CGame_Match::OnHandsetKey(CChip* chip, const CKeyCom& key) {
    if (m_receiver)
        m_receiver->OnMatchKey(chip, key, IsPrivate());
}

void CGame_Rank::OnHandsetKey(CChip* chip, const CKeyCom& key) {
    if (m_receiver)
        m_receiver->OnRankKey(chip, key, IsPrivate());
}

// The text game takes any text (-1: no limit); the number game the digit mode (3).
void CGame_TextEntry::OnHandsetKey(CChip* chip, const CKeyCom& key) {
    if (m_receiver)
        m_receiver->OnTextKey(chip, key, IsNumberEntry() ? TextEntryMode::Numeric : TextEntryMode::ChipsOwn);
}

// Unlike a key, a whole text is passed on without a typing mode, so the arguments do not tell the
// receiver whether the text or the number game is running.
void CGame_TextEntry::OnHandsetText(CChip* chip, const QString& text) {
    if (m_receiver)
        m_receiver->OnTextEntryText(chip, text);
}

void CGame_Answer::OnHandsetKey(CChip* chip, const CKeyCom& key) {
    if (m_receiver)
        m_receiver->OnAnswerKey(chip, key);
}

void CGame_Joypad::OnHandsetKey(CChip* chip, const CKeyCom& key) {
    if (m_receiver)
        m_receiver->OnJoypadKey(chip, key);
}

void CGame_JoypadAnswer::OnHandsetKey(CChip* chip, const CKeyCom& key) {
    if (m_receiver)
        m_receiver->OnJoypadAnswerKey(chip, key);
}

// Keys and whole texts reach the receiver through separate handlers, so a change to how this game
// takes answers has to consider OnJoypadAnswerKey too.
void CGame_JoypadAnswer::OnHandsetText(CChip* chip, const QString& text) {
    if (m_receiver)
        m_receiver->OnJoypadAnswerText(chip, text);
}

void CGame_JoypadGrab::OnHandsetKey(CChip* chip, const CKeyCom& key) {
    if (m_receiver)
        m_receiver->OnJoypadGrabKey(chip, key);
}

// The colour test of GetSuitability is not repeated here: a key goes to whichever receiver is
// attached.
void CGame_Jump::OnHandsetKey(CChip* chip, const CKeyCom& key) {
    if (m_receiver)
        m_receiver->OnJumpKey(chip, key);
}

void CGame_Pinball::OnHandsetKey(CChip* chip, const CKeyCom& key) {
    if (m_receiver)
        m_receiver->OnPinballKey(chip, key);
}

void CGame_SelfPaced::OnHandsetKey(CChip* chip, const CKeyCom& key) {
    if (m_receiver)
        m_receiver->OnSelfPacedKey(chip, key);
}

void CGame_SelfPaced::OnHandsetText(CChip* chip, const QString& text) {
    if (m_receiver)
        m_receiver->OnSelfPacedText(chip, text);
}

void CGame_JoypadText::OnHandsetKey(CChip* chip, const CKeyCom& key) {
    if (m_receiver)
        m_receiver->OnJoypadTextKey(chip, key);
}

// m_receiver is read on each call, so once it is null further texts are ignored without an error.
void CGame_JoypadText::OnHandsetText(CChip* chip, const QString& text) {
    if (m_receiver)
        m_receiver->OnJoypadTextText(chip, text);
}
