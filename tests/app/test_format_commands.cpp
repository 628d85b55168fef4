// The format tab's commands on a sample activity in the main window: each reached through its
// shared action, enabled only with what it needs, giving the selected tiles (or the wall) the value
// of its control, taken back by one Undo, and marking the activity modified. And the other way: the
// selection's formatting shown on the format tab's controls.

#include "ActivityCommandSupport.h"

#include "document/DocFormatHost.h"
#include "services/CommandIds.h"
#include "wall/Scheme.h"

#include <QLineEdit>
#include <functional>

namespace {

using FormatCommands = ActivityCommands;

COLORREF Ref(const CColour& c) {
    return c.GetColorRef();
}

TEST_F(FormatCommands, EachTileCommandGivesTheSelectedTilesItsControlsValueAndOneUndoTakesItBack) {
    CMainFrame& frame = *f.frame;
    const struct {
        UINT id;
        std::function<void()> choose;    // sets the control's value
        std::function<int(tile*)> value; // what the command changes, read back
        int expected;
    } cases[] = {
        {ID_FORMAT_SHAPE, [&] { ChooseGalleryItem(ID_FORMAT_SHAPE, 5); },
         [](tile* t) { return int(t->m_shape); }, 5},
        {ID_FORMAT_BORDER, [&] { ChooseGalleryItem(ID_FORMAT_BORDER, 2); },
         [](tile* t) { return int(t->m_border); }, 2},
        {ID_FORMAT_STYLE, [&] { ChooseGalleryItem(ID_FORMAT_STYLE, 2); },
         [](tile* t) { return int(t->m_faceEdge); }, 2},
        {ID_FORMAT_OTHER_STYLE, [&] { ChooseGalleryItem(ID_FORMAT_OTHER_STYLE, 2); },
         [](tile* t) { return int(t->m_markedEdge); }, 2},
        {ID_FORMAT_FILL, [&] { frame.SetColourButton8071(RGB(1, 2, 3)); },
         [](tile* t) { return int(Ref(t->m_faceFill)); }, int(RGB(1, 2, 3))},
        {ID_FORMAT_OTHER_FILL, [&] { frame.SetColourButton8070(RGB(4, 5, 6)); },
         [](tile* t) { return int(Ref(t->m_markedFill)); }, int(RGB(4, 5, 6))},
        {ID_FORMAT_OUTLINE, [&] { frame.SetColourButton8073(RGB(7, 8, 9)); },
         [](tile* t) { return int(Ref(t->m_faceOutline)); }, int(RGB(7, 8, 9))},
        {ID_FORMAT_OTHER_OUTLINE, [&] { frame.SetColourButton8072(RGB(10, 11, 12)); },
         [](tile* t) { return int(Ref(t->m_markedOutline)); }, int(RGB(10, 11, 12))},
        {ID_FORMAT_TEXT_COLOUR, [&] { frame.SetColourButton8075(RGB(13, 14, 15)); },
         [](tile* t) { return int(Ref(t->m_faceTextColour)); }, int(RGB(13, 14, 15))},
        {ID_FORMAT_OTHER_TEXT_COLOUR, [&] { frame.SetColourButton8074(RGB(16, 17, 18)); },
         [](tile* t) { return int(Ref(t->m_markedTextColour)); }, int(RGB(16, 17, 18))},
        {ID_FORMAT_BOLD, [] {}, [](tile* t) { return int(t->m_faceBold); }, 1},
        {ID_FORMAT_ITALIC, [] {}, [](tile* t) { return int(t->m_faceItalic); }, 1},
        {ID_FORMAT_ALIGN_1, [] {}, [](tile* t) { return int(t->m_faceAlign); }, 1},
        {ID_FORMAT_ALIGN_2, [] {}, [](tile* t) { return int(t->m_faceAlign); }, 2},
        {ID_FORMAT_ALIGN_3, [] {}, [](tile* t) { return int(t->m_faceAlign); }, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ChooseGalleryItem(ID_FORMAT_SHAPE, 4); // a shape above 2 is chosen
        Select({});
        EXPECT_FALSE(Enabled(c.id)) << "nothing selected";
        Select({0, 1});
        ASSERT_TRUE(Enabled(c.id));
        c.choose();
        // Start from something else, so that the change and its undo both show.
        for (int i = 0; i < 3; ++i)
            if (c.value(Tile(i)) == c.expected)
                Tile(i)->m_faceAlign = Tile(i)->m_faceAlign == 1 ? 3 : 1;
        const int before0 = c.value(Tile(0));
        const int before2 = c.value(Tile(2));
        doc->SetModifiedFlag(false);
        const int undo = doc->GetUndoCount();
        Trigger(c.id);
        EXPECT_EQ(c.value(Tile(0)), c.expected);
        EXPECT_EQ(c.value(Tile(1)), c.expected);
        EXPECT_EQ(c.value(Tile(2)), before2) << "an unselected tile keeps its formatting";
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(doc->GetUndoCount(), undo + 1);
        Trigger(ID_EDIT_UNDO);
        EXPECT_EQ(c.value(Tile(0)), before0);
    }
}

// What the format tab's controls read: the names of what each command changes.
TEST_F(FormatCommands, TheSharedActionsReadWhatTheirCommandsChange) {
    const struct {
        UINT id;
        const char* label;
    } labels[] = {
        {ID_FORMAT_SHAPE, "Tile Shape"},
        {ID_FORMAT_BORDER, "Border"},
        {ID_FORMAT_STYLE, "Tile Style"},
        {ID_FORMAT_OTHER_STYLE, "Other Side"},
        {ID_FORMAT_FILL, "Fill Colour"},
        {ID_FORMAT_OTHER_FILL, "Other Side"},
        {ID_FORMAT_OUTLINE, "Border Colour"},
        {ID_FORMAT_OTHER_OUTLINE, "Other Side"},
        {ID_FORMAT_TEXT_COLOUR, "Text Colour"},
        {ID_FORMAT_OTHER_TEXT_COLOUR, "Other Side"},
        {ID_FORMAT_PICTURE_PLACEMENT, "Picture Placement"},
        {ID_FORMAT_SCHEME, "Colour Scheme"},
        {ID_FORMAT_WALL_COLOUR, "Wall Colour"},
        {ID_FORMAT_SHADING, "Shading"},
    };
    for (const auto& l : labels)
        EXPECT_EQ(Label(l.id), l.label) << l.id;
}

TEST_F(FormatCommands, CommandsWaitForTheShapeTheyNeed) {
    Select({0});
    const struct {
        int shapeItem;
        bool fill, border, style, outline;
    } cases[] = {{0, false, false, false, false}, {2, true, true, true, false}, {3, true, true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shapeItem);
        ChooseGalleryItem(ID_FORMAT_SHAPE, c.shapeItem);
        EXPECT_EQ(Enabled(ID_FORMAT_FILL), c.fill);
        EXPECT_EQ(Enabled(ID_FORMAT_BORDER), c.border);
        EXPECT_EQ(Enabled(ID_FORMAT_STYLE), c.style);
        EXPECT_EQ(Enabled(ID_FORMAT_OUTLINE), c.outline);
        EXPECT_EQ(Enabled(ID_FORMAT_OTHER_OUTLINE), c.outline);
        // The other side's fill and style, the text colours and the shape need a selection only.
        for (UINT id : {8070u, 8076u, 8075u, 8074u, 8024u, 8323u, 8058u, 8059u, 8055u, 8056u, 8057u})
            EXPECT_TRUE(Enabled(id)) << id;
    }
    // Without a selection the wall's own commands and the font boxes stay.
    Select({});
    for (UINT id : {8053u, 8054u, 8358u, 8065u, 8061u})
        EXPECT_TRUE(Enabled(id)) << id;
}

TEST_F(FormatCommands, FillColoursFollowTheShownSide) {
    CMainFrame& frame = *f.frame;
    ChooseGalleryItem(ID_FORMAT_SHAPE, 3);
    Tile(1)->m_marked = 1;
    const COLORREF face0 = Ref(Tile(0)->m_faceFill), marked0 = Ref(Tile(0)->m_markedFill);
    const COLORREF face1 = Ref(Tile(1)->m_faceFill), marked1 = Ref(Tile(1)->m_markedFill);
    Select({0, 1});
    frame.SetColourButton8071(RGB(90, 0, 0));
    Trigger(ID_FORMAT_FILL);
    EXPECT_EQ(Ref(Tile(0)->m_faceFill), RGB(90, 0, 0)) << "unmarked: the face";
    EXPECT_EQ(Ref(Tile(0)->m_markedFill), marked0);
    EXPECT_EQ(Ref(Tile(1)->m_markedFill), RGB(90, 0, 0)) << "marked: the marked face";
    EXPECT_EQ(Ref(Tile(1)->m_faceFill), face1);
    frame.SetColourButton8070(RGB(0, 90, 0));
    Trigger(ID_FORMAT_OTHER_FILL);
    EXPECT_EQ(Ref(Tile(0)->m_markedFill), RGB(0, 90, 0));
    EXPECT_EQ(Ref(Tile(1)->m_faceFill), RGB(0, 90, 0));
    // Two Undos: the marked face and the face come back, opaque.
    Trigger(ID_EDIT_UNDO);
    Trigger(ID_EDIT_UNDO);
    EXPECT_EQ(Ref(Tile(0)->m_faceFill), face0);
    EXPECT_EQ(Ref(Tile(1)->m_markedFill), marked1);
    EXPECT_EQ(Tile(1)->m_markedFill.GetAlpha(), 255);
}

TEST_F(FormatCommands, BoldAndItalicTakeTheOppositeOfTheFirstSelectedTile) {
    Tile(0)->m_faceBold = 1;
    Tile(1)->m_faceBold = 0;
    Tile(2)->m_faceBold = 1;
    Select({0, 1, 2});
    Trigger(ID_FORMAT_BOLD);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Tile(i)->m_faceBold, 0) << i;
    EXPECT_FALSE(Checked(ID_FORMAT_BOLD));
    Select({1, 0});
    Tile(0)->m_faceItalic = 1;
    Trigger(ID_FORMAT_ITALIC);
    EXPECT_EQ(Tile(0)->m_faceItalic, 1);
    EXPECT_EQ(Tile(1)->m_faceItalic, 1);
    EXPECT_TRUE(Checked(ID_FORMAT_ITALIC));
    // The alignment buttons tick the selection's alignment.
    Trigger(ID_FORMAT_ALIGN_3);
    EXPECT_TRUE(Checked(ID_FORMAT_ALIGN_3));
    EXPECT_FALSE(Checked(ID_FORMAT_ALIGN_2));
}

TEST_F(FormatCommands, TheWallsColourShadingAndSchemeWithAndWithoutASelection) {
    CMainFrame& frame = *f.frame;
    const COLORREF wallBefore = Ref(wall->m_colour);
    Select({});
    frame.SetWallColourButton(RGB(20, 30, 40));
    Trigger(ID_FORMAT_WALL_COLOUR);
    EXPECT_EQ(Ref(wall->m_colour), RGB(20, 30, 40));
    ChooseGalleryItem(ID_FORMAT_SHADING, 7);
    Trigger(ID_FORMAT_SHADING);
    EXPECT_EQ(wall->m_gradient, 7);
    EXPECT_EQ(doc->GetUndoCount(), 2);
    Trigger(ID_EDIT_UNDO);
    Trigger(ID_EDIT_UNDO);
    EXPECT_EQ(Ref(wall->m_colour), wallBefore);

    // No scheme chosen: nothing happens, nothing is recorded.
    doc->SetModifiedFlag(false);
    const int undo = doc->GetUndoCount();
    Trigger(ID_FORMAT_SCHEME);
    EXPECT_EQ(doc->GetUndoCount(), undo);
    EXPECT_FALSE(doc->IsModified());

    // A scheme on a selection: only the selected tiles change; the wall keeps its colour.
    const CScheme* scheme = f.app.GetScheme(5);
    ASSERT_NE(scheme, nullptr);
    ChooseGalleryItem(ID_FORMAT_SCHEME, 5);
    const COLORREF fill2 = Ref(Tile(2)->m_faceFill);
    Select({0});
    Trigger(ID_FORMAT_SCHEME);
    EXPECT_EQ(Ref(Tile(0)->m_faceFill), scheme->m_faceFill);
    EXPECT_EQ(Tile(0)->m_shape, scheme->m_shape);
    EXPECT_EQ(Ref(Tile(2)->m_faceFill), fill2);
    EXPECT_EQ(Ref(wall->m_colour), wallBefore);
    EXPECT_EQ(f.frame->GetTextStyleSelection(), scheme->m_shape);
    EXPECT_TRUE(doc->IsModified());

    // Without a selection: the wall and every tile.
    Select({});
    ChooseGalleryItem(ID_FORMAT_SCHEME, 9);
    const CScheme* other = f.app.GetScheme(9);
    Trigger(ID_FORMAT_SCHEME);
    EXPECT_EQ(Ref(wall->m_colour), other->m_wallColour);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Ref(Tile(i)->m_faceFill), other->m_faceFill) << i;
    Trigger(ID_EDIT_UNDO);
    EXPECT_EQ(Ref(wall->m_colour), wallBefore);
    EXPECT_EQ(Ref(Tile(0)->m_faceFill), scheme->m_faceFill);
}

