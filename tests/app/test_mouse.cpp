/*
 * Plays clicks, drags and right clicks on tiles and checks what they change, how many undo steps
 * they leave and which sounds and animations they start. The usual path is to place tiles, paint,
 * choose a mode by command and then send pointer events at cell centres. Results come from the
 * tiles themselves, from the document's undo count and animation list, and from the input object,
 * which collects sounds, menus, link questions and opened addresses. These build up over a test,
 * so the checks look at the last entry or compare with a count taken just before the click.
 */
#include "InputTestSupport.h"

#include "services/CommandIds.h"
#include "session/Interactive.h"
#include "wall/Animation.h"

#include <QFileDevice>

namespace {

using MouseTiles = InputTest;

// The centre of cell (column, row) of the 100-pixel grid.
int X(int column) {
    // X(3) is 350 and Y(2) is 250. This holds only while cells are 100 pixels; the sound test
    // changes the number of rows and takes its positions from the tile rectangles instead.
    return column * 100 + 50;
}
int Y(int row) {
    return row * 100 + 50;
}

TEST_F(MouseTiles, MarkHideAndPeekClicksWithOneUndoEach) {
    tile* t = Tile(3, 2);
    Paint();

    Command(ID_MODE_MARK);
    // Cleared after the setup, so that a set flag further down can only come from the click.
    doc->SetModifiedFlag(false);
    Click(X(3), Y(2));
    EXPECT_EQ(t->m_marked, 1);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetUndoCount(), 1);
    ASSERT_EQ(doc->m_anims.size(), 1u);
    // The list keeps one entry per animation started, so its last entry shows what the latest
    // click began.
    EXPECT_NE(dynamic_cast<CAnimMark*>(doc->m_anims.back().get()), nullptr);
    ASSERT_EQ(input.sounds.size(), 1);
    EXPECT_EQ(input.sounds[0].number, 3);
    Click(X(3), Y(2));
    EXPECT_EQ(t->m_marked, 0);
    EXPECT_EQ(input.sounds.back().number, 2);
    EXPECT_NE(dynamic_cast<CAnimUnmark*>(doc->m_anims.back().get()), nullptr);
    EXPECT_EQ(doc->GetUndoCount(), 2);
    // Undo runs backwards through the two clicks: the first step takes back the unmarking, the
    // second the marking.
    doc->OnEditUndo();
    EXPECT_EQ(t->m_marked, 1);
    doc->OnEditUndo();
    EXPECT_EQ(t->m_marked, 0);

    // A tile's own sound wins.
    t->m_markSound = 17;
    Click(X(3), Y(2));
    EXPECT_EQ(input.sounds.back().number, 17);
    // This second click unmarks the tile again, which the check of the mark after the peek relies
    // on.
    Click(X(3), Y(2));

    doc->m_anims.clear();
    Command(ID_MODE_HIDE);
    // Undo steps taken earlier have changed the count, so it is read afresh and the two hide
    // clicks are measured from here.
    const int undo = doc->GetUndoCount();
    Click(X(3), Y(2));
    EXPECT_EQ(t->m_shown, 0);
    EXPECT_NE(dynamic_cast<CAnimHide*>(doc->m_anims.back().get()), nullptr);
    EXPECT_EQ(input.sounds.back().number, 4);
    Click(X(3), Y(2));
    EXPECT_EQ(t->m_shown, 1);
    EXPECT_NE(dynamic_cast<CAnimShow*>(doc->m_anims.back().get()), nullptr);
    EXPECT_EQ(doc->GetUndoCount(), undo + 2);
    // Taking back only the second click leaves the tile hidden. That is why the peek below starts
    // a reverse peek.
    doc->OnEditUndo();
    EXPECT_EQ(t->m_shown, 0);

    // A peek changes no flag and records nothing; a second click while it runs does nothing.
    doc->m_anims.clear();
    Command(ID_MODE_PEEK);
    const int before = doc->GetUndoCount();
    const int sounds = int(input.sounds.size());
    Click(X(3), Y(2));
    EXPECT_EQ(t->m_shown, 0);
    EXPECT_EQ(t->m_marked, 0);
    ASSERT_EQ(doc->m_anims.size(), 1u);
    EXPECT_NE(dynamic_cast<CAnimReversePeek*>(doc->m_anims.back().get()), nullptr);
    EXPECT_EQ(input.sounds.back().number, 5);
    Click(X(3), Y(2));
    EXPECT_EQ(doc->m_anims.size(), 1u);
    // One more sound for two clicks: the second click adds neither a sound nor an animation while
    // the first peek is still in the list.
    EXPECT_EQ(int(input.sounds.size()), sounds + 1);
    EXPECT_EQ(doc->GetUndoCount(), before);
}

