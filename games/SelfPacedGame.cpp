// The self-paced quiz: every pupil works through all quiz pages of the activity on his own
// handset, at his own pace, while the wall keeps showing the page the teacher chose. The receivers
// move the pupils through the pages and store their answers (handsets/SelfPacedKeys.cpp); the
// game starts them, keeps their screens and reports the class's progress on the status bar.

#include "games/Games.h"
#include "games/SelfPacedState.h"
#include "results/RecordSet.h"
#include "results/Student.h"
#include "services/TextHelpers.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "session/Interface.h"
#include "session/SessionHost.h"
#include "wall/Wall.h"
#include "wall/WallGrid.h"

#include <algorithm>

void CGame_SelfPaced::Start(CInteractive* session, CWall* wall) {
    if (!session)
        return;
    session->ReturnAllChipsToColumn();
    session->PlaceChips(wall, false);
    // The wall shows no answers: each pupil may be on another page.
    SetMode(GameDisplay::Hidden);
    session->ForceGameMode(GameDisplay::Hidden);
    session->SetPrivateGame(HasViewChoice());
    if (wall)
        CWallGridOps(*wall).ClearTileNumbers();
    DoStart(session, wall);
}

void CGame_SelfPaced::ResetAllPupils(CInteractive* session) {
    CGame::ResetAllPupils(session);
    if (!session)
        return;
    for (int i = 0; i < session->GetChipCount(); ++i) {
        if (CChip* chip = session->GetChip(i)) {
            SelfPaced::SetScreen(*chip, SelfPaced::Screen::Introduction);
            SelfPaced::ScrollLine(*chip) = 0;
            SelfPaced::Highlight(*chip) = 0;
        }
    }
}

bool CGame_SelfPaced::ShowsChip(const CChip& chip, const CWall* wall) const {
    return !chip.IsOnWall() || CGame::ShowsChip(chip, wall);
}

void CGame_SelfPaced::OnChipJoined(CChip* chip, CInteractive* session) {
    if (!chip)
        return;
    SelfPaced::SetScreen(*chip, SelfPaced::Screen::Introduction);
    chip->ClearGameCounters();
    WaitInColumn(chip, session);
}

void CGame_SelfPaced::SendToHandsets() {
    if (m_receiver)
        m_receiver->SelfPacedScreenAll();
}

void CGame_SelfPaced::UpdatePupilScreen(CChip* chip) {
    if (!chip)
        return;
    SelfPaced::LastShown(*chip) = -1;
    SelfPaced::ScreenRequested(*chip) = 1;
    if (m_receiver)
        m_receiver->SelfPacedScreenOne(chip);
}

void CGame_SelfPaced::ShowStatus(CInteractive* session, CWall*) {
    CRecordSet* set = session ? session->GetResultSet() : nullptr;
    const QList<CWall*>* pages = session ? session->GetPageList() : nullptr;
    const int chips = session ? session->GetChipCount() : 0;
    if (!set || !pages || pages->isEmpty() || chips == 0)
        return;
    CSessionHost& host = session->GetHost();
    const int pageCount = int(pages->size());
    const int total = chips * pageCount;
    int sum = 0;
    int fewest = pageCount;
    int most = 0;
    int complete = 0;
    for (int i = 0; i < chips; ++i) {
        const CChip* chip = session->GetChip(i);
        CStudent* pupil = chip ? chip->GetStudent() : nullptr;
        if (!pupil)
            continue;
        set->ComputePupilStats(*pupil);
        const int answered = pupil->m_correct + pupil->m_wrong;
        sum += answered;
        fewest = std::min(fewest, answered);
        most = std::max(most, answered);
        if (answered == pageCount)
            ++complete;
    }
    const int share = int(int64_t(sum) * 1000 / total);
    const QString text = GetText(1619) + QLatin1Char(' ') + QString::number(share / 10) + QLatin1Char('.') +
                         QString::number(share % 10) + QStringLiteral("% (") +
                         QString::number(fewest * 100 / pageCount) + QStringLiteral("% ") + GetText(1637) +
                         QLatin1Char(' ') + QString::number(most * 100 / pageCount) +
                         QStringLiteral("%),  ") + GetText(102) + QLatin1Char(' ') +
                         QString::number(complete) + QLatin1Char('/') + QString::number(chips);
    host.SetProgress(text, sum, total);
}
