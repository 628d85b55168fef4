// Lessons with colour handsets in the main window on a teacher's desktop: the simulated colour
// receiver is there before the program looks for it, the session's own poll ticks find it and set
// it up, and the class register comes forward by itself with the handsets' new session and their
// first screen, again after the receiver is pulled out and plugged back. Then the pupils' handsets
// register and join, and a public poll, a rank game and the joypad answer game on a page of sums
// made by the creation wizard run from the ribbon to Stop; after Stop the view shows exactly the
// page drawn afresh. The sets of two polls on the second page of an activity take the activity's
// name, the page and a number of their own, in English and in German: the analysis the teacher
// opens on each, from the Handsets tab after Stop and from the register's column menu, before and
// after the class record is saved and opened again, is titled with that name, and so is the main
// window's caption. Skipped without a display (run under xvfb-run).

#include "app/RegisterColumnMenu.h"
#include "app/ViewTestSupport.h"
#include "handsets/SessionReceivers.h"

#include "DesktopSupport.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"

#include "handsets/KV2Receiver.h"
#include "platform/framework/CommandRouter.h"
#include "platform/framework/FileDialog.h"
#include "results/RecordSet.h"
#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "support/ColourScreenDecoder.h"
#include "support/FakeDeviceMonitor.h"
#include "support/SimulatedColourReceiver.h"
#include "ui/games/GameDlg.h"
#include "ui/results/AnalysisDoc.h"
#include "ui/results/HeaderCtrls.h"
#include "ui/results/RegListCtrl.h"
#include "ui/results/RegistrationDoc.h"
#include "ui/results/RegistrationView.h"
#include "wall/Tile.h"
#include "wizard/CreateDlg.h"
#include "wizard/Generators.h"
#include "wizard/WizardSettings.h"

#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

// The receiver on the other side of the transport, there before the program looks for it.
struct ReceiverFirst {
    SimulatedColourReceiver sim;
};

// The colour handsets' key codes of the letters.
int LetterKey(char letter) {
    // By key code 0..39, 0 where a key has no letter.
    static const char kLetters[40] = {0,   'Q', 'A', 0,   0,   0,   0,   'P', 0,   'W', 'S', 0,   'Z', 0,
                                      'L', 'O', 0,   'E', 'D', 0,   'X', 'M', 'K', 'I', 0,   'R', 'F', 0,
                                      'C', 'N', 'J', 'U', 0,   'T', 'G', 0,   'V', 'B', 'H', 'Y'};
    for (int code = 0; code < 40; ++code)
        if (kLetters[code] == letter)
            return code;
    return -1;
}

constexpr int kRight = 3;
constexpr int kDown = 11;
constexpr int kSubmit = 32;
constexpr int kPupils = 6;

struct HandsetLesson : ReceiverFirst, ::testing::Test {
    SteppingClock clock{5};
    ViewFixture f;
    CZephkoraDoc* doc = nullptr;

    // In the language of the code given, as a first start after it was chosen.
    explicit HandsetLesson(const char* language = nullptr) : f(true, language) {}

    void SetUp() override {
        if (!X11Overlay::IsAvailable())
            GTEST_SKIP() << "no X display (run under xvfb-run)";
        ASSERT_TRUE(X11Overlay::HasWindowManager());
        f.app.SetRegisterTemplate(
            f.app.AddDocTemplate(f.app.MakeRegisterTemplate(f.app.DocumentHostsFor(*f.frame))));
        f.frame->AttachSession(&f.app.m_session);
        f.app.OnFileNew();
        doc = dynamic_cast<CZephkoraDoc*>(f.frame->GetActiveDocument());
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(f.app.FindOpenClassRegister(), nullptr);
    }
    void TearDown() override {
        SetMessageBoxHandler({});
        CFileDialog::SetHandler({});
        // Analysis windows go before their template.
        for (CAnalysisDoc* analysis : CAnalysisDoc::LiveDocuments())
            analysis->OnCloseDocument();
        FlushDeletes();
        f.app.SetAnalysisTemplate(nullptr);
        if (doc && f.app.m_session.GetGameDocument() == doc)
            doc->StopGame(0);
        f.app.m_session.ShutdownReceiver();
        f.frame->AttachSession(nullptr);
    }