TEST_F(MouseTiles, SoundsArePannedByColumnAndPitchedByRow) {
    // Twenty rows make room for a tile in row 12, a whole octave below row 0.
    wall->m_rows = 20;
    tile* left = Tile(0, 0);
    tile* middle = Tile(5, 1);
    tile* low = Tile(9, 12);
    Paint();
    Command(ID_MODE_MARK);
    // Half of this height below a tile's top edge is the vertical middle of its first row.
    const int cellHeight = kHeight / 20;
    for (tile* t : {left, middle, low})
        Click(t->m_rect.CenterPoint().x, t->m_rect.top + cellHeight / 2);
    ASSERT_EQ(input.sounds.size(), 3);
    // The three pans fit 500 per column counted from column 5: column 0 gives -2500, column 5
    // gives 0 and column 9 gives 4 * 500 = 2000.
    EXPECT_EQ(input.sounds[0].pan, -2500);
    EXPECT_EQ(input.sounds[0].frequency, 22050);
    EXPECT_EQ(input.sounds[1].pan, 0);
    // Each row lowers the pitch by a semitone: 22050 / 2^(1/12) is about 20812 for row 1, and
    // twelve rows halve it to 11025.
    EXPECT_EQ(input.sounds[1].frequency, 20812); // a semitone down
    EXPECT_EQ(input.sounds[2].pan, 2000);
    EXPECT_EQ(input.sounds[2].frequency, 11025);
    // Without a tile the sound plays unpositioned.
    doc->PlayTileSound(9, nullptr);
    EXPECT_EQ(input.sounds.back().pan, 0);
    EXPECT_EQ(input.sounds.back().frequency, 22050);
}

TEST_F(MouseTiles, DragsMoveByWholeCellsRoundedHalfACellAwayFromZero) {
    struct Case {
        int dx, dy;
        int column, row;
    };
    // Cells are 100 pixels: 1.4 cells is one cell, 1.5 cells two.
    const Case cases[] = {{140, 0, 5, 2}, {150, 0, 6, 2},  {-140, 0, 3, 2}, {-150, 0, 2, 2},
                          {0, 140, 4, 3}, {0, -150, 4, 0}, {4, 4, 4, 2},    {149, -149, 5, 1}};
    // 140 pixels right is 1.4 cells and moves column 4 to 5, while 150 left is -1.5 cells, becomes
    // -2 and gives column 2. In the last case 149 stays below one and a half cells, so the tile
    // moves one cell each way, to (5, 1).
    for (const Case& c : cases) {
        // Each case starts from a single tile at (4, 2); a tile left from the case before could
        // lie in the way of the drop.
        wall->DetachAllTiles();
        tile* t = Tile(4, 2);
        Command(ID_MODE_SELECT);
        Paint();
        const int undo = doc->GetUndoCount();
        DragPath(X(4), Y(2), X(4) + c.dx, Y(2) + c.dy);
        EXPECT_EQ(t->m_column, c.column) << c.dx << "," << c.dy;
        EXPECT_EQ(t->m_row, c.row) << c.dx << "," << c.dy;
        if (c.column == 4 && c.row == 2) {
            // Less than 5 pixels is a click: the tile is selected instead.
            EXPECT_EQ(wall->GetSingleSelectedTile(), t);
            // Selecting a tile is a recorded step too, so the count rises by one here although
            // nothing moved.
            EXPECT_EQ(doc->GetUndoCount(), undo + 1);
            continue;
        }
        EXPECT_EQ(doc->GetUndoCount(), undo + 1) << "one wall record for the move";
        EXPECT_EQ(wall->GetSingleSelectedTile(), t);
        doc->OnEditUndo();
        EXPECT_EQ(t->m_column, 4);
        EXPECT_EQ(t->m_row, 2);
    }
}

