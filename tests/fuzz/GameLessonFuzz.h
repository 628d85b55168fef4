#pragma once
// A lesson for the receiver fuzz cases: the session's own games, each on a small activity made for
// it by the creation wizard, started, ticked and stopped as the activity document does it, so that
// the keys and texts a receiver driver reads reach the games' key handlers and screens.
//
// Two bytes start every input. The first chooses what runs: one of the session's twenty games in
// list order (poll, quiz, rank, match, opinion, text, number, the joypad family, answer,
// self-paced), the answer game on a crossword page, or the class register's buzzer. The second is
// the teacher's part: bits 0..2 one action (none, change the view, answers hidden, chips shown,
// stop and start again with a new set, next page, pause or go on, stop), bit 3 the first play
// mode for the games whose teams take turns, bits 4..7 the tick at which the action comes (when
// the jump game's target also moves on to the next tile).
//
// The game is the session's current game and its receiver's listener; a tick is the session's
// tick for the game's document (the keys dispatched, what the game queued serviced, the team
// relay, the celebration and the game's status); a handset that joins does so on an activity
// document, so the game's own join runs. At the end the game stops: the page's answers go to the
// set, and the set must survive a save of the class record and a reopen byte for byte.

#include "document/VoteDoc.h"
#include "fuzz/ClassRecordFuzzCase.h"
#include "handsets/FirstGenEncoding.h"
#include "platform/Random.h"
#include "results/Class.h"
#include "results/ResultSets.h"
#include "services/AppServices.h"
#include "services/Translation.h"
#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "session/Interface.h"
#include "session/ReceiverWindows.h"
#include "session/SessionHost.h"
#include "support/FakeClock.h"
#include "support/TestDocHosts.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/CreateDlg.h"
#include "wizard/Generators.h"
#include "wizard/WizardSettings.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QList>
#include <QMap>
#include <QString>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace game_lesson_fuzz {

// The session's twenty games, then the crossword and the buzzer.
constexpr int kGames = 20;
constexpr int kCrossword = kGames;
constexpr int kBuzzer = kGames + 1;
constexpr int kChoices = kGames + 2;
// The answer game, which the crossword page plays.
constexpr GameType kAnswerGameType = GameType::Answer;
constexpr GameType kJumpGameType = GameType::Jump;
constexpr SignInMode kBuzzerSignInMode = SignInMode::Buzzer;
constexpr int kHeaderBytes = 2;
// The seeds' teacher: no action, at the fifth tick.
constexpr char kSeedTeacher = 0x50;

enum Action : int {
    kNone,
    kChangeView,
    kAnswersHidden,
    kChipsShown,
    kRestart,
    kNextPage,
    kPause,
    kStop,
};

// A clock that moves on by 10 ms at every reading and never blocks: the drivers' bounded waits
// end after a known, small number of readings, and an input takes no wall-clock time.
class LessonClock : public SteppingClock {
public:
    LessonClock() : SteppingClock(10) {}
    uint32_t BlockMs(uint32_t) const override { return 0; }
    void Advance(uint32_t ms) { now += ms; }
};

// The activity the game plays on (the session's game document, an activity), or the class
// register (the buzzer).
class LessonDocument : private OwnDocHosts, public CVoteDoc {
public:
    explicit LessonDocument(bool registration) : CVoteDoc(m_ownHosts), m_registration(registration) {}
    bool IsResultsDocument() const override { return m_registration; }
    bool IsActivityDoc() const override { return !m_registration; }
    bool IsRegistrationDoc() const override { return m_registration; }

private:
    bool m_registration;
};

// The main window as the session sees it: the lesson's document is the active one.
class LessonHost : public CSessionHost {
public:
    void ShowSetupProgress(int, int, const QString&) override {}
    void HideSetupProgress(const QString&) override {}
    bool IsSidePanelShown() const override { return false; }
    CDocument* GetActiveDocument() const override { return document; }
    CDocument* document = nullptr;
};

// The wizard's samples take some of their words from the text table. They are made with none
// loaded, as in a fuzz target, whatever table a test has installed: the pages never depend on the
// tests run before.
class NoTextTable : public CAppServices {
public:
    void WriteLog(const QString&, LogStart) override {}
    void WriteLogOnce(const QString&) override {}
    void PlaySound(int, int, int, int) override {}
    bool PlaySoundFile(const QString&, QString*) override { return false; }
    QString GetTempFolder() const override { return QDir::tempPath() + QLatin1Char('/'); }
    const CTranslation& GetTranslation() const override { return m_none; }

private:
    const InstalledSlot<CAppServices>::Installer m_installed{*this};
    CTranslation m_none;
};