    CInteractive& Session() { return f.app.m_session; }
    CInterface_KV2_HID& Colour() { return ColourReceiverOf(f.app.m_session); }
    // One tick of the main window's session timer.
    void Tick() {
        clock.now += 300;
        f.frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
    }
    // Ticks until the colour receiver is current and its set-up has run.
    bool StartUp() {
        for (int i = 0; i < 400; ++i) {
            if (Session().GetCurrentReceiver() == &Colour() && !Colour().IsSetupPending() &&
                Colour().IsDeviceOpen())
                return true;
            Tick();
        }
        return false;
    }
    // What the receiver was given since the count of reports, decoded.
    ColourScreenDecoder WrittenSince(size_t from) {
        ColourScreenDecoder screens;
        const std::vector<QByteArray> all = sim.Written();
        for (size_t i = from; i < all.size(); ++i)
            screens.AddReport(all[i]);
        return screens;
    }
    int NewSessions(size_t from) {
        int count = 0;
        const std::vector<QByteArray> all = sim.Written();
        for (size_t i = from; i < all.size(); ++i)
            count += all[i] == SimulatedColourReceiver::Report({0xC5}) ? 1 : 0;
        return count;
    }
    // The register's session and its waiting screen reached the receiver.
    bool PleaseWaitSince(size_t from) {
        return WaitUntil([&] {
            const ColourScreenDecoder screens = WrittenSince(from);
            const ColourScreenDecoder::Command* block = screens.Block(5);
            return NewSessions(from) >= 1 && block &&
                   block->TextList().contains(QStringLiteral("PLEASE WAIT"));
        });
    }
    // Packets from the receiver, handled at the next tick once its reader has them.
    void Deliver(const std::function<void()>& inject, size_t packets = 1) {
        const size_t before = Colour().GetIncomingCount();
        inject();
        ASSERT_TRUE(WaitUntil([&] { return Colour().GetIncomingCount() >= before + packets; }));
        Tick();
    }
    // kPupils handsets register with the receiver and join its session.
    void JoinPupils() {
        QByteArray joins(1, char(kPupils + 1));
        joins.append(char(0xE8));
        for (int id = 1; id <= kPupils; ++id) {
            Deliver([&] { sim.InjectRegistration(0x20500, 0x0A000000u + uint32_t(id), 300); });
            joins.append(char(id));
        }
        Deliver([&] { sim.InjectRaw(joins); });
        for (int id = 1; id <= kPupils; ++id)
            ASSERT_NE(Session().FindChip(id), nullptr) << id;
    }
    void Press(int handset, int key) {
        Deliver([&] { sim.InjectKeys({{handset, key}}); });
    }
    void BackToActivity() {
        f.frame->MDIActivate(doc->GetFirstView()->GetParentFrame());
        QCoreApplication::processEvents();
        ASSERT_EQ(f.frame->GetActiveDocument(), doc);
    }
    bool Ribbon(UINT id) { return CCommandRouter::Instance().ExecuteIfEnabled(id); }
    // Start Game from the ribbon, the dialog's proposal kept (type None) or that game chosen.
    bool StartFromRibbon(GameType type) {
        auto done = std::make_shared<bool>(false);
        auto answer = std::make_shared<std::function<void()>>();
        std::weak_ptr<std::function<void()>> again = answer;
        *answer = [this, done, again, type] {
            if (*done)
                return;
            auto* dialog = dynamic_cast<CGameDlg*>(QApplication::activeModalWidget());
            if (!dialog) {
                if (auto next = again.lock())
                    QTimer::singleShot(5, *next);
                return;
            }
            if (type != GameType::None)
                dialog->SetGame(Session().GetGameOfType(type));
            if (auto* start = dialog->GetDlgItem<QPushButton>(IDOK))
                start->click();
        };
        QTimer::singleShot(0, *answer);
        const bool ran = Ribbon(ID_GAME_START);
        *done = true;
        return ran && Session().GetGameDocument() == doc;
    }
    // Ticks for the composed game frames to reach the view.
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            Tick();
    }
    // Stop from the ribbon; the view then shows what a fresh drawing of the page shows.
    void StopAndCompare(const char* name) {
        CZephkoraView* view = f.ViewOf(doc);
        ASSERT_NE(view, nullptr);
        const QImage during = view->Surface().copy();
        ASSERT_TRUE(Ribbon(ID_GAME_STOP));
        QCoreApplication::processEvents();
        EXPECT_EQ(Session().GetGameDocument(), nullptr);
        const QImage shown = view->Surface().copy();
        view->repaint();
        const QImage fresh = view->Surface().copy();
        ASSERT_EQ(shown.size(), fresh.size());
        EXPECT_NE(during, fresh) << "the game left nothing of its own on the page";
        int differing = 0;
        for (int y = 0; y < fresh.height(); ++y)
            for (int x = 0; x < fresh.width(); ++x)
                differing += shown.pixel(x, y) != fresh.pixel(x, y) ? 1 : 0;
        if (differing != 0) {
            QDir().mkpath(QStringLiteral("test-output/lessons"));
            shown.save(QStringLiteral("test-output/lessons/%1_after_stop.png").arg(QLatin1String(name)));
            fresh.save(QStringLiteral("test-output/lessons/%1_fresh.png").arg(QLatin1String(name)));
        }
        EXPECT_EQ(differing, 0) << name;
    }
    // Receiver start-up, pupils joining, the activity in front again.
    void ReadyClass() {
        ASSERT_TRUE(StartUp());
        ASSERT_NE(f.app.FindOpenClassRegister(), nullptr);
        JoinPupils();
        BackToActivity();
    }
    void FillSample() {
        doc->m_pWall->DeleteAllTiles();
        FillSamplePage(*doc->m_pWall);
        doc->m_pWall->SetType(WizardKind::WordGrid);
        doc->m_rcWall.SetRectEmpty();
        doc->RedrawNow();
    }
};

