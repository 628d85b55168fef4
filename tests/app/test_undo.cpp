/*
 * Exercises the document's undo and redo stacks. The pattern is to push a record, which captures
 * the present state, then make the change, and let OnEditUndo and OnEditRedo swap the two states.
 * The tests cover what each kind of record restores, when records merge or are dropped, and what
 * happens once the page or drawing layer a record points to is gone. Pushing before changing is
 * essential: a record pushed afterwards would hold the new state and its undo would do nothing.
 */
#include "DocTestSupport.h"

#include "document/Undo.h"

namespace {

using Undo = DocTest;

// A page of three tiles with texts, flags and a drawing on the wall's layer.
struct Page {
    // Adds the tiles to the document's current wall, at columns 0, 3 and 6, so that they don't
    // overlap. The pointers are borrowed and hold only as long as the wall keeps its tiles.
    explicit Page(CZephkoraDoc& doc) : wall(doc.m_pWall) {
        wall->m_columns = 12;
        wall->m_rows = 9;
        for (int i = 0; i < 3; ++i) {
            tiles[i] = wall->AddTile(i * 3, 1, 2, 2);
            tiles[i]->m_faceText = QStringLiteral("face %1").arg(i);
            tiles[i]->m_markedText = QStringLiteral("marked %1").arg(i);
        }
    }
    CWall* wall;
    tile* tiles[3] = {};
};

// The separator keeps the two texts apart, so text that slipped from one side to the other would
// show up as a difference.
QString Texts(const tile* t) {
    return t->m_faceText + '|' + t->m_markedText;
}

TEST_F(Undo, EveryRecordKindRestoresItsStateAndRedoBringsTheChangeBack) {
    // One kind of record to try: how to push it, a change it must cover, and a rendering of the
    // affected state as text, which can be compared and printed in one go.
    struct Step {
        const char* name;
        std::function<void(CZephkoraDoc&, Page&)> record;
        std::function<void(Page&)> change;
        std::function<QString(Page&)> state;
    };
    const Step steps[] = {
        {"text", [](CZephkoraDoc& d, Page& p) { d.PushTextUndo(p.tiles[0]); },
         [](Page& p) { p.tiles[0]->m_faceText += 'x', p.tiles[0]->m_markedText = "m"; },
         [](Page& p) { return Texts(p.tiles[0]); }},
        {"tile", [](CZephkoraDoc& d, Page& p) { d.PushTileUndo(p.tiles[1]); },
         [](Page& p) { p.tiles[1]->m_marked = 1, p.tiles[1]->m_shown = 0, p.tiles[1]->m_column = 7; },
         [](Page& p) {
             // The row is read although the change leaves it alone, so an undo that disturbed it
             // would be noticed.
             const tile* t = p.tiles[1];
             return QStringLiteral("%1 %2 %3 %4")
                 .arg(t->m_marked)
                 .arg(t->m_shown)
                 .arg(t->m_column)
                 .arg(t->m_row);
         }},
        {"wall", [](CZephkoraDoc& d, Page&) { d.PushWallUndo(); },
         [](Page& p) {
             p.wall->m_columns = 20;
             p.wall->m_rows = 4;
             // Tiles 0 and 2 trade columns 0 and 6, which shows that positions return to the right
             // tile and not just as a set.
             std::swap(p.tiles[0]->m_column, p.tiles[2]->m_column);
             p.tiles[2]->m_marked = 1;
         },
         [](Page& p) {
             QString s = QStringLiteral("%1x%2").arg(p.wall->m_columns).arg(p.wall->m_rows);
             for (const tile* t : p.tiles)
                 s += QStringLiteral(" %1,%2,%3").arg(t->m_column).arg(t->m_row).arg(t->m_marked);
             return s;
         }},
        {"format", [](CZephkoraDoc& d, Page&) { d.PushWallPropUndo(); },
         [](Page& p) {
             p.wall->m_colour.SetRGB(1, 2, 3);
             p.wall->m_gradient = 4;
             p.wall->m_scheme.m_fontSize = 33;
             tile* t = p.tiles[0];
             t->m_markedFill.SetRGB(9, 9, 9);
             t->m_faceFill.SetRGB(8, 8, 8);
             t->m_shape = 5, t->m_border = 2, t->m_markedEdge = 4, t->m_markedBold = 1;
             t->m_markedAlign = 3, t->m_clickSound = 101;
         },
         [](Page& p) {
             const tile* t = p.tiles[0];
             // Each arg() fills the lowest number still open, so the calls must stay in the order
             // of the placeholders. The last one packs two values together, 3/101 after the
             // change.
             return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11")
                 .arg(p.wall->m_colour.GetColorRef())
                 .arg(p.wall->m_gradient)
                 .arg(p.wall->m_scheme.m_fontSize)
                 .arg(t->m_markedFill.GetColorRef())
                 .arg(t->m_markedFill.GetAlpha())
                 .arg(t->m_faceFill.GetColorRef())
                 .arg(t->m_shape)
                 .arg(t->m_border)
                 .arg(t->m_markedEdge)
                 .arg(t->m_markedBold)
                 .arg(QStringLiteral("%1/%2").arg(t->m_markedAlign).arg(t->m_clickSound));
         }},
        {"selection",
         [](CZephkoraDoc& d, Page& p) {
             // The selection is set before the push because the record captures it. Undo has to go
             // from tiles 0 and 1 back to "face 2;".
             p.wall->m_selectedTiles = {p.tiles[2]};
             d.PushSelectUndo();
         },
         [](Page& p) {
             p.wall->m_selectedTiles = {p.tiles[0], p.tiles[1]};
         },
         [](Page& p) {
             QString s;
             for (const tile* t : p.wall->m_selectedTiles)
                 s += t->m_faceText + ';';
             return s;
         }},
        {"tile list", [](CZephkoraDoc& d, Page&) { d.PushTileListUndo(); },
         [](Page& p) {
             // The tile leaves the list but is parked among the spare tiles and not deleted, so
             // the pointer is still good when undo puts it back.
             p.wall->Tiles().removeAll(p.tiles[1]);
             p.wall->m_spareTiles.append(p.tiles[1]);
             p.wall->AddTile(0, 5, 1, 1)->m_faceText = "new";
         },
         [](Page& p) {
             // Names are joined in list order, so a tile that came back at another place would
             // fail too.
             QString s;
             for (const tile* t : p.wall->Tiles())
                 s += t->m_faceText + ';';
             return s;
         }},
    };
    for (const Step& step : steps) {
        // A new document for each step, so the stack counts start at zero and no change leaks into
        // the next step.
        CZephkoraDoc doc(hosts);
        Page page(doc);
        step.record(doc, page);
        // Read after the push, since the selection step sets up its starting state while
        // recording.
        const QString before = step.state(page);
        step.change(page);
        const QString after = step.state(page);
        // Guards the test itself: with a change that has no visible effect, the comparisons below
        // would pass without proving anything.
        ASSERT_NE(before, after) << step.name;
        ASSERT_EQ(doc.GetUndoCount(), 1) << step.name;

        doc.OnEditUndo();
        EXPECT_EQ(step.state(page), before) << step.name;
        EXPECT_EQ(doc.GetUndoCount(), 0) << step.name;
        EXPECT_EQ(doc.GetRedoCount(), 1) << step.name;
        doc.OnEditRedo();
        EXPECT_EQ(step.state(page), after) << step.name;
        EXPECT_EQ(doc.GetUndoCount(), 1) << step.name;
        // The second undo runs on the record that the redo made, so that one must hold the full
        // state as well.
        doc.OnEditUndo();
        EXPECT_EQ(step.state(page), before) << step.name;
    }
}

// A formatting record keeps the colour of a fill but not its transparency: alpha 100 goes in and
// 255 comes back. The "format" step above also compares alpha, so it relies on the tile's marked
// fill starting out opaque.
TEST_F(Undo, FormattingComesBackOpaque) {
    CZephkoraDoc doc(hosts);
    Page page(doc);
    page.tiles[0]->m_markedFill.SetARGB(100, 10, 20, 30);
    doc.PushWallPropUndo();
    page.tiles[0]->m_markedFill.SetRGB(200, 200, 200);
    doc.OnEditUndo();
    EXPECT_EQ(page.tiles[0]->m_markedFill.GetColorRef(), RGB(10, 20, 30));
    EXPECT_EQ(page.tiles[0]->m_markedFill.GetAlpha(), 255);
}

TEST_F(Undo, DrawingLayerRecordsRestoreListsCopiesAndAttributes) {
    CZephkoraDoc doc(hosts);
    Page page(doc);
    CSketchArea& layer = *page.tiles[0]->GetFaceLayer();
    CSketchObject* first = AddBox(layer, 1, 1, 10, 10, 0xFF);

    // The lists of one layer: a stroke added after the record goes away on undo.
    doc.PushSketchListUndo(&layer);
    AddBox(layer, 20, 20, 30, 30, 0xFF00);
    doc.OnEditUndo();
    ASSERT_EQ(layer.GetObjectCount(), 1);
    // A list record puts back the same object, hence the comparison of pointers.
    EXPECT_EQ(layer.GetObjectAt(0), first);
    doc.OnEditRedo();
    EXPECT_EQ(layer.GetObjectCount(), 2);

    // A full copy: the eraser's change is undone with copies of the objects.
    doc.PushSketchUndo(&layer);
    layer.DetachAll();
    doc.OnEditUndo();
    ASSERT_EQ(layer.GetObjectCount(), 2);
    // Compared by colour and not with the pointer above, because the restored objects are copies.
    // Finding 0xFF at index 0 also shows that the order was kept.
    EXPECT_EQ(layer.GetObjectAt(0)->GetFillColour(), 0xFF);

    // Every layer of the wall: deleting objects on two layers comes back.
    AddBox(*page.wall->m_sketch, 5, 5, 50, 50, 0xFF0000);
    // One record covers both layers, so the single undo below has to bring back two objects here
    // and one there.
    doc.PushSketchListsUndo();
    layer.DetachAll();
    page.wall->m_sketch->DetachAll();
    doc.OnEditUndo();
    EXPECT_EQ(layer.GetObjectCount(), 2);
    EXPECT_EQ(page.wall->m_sketch->GetObjectCount(), 1);

    // The selected objects' attributes.
    CSketchObject* box = page.wall->m_sketch->GetObjectAt(0);
    // The record takes its objects from the selection at the moment of the push, so the selection
    // must be set first.
    page.wall->m_selectedObjects = {box};
    doc.PushSketchObjectsUndo();
    box->SetFillColour(0x123456);
    box->Offset(40, 0);
    // Read after the move by 40; the undo has to bring the box back to the left of this.
    const float left = box->m_bounds.X;
    doc.OnEditUndo();
    EXPECT_EQ(box->GetFillColour(), 0xFF0000);
    EXPECT_LT(box->m_bounds.X, left);
}

TEST_F(Undo, TypingRunsMergeAndTheStacksBehave) {
    CZephkoraDoc doc(hosts);
    Page page(doc);
    tile* a = page.tiles[0];
    tile* b = page.tiles[1];
    const QString start = Texts(a);
    for (QChar c : QStringLiteral("abc")) {
        // Pushed before each letter as the editor would, yet the second and third push join the
        // first record, which holds the text from before the "a". One undo therefore removes all
        // three letters.
        doc.PushTextUndo(a);
        a->m_faceText += c;
    }
    EXPECT_EQ(doc.GetUndoCount(), 1);
    doc.OnEditUndo();
    EXPECT_EQ(Texts(a), start);
    doc.OnEditRedo();
    EXPECT_EQ(a->m_faceText, QStringLiteral("face 0abc"));

    // A then B then A again: three records. A new edit empties the redo stack.
    doc.ClearUndoRedo();
    doc.PushTextUndo(a);
    doc.PushTextUndo(b);
    // A push joins only the newest record. Tile b lies between, so this starts a third one
    // although tile a has a record further down.
    doc.PushTextUndo(a);
    EXPECT_EQ(doc.GetUndoCount(), 3);
    doc.OnEditUndo();
    EXPECT_EQ(doc.GetRedoCount(), 1);
    CCmdUI redo(ID_EDIT_REDO);
    doc.UpdateCommand(&redo);
    EXPECT_TRUE(redo.enabled);
    // The same command object is asked again afterwards, so the update has to switch it off and
    // not merely leave it alone.
    doc.PushTileUndo(a);
    EXPECT_EQ(doc.GetRedoCount(), 0);
    doc.UpdateCommand(&redo);
    EXPECT_FALSE(redo.enabled);

    // 251 pushes keep the newest 250.
    doc.ClearUndoRedo();
    for (int i = 0; i < 251; ++i) {
        // Record i holds column i. After 251 pushes the record with column 0 has fallen out, and
        // the oldest one left holds column 1. Unlike typing, repeated tile records for the same
        // tile don't merge.
        a->m_column = i;
        doc.PushTileUndo(a);
    }
    EXPECT_EQ(doc.GetUndoCount(), 250);
    // 250 of these find a record; the other 50 meet an empty stack and must do nothing.
    for (int i = 0; i < 300; ++i)
        doc.OnEditUndo();
    EXPECT_EQ(a->m_column, 1) << "the oldest change cannot be undone";
    CCmdUI undo(ID_EDIT_UNDO);
    doc.UpdateCommand(&undo);
    EXPECT_FALSE(undo.enabled);

    // A dropped record leaves the redo stack alone.
    doc.PushTileUndo(a);
    doc.DropNewestUndo();
    EXPECT_EQ(doc.GetUndoCount(), 0);
    // Dropping from an empty stack must be harmless.
    doc.DropNewestUndo();
}

TEST_F(Undo, RecordsOfARemovedPageRestoreNothingAndTouchNoFreedMemory) {
    CZephkoraDoc doc(hosts);
    doc.m_pages.push_back(std::make_unique<CWall>(doc.m_strTempFolder));
    // The page number and the wall pointer describe the same page and are kept in step by hand
    // here.
    doc.m_nPage = 1;
    doc.m_pWall = doc.GetPage(1);
    tile* t = doc.m_pWall->AddTile(0, 0, 1, 1);
    CSketchArea* layer = t->GetFaceLayer();
    AddBox(*layer, 1, 1, 5, 5, 0xFF);
    // Six records follow, five of them pointing at the page's layers, tile or objects in different
    // ways, so each kind has to notice by itself that its target is gone.
    doc.PushSketchListUndo(layer);
    doc.PushSketchUndo(layer);
    doc.PushSketchUndo(doc.m_pWall->m_sketch.get());
    doc.PushTextUndo(t);
    doc.PushWallUndo();
    doc.m_pWall->m_selectedObjects = {layer->GetObjectAt(0)};
    doc.PushSketchObjectsUndo();

    // The page goes, with its tiles and layers.
    doc.m_nPage = 0;
    // The current wall moves to page 0 before the pop, because pop_back destroys the page and
    // would leave the pointer dangling.
    doc.m_pWall = doc.GetPage(0);
    doc.m_pages.pop_back();

    for (int i = 0; i < 6; ++i)
        doc.OnEditUndo();
    EXPECT_EQ(doc.GetUndoCount(), 0);
    EXPECT_EQ(doc.GetRedoCount(), 6) << "each record's opposite still moves to the redo stack";
    for (int i = 0; i < 6; ++i)
        doc.OnEditRedo();
    EXPECT_EQ(doc.GetUndoCount(), 6);

    // The wall's own layer replaced by a reset is no longer the wall's: nothing is touched.
    CWall* wall = doc.m_pWall;
    // After the reset this pointer serves only as an address to compare; the layer behind it is no
    // longer the wall's and must not be read.
    CSketchArea* old = wall->m_sketch.get();
    AddBox(*old, 1, 1, 5, 5, 0xFF);
    doc.PushSketchListUndo(old);
    doc.PushSketchUndo(old);
    wall->Reset();
    EXPECT_FALSE(WallOwnsLayer(wall, old));
    doc.OnEditUndo();
    doc.OnEditUndo();
    // An undo that took the new layer for the old one would have put the recorded box here.
    EXPECT_EQ(wall->m_sketch->GetObjectCount(), 0);
}

TEST_F(Undo, AnObjectUndoWhoseLayerWasReplacedChangesNothing) {
    CZephkoraDoc doc(hosts);
    Page page(doc);
    CWall* wall = page.wall;
    CSketchObject* box = AddBox(*wall->m_sketch, 1, 1, 10, 10, 0xFF);
    CSketchArea* tileLayer = page.tiles[0]->GetFaceLayer();
    CSketchObject* onTile = AddBox(*tileLayer, 2, 2, 8, 8, 0xFF00);

    // The record knows the layers its objects live on.
    wall->m_selectedObjects = {box, onTile};
    doc.PushSketchObjectsUndo();
    ASSERT_EQ(doc.GetUndoCount(), 1);
    // The newest record is at the back of the stack. The cast confirms its kind before its list of
    // layers is read.
    const auto* record = dynamic_cast<const CSketchObjectsUndo*>(doc.m_undo.back().get());
    ASSERT_NE(record, nullptr);
    EXPECT_NE(std::find(record->m_layers.begin(), record->m_layers.end(), wall->m_sketch.get()),
              record->m_layers.end());
    EXPECT_NE(std::find(record->m_layers.begin(), record->m_layers.end(), tileLayer), record->m_layers.end());

    // The page is reset: its layer, with the box, is replaced by a new one.
    onTile->SetFillColour(0x123456);
    wall->Reset();
    ASSERT_NE(wall->m_sketch.get(), nullptr);
    // The new layer gets a box at index 0 as well, which a record working by position would
    // mistake for the old one.
    AddBox(*wall->m_sketch, 3, 3, 30, 30, 0xFF0000);
    doc.OnEditUndo();
    EXPECT_EQ(onTile->GetFillColour(), 0x123456)
        << "the record restores nothing, not even on the layers left";
    EXPECT_EQ(wall->m_sketch->GetObjectCount(), 1);
    EXPECT_EQ(wall->m_sketch->GetObjectAt(0)->GetFillColour(), 0xFF0000);
    EXPECT_EQ(doc.GetUndoCount(), 0);
    EXPECT_EQ(doc.GetRedoCount(), 1) << "the record is still consumed";
    // The opposite record met the same replaced layer, so the redo changes nothing either.
    doc.OnEditRedo();
    EXPECT_EQ(onTile->GetFillColour(), 0x123456);
    EXPECT_EQ(wall->m_sketch->GetObjectAt(0)->GetFillColour(), 0xFF0000);
}

TEST_F(Undo, SavingEmptiesBothStacks) {
    auto doc = std::make_unique<CZephkoraDoc>(hosts);
    ASSERT_TRUE(doc->OnNewDocument());
    doc->PushWallUndo();
    doc->PushWallUndo();
    // Two pushes and one undo leave one record on each stack, so the test can see both being
    // emptied.
    doc->OnEditUndo();
    chosenPath = Folder("u") + "/Saved.zkf";
    doc->OnFileSaveAs();
    EXPECT_EQ(doc->GetUndoCount(), 0);
    EXPECT_EQ(doc->GetRedoCount(), 0);
}

} // namespace