// The wizard's sample of a kind, made once (the quiz with two questions, so that it has pages to
// turn): the pages every lesson on that kind copies.
inline const std::vector<std::unique_ptr<CWall>>& SamplePages(WizardKind kind) {
    static std::array<std::vector<std::unique_ptr<CWall>>, kWizardKindCount> made;
    static std::array<bool, kWizardKindCount> done{};
    std::vector<std::unique_ptr<CWall>>& pages = made[size_t(kind)];
    if (done[size_t(kind)])
        return pages;
    done[size_t(kind)] = true;
    const NoTextTable noTexts;
    CWizardSettings record;
    record.kind = kind;
    CCreateDlg::FillSampleRecord(record, kind);
    if (kind == WizardKind::Quiz && !record.questions.isEmpty()) {
        CQuestion second = record.questions.first();
        second.question = QStringLiteral("Second?");
        record.questions.append(second);
    }
    CrtSrand(1);
    auto wall = std::make_unique<CWall>();
    GenerateFromWizard(*wall, record);
    if (kind == WizardKind::Quiz) {
        for (std::unique_ptr<CWall>& page : record.TakeQuizWalls())
            pages.push_back(std::move(page));
    } else {
        pages.push_back(std::move(wall));
    }
    return pages;
}

// The kind whose sample suits the game best for the receiver (the first of equals); None when
// the game is offered on none.
inline WizardKind KindForGame(const CGame& game, bool colourReceiver) {
    WizardKind best = WizardKind::None;
    int bestRating = 0;
    for (WizardKind kind : kWizardKinds) {
        const auto& pages = SamplePages(kind);
        if (pages.empty())
            continue;
        const int rating = game.GetSuitability(pages.front().get(), colourReceiver);
        if (rating > bestRating) {
            best = kind;
            bestRating = rating;
        }
    }
    return best;
}

// What each chip shows of its pupil's play, by handset: a key that reached a game's handler and
// did something changes it for a chip that was there before (a chip joining alone does not).
inline QMap<int, QList<qint64>> PlayState(const CInteractive& session) {
    QMap<int, QList<qint64>> states;
    for (int i = 0; i < session.GetChipCount(); ++i) {
        const CChip* c = session.GetChip(i);
        QList<qint64>& state = states[c->m_handset];
        state << qint64(reinterpret_cast<quintptr>(c->m_wall)) << int(c->m_place) << c->m_column << c->m_row
              << c->m_cursorColumn << c->m_cursorRow << int(c->m_grab) << c->m_choice << c->m_selection
              << c->m_selectedAnswer << c->m_currentItem << c->m_answerState << c->m_rankPosition
              << int(c->m_rankState) << c->m_rankMoveMode << c->m_cursor << int(c->m_textMode)
              << c->m_symbolIndex << c->m_firstLine << c->m_review << c->m_pickIndex << int(c->m_pinballState)
              << c->m_blocked << c->m_bounceCountdown << c->m_highlight << qHash(c->m_text);
        for (int32_t v : c->m_gameCounters)
            state << v;
        for (int32_t v : c->m_itemChoices)
            state << v;
        for (int32_t v : c->m_answerValues)
            state << v;
    }
    return states;
}

inline bool PlayChanged(const QMap<int, QList<qint64>>& before, const QMap<int, QList<qint64>>& after) {
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (after.value(it.key()) != it.value())
            return true;
    return false;
}

} // namespace game_lesson_fuzz

// The windows of a lesson's session: the buzzer window belongs to the main window, and here it
// closes at once and is counted.
class GameLessonWindows : public CReceiverWindows {
public:
    void RunBuzzer(CChip&) const override { ++m_buzzes; }
    int Buzzes() const { return m_buzzes; }

private:
    mutable int m_buzzes = 0;
};

// How far the cases went: ticks whose keys or texts changed a pupil's play, games started, sets
// made and stops whose sets made the round trip, buzzer windows opened.
struct GameLessonReach {
    int changes = 0;
    int starts = 0;
    int setsMade = 0;
    int setsSaved = 0;
    int buzzerWindows = 0;

