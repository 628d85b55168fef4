// Whole self-paced quizzes in the main window: a quiz of five pages started from the ribbon, and
// thirty pupils working through it on their own handsets through the real receiver drivers and
// the session's poll tick: keypads behind the first-generation driver scroll to an option and
// answer with X, colour handsets behind the colour driver answer with selection records and move
// on with their page keys. Every answer reaches the results with its response time, and the status
// line follows the class through the quiz. The chips of pupils on other pages stay beside the wall.

#include "SessionTestSupport.h"

#include "games/SelfPacedState.h"
#include "handsets/FirstGenHidReceiver.h"
#include "handsets/KV2Receiver.h"
#include "handsets/SessionReceivers.h"
#include "results/Student.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "support/SimulatedColourReceiver.h"
#include "support/SimulatedFirstGenReceiver.h"
#include "ui/ZephkoraStatusBar.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QDir>
#include <QImage>
#include <QLabel>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

constexpr int kPupils = 30;
constexpr int kPages = 5;
constexpr GameType kSelfPaced = GameType::SelfPaced;

// A quiz page: its number, the question, three options, the second one right.
void FillQuizPage(CWall& wall, int number) {
    wall.DeleteAllTiles();
    wall.m_columns = 6;
    wall.m_rows = 4;
    wall.SetType(WizardKind::Quiz);
    tile* label = wall.AddTile(0, 0, 1, 1);
    label->m_code = 30;
    label->m_faceText = QString::number(number);
    tile* question = wall.AddTile(1, 0, 5, 1);
    question->m_code = 31;
    question->m_faceText = QStringLiteral("Which colour has page %1?").arg(number);
    const char* colours[] = {"Red", "Green", "Blue"};
    for (int option = 0; option < 3; ++option) {
        tile* answer = wall.AddTile(2 * option, 2, 2, 1);
        answer->m_code = 10 + option;
        answer->m_faceText = QString::fromLatin1(colours[option]);
        if (option == 1)
            answer->m_coverText = QStringLiteral("right");
    }
    wall.AddTile(5, 3, 1, 1)->m_code = 22;
}

// The receiver on the other side of the transport, there before the driver looks for it.
template <class Simulator> struct ReceiverHolder { Simulator sim; };

// An activity of five quiz pages with thirty pupils' handsets connected.
template <class Simulator>
struct SelfPacedQuiz : ReceiverHolder<Simulator>, SessionFixture<CInterface_KV1_HID> {
    SelfPacedQuiz() {
        // The pages are added while they are plain pages (a quiz page would go back to the
        // wizard), then each becomes a quiz page.
        for (int k = 2; k <= kPages; ++k)
            doc->OnPageAdd();
        doc->OnPageFirst();
        int number = 0;
        for (const auto& page : doc->m_pages)
            FillQuizPage(*page, ++number);
    }
    void ConnectPupils() {
        for (int id = 1; id <= kPupils; ++id)
            app.m_session.ConnectHandset(id, -1, true, 0);
    }
    CChip* Chip(int handset) const { return app.m_session.FindChip(handset); }
    QList<CWall*> Pages() const {
        QList<CWall*> pages;
        for (const auto& page : doc->m_pages)
            pages << page.get();
        return pages;
    }
    QString Status() const { return frame->GetStatusBar()->m_pStatusLabel->text(); }
    // Every pupil's answer on every page as the page's question record holds it: the option and a
    // response time.
    void ExpectEveryAnswerStored(int option) {
        const QList<CWall*> pages = Pages();
        for (int k = 0; k < pages.size(); ++k) {
            const CRecord* record = pages[k]->m_record;
            ASSERT_NE(record, nullptr) << k;
            EXPECT_EQ(record, Choices() ? Choices()->GetRecord(k) : nullptr) << k;
            for (int id = 1; id <= kPupils; ++id) {
                const CStudent* pupil = Chip(id)->GetStudent();
                ASSERT_NE(pupil, nullptr);
                ASSERT_TRUE(record->HasEntry(pupil->m_id)) << "page " << k << " handset " << id;
                const CRecordEntry& entry = record->GetEntries().at(pupil->m_id);
                EXPECT_EQ(entry.m_answerIndex, option);
                EXPECT_GT(entry.m_responseTime, 0u);
                EXPECT_NE(entry.m_responseTime, CRecordEntry::kNoTime);
            }
        }
    }
};

// ---- keypads ----

constexpr int kKeyX = 17;
constexpr int kDown = 10;
constexpr int kRight = 16;

struct KeypadQuiz : SelfPacedQuiz<SimulatedFirstGenReceiver> {
    KeypadQuiz() { ConnectPupils(); }
    void Press(int handset, int key) { sim.InjectKey(handset, key); }
    void Tick() {
        clock.ticks += 300;
        frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
    }
};

// ---- colour handsets ----