struct GermanHandsetLesson : HandsetLesson {
    GermanHandsetLesson() : HandsetLesson("deu") {}
};

// What the teacher reads of an analysis window: its tab's title, and the main window's caption
// while it is in front.
struct AnalysisTitles {
    QString tab;
    QString caption;
    bool operator==(const AnalysisTitles&) const = default;
    friend void PrintTo(const AnalysisTitles& t, std::ostream* out) {
        *out << "tab \"" << t.tab.toStdString() << "\", caption \"" << t.caption.toStdString() << "\"";
    }
};

AnalysisTitles TitledFor(const QString& name) {
    return {name, QStringLiteral("Zephkora - ") + name};
}

// A public poll on the activity's second page, then the analysis of its set from the Handsets tab,
// then another poll on the same page; the register, with real clicks on its columns' menus, opens
// each set's analysis, and again once the class record is saved and opened.
void NamedSetsOfALesson(HandsetLesson& t) {
    ViewFixture& f = t.f;
    f.app.SetAnalysisTemplate(f.app.MakeAnalysisTemplate(f.app.DocumentHostsFor(*f.frame)));
    ASSERT_TRUE(t.Ribbon(ID_PAGE_ADD));
    ASSERT_EQ(t.doc->GetPageCount(), 2);
    ASSERT_EQ(t.doc->m_nPage, 1);
    t.FillSample();
    t.ReadyClass();
    // A fresh start's first activity: the untitled name of the language and 1.
    const QString page = GetText(147) + QStringLiteral("1(2/2)");
    ASSERT_EQ(t.doc->GetTitle(), GetText(147) + QStringLiteral("1"));

    // The analysis in front, as the window shows it.
    const auto inFront = [&]() -> CAnalysisDoc* {
        QCoreApplication::processEvents();
        return dynamic_cast<CAnalysisDoc*>(f.frame->GetActiveDocument());
    };
    const auto shown = [&](CAnalysisDoc* analysis) {
        return AnalysisTitles{analysis->GetFirstView()->GetParentFrame()->windowTitle(),
                              f.frame->windowTitle()};
    };
    const char letters[kPupils] = {'A', 'B', 'C', 'A', 'A', 'C'};
    const auto poll = [&]() -> CRecordSet* {
        t.BackToActivity();
        if (!t.StartFromRibbon(GameType::PublicPoll))
            return nullptr;
        for (int id = 1; id <= kPupils; ++id)
            t.Press(id, LetterKey(letters[id - 1]));
        t.Frames(5);
        if (!t.Ribbon(ID_GAME_STOP))
            return nullptr;
        return t.doc->m_pVotedSet;
    };
    QStringList names;
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        // The poll again on its page asks whether to carry its answers on: a new set.
        QStringList asked;
        SetMessageBoxHandler([&asked](const QString& text, UINT) {
            asked << text;
            return IDYES;
        });
        CRecordSet* set = poll();
        SetMessageBoxHandler({});
        EXPECT_EQ(asked, n == 1 ? QStringList() : QStringList{GetText(1026)});
        ASSERT_NE(set, nullptr);
        const QString name = page + QStringLiteral("-%1").arg(n);
        EXPECT_EQ(set->GetName(), name);
        names << name;
        // The Handsets tab's Analysis after Stop.
        ASSERT_TRUE(t.Ribbon(ID_ANALYSIS));
        CAnalysisDoc* analysis = inFront();
        ASSERT_NE(analysis, nullptr);
        ASSERT_EQ(analysis->GetResultSet(), set);
        EXPECT_EQ(shown(analysis), TitledFor(name));
    }

    // The register's columns are headed by the sets' names, and the menu of each opens its set's
    // analysis, which comes forward with the name in the caption.
    const auto fromRegister = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_TRUE(t.Ribbon(ID_SHOW_CLASS_REGISTER));
        CRegistrationDoc* registration = f.app.FindOpenClassRegister();
        ASSERT_NE(registration, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return f.frame->GetActiveChildDocument() == registration; }));
        ASSERT_TRUE(t.Ribbon(ID_REGISTER_LAYOUT_NAMES));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        CRegHeaderCtrl* header = registration->GetRegistrationView()->GetListCtrl()->GetRegHeader();
        for (int n = 0; n < names.size(); ++n) {
            SCOPED_TRACE(names[n].toStdString());
            const int column = CRegHeaderCtrl::kFirstSetColumn + n;
            CRecordSet* set = header->GetColumnSet(column);
            ASSERT_NE(set, nullptr);
            EXPECT_EQ(set->GetName(), names[n]);
            EXPECT_EQ(header->GetItemText(column), names[n]);
            // A real click on the section's menu corner, then on the menu's Analysis.
            f.frame->MDIActivate(registration->GetRegistrationView()->GetParentFrame());
            ASSERT_TRUE(PumpUntil([&] { return f.frame->GetActiveChildDocument() == registration; }));
            ASSERT_NO_FATAL_FAILURE(ClickRegisterColumnMenu(*header, column, ID_SET_SHOW_ANALYSIS));
            ASSERT_TRUE(PumpUntil([&] {
                const CAnalysisDoc* analysis = inFront();
                return analysis && analysis->GetResultSet() == set;
            }));
            EXPECT_EQ(shown(inFront()), TitledFor(names[n]));
        }
    };
    fromRegister("the sets of this lesson");

    // Saved from the register and opened again, the sets keep their names.
    const QString path = f.sandbox.Path() + QStringLiteral("/lesson.zcr");
    CFileDialog::SetHandler([&path](CFileDialog& dialog) {
        dialog.SetChosenPath(path);
        return true;
    });
    ASSERT_TRUE(t.Ribbon(ID_SHOW_CLASS_REGISTER));
    ASSERT_TRUE(
        PumpUntil([&] { return f.frame->GetActiveChildDocument() == f.app.FindOpenClassRegister(); }));
    ASSERT_TRUE(t.Ribbon(ID_FILE_SAVE));
    ASSERT_TRUE(QFileInfo::exists(path));
    ASSERT_TRUE(t.Ribbon(ID_FILE_OPEN));
    CFileDialog::SetHandler({});
    ASSERT_EQ(f.app.m_session.GetResultSetCount(), 2);
    fromRegister("the sets read back from the class record");
}

} // namespace