    void Add(const GameLessonReach& other) {
        changes += other.changes;
        starts += other.starts;
        setsMade += other.setsMade;
        setsSaved += other.setsSaved;
        buzzerWindows += other.buzzerWindows;
    }
};

class GameLesson {
public:
    // header: the input's first two bytes (missing ones count as 0). The session must be made with
    // its class list, whose pupils the handsets are bound to, and with the windows given.
    GameLesson(CInteractive& session, const GameLessonWindows& windows, CInterface& receiver,
               bool colourReceiver, const uint8_t* header, size_t headerSize)
        : m_session(session), m_windows(windows), m_buzzesBefore(windows.Buzzes()), m_receiver(receiver),
          m_colour(colourReceiver), m_choice(headerSize > 0 ? header[0] % game_lesson_fuzz::kChoices : 0),
          m_teacher(headerSize > 1 ? header[1] : 0), m_pupils(*session.GetClassList()),
          m_document(m_choice == game_lesson_fuzz::kBuzzer) {
        using namespace game_lesson_fuzz;
        // Games shuffle and draw with the process's generator: every input starts it afresh, once
        // the samples (made by the first input) are there.
        for (WizardKind kind : kWizardKinds)
            SamplePages(kind);
        CrtSrand(1);
        m_host.document = &m_document;
        m_session.SetHost(&m_host);
        m_session.BuildGameList();
        if (m_choice == kBuzzer) {
            m_session.SetReceiverSignInMode(nullptr, kBuzzerSignInMode);
            return;
        }
        m_game = m_choice == kCrossword ? m_session.GetGameOfType(kAnswerGameType)
                                        : m_session.GetGameList()[size_t(m_choice)];
        const WizardKind kind =
            m_choice == kCrossword ? WizardKind::Crossword : KindForGame(*m_game, m_colour);
        if (kind == WizardKind::None ||
            (m_choice == kCrossword &&
             m_game->GetSuitability(SamplePages(kind).front().get(), m_colour) == 0)) {
            m_game = nullptr; // not offered with this receiver: the handsets wait without a game
            return;
        }
        for (const std::unique_ptr<CWall>& sample : SamplePages(kind)) {
            m_pages.push_back(std::make_unique<CWall>(*sample));
            m_pages.back()->SetType(sample->GetType());
            m_pageList.append(m_pages.back().get());
        }
        if ((m_teacher & 8) && m_game->SupportsPlayModes())
            m_session.SetPlayMode(PlayMode::TeamTurns);
        Start(true);
    }

    ~GameLesson() {
        Stop();
        // The register leaves the buzzer for its idle mode, as it does when the teacher closes it.
        if (m_choice == game_lesson_fuzz::kBuzzer)
            m_session.SetReceiverSignInMode(nullptr, SignInMode::Idle);
        m_receiver.BindGame(nullptr, nullptr, CRect(), nullptr);
        m_session.RemoveAllChips();
        m_session.RemoveAllResultSets();
        m_session.SetWallList(nullptr);
        m_session.SetHost(nullptr);
        m_session.SetPlayMode(PlayMode::Everyone);
    }
    GameLesson(const GameLesson&) = delete;
    GameLesson& operator=(const GameLesson&) = delete;

    // One tick of the session for the game's document, after the driver read its input; input:
    // whether keys or texts were read.
    void Tick(bool input) {
        using namespace game_lesson_fuzz;
        const QMap<int, QList<qint64>> before = input ? PlayState(m_session) : QMap<int, QList<qint64>>();
        const int buzzes = m_windows.Buzzes();
        if (m_choice == kBuzzer) {
            m_session.ProcessReceiverSignInInput(kBuzzerSignInMode);
            // The buzzer window opens once the tick is over.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        } else if (m_running) {
            m_receiver.DispatchKeys();
            m_receiver.ServiceOutput();
            DocumentTick();
        } else {
            m_receiver.AutoConnectFromKeys();
            m_receiver.ServiceOutput();
        }
        if (input && (PlayChanged(before, PlayState(m_session)) || m_windows.Buzzes() != buzzes))
            ++m_reach.changes;
        m_receiver.ClearKeyQueue();
        if (++m_ticks == (m_teacher >> 4))
            TeacherAction(m_teacher & 7);
    }

    // Stops the game as the document does; false when the set did not survive the round trip.
    bool Finish() {
        Stop();
        return m_setsSurvive;
    }