constexpr int kNextOpen = 35;
constexpr int kNext = 45;

struct ColourQuiz : SelfPacedQuiz<SimulatedColourReceiver> {
    ColourQuiz() {
        // The session connects the colour receiver instead of the keypads' driver.
        app.m_session.SetCurrentReceiver(nullptr);
        app.m_session.ConnectReceiver();
        EXPECT_TRUE(app.m_session.IsColourReceiver());
        for (int i = 0; i < 200 && (Driver().IsSetupPending() || Driver().IsChannelQueryRunning()); ++i)
            Tick(0);
        ConnectPupils();
    }
    ~ColourQuiz() {
        for (CZephkoraDoc* d : app.GetLiveActivities())
            if (d->IsVoting() && app.m_session.GetGameDocument() == d)
                d->StopGame(0);
        app.m_session.ShutdownReceiver();
    }
    CInterface_KV2_HID& Driver() { return ColourReceiverOf(app.m_session); }
    // One tick of the session timer once the driver's reader has queued the packets sent.
    void Tick(size_t packets) {
        EXPECT_TRUE(WaitUntil([&] { return Driver().GetIncomingCount() >= packets; }));
        stepClock.now += 300;
        frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
    }
    // The same key on every pupil's handset, in one report.
    void PressAll(int key) {
        QByteArray packet(1, char(1 + 2 * kPupils));
        packet.append(char(0xE2));
        for (int id = 1; id <= kPupils; ++id) {
            packet.append(char(id));
            packet.append(char(key));
        }
        sim.InjectRaw(packet);
        Tick(1);
    }
    // Every pupil selects the line an option starts on.
    void SelectAll(int line) {
        for (int id = 1; id <= kPupils; ++id)
            sim.Inject({0xE6, uint8_t(id), 1, 2, 0, 8, uint8_t(1 << line)});
        Tick(kPupils);
    }
    SteppingClock stepClock{2};
};

} // namespace

TEST(SelfPacedGames, ThirtyKeypadsWorkThroughFivePagesAndEveryAnswerIsStored) {
    KeypadQuiz f;
    ASSERT_TRUE(f.StartFromRibbon(kSelfPaced));
    ASSERT_EQ(f.app.m_session.GetRunningGameType(), kSelfPaced);
    for (int i = 0; i < 1000 && f.driver.IsSetupPending(); ++i)
        f.Tick();
    ASSERT_FALSE(f.driver.IsSetupPending());
    // The wall shows no answers; every pupil starts on the page it shows.
    EXPECT_EQ(f.app.m_session.GetGameMode(), GameDisplay::Hidden);
    const QList<CWall*> pages = f.Pages();
    ASSERT_EQ(pages.size(), kPages);
    for (int id = 1; id <= kPupils; ++id)
        EXPECT_EQ(f.Chip(id)->m_wall, pages[0]) << id;

    for (int k = 0; k < kPages; ++k) {
        SCOPED_TRACE(k);
        // Down until option 1 is highlighted, then X, then on to the next page.
        for (int step = 0; step < 10; ++step) {
            bool pressed = false;
            for (int id = 1; id <= kPupils; ++id)
                if (f.Chip(id)->m_selection == 0) {
                    f.Press(id, kDown);
                    pressed = true;
                }
            if (!pressed)
                break;
            f.Tick();
        }
        for (int id = 1; id <= kPupils; ++id)
            ASSERT_EQ(f.Chip(id)->m_selection, 1) << id;
        for (int id = 1; id <= kPupils; ++id)
            f.Press(id, kKeyX);
        f.Tick();
        if (k == 0) {
            // The answers on the page the wall shows take the chips to the side stack.
            for (int id = 1; id <= kPupils; ++id)
                EXPECT_TRUE(f.Chip(id)->IsStacked()) << id;
        }
        for (int id = 1; id <= kPupils; ++id)
            f.Press(id, kRight);
        f.Tick();
    }
    for (int id = 1; id <= kPupils; ++id)
        EXPECT_EQ(f.Chip(id)->m_wall, pages[kPages - 1]) << id;
    f.ExpectEveryAnswerStored(0);

    // The status line: every pupil answered every page.
    for (int i = 0; i < 4; ++i)
        f.Tick();
    EXPECT_EQ(f.Status(), GetText(1619) + QStringLiteral(" 100.0% (100% ") + GetText(1637) +
                              QStringLiteral(" 100%),  ") + GetText(102) + QStringLiteral(" 30/30"));

    ASSERT_TRUE(f.Ribbon(ID_GAME_STOP));
    EXPECT_EQ(f.app.m_session.GetRunningGameType(), GameType::None);
}