TEST_F(MouseTiles, EqualTilesSwapAndUnequalOnesRefuse) {
    tile* a = Tile(1, 1, 2, 1);
    tile* b = Tile(5, 1, 2, 1);
    tile* small = Tile(1, 3);
    Paint();
    Command(ID_MODE_SELECT);
    doc->SetModifiedFlag(false);
    // The drag of 400 pixels is four columns, which puts a exactly over b. Both are 2 x 1, so b
    // takes the place a came from.
    DragPath(150, Y(1), 150 + 400, Y(1));
    EXPECT_EQ(a->m_column, 5);
    EXPECT_EQ(b->m_column, 1);
    EXPECT_TRUE(doc->IsModified());
    // The swap is a single record: one undo puts both tiles back.
    doc->OnEditUndo();
    EXPECT_EQ(a->m_column, 1);
    EXPECT_EQ(b->m_column, 5);

    // A 2 x 1 tile dropped on a 1 x 1 tile stays where it was, and the page is drawn again.
    Paint();
    doc->SetModifiedFlag(false);
    DragPath(150, Y(1), 150, Y(3));
    EXPECT_EQ(a->m_row, 1);
    EXPECT_EQ(small->m_row, 3);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(doc->m_rcWall.IsRectEmpty()) << "the refused drop refreshes the page";
    // Beyond the grid edge: refused as well.
    Paint();
    // Four columns to the right would start the tile at column 9, and its second cell would need
    // column 10.
    DragPath(X(5), Y(1), X(5) + 400, Y(1));
    EXPECT_EQ(b->m_column, 5);

    // A locked tile cannot be dragged, nor a tile onto a locked one.
    b->m_locked = 1;
    Paint();
    // This is the same drag that swapped the tiles above, so only the lock on b can be what
    // refuses it.
    DragPath(150, Y(1), 150 + 400, Y(1));
    EXPECT_EQ(a->m_column, 1);
    DragPath(X(5), Y(1), X(5) - 400, Y(1));
    EXPECT_EQ(b->m_column, 5);
}

TEST_F(MouseTiles, ClicksSelectTilesAndShiftAddsAndRemoves) {
    tile* a = Tile(1, 1);
    tile* b = Tile(3, 1);
    a->m_faceText = QStringLiteral("A very long text of the first tile, with words");
    b->m_clickSound = 12;
    Paint();
    Command(ID_MODE_SELECT);
    Click(X(1), Y(1));
    EXPECT_EQ(wall->m_selectedTiles, QList<tile*>{a});
    EXPECT_EQ(input.sounds.back().number, 1);
    // The text up to "the" has 23 characters. The 25th falls inside "first", so the cut goes back
    // to the space before that word.
    EXPECT_EQ(input.searchText, QStringLiteral("A very long text of the")) << "cut before a space within 25";
    // The shift key stays down until it is reset, so the next two clicks are both shift clicks:
    // the first adds b, the second removes it.
    input.shift = true;
    Click(X(3), Y(1));
    EXPECT_EQ(wall->m_selectedTiles, QList<tile*>({a, b}));
    Click(X(3), Y(1));
    EXPECT_EQ(wall->m_selectedTiles, QList<tile*>{a});
    input.shift = false;
    Click(X(3), Y(1));
    EXPECT_EQ(wall->m_selectedTiles, QList<tile*>{b});
    EXPECT_EQ(input.sounds.back().number, 12) << "the tile's own select sound";
    Click(X(3), Y(1));
    EXPECT_TRUE(wall->m_selectedTiles.isEmpty()) << "a plain click on a selected tile clears the selection";
    Click(X(1), Y(1));
    Click(X(8), Y(5)); // the free page clears it too
    EXPECT_TRUE(wall->m_selectedTiles.isEmpty());
    // The click on the free page recorded the selection it cleared, so undo brings a back.
    doc->OnEditUndo();
    EXPECT_EQ(wall->m_selectedTiles, QList<tile*>{a});
}

TEST_F(MouseTiles, AMarkSweepGivesEveryTileTheFirstTilesNewState) {
    tile* row[5];
    for (int i = 0; i < 5; ++i)
        row[i] = Tile(2 + i, 2);
    // A sweep that toggled each tile would unmark this one. The sweep takes its state from the
    // first tile, which goes from unmarked to marked.
    row[2]->m_marked = 1; // already in the new state: left as it is
    Paint();
    Command(ID_MODE_MARK);
    DragPath(X(2), Y(2), X(6), Y(2));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(row[i]->m_marked, 1) << i;
    // Five tiles lie under the sweep and one was marked already, which leaves four records.
    EXPECT_EQ(doc->GetUndoCount(), 4) << "one record per tile the sweep changed";

    // A hide sweep back over the row.
    Command(ID_MODE_HIDE);
    // The last tile is hidden beforehand and must stay hidden, the same check as for the marked
    // tile above.
    row[4]->m_shown = 0;
    Paint();
    DragPath(X(2), Y(2), X(6), Y(2));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(row[i]->m_shown, 0) << i;
}

