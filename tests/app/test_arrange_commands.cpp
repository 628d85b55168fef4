// Revealing, rearranging and the grid of a page, driven as the teacher drives them: the shared
// actions of the ribbon, the grid menu and the keys of the main window built as start-up builds
// it, the real activity template, and the view's sequence timer stepped by hand.

#include "ViewTestSupport.h"
#include "app/support/ActivityViewSupport.h"

#include "document/DocInputHost.h"
#include "platform/Random.h"
#include "platform/framework/CommandRouter.h"
#include "platform/framework/FileDialog.h"
#include "services/CommandIds.h"
#include "support/FakeClock.h"
#include "ui/Ribbon.h"
#include "ui/ZephkoraStatusBar.h"
#include "wall/SketchArea.h"
#include "wall/SketchObject.h"
#include "wall/WallGrid.h"
#include "wall/WallSelection.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSlider>
#include <QToolButton>
#include <optional>
#include <set>

namespace {

// One sound as the document asked for it; the second argument of PlaySound is not kept.
struct Played {
    int number;
    int pan;
    int frequency;
};

// Sounds without the desktop.
class SoundLog : public CDocInputHost {
public:
    QList<Played> sounds;
    void PlaySound(int number, int, int pan, int frequency) override {
        sounds.append({number, pan, frequency});
    }
    // A fixed answer keeps the tests independent of the keys held on the real keyboard.
    bool IsShiftDown() const override { return false; }
};

void Key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // sendEvent delivers at once, so whatever the view does on the key has happened when Key
    // returns.
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(w, &release);
}

// Cells and states of every tile, to compare a page before and after.
QList<QList<int>> Snapshot(const CWall& wall) {
    // The first row is the grid size and each further row one tile in list order. Two snapshots
    // therefore differ as well when tiles were added, removed or put in another order.
    QList<QList<int>> out;
    out.append({wall.m_columns, wall.m_rows});
    for (const tile* t : wall.Tiles())
        out.append({t->m_column, t->m_row, t->m_marked, t->m_shown});
    return out;
}

// Fixture for one open activity whose time moves only when a test calls Tick. Usually a test
// places tiles, calls Show to lay out the page and stop the real sequence timer, starts a command
// with Key or Trigger, and then steps it with Tick or RunToIdle. Sounds end up in input, where
// their number tells how many steps were heard.
struct Arrange : ActivityInView {
    SoundLog input;

    void SetUp() override {
        f.inputHost = &input;
        OpenNewActivity();
    }
    // input is destroyed before the members of the base class, so the documents are closed here,
    // while it still exists.
    void TearDown() override { f.CloseDocuments(); }

    // A tile whose marked face differs from its face, so that marking shows.
    tile* Tile(int column, int row, int columnSpan = 1, int rowSpan = 1) {
        tile* t = ActivityInView::Tile(column, row, columnSpan, rowSpan);
        t->m_markedFill.SetRGB(30, 30, 200);
        t->UpdateShades();
        return t;
    }
    // Lays the page out in the view; from then on the test steps the sequence timer itself.
    void Show() {
        wall->UpdateAllShades();
        doc->UpdateStatus();
        view->RedrawNow();
        ASSERT_TRUE(PumpUntil([&] { return !doc->m_rcWall.IsRectEmpty() && view->m_bActive; }));
        // Stopped only after the wait, which needs running events to lay out the view. From here
        // on no tick can slip in between two checks.
        view->KillTimer(CZephkoraView::TIMER_SEQUENCES);
        // The tick after a layout lays the page out once more and ends the relayout.
        Tick();
        ASSERT_EQ(doc->m_bRelaid, 0);
        ASSERT_FALSE(doc->m_rcWall.IsRectEmpty());
        // Sounds made during the layout would spoil the counts, so each test starts from an empty
        // list.
        input.sounds.clear();
    }
    // Calls the timer handler directly; n ticks pass without any real time.
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i)
            view->OnTimer(CZephkoraView::TIMER_SEQUENCES);
    }
    // Ticks until every sequence is idle; the number of ticks it took.
    int RunToIdle(int limit = 5000) {
        // The limit ends the loop if a sequence never becomes idle. The result then equals the
        // limit, so a test that relies on the end has to check the idle state or the outcome.
        int ticks = 0;
        while (!doc->IsSequenceIdle() && ticks < limit) {
            Tick();
            ++ticks;
        }
        return ticks;
    }
    static QAction* Act(UINT id) { return CCommandRouter::Instance().Action(id); }
    static bool Enabled(UINT id) {
        // The state is refreshed first, because a test may have changed the wall directly since
        // the last update.
        CCommandRouter::Instance().UpdateAll();
        return Act(id)->isEnabled();
    }
    // Runs a command the way a button would, after a refresh and only when it is enabled. A failed
    // ASSERT leaves just this helper and the test goes on. Calling trigger() on Act(id) skips the
    // refresh and the check.
    void Trigger(UINT id) {
        CCommandRouter::Instance().UpdateAll();
        ASSERT_TRUE(Act(id)->isEnabled()) << id;
        Act(id)->trigger();
    }
    int SoundsOf(int number) const {
        int n = 0;
        for (const Played& p : input.sounds)
            n += p.number == number ? 1 : 0;
        return n;
    }
};

// ---------------------------------------------------------------------------------------------
// Reveal commands