TEST_F(HandsetLesson, TheSetsAreNamedAfterTheActivityAndItsPageAndTheAnalysisAndCaptionShowTheName) {
    NamedSetsOfALesson(*this);
}

TEST_F(GermanHandsetLesson, TheSetsAreNamedAfterTheActivityAndItsPageAndTheAnalysisAndCaptionShowTheName) {
    ASSERT_EQ(f.app.GetLanguageCode(), "deu");
    NamedSetsOfALesson(*this);
}

TEST_F(HandsetLesson, TheRegisterComesForwardWithTheHandsetsSessionAtStartAndAfterAReplug) {
    // Only the session's ticks: nobody opens the register.
    ASSERT_TRUE(StartUp());
    CRegistrationDoc* registration = f.app.FindOpenClassRegister();
    ASSERT_NE(registration, nullptr);
    EXPECT_EQ(f.frame->GetActiveDocument(), registration);
    EXPECT_TRUE(PleaseWaitSince(0));

    // Pulled out: the session loses the receiver; plugged back, it is set up again and the
    // handsets get a new session and the waiting screen once more.
    BackToActivity();
    const size_t before = sim.Written().size();
    const int opens = sim.Opens();
    sim.Lose();
    ASSERT_TRUE(WaitUntil([&] { return !Colour().IsDeviceOpen(); }));
    Tick();
    sim.Replug();
    for (int i = 0; i < 400 && sim.Opens() == opens; ++i)
        Tick();
    ASSERT_GT(sim.Opens(), opens);
    ASSERT_TRUE(StartUp());
    EXPECT_EQ(f.app.FindOpenClassRegister(), registration);
    EXPECT_EQ(f.frame->GetActiveDocument(), registration);
    EXPECT_TRUE(PleaseWaitSince(before));
}

