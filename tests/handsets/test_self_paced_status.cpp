// The self-paced quiz's status line: pupils answer pages with their keypads through the real
// driver, and the game reports the class's share of pages answered, the slowest and the fastest
// pupil's share, and how many pupils answered every page.

#include "ProgramSession.h"
#include "handsets/FirstGenHidReceiver.h"
#include "results/Class.h"
#include "results/ResultSets.h"
#include "results/Student.h"
#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "session/SessionHost.h"
#include "support/FakeClock.h"
#include "support/SessionServices.h"
#include "support/SimulatedFirstGenReceiver.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int kKeyX = 17;
constexpr int kDown = 10;
constexpr int kRight = 16;

// Keeps the latest progress report so that a test can compare its text and numbers after
// ShowStatus returns.
class ProgressHost : public CSessionHost {
public:
    void ShowSetupProgress(int, int, const QString&) override {}
    void HideSetupProgress(const QString&) override {}
    void SetProgress(const QString& line, int at, int of) override {
        text = line;
        position = at;
        total = of;
    }
    QString text;
    // -2 marks "never reported": it stays only if SetProgress was not called, which the last test
    // relies on.
    int position = -2;
    int total = -2;
};

// A quiz of one-option pages, pupils on keypads, the self-paced game running on the first page.
struct StatusQuiz {
    // The order matters: pupils join once the driver is the current receiver, and the result set
    // is added before the pages are stored, since StoreWallAnswers records nothing without a
    // current set.
    StatusQuiz(int pupilCount, int pageCount) {
        for (int k = 0; k < pageCount; ++k) {
            auto page = std::make_unique<CWall>();
            page->SetType(WizardKind::Quiz);
            page->m_questionCodes = {QStringLiteral("Q"), QStringLiteral("1 a")};
            page->m_questionCodeLengths = QByteArray("\x01", 1);
            tile* answer = page->AddTile(0, 0, 1, 1);
            answer->m_code = 10;
            answer->m_faceText = QStringLiteral("a");
            // The list takes the raw pointer before the move below; the page itself stays at the
            // same address, so the pointer holds while pages owns it.
            pageList.append(page.get());
            pages.push_back(std::move(page));
        }
        driver.Initialise(&session);
        session.SetCurrentReceiver(&driver);
        session.SetHost(&host);
        session.SetWallList(&pageList);
        for (int id = 1; id <= pupilCount; ++id)
            session.ConnectHandset(id, -1, true, 0);
        game = session.GetGameOfType(GameType::SelfPaced);
        game->Attach(&session);
        session.SetCurrentGame(game);
        session.SetMode(SessionMode::Running);
        // With pageCount 0 there is no first page: the driver is bound to null and the game is
        // attached but not started.
        CWall* first = pageList.isEmpty() ? nullptr : pageList[0];
        driver.BindGame(first, game, CRect(20, 2, 620, 402), &pageList);
        session.AddResultSet(CreateGameResultSet(3));
        for (int k = 0; k < pageCount; ++k)
            session.StoreWallAnswers(pageList[k], k);
        if (first)
            game->Start(&session, first);
    }
    // Runs before any member is destroyed. The driver and the page list are declared after the
    // session and so die before it, which is why the session has to let go of them here.
    ~StatusQuiz() {
        session.SetCurrentGame(nullptr, kIdleGameType);
        session.RemoveAllResultSets();
        session.SetWallList(nullptr);
        session.SetCurrentReceiver(nullptr);
        session.SetHost(nullptr);
    }
    // One key takes the whole way from receiver to game. The queue is emptied at the end so that
    // the next press does not dispatch this key again.
    void Press(int handset, int key) {
        clock.ticks += 100;
        sim.InjectKey(handset, key);
        driver.PollInput();
        driver.DispatchKeys();
        driver.ClearKeyQueue();
    }
    // The pupil answers that many pages from his current one on.
    void Answer(int handset, int count) {
        for (int k = 0; k < count; ++k) {
            Press(handset, kDown);
            Press(handset, kKeyX);
            Press(handset, kRight);
        }
    }

    FakeClock clock;
    // The words of the expected lines come from these texts; changing one changes the strings in
    // the table below.
    SessionServices services{
        {1619, QStringLiteral("Answer")}, {1637, QStringLiteral("to")}, {102, QStringLiteral("Done")}};
    CClass pupils;
    SimulatedFirstGenReceiver sim;
    ProgressHost host;
    ProgramSession session{pupils};
    CInterface_KV1_HID driver;
    // Owns the pages; pageList holds plain pointers to the same ones in the same order.
    std::vector<std::unique_ptr<CWall>> pages;
    QList<CWall*> pageList;
    CGame* game = nullptr;
};

} // namespace

TEST(SelfPacedStatus, TheLineShowsTheClassShareTheRangeAndTheCompletePupils) {
    // Position is the sum of the answered pages and total is pupils times pages. For {4, 1} on 4
    // pages that is 5 of 8, or 62.5%, ranging from 1/4 to 4/4 with one pupil done. The range is
    // cut to whole percents, not rounded: 2 of 3 pages shows as 66%.
    const struct {
        int pupils;
        int pages;
        std::vector<int> answered; // per pupil
        const char* line;
        int position;
        int total;
    } cases[] = {
        {20, 10, std::vector<int>(20, 5), "Answer 50.0% (50% to 50%),  Done 0/20", 100, 200},
        {2, 4, {4, 1}, "Answer 62.5% (25% to 100%),  Done 1/2", 5, 8},
        {3, 3, {0, 1, 2}, "Answer 33.3% (0% to 66%),  Done 0/3", 3, 9},
        {1, 2, {2}, "Answer 100.0% (100% to 100%),  Done 1/1", 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        StatusQuiz quiz(c.pupils, c.pages);
        // Handset ids start at 1 while the answered counts start at index 0, and each row needs
        // one count per pupil.
        for (int id = 1; id <= c.pupils; ++id)
            quiz.Answer(id, c.answered[size_t(id - 1)]);
        quiz.game->ShowStatus(&quiz.session, quiz.pageList[0]);
        EXPECT_EQ(quiz.host.text, QString::fromLatin1(c.line));
        EXPECT_EQ(quiz.host.position, c.position);
        EXPECT_EQ(quiz.host.total, c.total);
    }
}

TEST(SelfPacedStatus, NothingIsShownWithoutChipsOrPages) {
    {
        StatusQuiz quiz(0, 3);
        quiz.game->ShowStatus(&quiz.session, quiz.pageList[0]);
        EXPECT_EQ(quiz.host.position, -2);
    }
    {
        // Null is passed because an empty list has no element 0 to hand over.
        StatusQuiz quiz(2, 0);
        quiz.game->ShowStatus(&quiz.session, nullptr);
        EXPECT_EQ(quiz.host.position, -2);
    }
}