TEST_F(Arrange, EachRevealCommandIsEnabledOnlyWhereItsRuleHolds) {
    // The lists of states below follow this order: select all, mark, show, peek, pick, shuffle.
    const UINT ids[] = {ID_SELECT_ALL_TILES, ID_MARK_ROW_BY_ROW, ID_SHOW_ROW_BY_ROW,
                        ID_PEEK_RUN,         ID_RANDOM_PICK,     ID_SHUFFLE_TILES};
    const auto states = [&] {
        QList<bool> out;
        for (UINT id : ids)
            out.append(Enabled(id));
        return out;
    };
    Show();
    EXPECT_EQ(states(), QList<bool>({false, false, false, false, false, false})) << "empty page";
    Tile(1, 1);
    // One tile is enough for the first four commands, but a pick and a shuffle need two.
    EXPECT_EQ(states(), QList<bool>({true, true, true, true, false, false})) << "one tile";
    Tile(3, 1);
    EXPECT_EQ(states(), QList<bool>({true, true, true, true, true, true})) << "two tiles";
    // On a game wall the peek, the pick and the shuffle are switched off, while selecting, marking
    // and showing stay.
    wall->m_type = WizardKind::Quiz;
    EXPECT_EQ(states(), QList<bool>({true, true, true, false, false, false})) << "a game wall";
    // Put back to a plain page, because the pick started further down would be disabled on a game
    // wall.
    wall->m_type = WizardKind::None;

    // A running sweep keeps every command back; a running pick lets only its own key stop it.
    Trigger(ID_MARK_ROW_BY_ROW);
    EXPECT_EQ(states(), QList<bool>({false, false, false, false, false, false})) << "sweep running";
    RunToIdle();
    Trigger(ID_RANDOM_PICK);
    ASSERT_GT(doc->m_nPickSteps, 0);
    EXPECT_EQ(states(), QList<bool>({false, false, false, false, true, false})) << "pick running";
}

TEST_F(Arrange, CtrlASelectsEveryTileThenNoneAndUndoGivesTheSelectionBack) {
    tile* a = Tile(1, 1);
    tile* b = Tile(3, 1);
    Tile(5, 2);
    Show();
    // Another tool and a selection of b alone are set first, so that the change to the Select tool
    // and the return of the old selection can both be seen.
    doc->ExecuteCommand(ID_MODE_MARK);
    CWallSelectionOps(*wall).SelectTile(b, false);
    const int undo = doc->GetUndoCount();

    view->setFocus();
    Key(view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(wall->m_selectedTiles, wall->Tiles());
    EXPECT_EQ(doc->m_mode, DrawMode::Select);
    EXPECT_EQ(doc->GetUndoCount(), undo + 1);
    ASSERT_EQ(input.sounds.size(), 1);
    EXPECT_EQ(input.sounds[0].number, 1);
    EXPECT_FALSE(doc->IsModified()) << "a selection is not stored";

    Act(ID_SELECT_ALL_TILES)->trigger();
    EXPECT_TRUE(wall->m_selectedTiles.isEmpty()) << "twice selects none";
    // Selecting all and selecting none left one record each. The first Undo brings back all tiles,
    // the second brings back b alone.
    Trigger(ID_EDIT_UNDO);
    EXPECT_EQ(wall->m_selectedTiles, wall->Tiles());
    Trigger(ID_EDIT_UNDO);
    EXPECT_EQ(wall->m_selectedTiles, QList<tile*>{b});
    (void)a;
}

TEST_F(Arrange, F5MarksRowByRowOnEverySecondTickAndOneUndoRestoresThePage) {
    tile* wide = Tile(2, 1, 2, 1); // visited twice in its row, changed once
    tile* second = Tile(5, 3);
    tile* locked = Tile(7, 3);
    locked->m_locked = 1;
    Show();
    const auto before = Snapshot(*wall);

    view->setFocus();
    Key(view, Qt::Key_F5);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetUndoCount(), 1);
    // The tiles lie on rows 1 and 3 and a row takes two ticks: row 1 changes on tick 2, the empty
    // row 2 passes on tick 4 and row 3 changes on tick 6.
    EXPECT_EQ(doc->m_nMarkRow, 1) << "starts at the tiles' top row";
    Tick();
    EXPECT_EQ(wide->m_marked, 0) << "waits one tick";
    Tick();
    EXPECT_EQ(wide->m_marked, 1);
    EXPECT_EQ(second->m_marked, 0);
    ASSERT_EQ(input.sounds.size(), 1);
    // The sweep has already moved on to row 2 when the sound is made, so the exponent is -2/12 and
    // the frequency 22050 * 0.8909, cut to 19644.
    EXPECT_EQ(input.sounds[0].frequency, int(22050.0 * std::pow(2.0, -2.0 / 12.0)))
        << "pitched by the new row";
    EXPECT_EQ(doc->m_anims.size(), 1u) << "one animation for the wide tile";
    Tick(2);
    EXPECT_EQ(second->m_marked, 0) << "row 2 is empty";
    Tick(2);
    EXPECT_EQ(second->m_marked, 1);
    EXPECT_EQ(locked->m_marked, 0) << "a locked tile stays";
    EXPECT_EQ(input.sounds.size(), 2) << "an empty row is silent";
    RunToIdle();
    EXPECT_EQ(doc->m_nMarkRow, -1);

    // Nothing left to mark: the same key unmarks.
    Key(view, Qt::Key_F5);
    // The locked tile is still unmarked but does not count as left to mark; otherwise the key
    // would start another marking sweep.
    EXPECT_EQ(doc->m_nUnmarkRow, 1);
    RunToIdle();
    EXPECT_EQ(wide->m_marked, 0);
    EXPECT_EQ(second->m_marked, 0);
    // Each sweep has its own record. The first Undo takes back the unmarking, the second the
    // marking.
    Trigger(ID_EDIT_UNDO);
    EXPECT_EQ(wide->m_marked, 1);
    Trigger(ID_EDIT_UNDO);
    EXPECT_EQ(Snapshot(*wall), before);
}

