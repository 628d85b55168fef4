/*
 * Carries the steps that games share: binding to a session and its receiver, the common start, the
 * status line, and the chip's side of a new game (its reset and its grab on the wall). DoStart
 * marks the chips, prepares the wall, resets the pupils and then sends the screens. Attach has to
 * come first, because the receiver it keeps is the one used here afterwards.
 */
#include "session/Game.h"

#include "platform/Clock.h"
#include "results/MedalSet.h"
#include "services/AppServices.h"
#include "services/TextHelpers.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "session/Interface.h"
#include "session/SessionHost.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wall/WallGrid.h"

#include <algorithm>

void CGame::PrepareWall(CWall* wall) {
    if (wall)
        CWallGridOps(*wall).ClearTileNumbers();
}

void CGame::CycleDisplayMode() {
    m_mode = NextGameDisplay(m_mode);
}

QString CGame::GetDescription() const {
    // Each receiver family describes the games its handsets play.
    return m_receiver ? m_receiver->GetGameTitle(GetType()) : QString();
}

void CGame::ResetAllPupils(CInteractive* session) {
    if (!session)
        return;
    for (int i = 0; i < session->GetChipCount(); ++i)
        if (CChip* chip = session->GetChip(i))
            chip->ResetForGame(session);
}

void CGame::ShowStatus(CInteractive* session, CWall*) {
    CSessionHost::Of(session).SetProgress(QString(), -1, 100);
}

void CGame::ShowAnsweredStatus(CInteractive* session) {
    if (!session)
        return;
    CSessionHost& host = session->GetHost();
    const int total = session->GetChipCount();
    int waiting = 0;
    for (int i = 0; i < total; ++i)
        if (const CChip* chip = session->GetChip(i); chip && chip->IsWaiting())
            ++waiting;
    // Only a chip found waiting is subtracted, so an empty slot counts as answered: 30 chips with
    // 12 waiting give "18/30".
    const int answered = total - waiting;
    // Without chips the text is "0/0", and the range is raised to 1 so that it is not empty.
    host.SetProgress(QStringLiteral("%1/%2").arg(answered).arg(total), answered, std::max(total, 1));
}

// The receiver is a snapshot: after the session changes its receiver, the game keeps the old
// pointer until Attach runs again.
void CGame::Attach(CInteractive* session) {
    m_session = session;
    m_receiver = session ? session->GetCurrentReceiver() : nullptr;
}

void CGame::DoStart(CInteractive* session, CWall* wall) {
    if (session) {
        for (int i = 0; i < session->GetChipCount(); ++i) {
            if (CChip* chip = session->GetChip(i)) {
                chip->m_wall = wall;
                chip->m_highlight = 0;
                // The pupil's game state is reset when the handset joins the new game.
                chip->m_needsReset = 1;
            }
        }
    }
    PrepareWall(wall);
    // A count badge stands on a tile's top left corner: the tile's text starts beside or under it.
    if (wall)
        for (tile* t : wall->Tiles())
            if (t)
                t->SetTextClearOfBadge(CarriesBadge(*t));
    // The reset comes before the sending, so that the screens are made from the cleared state and
    // not from the last game's answers.
    ResetAllPupils(session);
    SendToHandsets();
    if (session)
        session->SetResultsChanged();
}

void CGame::GatherChipsForStart(CInteractive& session, CWall* wall) {
    session.ForceGameMode(IsPrivate() ? GameDisplay::Hidden : GameDisplay::Totals);
    session.ReturnAllChipsToColumn();
    session.PlaceChips(wall, false);
    // This flag follows HasViewChoice, while IsPrivate only picks the display mode above; the two
    // are overridden separately.
    session.SetPrivateGame(HasViewChoice());
}

CInterface* CGame::MarkScreenForResend(CChip* chip) {
    if (!chip)
        return nullptr;
    // The mark is set even without a receiver, so a null answer does not mean the chip was left as
    // it was.
    chip->m_screenDirty = 1;
    return m_receiver;
}

void CGame::WaitInColumn(CChip* chip, CInteractive* session) {
    if (session)
        session->ReturnChipToColumn(chip);
    UpdatePupilScreen(chip);
}

void CGame::ShowMedalStatus(CInteractive* session, CWall* wall) {
    CRecordSet* set = session ? session->GetResultSet() : nullptr;
    const CMedalSet* table = set && set->IsMedalTable() ? dynamic_cast<const CMedalSet*>(set) : nullptr;
    // With any other kind of result set the progress line stays as it is.
    if (!table)
        return;
    CSessionHost& host = session->GetHost();
    const QString text = GetText(157) + QLatin1Char(' ') + QString::number(table->m_firstTotal) +
                         QStringLiteral(", ") + GetText(158) + QLatin1Char(' ') +
                         QString::number(table->m_secondTotal);
    // The tiles still open: those whose answer has no keypad-digit form.
    int open = 0;
    const int tiles = wall ? wall->GetTileCount() : 0;
    for (int i = 0; i < tiles; ++i)
        if (const tile* t = wall->GetTile(i); t && t->m_answerKeys.isEmpty())
            ++open;
    // Of 12 tiles with 5 holding answer keys, the position is 7 of 12; without a wall it is 0 of
    // 0.
    host.SetProgress(text, open, tiles);
}

// --- the chip's part in a new game ---

TextEntryMode CChip::GameStartTextMode() {
    const CAppServices& app = CAppServices::Instance();
    const bool predictive = app.IsPredictiveTextOn() && app.IsPredictiveTextDefault();
    return predictive ? TextEntryMode::PredictiveSentence : TextEntryMode::SentenceCase;
}

void CChip::ResetForGame(CInteractive*) {
    m_startTick = GetTickCount();
    m_selectedAnswer = 0;
    std::fill(std::begin(m_quizExtra), std::end(m_quizExtra), 0);
    ClearGameCounters();
    ClearTileArrays();
    // Set at each reset, so a mode chosen during the last game is not carried over.
    SetTextEntryMode(GameStartTextMode());
    m_statusSymbol = 0;
    m_candidateIndex = 0;
    m_symbolIndex = 0;
    m_symbolTop = -1;
    m_blocked = 0;
    Touch();
}

void CChip::ToggleGrab(CWall* wall, TileHold hold) {
    if (!wall || !IsOnWall() || m_column < 0 || m_row < 0)
        return;
    // Letting go comes before the tile checks, so a held chip can be released even if its tile has
    // been locked since.
    if (m_grab != TileHold::None) {
        m_grab = TileHold::None;
        m_holdState = TileHold::None;
        CAppServices::Instance().PlaySound(6, -2000, 0, 22050);
        return;
    }
    tile* t = wall->GetTileAt(m_column, m_row);
    if (!t || t->m_locked)
        return;
    // Only another chip's Holding grab refuses this one; other kinds of hold can share the tile.
    // The cast relies on the tile's chips being CChip objects.
    for (CWallChip* other : t->m_chips)
        if (other != this && static_cast<CChip*>(other)->m_grab == TileHold::Holding)
            return;
    if (hold == TileHold::Holding) {
        // Taken out before it is put in front, so the chip is listed once; the loop over the list
        // has ended by now.
        t->m_chips.removeOne(this);
        t->m_chips.prepend(this);
    }
    m_grab = hold;
    m_holdState = hold;
    std::fill(std::begin(m_digits), std::end(m_digits), 0);
    m_digitTick = 0;
    CAppServices::Instance().PlaySound(7, -2000, 0, 22050);
}