TEST_F(HandsetLesson, BringingTheOpenRegisterForwardStartsOneHandsetSession) {
    ASSERT_TRUE(StartUp());
    CRegistrationDoc* registration = f.app.FindOpenClassRegister();
    ASSERT_NE(registration, nullptr);
    BackToActivity();
    // The ribbon's Class Register command, with the activity in front and then with the register
    // already in front.
    for (const char* from : {"from the activity", "with the register in front"}) {
        const size_t before = sim.Written().size();
        ASSERT_TRUE(Ribbon(ID_SHOW_CLASS_REGISTER)) << from;
        // The window manager may activate the register's window a little later.
        ASSERT_TRUE(WaitUntil([&] {
            QCoreApplication::processEvents();
            return NewSessions(before) >= 1;
        })) << from;
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(f.frame->GetActiveDocument(), registration) << from;
        EXPECT_EQ(NewSessions(before), 1) << from;
    }
}

// The session's poll ticks every 10 ms only while a receiver is open: without one the main
// window's timer waits for the next connection check (every 3 s), a receiver that starts brings
// the short tick back at once, and one pulled out gives the long wait again after its check.
TEST(HandsetPollPace, ThePollWaitsForTheNextCheckWithoutAReceiverAndTicksShortWithOne) {
    if (!X11Overlay::IsAvailable())
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    for (const bool notices : {false, true}) {
        SCOPED_TRACE(notices ? "with device notices" : "without device notices");
        FakeClock clock;
        SimulatedColourReceiver sim;
        sim.present = false;
        ViewFixture f{true};
        auto* monitor = notices ? new CFakeDeviceMonitor : nullptr;
        f.frame->SetDeviceMonitor(monitor);
        f.frame->AttachSession(&f.app.m_session);
        f.app.OnFileNew();
        ASSERT_EQ(f.app.m_session.HasDeviceNotices(), notices);
        const auto interval = [&] { return f.frame->GetTimerInterval(CMainFrame::TIMER_SESSION_POLL); };
        const auto tick = [&](uint32_t ms) {
            clock.ticks += ms;
            f.frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
        };

        // The first ticks look for a receiver, find none and start the wait for the next check.
        tick(0);
        tick(10);
        ASSERT_EQ(f.app.m_session.GetCurrentReceiver(), nullptr);
        EXPECT_EQ(interval(), 3000);
        tick(1000);
        EXPECT_EQ(interval(), 2000) << "the wait ends at the check, not later";
        // The check finds nothing; the tick after it (a try may take a while) starts the wait.
        tick(2000);
        EXPECT_EQ(interval(), 10);
        tick(10);
        EXPECT_EQ(interval(), 3000);

        // Plugged in: a device notice asks for a check at once; without notices the next check
        // finds the receiver.
        sim.present = true;
        if (monitor) {
            monitor->Plug(QStringLiteral("/dev/hidraw0"));
            EXPECT_EQ(interval(), 10);
            tick(10);
        } else {
            tick(3000);
        }
        ASSERT_TRUE(f.app.m_session.IsColourReceiver());
        EXPECT_EQ(interval(), 10) << "keys, set-up and output are due at every tick";
        tick(10);
        EXPECT_EQ(interval(), 10);

        // Pulled out (past the moment after the start when removals are not believed).
        clock.ticks += 2000;
        const QString node = ColourReceiverOf(f.app.m_session).GetDevicePath();
        sim.Lose();
        if (monitor) {
            monitor->Unplug(node);
        } else {
            // Without notices the driver's reader finds the device gone.
            EXPECT_TRUE(WaitUntil([&] { return !ColourReceiverOf(f.app.m_session).IsDeviceOpen(); }));
        }
        for (int i = 0; i < 3 && f.app.m_session.GetCurrentReceiver(); ++i)
            tick(3000);
        EXPECT_EQ(f.app.m_session.GetCurrentReceiver(), nullptr);
        tick(10);
        EXPECT_EQ(interval(), 3000);

        f.frame->AttachSession(nullptr);
        EXPECT_FALSE(f.frame->HasTimer(CMainFrame::TIMER_SESSION_POLL));
    }
}