TEST_F(Arrange, EachActivitysSweepAndPickCountTheirOwnTicks) {
    // One activity's sweep and another's pick each stop half way to their next step; a third
    // activity opened then starts its own from the beginning.
    f.app.m_spinDuration = 2;
    // With this speed the pick makes a move on every fifth tick instead of at its usual pace.
    f.app.m_spinSpeed = 5;
    // Works on the activity opened last, so it has to be called again after each OpenNewActivity.
    // It returns the tile on the top row, which a sweep reaches first.
    const auto tiles = [&] {
        tile* first = Tile(2, 1);
        Tile(4, 1);
        Tile(6, 2);
        Show();
        return first;
    };
    tiles();
    Trigger(ID_MARK_ROW_BY_ROW);
    // One of the two ticks of a row has passed. If the count were shared, the third activity's
    // sweep would mark after a single tick.
    Tick();
    OpenNewActivity();
    tiles();
    Trigger(ID_RANDOM_PICK);
    // Two of the five ticks before a move have passed. With a shared count the third activity's
    // pick would move on its third tick, not its fifth.
    Tick(2);

    OpenNewActivity();
    tile* marked = tiles();
    Trigger(ID_MARK_ROW_BY_ROW);
    Tick();
    EXPECT_EQ(marked->m_marked, 0) << "waits one tick";
    Tick();
    EXPECT_EQ(marked->m_marked, 1);
    RunToIdle();
    Trigger(ID_RANDOM_PICK);
    Tick(4);
    EXPECT_TRUE(wall->m_selectedTiles.isEmpty()) << "the first move waits for the delay";
    Tick();
    EXPECT_EQ(wall->m_selectedTiles.size(), 1);
}

TEST_F(Arrange, F6HidesRowByRowAndWithEveryShownTileLockedItShows) {
    tile* a = Tile(1, 0);
    tile* b = Tile(4, 2, 1, 2);
    Show();
    const auto before = Snapshot(*wall);
    view->setFocus();
    Key(view, Qt::Key_F6);
    EXPECT_TRUE(doc->IsModified());
    // The hide sweep begins on the top row of the tiles, which is row 0 here.
    EXPECT_EQ(doc->m_nHideRow, 0);
    RunToIdle();
    EXPECT_EQ(a->m_shown, 0);
    EXPECT_EQ(b->m_shown, 0);
    Trigger(ID_EDIT_UNDO);
    EXPECT_EQ(Snapshot(*wall), before) << "one Undo restores the sweep";

    // Every shown tile locked: a show sweep, and a locked hidden tile stays hidden.
    a->m_locked = 1;
    b->m_shown = 0;
    b->m_locked = 1;
    tile* c = Tile(6, 4);
    c->m_shown = 0;
    Key(view, Qt::Key_F6);
    // Starts at row 0, the row of the locked tile a, although the tile it will show lies on row 4.
    EXPECT_EQ(doc->m_nShowRow, 0);
    EXPECT_EQ(doc->m_nHideRow, -1);
    RunToIdle();
    EXPECT_EQ(c->m_shown, 1);
    EXPECT_EQ(b->m_shown, 0);
    EXPECT_EQ(a->m_shown, 1);
}

TEST_F(Arrange, PeekAllLetsEveryTilePeekOnEveryEleventhTickInReadingOrder) {
    // Added in reverse, the later tile first, so that the list can be in reading order only if the
    // command sorted it.
    tile* late = Tile(5, 3);
    tile* first = Tile(1, 1);
    late->m_shown = 0;
    Show();
    Trigger(ID_PEEK_RUN);
    ASSERT_EQ(input.sounds.size(), 1);
    EXPECT_EQ(input.sounds[0].number, 5);
    EXPECT_EQ(wall->Tiles(), QList<tile*>({first, late})) << "reading order";
    EXPECT_TRUE(doc->IsModified()) << "the stored tile order changed";
    EXPECT_EQ(doc->GetUndoCount(), 0);
    // The first tile peeks on tick 11 and the second on tick 22. The first animation is still in
    // the list by then, so the count climbs from 0 to 1 and then 2.
    Tick(10);
    EXPECT_TRUE(doc->m_anims.empty());
    Tick();
    EXPECT_EQ(doc->m_anims.size(), 1u);
    Tick(10);
    EXPECT_EQ(doc->m_anims.size(), 1u);
    Tick();
    EXPECT_EQ(doc->m_anims.size(), 2u);
    EXPECT_TRUE(doc->IsSequenceIdle());
    EXPECT_EQ(first->m_shown, 1);
    EXPECT_EQ(late->m_shown, 0) << "a peek changes nothing";
    // Two sounds in all: one when the command starts and one when the last tile peeks.
    EXPECT_EQ(SoundsOf(5), 2) << "the last tile's sound ends the run";
}

TEST_F(Arrange, TheRandomPickMovesAsOftenAsItsTileCountAsks) {
    // For n tiles the moves range from 2n to 3n - 1: 4 to 5 with two tiles, 20 to 29 with ten.
    const struct {
        int tiles;
        int low;
        int high;
    } cases[] = {{2, 4, 5}, {10, 20, 29}};
    for (const auto& c : cases) {
        for (tile* t : QList<tile*>(wall->Tiles()))
            t->m_locked = 1; // tiles of the case before take no part
        wall->Tiles().clear();
        wall->m_selectedTiles.clear();
        for (int i = 0; i < c.tiles; ++i)
            Tile(i % 10, i / 10);
        Show();
        std::set<int> seen;
        // Twelve fixed seeds, 1, 100004, 200007 and so on, make the run repeatable while the drawn
        // length still varies.
        for (uint32_t i = 0; i < 12; ++i) {
            const uint32_t seed = 1 + 100003 * i;
            CrtSrand(seed);
            // An empty selection matches last, which starts as null, so the first highlight is
            // counted as a move too.
            wall->m_selectedTiles.clear();
            Trigger(ID_RANDOM_PICK);
            int moves = 0;
            tile* last = nullptr;
            for (int tick = 0; tick < 2000 && !doc->IsSequenceIdle(); ++tick) {
                Tick();
                // A move is seen as a change of the one selected tile. Ticks on which the pick
                // merely waits leave it as it was and are not counted.
                if (wall->GetSingleSelectedTile() != last) {
                    ++moves;
                    last = wall->GetSingleSelectedTile();
                }
            }
            EXPECT_TRUE(doc->IsSequenceIdle());
            EXPECT_GE(moves, c.low) << c.tiles << " seed " << seed;
            EXPECT_LE(moves, c.high) << c.tiles << " seed " << seed;
            seen.insert(moves);
            wall->m_selectedTiles.clear();
        }
        // At least two of the twelve seeds must give different lengths; with two tiles that means
        // both 4 and 5 occur.
        EXPECT_GT(seen.size(), 1u) << "the length varies with the draw";
    }
    EXPECT_FALSE(doc->IsModified()) << "the tiles were already in reading order";
}

