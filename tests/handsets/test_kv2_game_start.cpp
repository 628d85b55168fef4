// What the colour receiver is sent when a game starts, through the real session, the real games and
// the real driver behind the simulated receiver, whose handsets join each new session as handsets
// do. However the receiver's answers and the driver's writes fall in time, a start sends the same
// reports in the same order: the new session, then its content, then each joining handset's
// screen, and no resend rate. Each start is made in a fresh lesson, four ways: the handsets' joins
// read together with the session's answer or only after the start, the writer keeping up or held
// behind until the joined handsets' screens are queued.

#include "ColourReceiverFixture.h"
#include "games/Games.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The handsets of every lesson; they join each new session.
constexpr int kHandsets[] = {3, 4, 5};

// One lesson: the session with its colour driver behind a simulated receiver of its own, the
// handsets connected and the receiver's start-up done, on a clock that steps at every reading.
struct Lesson {
    SteppingClock clock{5};
    ReceiverTestServices services;
    SimulatedColourReceiver sim;
    ReceiverTestHost host;
    ReceiverTestDocument document;
    CInteractive session;
    CInterface_KV2_HID& driver = ColourReceiverOf(session);
    CWall wall;
    QList<CWall*> pages;

    Lesson() {
        // The receiver has as much real time to answer as passes on the clock.
        clock.lookBlockMs = 5;
        session.SetHost(&host);
        session.ConnectReceiver();
        EXPECT_EQ(session.GetCurrentReceiver(), &driver);
        session.PollTick(nullptr);
        EXPECT_TRUE(WaitUntil([&] { return driver.GetIncomingCount() >= 1; }));
        session.PollTick(nullptr);
        session.m_gameDocument = &document;
        for (int id : kHandsets)
            EXPECT_NE(session.ConnectHandset(id, -1, false, 0), nullptr);
        session.SetWallArea(CRect(20, 2, 620, 402));
    }
    ~Lesson() {
        sim.HoldWrites(false);
        sim.HoldReads(false);
        session.SetCurrentGame(nullptr, kIdleGameType);
        session.SetMode(SessionMode::Idle);
    }
    bool Drained() {
        return WaitUntil([&] { return driver.GetDirectCount() == 0 && driver.GetBulkCount() == 0; });
    }
};

// The page a game of the type plays on: a quiz page for the quiz games, else four tiles in a row.
void BuildPage(CWall& wall, GameType type) {
    const bool quiz =
        type == GameType::PublicQuiz || type == GameType::PrivateQuiz || type == GameType::SelfPaced;
    if (quiz) {
        wall.SetType(WizardKind::Quiz);
        wall.m_columns = 4;
        wall.m_rows = 3;
        tile* question = wall.AddTile(0, 0, 4, 1);
        question->m_code = 30;
        question->m_faceText = QStringLiteral("Which?");
        for (int i = 0; i < 4; ++i) {
            tile* t = wall.AddTile(i, 1, 1, 1);
            t->m_code = 10 + i;
            t->m_faceText = QStringLiteral("Answer %1").arg(i + 1);
        }
        wall.AddTile(0, 2, 1, 1)->m_code = 23;
        return;
    }
    wall.SetType(WizardKind::BlankGrid);
    wall.m_columns = 4;
    wall.m_rows = 1;
    static const char* const kNames[] = {"one", "two", "three", "four"};
    for (int i = 0; i < 4; ++i)
        wall.AddTile(i, 0, 1, 1)->m_faceText = QString::fromLatin1(kNames[i]);
}

// A report as a word: the session's request, a broadcast block "B<number>", a handset's own
// command "H<handset>", a glyph, the resend rate "rate<r>", other commands by their byte.
QString Word(const QByteArray& report) {
    const auto command = uint8_t(report[2]);
    switch (command) {
    case 0xC5:
        return QStringLiteral("session");
    case 0xC2:
        return QStringLiteral("B%1").arg(uint8_t(report[3]) | (uint8_t(report[4]) << 8));
    case 0xC0:
        return QStringLiteral("H%1").arg(uint8_t(report[4]));
    case 0xC3:
        return QStringLiteral("glyph");
    case 0xC9:
        return QStringLiteral("rate%1").arg(uint8_t(report[3]));
    default:
        return QString::number(command, 16).toUpper();
    }
}

struct Way {
    // The joins reach the driver together with the session's answer (else after the start).
    bool joinsWithAnswer;
    // The writer is held from the session's answer until the joined handsets' screens are queued.
    bool writerBehind;
};

