// The joypad answer game: pupils steer their chips onto tiles, read them and type the answers.
// Right answers earn medals; once enough pupils answered a tile right it shows its answer on the
// wall, and when nothing is left to answer the class celebrates. The receivers turn keys and texts
// into answers (handsets/JoypadAnswerKeys.cpp); the rules they share are here.

#include "games/JoypadAnswer.h"

#include "games/Games.h"
#include "session/Chip.h"
#include "session/Dictionary.h"
#include "session/Interactive.h"
#include "session/Interface.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wall/WallGrid.h"
#include "wizard/WizardSettings.h"

#include <QStringList>

#include <algorithm>

namespace JoypadAnswer {

QString HiddenText(const tile& t) {
    if (t.m_shown)
        return t.m_marked ? t.m_faceText : t.m_markedText;
    return t.m_marked ? t.m_markedText : t.m_faceText;
}

void PrepareTiles(CWall* wall) {
    if (!wall)
        return;
    for (tile* t : wall->Tiles()) {
        if (!t)
            continue;
        // A tile's own answer is its cover text (a sum's result, a word-search word); the answer
        // left by an earlier game is not this game's.
        t->m_answerText = t->m_coverText.isEmpty() ? HiddenText(*t) : t->m_coverText;
        t->m_answerKeys = WordToKeypadDigits(t->m_answerText);
    }
}

tile* TileUnderChip(const CChip& chip, int* index) {
    if (index)
        *index = -1;
    if (!chip.m_wall || !chip.IsOnWall() || chip.m_column < 0 || chip.m_row < 0)
        return nullptr;
    tile* t = chip.m_wall->GetTileAt(chip.m_column, chip.m_row);
    if (t && index)
        *index = int(chip.m_wall->Tiles().indexOf(t));
    return t;
}

bool IsWordSearch(const CWall* wall) {
    return wall && wall->IsType(WizardKind::WordSearch);
}

bool IsWordTile(const tile& t) {
    return t.m_code >= kFirstWordRole;
}

void BuildItems(CInteractive& session, CWall* wall) {
    session.BuildItemLists(wall, GameType::JoypadAnswer);
    if (!IsWordSearch(wall))
        return;
    // The grid's letters are not what pupils find: its words are.
    session.BuildItemLists(nullptr, GameType::JoypadAnswer);
    QStringList words;
    for (const tile* t : wall->Tiles()) {
        if (!t || !IsWordTile(*t) || t->m_answerText.isEmpty() || words.contains(t->m_answerText))
            continue;
        words << t->m_answerText;
        session.AddItem(CLinkItem(t->m_answerText));
    }
}

int WordIndex(const CInteractive& session, const tile& t) {
    for (int i = 0; i < session.GetItemCount(); ++i)
        if (session.GetItemText(i) == t.m_answerText)
            return i;
    return -1;
}

int ItemOf(const CInteractive& session, const CWall& wall, const tile& t, int tileIndex) {
    return IsWordSearch(&wall) ? WordIndex(session, t) : tileIndex;
}

int ItemCount(const CInteractive& session, const CWall& wall) {
    return IsWordSearch(&wall) ? session.GetItemCount() : wall.GetTileCount();
}

bool AllTilesClosed(const CWall& wall) {
    return std::none_of(wall.Tiles().begin(), wall.Tiles().end(),
                        [](const tile* t) { return t && !t->m_answerKeys.isEmpty(); });
}

bool AllWordsFound(const CWall& wall) {
    return std::none_of(wall.Tiles().begin(), wall.Tiles().end(),
                        [](const tile* t) { return t && IsWordTile(*t) && !t->m_marked; });
}

void RevealTile(CInteractive& session, CWall& wall, tile& t, bool setMark) {
    session.SetWallRedrawNeeded();
    if (IsWordSearch(&wall) && IsWordTile(t)) {
        const int role = t.m_code;
        for (tile* other : wall.Tiles()) {
            if (!other || other->m_code != role)
                continue;
            other->m_marked = 1;
            other->m_answerKeys.clear();
            other->Invalidate();
        }
    } else {
        if (!t.m_shown)
            t.m_shown = 1;
        else
            t.m_marked = setMark ? 1 : !t.m_marked;
        t.Invalidate();
    }
    t.m_answerKeys.clear();
    if (IsWordSearch(&wall) ? AllWordsFound(wall) : AllTilesClosed(wall))
        session.StartCelebration();
}

void LiftLocks(CChip& chip) {
    for (int i = 0; i < CChip::kTileSlots; ++i)
        if (chip.GetLettersTyped(i) < 0)
            chip.SetLettersTyped(i, 0);
}

} // namespace JoypadAnswer

// ---- the game ----

void CGame_JoypadAnswer::Start(CInteractive* session, CWall* wall) {
    if (!session)
        return;
    JoypadAnswer::PrepareTiles(wall);
    // As the joypad games start: the chips on the tiles, every chip home, the tile numbers off.
    SetMode(GameDisplay::Chips);
    if (session->GetCurrentGame() == this)
        session->ForceGameMode(GameDisplay::Chips);
    session->SetPrivateGame(HasViewChoice());
    session->ReturnAllChipsToColumn();
    session->PlaceChips(wall, false);
    if (wall)
        CWallGridOps(*wall).ClearTileNumbers();
    // Answers are typed afresh: every pupil starts in the first way of typing.
    session->SetAllChipsTextMode(TextEntryMode::SentenceCase);
    DoStart(session, wall);
}

void CGame_JoypadAnswer::OnChipJoined(CChip* chip, CInteractive*) {
    if (!chip)
        return;
    chip->SetGameScreen(GameScreen::Waiting);
    chip->ClearGameCounters();
    UpdatePupilScreen(chip);
}

void CGame_JoypadAnswer::SendToHandsets() {
    if (m_receiver)
        m_receiver->JoypadAnswerScreenAll();
}

void CGame_JoypadAnswer::UpdatePupilScreen(CChip* chip) {
    if (CInterface* receiver = MarkScreenForResend(chip))
        receiver->JoypadAnswerScreenOne(chip);
}