TEST_F(Arrange, F7StopsARunningPickAtOnceOnTheTileHighlightedNow) {
    for (int i = 0; i < 10; ++i)
        Tile(i, 1);
    Show();
    CrtSrand(7);
    view->setFocus();
    Key(view, Qt::Key_F7);
    // More than ten steps make sure that the pick is still running after the nine ticks below, so
    // that the second F7 stops it and does not start a new one.
    ASSERT_GT(doc->m_nPickSteps, 10);
    EXPECT_EQ(doc->GetUndoCount(), 1);
    Tick(9);
    tile* now = wall->GetSingleSelectedTile();
    ASSERT_NE(now, nullptr);
    Key(view, Qt::Key_F7);
    EXPECT_TRUE(doc->IsSequenceIdle());
    // Further ticks must not move the highlight once the pick was stopped.
    Tick(10);
    EXPECT_EQ(wall->GetSingleSelectedTile(), now);
    EXPECT_EQ(doc->GetUndoCount(), 1) << "stopping records nothing";
    Trigger(ID_EDIT_UNDO);
    EXPECT_TRUE(wall->m_selectedTiles.isEmpty());
}

TEST_F(Arrange, F8ShufflesWithASwapCountSetByTheTilesAndOneUndoPutsThemBack) {
    // Three tiles must give exactly 43 swaps; with 80 tiles the number may lie anywhere from 95 to
    // 104.
    const struct {
        int tiles;
        int low;
        int high;
    } cases[] = {{3, 43, 43}, {80, 95, 104}};
    for (const auto& c : cases) {
        wall->Tiles().clear();
        // 10 by 8 cells are just enough for the 80 tiles of the second case.
        wall->m_columns = 10;
        wall->m_rows = 8;
        for (int i = 0; i < c.tiles; ++i)
            Tile(i % 10, i / 10);
        Show();
        const auto before = Snapshot(*wall);
        CrtSrand(3);
        view->setFocus();
        Key(view, Qt::Key_F8);
        EXPECT_TRUE(doc->IsModified());
        const int swaps = RunToIdle();
        EXPECT_GE(SoundsOf(1), c.low) << c.tiles;
        EXPECT_LE(SoundsOf(1), c.high) << c.tiles;
        // RunToIdle returns the number of ticks, and each swap plays sound 1 once, so equal
        // numbers mean that no tick passed without a swap.
        EXPECT_EQ(swaps, SoundsOf(1)) << "one swap a tick";
        if (c.tiles > 3) {
            EXPECT_NE(Snapshot(*wall), before);
        }
        // A set drops repeated cells, so its size equals the number of tiles only if none of them
        // share a cell.
        std::set<std::pair<int, int>> cells;
        for (const tile* t : wall->Tiles())
            cells.insert({t->m_column, t->m_row});
        EXPECT_EQ(int(cells.size()), c.tiles) << "no two tiles on one cell";
        // A tile added after the shuffle stays where it is.
        tile* added = Tile(9, 7);
        Trigger(ID_EDIT_UNDO);
        EXPECT_EQ(added->m_column, 9);
        // A snapshot has a row for each tile, so the added one must leave the list before the page
        // can equal the earlier snapshot.
        wall->Tiles().removeAll(added);
        EXPECT_EQ(Snapshot(*wall), before);
    }
}

TEST_F(Arrange, AShuffleWithoutTwoTilesOfOneSizeEndsAfterItsFirstStep) {
    Tile(0, 0, 1, 1);
    Tile(2, 0, 2, 1);
    Tile(5, 0, 1, 2);
    Show();
    const auto before = Snapshot(*wall);
    Trigger(ID_SHUFFLE_TILES);
    // The count is set from the three tiles without regard to their sizes. The first tick then
    // finds no two tiles that could change places and ends the sequence with all 43 swaps undone
    // by nobody and the record kept.
    EXPECT_EQ(doc->m_nSwapsLeft, 43);
    Tick();
    EXPECT_TRUE(doc->IsSequenceIdle());
    EXPECT_EQ(Snapshot(*wall), before);
    EXPECT_EQ(doc->GetUndoCount(), 1);
}

TEST_F(Arrange, ATextPassageIsNeverShuffled) {
    Tile(0, 0);
    Tile(1, 0);
    Show();
    // The command stays enabled, as Trigger requires, but starts no sequence and leaves no record
    // for this kind.
    doc->m_wizard.kind = WizardKind::Passage;
    Trigger(ID_SHUFFLE_TILES);
    EXPECT_TRUE(doc->IsSequenceIdle());
    EXPECT_EQ(doc->GetUndoCount(), 0);
}