TEST_F(MouseTiles, RowHeadsColumnHeadsAndGroupsMarkTheirTiles) {
    tile* head = Tile(1, 1);
    // A click on the tile with code 201 marks the run to its right and one with 202 marks the tile
    // below it, while tiles that share the code 500 are marked together.
    head->m_code = 201;
    tile* run[4];
    for (int i = 0; i < 4; ++i)
        run[i] = Tile(2 + i, 1);
    run[1]->m_shown = 0; // hidden: skipped, but the run goes on
    // The run fills columns 2 to 5 and column 6 is empty, so this tile in column 7 lies behind the
    // gap.
    tile* beyondGap = Tile(7, 1);
    tile* down = Tile(1, 3);
    down->m_code = 202;
    tile* below = Tile(1, 4);
    tile* g1 = Tile(8, 3);
    tile* g2 = Tile(8, 5);
    g1->m_code = g2->m_code = 500;
    // This tile stands right beside g2 but has another code, which shows that the group goes by
    // code and not by position.
    tile* other = Tile(9, 5);
    other->m_code = 501;
    Paint();
    Command(ID_MODE_MARK);

    Click(X(1), Y(1));
    EXPECT_EQ(head->m_marked, 1);
    EXPECT_EQ(run[0]->m_marked, 1);
    EXPECT_EQ(run[1]->m_marked, 0);
    EXPECT_EQ(run[2]->m_marked, 1);
    EXPECT_EQ(run[3]->m_marked, 1);
    EXPECT_EQ(beyondGap->m_marked, 0) << "the run stops at the first empty cell";
    // The head and the three visible tiles of the run share one record, and the single undo below
    // unmarks all four.
    EXPECT_EQ(doc->GetUndoCount(), 1);
    doc->OnEditUndo();
    for (tile* t : {head, run[0], run[2], run[3]})
        EXPECT_EQ(t->m_marked, 0);

    Click(X(1), Y(3));
    EXPECT_EQ(below->m_marked, 1);

    Click(X(8), Y(3));
    EXPECT_EQ(g2->m_marked, 1);
    EXPECT_EQ(other->m_marked, 0);
    const int undo = doc->GetUndoCount();
    doc->OnEditUndo();
    EXPECT_EQ(doc->GetUndoCount(), undo - 1);
    EXPECT_EQ(g1->m_marked, 0) << "one undo restores the whole group";
    EXPECT_EQ(g2->m_marked, 0);
}

TEST_F(MouseTiles, LabelsPageButtonsHiddenTilesAndLockedTiles) {
    tile* answer = Tile(1, 1);
    answer->m_code = 12;
    tile* label = Tile(2, 1);
    label->m_code = 22;
    tile* question = Tile(3, 1);
    question->m_code = 31;
    tile* next = Tile(4, 1);
    next->m_code = 33;
    tile* hidden = Tile(5, 1);
    hidden->m_shown = 0;
    tile* locked = Tile(6, 1);
    locked->m_locked = 1;
    // The next-page button needs a second page to go to.
    doc->m_pages.push_back(std::make_unique<CWall>(doc->m_strTempFolder));
    Paint();
    Command(ID_MODE_MARK);

    Click(X(2), Y(1));
    EXPECT_EQ(answer->m_marked, 1) << "a label marks its answer";
    EXPECT_EQ(label->m_marked, 0);
    Click(X(3), Y(1));
    EXPECT_EQ(question->m_marked, 0);
    Click(X(5), Y(1));
    EXPECT_EQ(hidden->m_shown, 0) << "a free page does not reveal by marking";
    // The same click on the same hidden tile now reveals it, so the outcome depends on the page's
    // type.
    wall->m_type = WizardKind::WordGrid;
    Click(X(5), Y(1));
    EXPECT_EQ(hidden->m_shown, 1);
    for (UINT mode : {ID_MODE_SELECT, ID_MODE_MARK, ID_MODE_HIDE, ID_MODE_PEEK}) {
        Command(mode);
        // Counted anew for each mode, since the clicks above have already started animations.
        const size_t anims = doc->m_anims.size();
        Click(X(6), Y(1));
        EXPECT_EQ(locked->m_marked, 0);
        EXPECT_EQ(locked->m_shown, 1);
        EXPECT_EQ(doc->m_anims.size(), anims);
    }
    Command(ID_MODE_MARK);
    // This click comes last because it leaves the page that holds all the tiles above.
    Click(X(4), Y(1));
    EXPECT_EQ(doc->m_nPage, 1) << "the next-page button";
}