TEST(SelfPacedGames, ThirtyColourHandsetsWorkThroughFivePagesToTheCompletedScreen) {
    ColourQuiz f;
    ASSERT_TRUE(f.StartFromRibbon(kSelfPaced));
    ASSERT_EQ(f.app.m_session.GetRunningGameType(), kSelfPaced);
    ASSERT_TRUE(f.Driver().IsQuizDataSent());
    ASSERT_EQ(f.Driver().GetSelfPacedOptions().size(), size_t(kPages));
    // Option 1 starts on the line after the question's.
    const int line = f.Driver().GetSelfPacedOptions()[0][0].line;
    for (const auto& options : f.Driver().GetSelfPacedOptions())
        ASSERT_EQ(options[0].line, line);

    // The first key shows the first page.
    f.PressAll(kNext);
    const QList<CWall*> pages = f.Pages();
    for (int id = 1; id <= kPupils; ++id) {
        EXPECT_EQ(SelfPaced::ScreenOf(*f.Chip(id)), SelfPaced::Screen::Working) << id;
        EXPECT_EQ(f.Chip(id)->m_wall, pages[0]) << id;
    }
    for (int k = 0; k < kPages; ++k) {
        SCOPED_TRACE(k);
        f.SelectAll(line);
        for (int id = 1; id <= kPupils; ++id)
            ASSERT_EQ(GetRecordEntryAnswer(*pages[k], f.Chip(id)->GetStudentId()), 0) << id;
        f.PressAll(kNextOpen);
    }
    // Nothing open: every pupil sees the completed screen.
    for (int id = 1; id <= kPupils; ++id) {
        EXPECT_EQ(SelfPaced::ScreenOf(*f.Chip(id)), SelfPaced::Screen::Completed) << id;
        EXPECT_EQ(f.Chip(id)->m_gameCounters[0], 1) << id;
        EXPECT_TRUE(f.Chip(id)->IsStacked()) << id;
    }
    f.ExpectEveryAnswerStored(0);
    for (int i = 0; i < 4; ++i)
        f.Tick(0);
    EXPECT_EQ(f.Status(), GetText(1619) + QStringLiteral(" 100.0% (100% ") + GetText(1637) +
                              QStringLiteral(" 100%),  ") + GetText(102) + QStringLiteral(" 30/30"));

    ASSERT_TRUE(f.Ribbon(ID_GAME_STOP));
    EXPECT_EQ(f.app.m_session.GetRunningGameType(), GameType::None);
}

TEST(SelfPacedGames, ChipsOfPupilsOnOtherPagesStayBesideTheWall) {
    KeypadQuiz f;
    ASSERT_TRUE(f.StartFromRibbon(kSelfPaced));
    for (int i = 0; i < 1000 && f.driver.IsSetupPending(); ++i)
        f.Tick();
    ASSERT_FALSE(f.driver.IsSetupPending());
    const QList<CWall*> pages = f.Pages();
    CZephkoraView* view = f.ViewOf(f.doc);
    // The page as the view shows it, once the chips have reached their places.
    auto shot = [&] {
        PlaceChipsAtTheirTargets(f.app.m_session);
        f.clock.ticks += 6000;
        for (int i = 0; i < 3; ++i)
            view->repaint();
        return view->grab().toImage();
    };
    // Inside the chip's square, off its outline and its number.
    auto inside = [](const QImage& image, const CChip* chip) {
        return image.pixelColor(chip->m_x + 3, chip->m_y + 3);
    };

    // Pupil 1 answers the page the wall shows: to the side stack. The others wait in the column.
    for (int step = 0; step < 10 && f.Chip(1)->m_selection == 0; ++step) {
        f.Press(1, kDown);
        f.Tick();
    }
    f.Press(1, kKeyX);
    f.Tick();
    ASSERT_TRUE(f.Chip(1)->IsStacked());
    const QImage before = shot();
    QList<QColor> shownBefore;
    for (int id = 1; id <= kPupils; ++id) {
        ASSERT_FALSE(f.Chip(id)->IsOnWall()) << id;
        shownBefore << inside(before, f.Chip(id));
    }

    // Pupils 1 to 10 go on to the next page; the wall stays on the first.
    for (int id = 1; id <= 10; ++id)
        f.Press(id, kRight);
    f.Tick();
    for (int id = 1; id <= 10; ++id)
        ASSERT_EQ(f.Chip(id)->m_wall, pages[1]) << id;
    ASSERT_EQ(f.doc->m_pWall, pages[0]);
    const QImage after = shot();
    QDir().mkpath(QStringLiteral("test-output/games"));
    EXPECT_TRUE(after.save(QStringLiteral("test-output/games/self_paced_other_pages.png")));

    // Every chip is still drawn where it stood: the answered one in the stack, the others in the
    // column.
    EXPECT_TRUE(f.Chip(1)->IsStacked());
    for (int id = 1; id <= kPupils; ++id) {
        EXPECT_FALSE(f.Chip(id)->IsOnWall()) << id;
        EXPECT_EQ(inside(after, f.Chip(id)), shownBefore[id - 1]) << "handset " << id;
    }
}