TEST_F(Arrange, ChangingThePageEndsTheRunningSequenceOnItsOwnPage) {
    // Each sequence runs a few ticks on page 1, then the teacher shows another page: the sequence
    // ends on page 1 (sweeps and the shuffle finished, the pick stopped), the page shown next is
    // never touched by later ticks, and one undo restores page 1.
    enum Done { Shuffled, AllShown, AllMarked, Picked };
    // Each row names the sequence, the ticks it runs before the page changes, the command that
    // changes the page, and the state in which page 1 must be left.
    const struct {
        const char* what;
        UINT start;
        int ticks;
        UINT change;
        Done done;
    } cases[] = {
        {"shuffle, next page", ID_SHUFFLE_TILES, 3, ID_PAGE_NEXT, Shuffled},
        {"shuffle, last page", ID_SHUFFLE_TILES, 5, ID_PAGE_LAST, Shuffled},
        {"show row by row, next page", ID_SHOW_ROW_BY_ROW, 2, ID_PAGE_NEXT, AllShown},
        {"mark row by row, new page", ID_MARK_ROW_BY_ROW, 2, ID_PAGE_ADD, AllMarked},
        {"random pick, next page", ID_RANDOM_PICK, 4, ID_PAGE_NEXT, Picked},
        {"shuffle, duplicate page", ID_SHUFFLE_TILES, 3, ID_PAGE_DUPLICATE, Shuffled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh activity of two pages of 4 x 3 tiles; page 1's tiles start hidden for the show.
        f.app.OnFileNew();
        // OnFileNew does not go through the fixture, so doc, view and wall are pointed at the new
        // activity by hand; Tile, Show and Tick work on them.
        doc = dynamic_cast<CZephkoraDoc*>(f.frame->GetActiveDocument());
        ASSERT_NE(doc, nullptr);
        view = f.ViewOf(doc);
        wall = doc->m_pWall;
        wall->m_columns = 10;
        wall->m_rows = 6;
        // The number as text names the tile in a failure message.
        for (int i = 0; i < 12; ++i)
            Tile(i % 4, i / 4)->m_faceText = QString::number(i);
        Trigger(ID_PAGE_DUPLICATE);
        // Duplicating shows the copy at once, so other is page 2; the next command goes back to
        // page 1.
        CWall* other = doc->m_pWall;
        Trigger(ID_PAGE_FIRST);
        ASSERT_EQ(doc->m_pWall, doc->GetPage(0));
        CWall* first = doc->m_pWall;
        // The show command hides rows as long as a shown tile is unlocked, so page 1 is hidden
        // first to get a sweep that shows.
        if (c.done == AllShown)
            for (tile* t : first->Tiles())
                t->m_shown = 0;
        Show();
        const auto firstBefore = Snapshot(*first);
        const auto otherBefore = Snapshot(*other);
        const int undos = doc->GetUndoCount();
        CrtSrand(7);

        Trigger(c.start);
        Tick(c.ticks);
        // A sequence that had already finished would make the checks after the page change
        // meaningless.
        ASSERT_FALSE(doc->IsSequenceIdle()) << "still running when the page changes";
        Trigger(c.change);
        EXPECT_NE(doc->m_pWall, first);
        EXPECT_TRUE(doc->IsSequenceIdle());
        // This is page 2 after a move to the next or last page, but a third page after adding or
        // duplicating. That is why it gets a snapshot of its own beside the one of page 2.
        CWall* shown = doc->m_pWall;
        const auto shownBefore = Snapshot(*shown);
        const QList<tile*> shownSelection = shown->m_selectedTiles;
        // Far more ticks than the few before the change, so that a sequence still alive would show
        // itself on one of the pages.
        Tick(300);
        EXPECT_EQ(Snapshot(*shown), shownBefore) << "the page shown is left alone";
        EXPECT_EQ(shown->m_selectedTiles, shownSelection);
        EXPECT_EQ(Snapshot(*other), otherBefore);
        // The count was taken after the setup. Changing, adding or duplicating a page leaves no
        // record, so the single new one belongs to the sequence.
        EXPECT_EQ(doc->GetUndoCount(), undos + 1) << "one record, for page 1";

        switch (c.done) {
        case Shuffled: {
            EXPECT_NE(Snapshot(*first), firstBefore);
            std::set<std::pair<int, int>> cells;
            for (const tile* t : first->Tiles())
                cells.insert({t->m_column, t->m_row});
            EXPECT_EQ(cells.size(), 12u) << "no two tiles on one cell";
            break;
        }
        case AllShown:
            for (const tile* t : first->Tiles())
                EXPECT_EQ(t->m_shown, 1) << t->m_faceText.toStdString();
            break;
        case AllMarked:
            for (const tile* t : first->Tiles())
                EXPECT_EQ(t->m_marked, 1) << t->m_faceText.toStdString();
            break;
        case Picked:
            EXPECT_EQ(first->m_selectedTiles.size(), 1) << "the pick stops on its highlight";
            break;
        }

        // The undo record of the sequence puts page 1 back as it was before it started.
        Trigger(ID_EDIT_UNDO);
        // Undo was sent while another page was in view, and it still has to act on page 1.
        EXPECT_EQ(Snapshot(*first), firstBefore);
        if (c.done == Picked) {
            EXPECT_TRUE(first->m_selectedTiles.isEmpty());
        }
        EXPECT_EQ(Snapshot(*other), otherBefore);
        // The activity is closed and its deferred deletion carried out before the next case opens
        // its own; doc, view and wall must not be used until they are set again.
        f.app.CloseAllDocuments(false);
        FlushDeletes();
    }
}

// ---------------------------------------------------------------------------------------------
// Grid layout

TEST_F(Arrange, EachGridCommandChangesTheGridAsLabelledWithOneUndoRecord) {
    // Every row starts from a 10 by 6 grid with the tile on columns 3 to 4 and rows 2 to 4.
    // Changes at the top or left move the tile along, those at the bottom or right do not, and
    // trimming leaves just its 2 by 3 cells.
    const struct {
        UINT id;
        int columns, rows; // after
        int dx, dy;        // tile moved by
    } cases[] = {
        {ID_ADD_TOP_ROW, 10, 7, 0, 1},        {ID_ADD_BOTTOM_ROW, 10, 7, 0, 0},
        {ID_ADD_LEFT_COLUMN, 11, 6, 1, 0},    {ID_ADD_RIGHT_COLUMN, 11, 6, 0, 0},
        {ID_REMOVE_TOP_ROW, 10, 5, 0, -1},    {ID_REMOVE_BOTTOM_ROW, 10, 5, 0, 0},
        {ID_REMOVE_LEFT_COLUMN, 9, 6, -1, 0}, {ID_REMOVE_RIGHT_COLUMN, 9, 6, 0, 0},
        {ID_TRIM_GRID, 2, 3, -3, -2},
    };
    tile* t = Tile(3, 2, 2, 3);
    Show();
    for (const auto& c : cases) {
        // Cleared for each case, so that the flag checked below was set by this command and not by
        // the one before.
        doc->SetModifiedFlag(false);
        const int undo = doc->GetUndoCount();
        CWallSelectionOps(*wall).SelectTile(t, false);
        Trigger(c.id);
        EXPECT_EQ(wall->m_columns, c.columns) << c.id;
        EXPECT_EQ(wall->m_rows, c.rows) << c.id;
        EXPECT_EQ(t->m_column, 3 + c.dx) << c.id;
        EXPECT_EQ(t->m_row, 2 + c.dy) << c.id;
        EXPECT_TRUE(doc->IsModified()) << c.id;
        EXPECT_EQ(doc->GetUndoCount(), undo + 1) << c.id;
        // The Undo is also what brings the grid back to its starting size for the next case.
        Trigger(ID_EDIT_UNDO);
        EXPECT_EQ(wall->m_columns, 10) << c.id;
        EXPECT_EQ(wall->m_rows, 6) << c.id;
        EXPECT_EQ(t->m_column, 3) << c.id;
        EXPECT_EQ(t->m_row, 2) << c.id;
    }
}

TEST_F(Arrange, GridCommandsAreDisabledWhereTheyCannotChangeTheGrid) {
    const UINT ids[] = {ID_ADD_TOP_ROW,       ID_ADD_BOTTOM_ROW,     ID_ADD_LEFT_COLUMN,
                        ID_ADD_RIGHT_COLUMN,  ID_TRIM_GRID,          ID_REMOVE_TOP_ROW,
                        ID_REMOVE_BOTTOM_ROW, ID_REMOVE_LEFT_COLUMN, ID_REMOVE_RIGHT_COLUMN};
    const auto states = [&] {
        QList<bool> out;
        for (UINT id : ids)
            out.append(Enabled(id));
        return out;
    };
    Show();
    // A full 40 x 40 grid of one tile: nothing can be added, trimmed or removed.
    wall->m_columns = 40;
    wall->m_rows = 40;
    Tile(0, 0, 40, 40);
    EXPECT_EQ(states(), QList<bool>(9, false));
    // 5 x 4 with column 0 empty and a tile on rows 2-3: only the top row and left column can go.
    wall->Tiles().clear();
    wall->m_columns = 5;
    wall->m_rows = 4;
    tile* t = Tile(1, 2, 4, 2);
    // In the order of ids: all four additions, trimming, the top row and the left column are
    // possible. The tile reaches the last row, 2 + 2 = 4, and the last column, 1 + 4 = 5, so
    // neither of those can go.
    EXPECT_EQ(states(), QList<bool>({true, true, true, true, true, true, false, true, false}));
    Trigger(ID_REMOVE_LEFT_COLUMN);
    EXPECT_EQ(wall->m_columns, 4);
    EXPECT_EQ(wall->m_rows, 4);
    EXPECT_EQ(t->m_column, 0);
    EXPECT_FALSE(Enabled(ID_REMOVE_BOTTOM_ROW)) << "2 + 2 is not below 4";
    // The grid-menu placeholders do nothing and stay enabled.
    EXPECT_TRUE(Enabled(ID_GRID_NOTHING));
    const int undo = doc->GetUndoCount();
    // Triggered directly, without the refresh; the count shows that it leaves no record.
    Act(ID_GRID_NOTHING)->trigger();
    EXPECT_EQ(doc->GetUndoCount(), undo);
}

TEST_F(Arrange, AGridCommandThatChangesNothingStillLeavesOneRecord) {
    Show();
    // 40 rows is the most a grid can have, so adding a row has to fail inside the command itself.
    wall->m_rows = 40;
    Tile(2, 2);
    // Sent by a command that skips the update handler (a queued menu command, say).
    doc->ExecuteCommand(ID_ADD_TOP_ROW);
    EXPECT_EQ(wall->m_rows, 40);
    EXPECT_EQ(doc->GetUndoCount(), 1);
    EXPECT_FALSE(doc->IsModified());
    Trigger(ID_EDIT_UNDO);
    EXPECT_EQ(wall->m_rows, 40);
    // The record moves to the redo side like any other, although it changed nothing.
    EXPECT_EQ(doc->GetRedoCount(), 1);
}

TEST_F(Arrange, TheMarginSliderAsksForSixMinusItsPositionAndAnOpenMovesItQuietly) {
    QSlider* slider = f.frame->GetStatusBar()->m_pZoomSlider;
    ASSERT_NE(slider, nullptr);
    wall->m_columns = 10;
    wall->m_rows = 10;
    tile* t = Tile(3, 3, 2, 2); // margins 3, 3, 5, 5: free margin 3
    Show();
    // The teacher moves the slider to 6: no margin.
    slider->setValue(6);
    // Position 6 asks for margin 6 - 6 = 0. The smallest margin was 3, so three columns go on each
    // side and 10 becomes 4; the two spare columns on the right remain.
    EXPECT_EQ(CWallGridOps(*wall).GetFreeMargin(), 0);
    EXPECT_EQ(wall->m_columns, 4);
    EXPECT_EQ(t->m_column, 0);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetUndoCount(), 1);
    slider->setValue(4);
    EXPECT_EQ(CWallGridOps(*wall).GetFreeMargin(), 2);
    // Position 4 asks for margin 2, which adds two columns on each side: 4 + 2 * 2 = 8.
    EXPECT_EQ(wall->m_columns, 8);
    Trigger(ID_EDIT_UNDO);
    // Each slider move has a record of its own, so two are needed to get back to 10 columns.
    Trigger(ID_EDIT_UNDO);
    EXPECT_EQ(wall->m_columns, 10);
    EXPECT_EQ(t->m_column, 3);

    // Margin 6 on a 30 x 30 grid with margin 1 would need 40 x 40: nothing, but one record.
    wall->Tiles().clear();
    wall->m_columns = 30;
    wall->m_rows = 30;
    Tile(1, 1, 28, 28);
    doc->SetModifiedFlag(false);
    const int undo = doc->GetUndoCount();
    // A QSlider signals only when its value changes; the new record below shows that this move did
    // reach the document.
    slider->setValue(0);
    EXPECT_EQ(wall->m_columns, 30);
    EXPECT_EQ(doc->GetUndoCount(), undo + 1);
    EXPECT_FALSE(doc->IsModified());

    // An activity opened from disk moves the slider to its margin without changing anything.
    const QString path = f.sandbox.Path() + "/margin.zkf";
    {
        CZephkoraDoc source(f.Hosts());
        source.m_pWall->m_columns = 12;
        source.m_pWall->m_rows = 12;
        source.m_pWall->AddTile(5, 5, 2, 2); // free margin 5
        // Answers the save dialog with the path, so that saving does not wait for a user. The
        // handler is shared by all file dialogs and is therefore removed again right after the
        // save.
        CFileDialog::SetHandler([path](CFileDialog& dialog) {
            dialog.SetChosenPath(path);
            return true;
        });
        source.OnFileSaveAs();
        CFileDialog::SetHandler({});
    }
    auto* opened = dynamic_cast<CZephkoraDoc*>(f.app.OpenActivity(path));
    ASSERT_NE(opened, nullptr);
    // Lets updates that opening the activity has posted run before the slider is read.
    QCoreApplication::processEvents();
    // The saved page has margin 5, so the slider goes to 6 - 5 = 1. The unchanged undo count and
    // flag show that this move did not run the margin command.
    EXPECT_EQ(slider->value(), 1);
    EXPECT_EQ(opened->GetUndoCount(), 0);
    EXPECT_FALSE(opened->IsModified());
    EXPECT_EQ(opened->GetWall()->m_columns, 12);
}