TEST_F(HandsetLesson, APublicPollFromStartUpToStop) {
    FillSample();
    ReadyClass();
    ASSERT_TRUE(StartFromRibbon(GameType::PublicPoll));
    ASSERT_EQ(Session().GetRunningGameType(), GameType::PublicPoll);
    // Pupils choose by the tiles' letters A, B, C.
    const char letters[kPupils] = {'A', 'B', 'C', 'A', 'A', 'C'};
    for (int id = 1; id <= kPupils; ++id)
        Press(id, LetterKey(letters[id - 1]));
    for (int id = 1; id <= kPupils; ++id)
        EXPECT_EQ(Session().FindChip(id)->GetChoice(), letters[id - 1] - 'A') << id;
    Frames(30);
    StopAndCompare("poll");
}

TEST_F(HandsetLesson, ARankGameFromStartUpToStop) {
    FillSample();
    ReadyClass();
    ASSERT_TRUE(StartFromRibbon(GameType::PublicRank));
    ASSERT_EQ(Session().GetRunningGameType(), GameType::PublicRank);
    for (int id = 1; id <= kPupils; ++id)
        Press(id, kDown);
    // Two pupils submit at once, then the others.
    Deliver([&] { sim.InjectKeys({{1, kSubmit}, {2, kSubmit}}); });
    for (int id = 3; id <= kPupils; ++id)
        Press(id, kSubmit);
    for (int id = 1; id <= kPupils; ++id)
        ASSERT_TRUE(Session().FindChip(id)->IsStacked()) << id;
    Frames(30);
    StopAndCompare("rank");
}

TEST_F(HandsetLesson, JoypadAnswerOnAPageOfSumsFromStartUpToStop) {
    CWizardSettings sums;
    CCreateDlg::FillSampleRecord(sums, WizardKind::Sums);
    sums.kind = WizardKind::Sums;
    ASSERT_TRUE(GenerateFromWizard(*doc->m_pWall, sums));
    ASSERT_EQ(doc->m_pWall->GetType(), WizardKind::Sums);
    doc->m_rcWall.SetRectEmpty();
    doc->RedrawNow();
    ReadyClass();
    // The dialog proposes the joypad answer game for sums.
    ASSERT_TRUE(StartFromRibbon(GameType::None));
    ASSERT_EQ(Session().GetRunningGameType(), GameType::JoypadAnswer);

    // Pupil 1 comes onto the wall and answers the tile he stands on with its sum's result.
    Press(1, kRight);
    CChip* chip = Session().FindChip(1);
    ASSERT_TRUE(chip->IsOnWall());
    const tile* t = doc->m_pWall->GetTileAt(chip->m_column, chip->m_row);
    ASSERT_NE(t, nullptr);
    ASSERT_FALSE(t->m_coverText.isEmpty());
    Deliver([&] { sim.InjectText(1, 1, 1, 1, t->m_coverText.toLatin1()); });
    EXPECT_EQ(chip->m_gameCounters[0], 1)
        << t->m_faceText.toStdString() << " = " << t->m_coverText.toStdString();
    EXPECT_EQ(chip->m_gameCounters[1], 0);
    Frames(30);
    StopAndCompare("sums");
}
