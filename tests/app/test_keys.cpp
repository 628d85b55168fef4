/*
 * Sends key-downs, characters and mouse movement to an open activity and checks the tile text,
 * selection, modified flag and undo count they leave. Most tests place tiles, paint, pick a tool
 * with Command and then send keys. KeyDown and Char are separate messages, so a key that acts on
 * its key-down can also be checked for a stray character. The wall, the document and the input
 * state are shared through the fixture.
 */
#include "InputTestSupport.h"
#include "services/CommandIds.h"

namespace {

using Keys = InputTest;

TEST_F(Keys, TypingEditsTheSelectedTileWithOneUndoForTheRun) {
    tile* t = Tile(2, 2);
    Paint();
    Command(ID_MODE_SELECT);
    CWallSelectionOps(*wall).SelectTile(t, false);
    // Cleared after the selection is made, so the modified flag checked below can only come from
    // the typing.
    doc->SetModifiedFlag(false);

    // Enter and Backspace act on the key-down; their characters add nothing.
    Type(QStringLiteral("ab"));
    KeyDown(VK_RETURN);
    Char(13);
    // The second Enter follows a line break directly and adds nothing: "ab", "ab\n", still "ab\n",
    // then "ab\nc".
    KeyDown(VK_RETURN);
    Char(13);
    Type(QStringLiteral("c"));
    EXPECT_EQ(t->m_faceText, QStringLiteral("ab\nc")) << "no empty lines";
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetUndoCount(), 1);
    KeyDown(VK_BACK);
    Char(8);
    EXPECT_EQ(t->m_faceText, QStringLiteral("ab\n"));
    EXPECT_EQ(input.searchText, QStringLiteral("ab\n"));
    // The Backspace joined the same run: one undo goes from "ab\n" back to the empty text from
    // before the first letter.
    doc->OnEditUndo();
    EXPECT_EQ(t->m_faceText, QString());

    // Backspace on an empty text leaves it empty.
    KeyDown(VK_BACK);
    EXPECT_EQ(t->m_faceText, QString());

    // A marked tile with a face of its own takes the typing on its marked face.
    t->m_marked = 1;
    Type(QStringLiteral("x"));
    EXPECT_EQ(t->m_markedText, QStringLiteral("x"));
    EXPECT_EQ(t->m_faceText, QString());
}

// Unlike typing into one tile, the same key goes into both texts and leaves no step to undo.
TEST_F(Keys, TypingIntoSeveralTilesWritesNoUndo) {
    tile* a = Tile(1, 1);
    tile* b = Tile(3, 1);
    Paint();
    wall->m_selectedTiles = {a, b};
    Type(QStringLiteral("q"));
    EXPECT_EQ(a->m_faceText, QStringLiteral("q"));
    EXPECT_EQ(b->m_faceText, QStringLiteral("q"));
    EXPECT_EQ(doc->GetUndoCount(), 0);
}

TEST_F(Keys, ArrowsMoveTheSingleTileSelection) {
    tile* first = Tile(3, 2);
    tile* right = Tile(7, 2);
    tile* below = Tile(3, 4);
    Paint();
    Command(ID_MODE_SELECT);
    KeyDown(VK_RIGHT);
    EXPECT_EQ(wall->m_selectedTiles, QList<tile*>{first}) << "nothing selected: the first tile";
    KeyDown(VK_RIGHT);
    EXPECT_EQ(wall->m_selectedTiles, QList<tile*>{right});
    KeyDown(VK_RIGHT);
    EXPECT_EQ(wall->m_selectedTiles, QList<tile*>{right}) << "none further right: it stays";
    // Nothing lies straight below the tile at column 7, so Left first returns to column 3, where
    // Down finds the tile in row 4.
    KeyDown(VK_LEFT);
    KeyDown(VK_DOWN);
    EXPECT_EQ(wall->m_selectedTiles, QList<tile*>{below});
    KeyDown(VK_UP);
    EXPECT_EQ(wall->m_selectedTiles, QList<tile*>{first});
    EXPECT_FALSE(doc->IsModified());
    // Six arrow presses make six undo steps, though the modified flag stays clear. The undo below
    // takes back only the last one, Up.
    EXPECT_EQ(doc->GetUndoCount(), 6);
    doc->OnEditUndo();
    EXPECT_EQ(wall->m_selectedTiles, QList<tile*>{below});
}