TEST_F(Arrange, GridMarksToggleOnThePageAndShowTickedWhileTheTextToolIsOn) {
    Tile(1, 1);
    Show();
    QAction* marks = Act(ID_GRID_MARKS);
    CCommandRouter::Instance().UpdateAll();
    EXPECT_TRUE(marks->isEnabled());
    EXPECT_FALSE(marks->isChecked());
    marks->trigger();
    EXPECT_EQ(wall->m_showGrid, 1);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetUndoCount(), 0) << "the marks are not recorded";
    CCommandRouter::Instance().UpdateAll();
    EXPECT_TRUE(marks->isChecked());
    marks->trigger();
    EXPECT_EQ(wall->m_showGrid, 0);
    doc->ExecuteCommand(ID_MODE_TEXT);
    CCommandRouter::Instance().UpdateAll();
    // Ticked although m_showGrid is 0: with the text tool the tick does not come from the page's
    // own setting.
    EXPECT_TRUE(marks->isChecked());
    marks->trigger();
    EXPECT_EQ(wall->m_showGrid, 0) << "the text tool keeps its own marks";
}

} // namespace

namespace {

// The ribbon's buttons, the status bar's grid menu and its grid-marks button run these commands
// and follow their enabled state.
TEST_F(Arrange, TheRibbonButtonsAndTheGridMenuRunTheseCommands) {
    Tile(2, 1);
    Tile(4, 3);
    Show();
    const CZephkoraRibbonBar* bar = f.frame->GetRibbonBar();
    const UINT ids[] = {
        ID_SELECT_ALL_TILES, ID_MARK_ROW_BY_ROW,   ID_SHOW_ROW_BY_ROW,    ID_PEEK_RUN,
        ID_RANDOM_PICK,      ID_SHUFFLE_TILES,     ID_GRID_MARKS,         ID_ADD_TOP_ROW,
        ID_ADD_BOTTOM_ROW,   ID_ADD_LEFT_COLUMN,   ID_ADD_RIGHT_COLUMN,   ID_TRIM_GRID,
        ID_REMOVE_TOP_ROW,   ID_REMOVE_BOTTOM_ROW, ID_REMOVE_LEFT_COLUMN, ID_REMOVE_RIGHT_COLUMN};
    wall->m_rows = 40; // the rows cannot grow
    CCommandRouter::Instance().UpdateAll();
    for (UINT id : ids) {
        auto* button = bar->Find<QToolButton>(id);
        ASSERT_NE(button, nullptr) << id;
        // Compared with the grid at its 40 rows, so that the list holds both enabled and disabled
        // commands and a button that ignored the state would be noticed.
        EXPECT_EQ(button->isEnabled(), Act(id)->isEnabled()) << id;
    }
    EXPECT_FALSE(bar->Find<QToolButton>(ID_ADD_BOTTOM_ROW)->isEnabled());
    wall->m_rows = 6;
    CCommandRouter::Instance().UpdateAll();
    QToolButton* add = bar->Find<QToolButton>(ID_ADD_BOTTOM_ROW);
    // A click on a disabled button does nothing, so the button has to follow the refreshed state
    // before it is clicked.
    ASSERT_TRUE(add->isEnabled());
    add->click();
    EXPECT_EQ(wall->m_rows, 7);
    CCommandRouter::Instance().UpdateAll();
    bar->Find<QToolButton>(ID_SELECT_ALL_TILES)->click();
    EXPECT_EQ(wall->m_selectedTiles.size(), 2);

    CZephkoraStatusBar* status = f.frame->GetStatusBar();
    QToolButton* grid = status->FindButton(ID_STATUS_GRID_BUTTON);
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(grid->menu(), nullptr);
    QAction* entry = nullptr;
    // The entry is looked up by its visible text, so renaming it in the menu breaks this test as
    // well.
    for (QAction* a : grid->menu()->actions())
        if (a->text() == QStringLiteral("Remove Bottom Row"))
            entry = a;
    ASSERT_NE(entry, nullptr);
    CCommandRouter::Instance().UpdateAll();
    // The lower tile lies on row 3, so the last of the 7 rows is empty and may be removed.
    entry->trigger();
    EXPECT_EQ(wall->m_rows, 6);
    status->FindButton(ID_GRID_MARKS)->click();
    EXPECT_EQ(wall->m_showGrid, 1);
}

} // namespace