TEST_F(FormatCommands, FontsAreRecordedAndPicturePlacementIsNot) {
    CMainFrame& frame = *f.frame;
    Tile(0)->m_fontName = "Liberation Serif";
    Tile(0)->m_fontSize = 0;
    Select({0});
    frame.SetFontName("DejaVu Sans");
    Trigger(ID_FORMAT_FONT_NAME);
    EXPECT_EQ(Tile(0)->m_fontName, "DejaVu Sans");
    EXPECT_EQ(doc->GetUndoCount(), 1);
    // The size typed into the box and Enter pressed, as the teacher does.
    auto* sizeBox = Bar()->Find<CRibbonComboBox>(ID_FORMAT_FONT_SIZE);
    ASSERT_NE(sizeBox, nullptr);
    ASSERT_NE(sizeBox->lineEdit(), nullptr);
    sizeBox->lineEdit()->setText("36");
    SendKey(sizeBox, Qt::Key_Return); // the box has the focus and hands its keys to its edit field
    EXPECT_EQ(frame.GetFontSizeBox(), 36);
    EXPECT_EQ(Tile(0)->m_fontSize, 36);
    EXPECT_EQ(doc->GetUndoCount(), 2);
    Trigger(ID_EDIT_UNDO);
    EXPECT_EQ(Tile(0)->m_fontSize, 0);
    Trigger(ID_EDIT_UNDO);
    EXPECT_EQ(Tile(0)->m_fontName, "Liberation Serif");

    // Picture placement changes the tile at once and leaves nothing to undo.
    doc->SetModifiedFlag(false);
    const int undo = doc->GetUndoCount();
    ChooseGalleryItem(ID_FORMAT_PICTURE_PLACEMENT, 2);
    Trigger(ID_FORMAT_PICTURE_PLACEMENT);
    EXPECT_EQ(Tile(0)->m_faceTextBand, 2);
    EXPECT_EQ(doc->GetUndoCount(), undo);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(FormatCommands, TheFormatTabShowsTheSelectionsFormatting) {
    CMainFrame& frame = *f.frame;
    // Borders 1, 2, 2 and shapes 3, 4: majorities, ties to the lower value.
    const int borders[] = {1, 2, 2};
    const int shapes[] = {3, 4, 6};
    for (int i = 0; i < 3; ++i) {
        Tile(i)->m_border = BYTE(borders[i]);
        Tile(i)->m_shape = BYTE(shapes[i]);
        Tile(i)->m_faceEdge = 2;
        Tile(i)->m_faceTextColour.SetColorRef(RGB(1, 1, 1));
        Tile(i)->m_fontName = "DejaVu Sans";
        Tile(i)->m_fontSize = 20;
    }
    Tile(2)->m_faceFill = Tile(0)->m_faceFill;
    Tile(2)->m_fontName = "Liberation Sans";
    wall->m_gradient = 3;
    Select({0, 1, 2});
    doc->SyncRibbonToSelection();
    EXPECT_EQ(frame.GetGallerySelection8077(), 2);
    EXPECT_EQ(frame.GetTileStyleSelection(), 3) << "three shapes once each: the lowest";
    EXPECT_EQ(frame.GetGallerySelection8078(), 2);
    EXPECT_EQ(frame.GetColourButton8075(), RGB(1, 1, 1)) << "shared by all";
    // The fills differ: the document hands no colour, and the button highlights none.
    EXPECT_EQ(doc->SelectionFormat().fill, -1);
    EXPECT_EQ(Bar()->Find<CRibbonColourButton>(ID_FORMAT_FILL)->GetHighlightedItem(), -1);
    EXPECT_EQ(frame.GetShadingSelection(), 3);
    EXPECT_EQ(frame.GetWallColourButton(), Ref(wall->m_colour));
    QString font;
    frame.GetFontName(font);
    EXPECT_EQ(font, "") << "two fonts";
    EXPECT_EQ(frame.GetFontSizeBox(), 20);

    // Tiles 0 and 2: the fill they share; borders 1 and 2 once each, so the lower one.
    Select({0, 2});
    doc->SyncRibbonToSelection();
    EXPECT_EQ(frame.GetColourButton8071(), Ref(Tile(0)->m_faceFill));
    EXPECT_EQ(frame.GetTileStyleSelection(), 3);
    EXPECT_EQ(frame.GetGallerySelection8077(), 1);

    // Nothing selected: no colours, no font, no size; the wall's own values stay.
    Select({});
    doc->SyncRibbonToSelection();
    EXPECT_EQ(doc->SelectionFormat().text, -1);
    EXPECT_EQ(Bar()->Find<CRibbonColourButton>(ID_FORMAT_TEXT_COLOUR)->GetHighlightedItem(), -1);
    EXPECT_EQ(frame.GetFontSizeBox(), -1);
    EXPECT_EQ(frame.GetGallerySelection8077(), 0);
    frame.GetFontName(font);
    EXPECT_EQ(font, "");
    EXPECT_EQ(frame.GetShadingSelection(), 3);
}

// A click on a tile is a selection change: the format tab follows it without a command being sent.
TEST_F(FormatCommands, AClickOnATileShowsItsFormattingOnTheTab) {
    Tile(1)->m_border = 3;
    Tile(1)->m_faceFill.SetRGB(11, 22, 33);
    Tile(1)->m_fontName = "DejaVu Sans";
    Tile(1)->m_fontSize = 20;
    doc->m_mode = DrawMode::Select;
    const CRect r = Tile(1)->m_rect;
    const QPoint at(r.CenterPoint().x, r.CenterPoint().y);
    SendMouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    SendMouse(view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(wall->m_selectedTiles, QList<tile*>{Tile(1)});
    EXPECT_EQ(f.frame->GetGallerySelection8077(), 3);
    EXPECT_EQ(f.frame->GetColourButton8071(), RGB(11, 22, 33));
    QString font;
    f.frame->GetFontName(font);
    EXPECT_EQ(font, "DejaVu Sans");
    EXPECT_EQ(f.frame->GetFontSizeBox(), 20);
    QCoreApplication::processEvents();
    EXPECT_EQ(doc->GetUndoCount(), 1) << "the selection step only: showing sends no command";
    EXPECT_FALSE(doc->IsModified());
}

} // namespace