    int Choice() const { return m_choice; }
    CGame* Game() const { return m_game; }
    GameLessonReach Reach() const {
        GameLessonReach reach = m_reach;
        reach.buzzerWindows = m_windows.Buzzes() - m_buzzesBefore;
        return reach;
    }

private:
    CWall* Page() const { return m_pages.empty() ? nullptr : m_pages[size_t(m_page)].get(); }

    // As the activity document starts a game on its current page: a new set, or the same one
    // when a page change restarts the running game.
    void Start(bool newSet) {
        using namespace game_lesson_fuzz;
        CWall* wall = Page();
        if (!m_game || !wall)
            return;
        const CRect area(20, 2, 620, 402);
        m_session.SetCurrentGame(m_game);
        m_game->Attach(&m_session);
        m_session.SetWallList(&m_pageList);
        m_receiver.BindGame(wall, m_game, area, &m_pageList);
        m_session.SetGameDocument(&m_document);
        m_session.SetWallArea(area);
        m_session.BuildItemLists(wall, m_game->GetType());
        if (newSet || !m_set) {
            std::unique_ptr<CRecordSet> made = CreateGameResultSet(m_game->GetCategory());
            if (made) {
                made->SetSource(wall, m_game->GetType(), &m_session);
                made->SetPupilCount(m_pupils.GetListedCount());
                m_set = made.get();
                m_session.AddResultSet(std::move(made));
                ++m_reach.setsMade;
            }
        }
        wall->m_recordSet = m_set;
        // A quiz's pages are recorded and encoded for the handsets before it starts.
        if (wall->GetType() == WizardKind::Quiz) {
            for (int i = 0; i < int(m_pages.size()); ++i) {
                m_session.StoreWallAnswers(m_pages[size_t(i)].get(), i);
                BuildHandsetQuestionCode(*m_pages[size_t(i)]);
            }
        }
        m_session.StartGame(wall);
        m_session.RestoreWallAnswers(wall, m_page);
        // The jump game's pupils jump to the tile the teacher selects: the page's last one.
        if (m_game->GetType() == kJumpGameType && wall->GetTileCount() > 0)
            wall->SelectTile(wall->GetTile(wall->GetTileCount() - 1), 0);
        m_running = true;
        ++m_reach.starts;
    }

    // The jump game's target moves on to the page's next tile.
    void MoveJumpTarget(CWall* wall) {
        if (!m_game || m_game->GetType() != game_lesson_fuzz::kJumpGameType || !wall ||
            wall->GetTileCount() == 0)
            return;
        const int next = (wall->Tiles().indexOf(wall->GetSingleSelectedTile()) + 1) % wall->GetTileCount();
        wall->SelectTile(wall->GetTile(next), 0);
    }

    // As the activity document stops its game: the page's answers into the set, the game ended,
    // the handsets refreshed and the chips back in their column.
    void Stop() {
        if (!m_running)
            return;
        m_running = false;
        CWall* wall = Page();
        if (m_set)
            m_session.StoreWallAnswers(wall, m_page);
        m_session.SetMode(SessionMode::Idle);
        m_session.ClearGameDocument();
        m_session.SetCurrentGame(nullptr);
        if (m_session.IsReceiverConnected())
            m_receiver.RefreshAllHandsets(&m_document);
        m_session.PlaceChips(wall, false);
        m_session.ReturnAllChipsToColumn();
        CheckSets();
    }

    // The document's session tick while its game runs.
    void DocumentTick() {
        CWall* wall = Page();
        m_session.StepTeamRelay(m_session.GetWallArea(), wall);
        m_session.StepCelebration();
        m_session.TakeWallRedraw();
        m_session.TakeSecondRedraw();
        if (m_session.TakeResultsChanged() || m_session.GetGameTickRequest()) {
            m_session.ClearGameTickRequest();
            if (CGame* game = m_session.GetCurrentGame())
                game->ShowStatus(&m_session, wall);
        }
    }