namespace {

// The teacher's spin settings: no spin duration leaves a pick without steps, which still makes
// its one move and ends idle; a slower speed spaces the moves further apart.
TEST_F(Arrange, ThePickFollowsTheSpinSettingsAndWithoutStepsMakesOneMove) {
    tile* a = Tile(1, 1);
    tile* b = Tile(3, 1);
    Show();
    f.app.m_spinDuration = 0;
    CrtSrand(1); // the first draw of 2 gives 0
    Trigger(ID_RANDOM_PICK);
    // No steps does not mean idle: one move is still to come, and the sequence ends only after it.
    EXPECT_EQ(doc->m_nPickSteps, 0);
    EXPECT_FALSE(doc->IsSequenceIdle());
    RunToIdle();
    EXPECT_EQ(wall->GetSingleSelectedTile(), b) << "one move from the first tile";
    EXPECT_TRUE(doc->IsSequenceIdle());

    f.app.m_spinDuration = 2;
    f.app.m_spinSpeed = 5;
    // The highlight of the first pick is cleared; otherwise the check that nothing is selected
    // before the fifth tick could not hold.
    wall->m_selectedTiles.clear();
    Trigger(ID_RANDOM_PICK);
    EXPECT_EQ(doc->m_nPickDelay, 5);
    Tick(4);
    EXPECT_TRUE(wall->m_selectedTiles.isEmpty()) << "the first move waits for the delay";
    Tick();
    EXPECT_EQ(wall->GetSingleSelectedTile(), b);
    (void)a;
}

} // namespace