TEST_F(MouseTiles, ARightClickOnATileSwitchesToObjectSelectWithTheTileSelected) {
    tile* t = Tile(2, 2);
    Paint();
    Command(ID_MODE_MARK);
    RightClick(X(2), Y(2));
    EXPECT_EQ(doc->m_mode, DrawMode::ObjectSelect);
    EXPECT_EQ(wall->m_selectedTiles, QList<tile*>{t});
    EXPECT_EQ(input.menus, QStringList{QStringLiteral("tile")});
    // The menus are collected in order, so the last entry belongs to this click on a free cell.
    RightClick(X(7), Y(5));
    EXPECT_EQ(input.menus.last(), QStringLiteral("background"));
}

TEST_F(MouseTiles, LinksOpenAfterTheQuestionAndOnlyForSafeAddresses) {
    tile* t = Tile(2, 2, 2, 2);
    Paint();
    Command(ID_MODE_MARK);

    const QString script = sandbox.Path() + QStringLiteral("/run.sh");
    WriteFileBytes(script, "#!/bin/sh\n");
    // The script exists but carries the execute permission and is expected not to open, whereas
    // the plain text file in the same folder opens.
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString notes = sandbox.Path() + QStringLiteral("/notes.txt");
    WriteFileBytes(notes, "notes");

    struct Case {
        QString link;
        bool confirm;
        QString opened; // empty: nothing opens
    };
    const Case cases[] = {
        {QStringLiteral("https://example.org/a"), true, QStringLiteral("https://example.org/a")},
        {QStringLiteral("http://example.org/b"), true, QStringLiteral("http://example.org/b")},
        {QStringLiteral("mailto:teacher@example.org"), true, QStringLiteral("mailto:teacher@example.org")},
        {QStringLiteral("https://example.org/a"), false, QString()},
        {QStringLiteral("javascript:alert(1)"), true, QString()},
        {QStringLiteral("ftp://example.org/file"), true, QString()},
        {script, true, QString()},
        {sandbox.Path() + QStringLiteral("/missing.txt"), true, QString()},
        {notes, true, QUrl::fromLocalFile(notes).toString()},
    };
    for (const Case& c : cases) {
        t->m_link = c.link;
        // The rectangle of the link symbol is read below, so the tile is invalidated and painted
        // again once its link has changed.
        t->Invalidate();
        Paint();
        input.confirmLink = c.confirm;
        input.openedUrls.clear();
        input.linkQuestions.clear();
        const CPoint p = t->m_linkRect.CenterPoint();
        // The hover sets the link flag that the press and release are meant to act on, hence the
        // assertion before the button goes down.
        doc->OnSetCursor(p.x, p.y);
        ASSERT_EQ(doc->m_bOverLink, 1);
        Down(p.x, p.y);
        Up(p.x, p.y);
        // The question comes exactly once in every case, also for addresses that do not open after
        // a yes.
        ASSERT_EQ(input.linkQuestions.size(), 1) << c.link;
        EXPECT_EQ(input.linkQuestions[0], GetText(136) + QStringLiteral("\r\n\r\n") + c.link);
        EXPECT_EQ(t->m_marked, 0) << "the link click marks nothing";
        if (c.opened.isEmpty()) {
            EXPECT_TRUE(input.openedUrls.isEmpty()) << c.link;
        } else {
            EXPECT_EQ(input.openedUrls, QList<QUrl>{QUrl(c.opened)}) << c.link;
        }
        // Moving to a free cell takes the pointer off the link before the tile gets its next
        // address.
        doc->OnSetCursor(50, 550);
    }
}

TEST_F(MouseTiles, ATrackTileShowsItsCoverPictureOnTheTrackDisplay) {
    tile* track = Tile(1, 1);
    track->m_code = 301;
    tile* display = Tile(5, 1, 3, 3);
    display->m_code = 302;
    const QString picture = WritePicture(sandbox.Path() + QStringLiteral("/track.png"), 40, 30, false, "PNG");
    // The test stops here if the picture cannot be loaded, because the click would then have no
    // cover to show.
    ASSERT_TRUE(track->m_coverPicture.LoadFile(picture));
    Paint();
    Command(ID_MODE_SELECT);
    Click(X(1), Y(1));
    // The width of 40 is that of the picture file written above, and the display was given no
    // picture of its own.
    EXPECT_EQ(display->m_coverPicture.GetWidth(), 40);
}

} // namespace