    void TeacherAction(int action) {
        using namespace game_lesson_fuzz;
        if (!m_running)
            return;
        CWall* wall = Page();
        MoveJumpTarget(wall);
        switch (action) {
        case kChangeView:
            if (m_session.GetGameMode() == GameDisplay::Hidden)
                m_session.StoreWallAnswers(wall, m_page);
            m_session.CycleGameView(wall);
            break;
        case kAnswersHidden:
        case kChipsShown:
            if (m_session.GetGameMode() == GameDisplay::Hidden)
                m_session.StoreWallAnswers(wall, m_page);
            m_session.SetGameMode(action == kAnswersHidden ? GameDisplay::Hidden : GameDisplay::Chips, wall);
            break;
        case kRestart:
            Stop();
            Start(true);
            break;
        case kNextPage:
            if (m_pages.size() > 1) {
                m_session.StoreWallAnswers(wall, m_page);
                m_page = (m_page + 1) % int(m_pages.size());
                Start(false);
            }
            break;
        case kPause:
            if (m_session.CanPause())
                m_session.SetMode(m_session.IsMode(SessionMode::Running) ? SessionMode::Paused
                                                                         : SessionMode::Running);
            break;
        case kStop:
            Stop();
            break;
        default:
            break;
        }
    }

    // The sets the game recorded go into a class record, which must open again and write the
    // same bytes.
    void CheckSets() {
        if (m_session.GetResultSetCount() == 0)
            return;
        const QByteArray written = class_record_fuzz::Write(m_pupils, m_session);
        class_record_fuzz::Pair reopened;
        int messages = 0;
        SetMessageBoxHandler([&messages](const QString&, UINT) {
            ++messages;
            return IDOK;
        });
        const bool same = !written.isEmpty() && OpenClassRecordStream(written, reopened.list) &&
                          class_record_fuzz::Write(reopened.list, reopened.session) == written;
        SetMessageBoxHandler({});
        if (same && messages == 0)
            ++m_reach.setsSaved;
        else
            m_setsSurvive = false;
    }

    CInteractive& m_session;
    const GameLessonWindows& m_windows;
    const int m_buzzesBefore;
    CInterface& m_receiver;
    const bool m_colour;
    const int m_choice;
    const int m_teacher;
    CClass& m_pupils;
    game_lesson_fuzz::LessonDocument m_document;
    game_lesson_fuzz::LessonHost m_host;
    CGame* m_game = nullptr;
    std::vector<std::unique_ptr<CWall>> m_pages;
    QList<CWall*> m_pageList;
    int m_page = 0;
    CRecordSet* m_set = nullptr;
    bool m_running = false;
    bool m_setsSurvive = true;
    int m_ticks = 0;
    GameLessonReach m_reach;
};

// What a receiver's lessons reach with the target's own seeds: the choices whose game started
// (the buzzer: whose window opened), and those whose keys changed a pupil's play.
struct GameLessonOffer {
    QList<int> started;
    QList<int> played;
    bool operator==(const GameLessonOffer&) const = default;
};

// Runs every choice's seed; false when one fails its checks, or when a game that started made a
// set that was not saved and reopened.
template <class Seed, class Run> bool RunEverySeed(Seed seed, Run run, GameLessonOffer& offer) {
    using namespace game_lesson_fuzz;
    bool ok = true;
    for (int choice = 0; choice < kChoices; ++choice) {
        const QByteArray bytes = seed(choice);
        GameLessonReach reach;
        if (!run(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), &reach)) {
            std::fprintf(stderr, "the seed of choice %d failed its checks\n", choice);
            ok = false;
        }
        if (reach.setsMade > 0 && reach.setsSaved == 0) {
            std::fprintf(stderr, "the set of the seed of choice %d was not saved\n", choice);
            ok = false;
        }
        if (reach.starts > 0 || reach.buzzerWindows > 0)
            offer.started << choice;
        if (reach.changes > 0)
            offer.played << choice;
    }
    return ok;
}

// A harness whose keys stop before the game fuzzes only the early returns: the target's own
// seeds must run cleanly and reach what the receiver is known to offer.
template <class Seed, class Run>
bool SeedsReachEveryGame(Seed seed, Run run, const GameLessonOffer& expected) {
    GameLessonOffer offer;
    if (!RunEverySeed(seed, run, offer))
        return false;
    if (offer == expected)
        return true;
    auto list = [](const QList<int>& choices) {
        QString text;
        for (int choice : choices)
            text += QString::number(choice) + QLatin1Char(' ');
        return text.toStdString();
    };
    std::fprintf(stderr, "the seeds started %s(not %s) and played %s(not %s)\n", list(offer.started).c_str(),
                 list(expected.started).c_str(), list(offer.played).c_str(), list(expected.played).c_str());
    return false;
}
