/*
 * Sends mode commands, clicks and pointer positions to the document and checks what follows in its
 * mode, cursor, log, selections and enabled commands. The tests put tiles or drawing boxes on the
 * page, paint it when pointer positions matter, and then read the results from the document, the
 * wall and the input object, which collects help pages, hook cursors and style steps. Those
 * collections keep growing, so a test clears them or counts on from what is there. The order of
 * commands matters, because a tool sent twice in a row does more than a tool sent once.
 */
#include "InputTestSupport.h"

#include "handsets/ProgramSession.h"
#include "services/CommandIds.h"
#include "session/Interactive.h"

namespace {

using Modes = InputTest;

TEST_F(Modes, EachModeCommandSetsItsModeCursorHookHelpPageAndLogLine) {
    // The tile modes are disabled on a page without tiles, as the update handler test below shows,
    // so the page gets one first.
    Tile(1, 1);
    struct Case {
        UINT command;
        DrawMode mode;
        int cursor;
        int hook; // -1: the hook is not told
        const char* page;
        const char* line;
    };
    // No two neighbouring rows share a mode, since a second press of a tool would also step its
    // style. The hook gets 1 for the tile modes, 2 for the drawing tools and the camera, 3 for the
    // eraser and 0 for text.
    const Case cases[] = {
        {ID_MODE_SELECT, DrawMode::Select, CZephkoraDoc::CursorTile, 1, "mode_select.html", "Select Mode"},
        {ID_MODE_MARK, DrawMode::Mark, CZephkoraDoc::CursorTile, 1, "mode_mark.html", "Mark Mode"},
        {ID_MODE_HIDE, DrawMode::Hide, CZephkoraDoc::CursorTile, 1, "mode_hide.html", "Hide Mode"},
        {ID_MODE_PEEK, DrawMode::Peek, CZephkoraDoc::CursorTile, 1, "mode_peek.html", "Peek Mode"},
        {ID_MODE_OBJECT_SELECT, DrawMode::ObjectSelect, CZephkoraDoc::CursorArrow, -1, "mode_obselect.html",
         "Mode Drawing Select"},
        {ID_MODE_PEN, DrawMode::Pen, CZephkoraDoc::CursorDrawing, 2, "mode_pen.html", "Mode Drawing Pen"},
        {ID_MODE_HIGHLIGHTER, DrawMode::Highlighter, CZephkoraDoc::CursorDrawing, 2, "mode_highlight.html",
         "Mode Drawing Highlight"},
        {ID_MODE_SHAPE, DrawMode::Shape, CZephkoraDoc::CursorDrawing, 2, "mode_shape.html",
         "Mode Drawing Shape"},
        {ID_MODE_ERASER, DrawMode::Eraser, CZephkoraDoc::CursorEraser, 3, "mode_eraser.html",
         "Mode Drawing Eraser"},
        {ID_MODE_TEXT, DrawMode::Text, CZephkoraDoc::CursorText, 0, "mode_text.html", "Mode Drawing Text"},
        {ID_MODE_CAMERA, DrawMode::Camera, CZephkoraDoc::CursorDrawing, 2, "mode_camera.html",
         "Mode Drawing Camera"},
    };
    for (const Case& c : cases) {
        input.helpPages.clear();
        input.hookCursors.clear();
        // The log is not cleared between rows, so its length before the command marks where the
        // command's own text begins.
        const QString before = Log();
        Command(c.command);
        EXPECT_EQ(doc->m_mode, c.mode) << c.line;
        EXPECT_EQ(doc->GetCursorIndex(), c.cursor) << c.line;
        EXPECT_EQ(input.helpPages, QStringList{QString::fromLatin1(c.page)}) << c.line;
        const QString written = Log().mid(before.size());
        EXPECT_EQ(written.count(QStringLiteral("\r\n")), 1) << c.line;
        // Only the end of the line is compared, which leaves room for whatever the log writes in
        // front of the message.
        EXPECT_TRUE(written.endsWith(QString::fromLatin1(c.line) + QStringLiteral("\r\n"))) << written;
        if (c.hook < 0) {
            EXPECT_TRUE(input.hookCursors.isEmpty()) << c.line;
        } else {
            EXPECT_EQ(input.hookCursors, QList<int>{c.hook}) << c.line;
        }
        // The pen, highlighter and shape are checked through their gallery buttons; the eraser has
        // no update handler.
        const UINT update = c.command == ID_MODE_PEN           ? ID_PEN_GALLERY
                            : c.command == ID_MODE_HIGHLIGHTER ? ID_HIGHLIGHTER_GALLERY
                            : c.command == ID_MODE_SHAPE       ? ID_SHAPE_GALLERY
                                                               : c.command;
        if (c.command != ID_MODE_ERASER) {
            EXPECT_TRUE(Checked(update)) << c.line;
        }
        EXPECT_EQ(doc->GetUndoCount(), 0) << "a mode command never records an undo step";
    }
    // The cursors of the roles are distinct pictures or shapes.
    const int roles[] = {CZephkoraDoc::CursorTile,      CZephkoraDoc::CursorTileHover,
                         CZephkoraDoc::CursorDrawing,   CZephkoraDoc::CursorEraser,
                         CZephkoraDoc::CursorEraserHit, CZephkoraDoc::CursorTextTile,
                         CZephkoraDoc::CursorRotate};
    // Both loops run over the same seven roles, so each pair is compared in both directions and
    // only a role against itself is skipped.
    for (int a : roles) {
        for (int b : roles) {
            if (a != b) {
                EXPECT_NE(doc->m_cursors[size_t(a)].pixmap().toImage(),
                          doc->m_cursors[size_t(b)].pixmap().toImage());
            }
        }
    }
}

// The first press enters the mode and each further press steps the style, so n presses in a row
// give n - 1 steps.
TEST_F(Modes, PressingAToolAgainStepsItsStyleAndTheShapeLogsFirst) {
    Command(ID_MODE_PEN);
    EXPECT_EQ(input.penCycles, 0);
    Command(ID_MODE_PEN);
    EXPECT_EQ(input.penCycles, 1);
    // A repeated press is still a full mode command: the help page and the log line come a second
    // time.
    EXPECT_EQ(input.helpPages.count(QStringLiteral("mode_pen.html")), 2);
    EXPECT_EQ(Log().count(QStringLiteral("Mode Drawing Pen\r\n")), 2);
    Command(ID_MODE_HIGHLIGHTER);
    Command(ID_MODE_HIGHLIGHTER);
    Command(ID_MODE_HIGHLIGHTER);
    // Three presses: one to enter the mode and two that step.
    EXPECT_EQ(input.highlighterCycles, 2);
    Command(ID_MODE_SHAPE);
    Command(ID_MODE_SHAPE);
    EXPECT_EQ(input.shapeCycles, 1);
    Command(ID_MODE_ERASER);
    Command(ID_MODE_ERASER);
    EXPECT_EQ(doc->m_mode, DrawMode::Eraser);
    // One pen step, two highlighter steps and one shape step make 4, so the second eraser press
    // moved none of the counters.
    EXPECT_EQ(input.penCycles + input.highlighterCycles + input.shapeCycles, 4) << "the eraser has no style";
}

TEST_F(Modes, ModeCommandsClearTheSelectionsTheNewModeDoesNotUseAndOnlyTextShowsTheGrid) {
    tile* a = Tile(1, 1);
    CSketchObject* box = AddBox(*wall->m_sketch, 10, 10, 50, 50, 0xFF);
    CWallSelectionOps tiles(*wall);

    tiles.SelectTile(a, false);
    Command(ID_MODE_MARK); // Select -> Mark
    EXPECT_TRUE(wall->m_selectedTiles.isEmpty());
    // Going back to Select does not bring back the selection that was dropped on the way to Mark.
    Command(ID_MODE_SELECT); // Mark -> Select
    EXPECT_TRUE(wall->m_selectedTiles.isEmpty());

    tiles.SelectTile(a, false);
    // The list is filled directly, so that both kinds of selection exist at once and the command
    // has to tell them apart.
    wall->m_selectedObjects = {box};
    Command(ID_MODE_OBJECT_SELECT); // object select keeps the drawing selection
    EXPECT_TRUE(wall->m_selectedTiles.isEmpty());
    EXPECT_EQ(wall->m_selectedObjects, QList<CSketchObject*>{box});

    tiles.SelectTile(a, false);
    Command(ID_MODE_PEN); // any other tool clears both
    EXPECT_TRUE(wall->m_selectedTiles.isEmpty());
    EXPECT_TRUE(wall->m_selectedObjects.isEmpty());

    // Select keeps the tile selection but not the drawing selection.
    tiles.SelectTile(a, false);
    wall->m_selectedObjects = {box};
    Command(ID_MODE_SELECT);
    EXPECT_EQ(wall->m_selectedTiles, QList<tile*>{a});
    EXPECT_TRUE(wall->m_selectedObjects.isEmpty());

    input.textStyle = 4;
    Command(ID_MODE_TEXT);
    EXPECT_EQ(wall->m_modeGrid, 1);
    EXPECT_EQ(wall->m_scheme.m_shape, 4) << "the text style goes into the page's scheme";
    // Text is sent again in every pass because the other command turns the grid off. Without that,
    // only the first id would be tested against a grid that is on.
    for (UINT other : {32774u, 32775u, 32959u, 32960u, 8011u, 8012u, 8208u, 8211u, 8016u, 8462u}) {
        Command(ID_MODE_TEXT);
        Command(other);
        EXPECT_EQ(wall->m_modeGrid, 0) << other;
    }
}

TEST_F(Modes, UpdateHandlersCheckTheModeAndEnableByTilesAndSession) {
    EXPECT_FALSE(Enabled(ID_MODE_SELECT)) << "the tile modes need a tile";
    EXPECT_FALSE(Enabled(ID_MODE_MARK));
    Tile(0, 0);
    EXPECT_TRUE(Enabled(ID_MODE_SELECT));
    EXPECT_TRUE(Enabled(ID_MODE_PEEK));
    Command(ID_MODE_HIDE);
    EXPECT_TRUE(Checked(ID_MODE_HIDE));
    EXPECT_FALSE(Checked(ID_MODE_SELECT));

    ProgramSession session;
    // An attached session that is not paused leaves these commands enabled; pausing the same
    // session disables all seven.
    doc->m_pSession = &session;
    for (UINT id : {8011u, 8062u, 8203u, 8207u, 8209u, 8015u, 8462u})
        EXPECT_TRUE(Enabled(id)) << id;
    session.SetMode(SessionMode::Paused); // voting on this document
    for (UINT id : {8011u, 8062u, 8203u, 8207u, 8209u, 8015u, 8462u})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(doc->HasCommandHandler(ID_MODE_ERASER));
    // An accelerator still carries the command out.
    Command(ID_MODE_PEN);
    // The pause governs the enabled state and not the handler: the mode still changes, and both
    // pen buttons show it.
    EXPECT_EQ(doc->m_mode, DrawMode::Pen);
    EXPECT_TRUE(Checked(ID_PEN_GALLERY));
    EXPECT_TRUE(Checked(ID_PEN_BUTTON));
    session.SetMode(SessionMode::Idle);
    // The session is a local that dies with this test body while the document lives on in the
    // fixture, so the pointer has to be cleared first.
    doc->m_pSession = nullptr;
}

TEST_F(Modes, TheInputGuardIgnoresClicksForOneSecond) {
    tile* t = Tile(2, 2);
    Command(ID_MODE_MARK);
    Paint();
    doc->SuspendInput();
    // The clicks come 0, 999 and 1001 ticks after the suspension. The ignored click at 999 does
    // not restart the wait, or the one at 1001 would be ignored too.
    Click(250, 250);
    EXPECT_EQ(t->m_marked, 0);
    clock.ticks += 999;
    Click(250, 250);
    EXPECT_EQ(t->m_marked, 0) << "still within the second";
    clock.ticks += 2;
    Click(250, 250);
    EXPECT_EQ(t->m_marked, 1);
}

TEST_F(Modes, TheCursorFollowsTheModeTheHandlesAndTheLinks) {
    tile* t = Tile(2, 2);
    tile* linked = Tile(5, 1, 2, 2);
    linked->m_link = QStringLiteral("https://example.org/");
    AddBox(*wall->m_sketch, 700, 400, 800, 500, 0xFF);
    Paint();
    // The loop below aims at the centre of this rectangle, so an empty one would make it test some
    // other point.
    ASSERT_FALSE(linked->m_linkRect.IsRectEmpty());

    Command(ID_MODE_SELECT);
    // (250, 250) is the middle of cell (2, 2) and lies on the tile; (50, 50) is the free cell (0,
    // 0).
    doc->OnSetCursor(250, 250);
    EXPECT_EQ(doc->GetCursorIndex(), CZephkoraDoc::CursorTileHover);
    doc->OnSetCursor(50, 50);
    EXPECT_EQ(doc->GetCursorIndex(), CZephkoraDoc::CursorTile);

    // Over the link symbol the hand, in any mode, and the link waits for the release.
    for (UINT mode : {32774u, 32775u, 8012u, 8016u}) {
        Command(mode);
        const CPoint p = linked->m_linkRect.CenterPoint();
        doc->OnSetCursor(p.x, p.y);
        EXPECT_EQ(doc->GetCursorIndex(), CZephkoraDoc::CursorLinkHand) << mode;
        EXPECT_EQ(doc->m_bOverLink, 1);
        EXPECT_EQ(doc->m_strLink, linked->m_link);
        // Leaving the symbol must drop the flag, so that the next mode starts with no link under
        // the pointer.
        doc->OnSetCursor(50, 50);
        EXPECT_EQ(doc->m_bOverLink, 0);
    }

    Command(ID_MODE_ERASER);
    input.hookCursors.clear();
    doc->OnSetCursor(750, 450);
    EXPECT_EQ(doc->GetCursorIndex(), CZephkoraDoc::CursorEraserHit);
    doc->OnSetCursor(50, 50);
    EXPECT_EQ(doc->GetCursorIndex(), CZephkoraDoc::CursorEraser);
    // 4 is sent over the box and 3 on the free page, the same number the eraser command itself
    // sends.
    EXPECT_EQ(input.hookCursors, QList<int>({4, 3}));

    Command(ID_MODE_TEXT);
    doc->OnSetCursor(250, 250);
    EXPECT_EQ(doc->GetCursorIndex(), CZephkoraDoc::CursorTextTile);
    doc->OnSetCursor(50, 550);
    EXPECT_EQ(doc->GetCursorIndex(), CZephkoraDoc::CursorText);

    // Object select: the selected tile's frame handles give the resize cursors.
    Command(ID_MODE_OBJECT_SELECT);
    Click(250, 250); // selects the tile and remembers the layer
    // The handles tried below belong to the frame of a single selected tile, so the test stops
    // here if the click did not select it.
    ASSERT_EQ(wall->GetSingleSelectedTile(), t);
    ASSERT_NE(doc->m_pEditLayer, nullptr);
    doc->OnSetCursor(t->m_rect.left, t->m_rect.top); // the top-left corner handle
    EXPECT_EQ(doc->GetCursorIndex(), CZephkoraDoc::CursorSizeNWSE);
    doc->OnSetCursor(t->m_rect.right, (t->m_rect.top + t->m_rect.bottom) / 2);
    EXPECT_EQ(doc->GetCursorIndex(), CZephkoraDoc::CursorSizeWE);
    doc->OnSetCursor(t->m_rect.CenterPoint().x, t->m_rect.bottom);
    EXPECT_EQ(doc->GetCursorIndex(), CZephkoraDoc::CursorSizeNS);
    doc->OnSetCursor(50, 550);
    EXPECT_EQ(doc->GetCursorIndex(), CZephkoraDoc::CursorArrow);
}

} // namespace