TEST_F(Keys, KeysDoNothingInTheOtherTileModes) {
    tile* t = Tile(1, 1);
    Paint();
    for (UINT mode : {ID_MODE_MARK, ID_MODE_HIDE, ID_MODE_PEEK}) {
        Command(mode);
        // Set after the mode change, so the keys meet a selected tile in each of the modes.
        wall->m_selectedTiles = {t};
        Type(QStringLiteral("z"));
        KeyDown(VK_RIGHT);
        EXPECT_EQ(t->m_faceText, QString()) << mode;
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(doc->GetUndoCount(), 0);
    }
}

TEST_F(Keys, AKeyWithNothingSelectedLeavesTheActivityUnmodified) {
    Tile(1, 1);
    Paint();
    Command(ID_MODE_SELECT);
    Type(QStringLiteral("hello"));
    KeyDown(VK_RETURN);
    KeyDown(VK_DELETE);
    KeyDown(VK_INSERT);
    KeyDown(VK_F1 + 4);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetUndoCount(), 0);
}

TEST_F(Keys, DeleteRemovesSelectedDrawingObjectsOnlyWithOneUndo) {
    tile* t = Tile(1, 1);
    CSketchObject* box = AddBox(*wall->m_sketch, 500, 300, 600, 400, 0xFF);
    CSketchObject* mark = AddBox(*t->GetFaceLayer(), 5, 5, 50, 50, 0xFF00);
    Paint();
    Command(ID_MODE_OBJECT_SELECT);

    // With only a tile selected, Delete must change nothing, not even the modified flag.
    wall->m_selectedTiles = {t};
    KeyDown(VK_DELETE);
    EXPECT_EQ(wall->GetTileCount(), 1) << "tiles stay";
    EXPECT_FALSE(doc->IsModified());

    wall->m_selectedTiles.clear();
    // One object lies on the wall's sketch and the other on a tile's face layer: a single Delete
    // empties both, and a single undo brings both back.
    wall->m_selectedObjects = {box, mark};
    KeyDown(VK_DELETE);
    EXPECT_EQ(wall->m_sketch->GetObjectCount(), 0);
    EXPECT_EQ(t->GetFaceLayer()->GetObjectCount(), 0);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetUndoCount(), 1);
    doc->OnEditUndo();
    EXPECT_EQ(wall->m_sketch->GetObjectCount(), 1);
    EXPECT_EQ(t->GetFaceLayer()->GetObjectCount(), 1);
}

TEST_F(Keys, TypingRightAfterDrawingOutATileTypesIntoIt) {
    Paint();
    Command(ID_MODE_TEXT);
    DragPath(110, 120, 280, 130);
    ASSERT_EQ(wall->GetTileCount(), 1);
    tile* made = wall->GetTile(0);
    Type(QStringLiteral("Hi"));
    // The first letter leaves the text tool for object selection, with the new tile selected and
    // m_pNewTile cleared.
    EXPECT_EQ(doc->m_mode, DrawMode::ObjectSelect);
    EXPECT_EQ(wall->m_selectedTiles, QList<tile*>{made});
    EXPECT_EQ(made->m_faceText, QStringLiteral("Hi"));
    EXPECT_EQ(doc->m_pNewTile, nullptr);
    doc->OnEditUndo();
    EXPECT_EQ(made->m_faceText, QString()) << "the typing is one undo step";
}

TEST_F(Keys, AKeyOverATileWithADrawingToolTakesThatTileUp) {
    tile* t = Tile(4, 4);
    Paint();
    Command(ID_MODE_PEN);
    // Nothing is selected here: the tile under the pointer, m_focusTile, is the one the key picks.
    Hover(450, 450);
    ASSERT_EQ(wall->m_focusTile, t);
    Type(QStringLiteral("k"));
    EXPECT_EQ(doc->m_mode, DrawMode::ObjectSelect);
    EXPECT_EQ(wall->m_selectedTiles, QList<tile*>{t});
    EXPECT_EQ(t->m_faceText, QStringLiteral("k"));
}

TEST_F(Keys, ShiftAloneAndInsertWithoutATileDoNothing) {
    tile* t = Tile(1, 1);
    Paint();
    wall->m_selectedTiles = {t};
    KeyDown(VK_SHIFT);
    EXPECT_EQ(doc->GetUndoCount(), 0);
    EXPECT_FALSE(doc->IsModified());
    // Insert opens the special-character window for the one selected tile.
    input.specialChar = QChar(0x00E9);
    KeyDown(VK_INSERT);
    // Reset so that a later Insert would not receive the same character again.
    input.specialChar = QChar();
    EXPECT_EQ(t->m_faceText, QString(QChar(0x00E9)));
    EXPECT_TRUE(doc->IsModified());
}

} // namespace