// The reports a start of the game writes in a fresh lesson, as words, up to the joined handsets'
// screens.
QStringList StartOrder(GameType type, Way way) {
    Lesson lesson;
    CInterface_KV2_HID& driver = lesson.driver;
    SimulatedColourReceiver& sim = lesson.sim;
    BuildPage(lesson.wall, type);
    lesson.pages = {&lesson.wall};
    CGame* game = lesson.session.GetGameOfType(type);
    EXPECT_NE(game, nullptr);
    if (!game)
        return {};
    game->Attach(&lesson.session);
    lesson.session.SetCurrentGame(game);
    driver.BindGame(&lesson.wall, game, CRect(0, 0, 800, 600), &lesson.pages);
    lesson.session.BuildItemLists(&lesson.wall, type);
    EXPECT_TRUE(lesson.Drained());
    const size_t before = sim.Written().size();
    const uint16_t session = driver.GetSessionNumber();

    // What happens while the start waits on the receiver, whose waits turn the event loop.
    bool joinsRead = false;
    bool writerHeld = false;
    if (way.joinsWithAnswer) {
        sim.JoinEachNewSession({std::begin(kHandsets), std::end(kHandsets)});
        sim.HoldReads(true);
    }
    QTimer during;
    during.setInterval(0);
    QObject::connect(&during, &QTimer::timeout, [&] {
        // The answer and the joins after it are read in one go.
        if (way.joinsWithAnswer && !joinsRead && sim.PendingInput() >= 2) {
            sim.HoldReads(false);
            joinsRead = WaitUntil([&] { return sim.PendingInput() == 0 && driver.GetIncomingCount() >= 2; });
        }
        if (way.writerBehind && !writerHeld && driver.GetSessionNumber() != session) {
            sim.HoldWrites(true);
            writerHeld = true;
        }
    });
    during.start();
    lesson.session.StartGame(&lesson.wall);
    during.stop();
    sim.JoinEachNewSession({});
    EXPECT_EQ(joinsRead, way.joinsWithAnswer);
    EXPECT_EQ(writerHeld, way.writerBehind);

    // The session's next tick takes the joins.
    if (!way.joinsWithAnswer) {
        sim.InjectJoin({3, 4, 5});
        EXPECT_TRUE(WaitUntil([&] { return driver.GetIncomingCount() >= 1; }));
    }
    lesson.session.PollTick(&lesson.document);
    sim.HoldWrites(false);
    EXPECT_TRUE(lesson.Drained());

    QStringList words;
    const std::vector<QByteArray> written = sim.Written();
    for (size_t i = before; i < written.size(); ++i)
        words << Word(written[i]);
    return words;
}

// A start that sends content sends it first: the new session, its broadcast blocks, and only then
// a handset's own screen; and it sets no resend rate.
void ExpectContentFirst(const QStringList& words) {
    const std::string all = words.join(' ').toStdString();
    qsizetype lastBlock = -1;
    for (qsizetype i = 0; i < words.size(); ++i)
        if (words[i].startsWith('B'))
            lastBlock = i;
    if (lastBlock >= 0) {
        EXPECT_EQ(words.value(0), "session") << all;
    }
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (words[i].startsWith('H')) {
            EXPECT_GT(i, lastBlock) << all;
        }
        EXPECT_FALSE(words[i].startsWith(QLatin1String("rate"))) << all;
    }
}

} // namespace

TEST(GameStartOrder, EveryStartSendsTheSameReportsWithTheContentBeforeTheHandsetsScreens) {
    // The quiz ten times over, every other game that sends content once each way.
    const GameType types[] = {GameType::PrivateQuiz,   GameType::PublicQuiz, GameType::SelfPaced,
                              GameType::PublicPoll,    GameType::PublicRank, GameType::PrivateRank,
                              GameType::Text,          GameType::Number,     GameType::PublicMatch,
                              GameType::PublicOpinion, GameType::Answer,     GameType::JoypadAnswer};
    const Way ways[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (GameType type : types) {
        SCOPED_TRACE(NameOf(type));
        const int runs = type == GameType::PrivateQuiz ? 10 : 4;
        QStringList first;
        for (int run = 0; run < runs; ++run) {
            const Way way = ways[run % 4];
            SCOPED_TRACE(QStringLiteral("run %1: joins %2, writer %3")
                             .arg(run)
                             .arg(way.joinsWithAnswer ? "with the answer" : "after the start")
                             .arg(way.writerBehind ? "held behind" : "keeping up")
                             .toStdString());
            const QStringList words = StartOrder(type, way);
            ExpectContentFirst(words);
            if (run == 0)
                first = words;
            EXPECT_EQ(words.join(' ').toStdString(), first.join(' ').toStdString());
        }
    }
}