namespace {

// The margin scales and moves the page's own drawing with the cells; one Undo brings the grid,
// the tiles and the drawing back together, and Redo takes them forward again.
TEST_F(Arrange, OneUndoOfTheMarginPutsThePagesDrawingBackWithTheGrid) {
    QSlider* slider = f.frame->GetStatusBar()->m_pZoomSlider;
    wall->m_columns = 10;
    wall->m_rows = 10;
    tile* t = Tile(4, 4, 2, 2); // free margin 4
    Show();
    doc->ExecuteCommand(ID_MODE_PEN);
    const QPoint a(doc->m_rcWall.left + 30, doc->m_rcWall.top + 30);
    const QPoint b = a + QPoint(60, 20);
    // The stroke is sent as mouse events straight to the view: a press, ten moves of 6 by 2 pixels
    // and a release. A move names no button of its own but reports the left one as held.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(a), QPointF(view->mapToGlobal(a)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    for (int i = 1; i <= 10; ++i) {
        const QPoint p = a + (b - a) * i / 10;
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(view->mapToGlobal(p)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(b), QPointF(view->mapToGlobal(b)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &release);
    ASSERT_EQ(wall->m_sketch->GetObjectCount(), 1);
    ASSERT_GT(wall->m_sketch->GetObjectAt(0)->GetPointCount(), 0);
    // Looks the object up anew on every call instead of keeping a pointer, since Undo and Redo may
    // replace what the sketch holds.
    const auto first = [&] {
        const auto* p = wall->m_sketch->GetObjectAt(0)->GetPoint(0);
        return QPointF(p->X, p->Y);
    };
    const QPointF drawn = first();
    doc->ExecuteCommand(ID_MODE_SELECT);
    // Taken after the drawing and the change of tool, so that only the record of the margin is
    // counted.
    const int undo = doc->GetUndoCount();

    slider->setValue(5); // margin 1
    // Margin 1 around the 2 by 2 tile gives 1 + 2 + 1 = 4 columns.
    EXPECT_EQ(wall->m_columns, 4);
    ASSERT_EQ(doc->GetUndoCount(), undo + 1);
    const QPointF moved = first();
    EXPECT_NE(moved, drawn);
    Trigger(ID_EDIT_UNDO);
    EXPECT_EQ(wall->m_columns, 10);
    EXPECT_EQ(t->m_column, 4);
    // The point must match exactly. Scaling the drawing back by calculation could leave it
    // slightly off its old place.
    EXPECT_EQ(first(), drawn);
    Trigger(ID_EDIT_REDO);
    EXPECT_EQ(wall->m_columns, 4);
    EXPECT_EQ(first(), moved);
}

} // namespace
