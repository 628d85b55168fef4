// The keyboard stays with the page while a mini toolbar is offered beside the teacher's work, on
// a teacher's desktop (the window manager and compositing manager of test_overlay.cpp): typing
// right after drawing out a tile with the text tool goes into the new tile, F1 and F2 change the
// mode and take the new tile's toolbar away, and after a context menu closed with Escape the keys
// reach the selected tile. Real drags, clicks and keys go through the X server. Skipped without a
// display (run under xvfb-run).

#include "DesktopActivityCommands.h"
#include "services/CommandIds.h"
#include "ui/MainFrameInput.h"

#include <QMenu>

namespace {

constexpr unsigned kMenuEscapeKeysym = 0xFF1B;
constexpr unsigned kModeF1Keysym = 0xFFBE;
constexpr unsigned kModeF2Keysym = 0xFFBF;

struct TypingBesideToolbars : DesktopActivityCommands {
    void SetUp() override {
        DesktopActivityCommands::SetUp();
        if (!IsSkipped() && !HasFatalFailure())
            ShowFrameMaximised();
    }
    void TearDown() override {
        if (CFrameDocInputHost* input = Input())
            input->ClosePopupMenu();
        DesktopActivityCommands::TearDown();
    }
    CFrameDocInputHost* Input() const { return f.frame ? &f.frame->GetInputHost() : nullptr; }
    // The screen point of a grid corner of the page, moved a few pixels inwards by (dx, dy).
    QPoint Corner(int column, int row, int dx, int dy) const {
        const int cw = doc->m_rcWall.Width() / wall->m_columns;
        const int ch = doc->m_rcWall.Height() / wall->m_rows;
        return view->mapToGlobal(
            QPoint(doc->m_rcWall.left + column * cw + dx, doc->m_rcWall.top + row * ch + dy));
    }
    // Tools > Text, then a real drag over the free cells from the corner (left, top) to
    // (right, bottom): the new tile with its mini toolbar on the screen.
    tile* DrawOutTile(int left, int top, int right, int bottom) {
        Trigger(ID_MODE_TEXT);
        EXPECT_EQ(doc->m_mode, DrawMode::Text);
        const int before = wall->GetTileCount();
        const QPoint from = Corner(left, top, 4, 4), to = Corner(right, bottom, -4, -4);
        QVector<QPoint> points;
        for (int i = 0; i <= 8; ++i)
            points << from + (to - from) * i / 8;
        EXPECT_TRUE(X11Overlay::DragAlong(points));
        if (!PumpUntil([&] { return wall->GetTileCount() == before + 1 && doc->m_pNewTile; })) {
            ADD_FAILURE() << "the drag drew out no tile";
            return nullptr;
        }
        tile* made = doc->m_pNewTile;
        EXPECT_TRUE(PumpUntil([&] {
            return Input()->OpenMiniToolBar() && Input()->OpenMiniToolBar()->isVisible();
        })) << "the new tile's toolbar was not shown";
        // The server has taken the toolbar's window (a round trip) before the keys come.
        X11Overlay::Sync();
        QCoreApplication::processEvents();
        return made;
    }
    bool Type(const QString& word) const {
        for (const QChar c : word)
            if (!X11Overlay::PressKey(c.unicode()))
                return false;
        return true;
    }
    std::string WhereKeysGo() const {
        QWidget* popup = QApplication::activePopupWidget();
        QWidget* focus = QApplication::focusWidget();
        QWidget* active = QApplication::activeWindow();
        return std::string("active window ") + (active ? active->metaObject()->className() : "none") +
               ", popup " + (popup ? popup->metaObject()->className() : "none") + ", focus " +
               (focus ? focus->metaObject()->className() : "none");
    }
    tile* TileWithText(const QString& text) const {
        for (int i = 0; i < wall->GetTileCount(); ++i)
            if (wall->GetTile(i)->m_faceText == text)
                return wall->GetTile(i);
        return nullptr;
    }
};

} // namespace

TEST_F(TypingBesideToolbars, TypingRightAfterDrawingOutATileTypesIntoItAndIsSaved) {
    tile* made = DrawOutTile(1, 4, 4, 6);
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(Type(QStringLiteral("pear")));
    EXPECT_TRUE(PumpUntil([&] { return made->m_faceText == QLatin1String("pear"); }))
        << "the tile holds \"" << made->m_faceText.toStdString() << "\"; " << WhereKeysGo();
    EXPECT_EQ(wall->GetSingleSelectedTile(), made);
    // A click elsewhere on the page takes the toolbar away, as a popup's would.
    ASSERT_TRUE(X11Overlay::ClickAt(Corner(7, 5, 10, 10)));
    EXPECT_TRUE(PumpUntil([&] { return !Input()->OpenMiniToolBar(); }))
        << "the new tile's toolbar stayed after a click on the page";

    // Saved and opened again: the tile keeps its text and its cells.
    const int column = made->m_column, row = made->m_row;
    const int columns = made->m_columnSpan, rows = made->m_rowSpan;
    doc->OnFileSave();
    ASSERT_FALSE(doc->IsModified());
    f.app.CloseAllDocuments(false);
    FlushDeletes();
    doc = dynamic_cast<CZephkoraDoc*>(f.app.OpenActivity(path));
    ASSERT_NE(doc, nullptr);
    wall = doc->GetWall();
    ASSERT_EQ(wall->GetTileCount(), 4);
    const tile* kept = TileWithText(QStringLiteral("pear"));
    ASSERT_NE(kept, nullptr) << "the typed text was not saved";
    EXPECT_EQ(kept->m_column, column);
    EXPECT_EQ(kept->m_row, row);
    EXPECT_EQ(kept->m_columnSpan, columns);
    EXPECT_EQ(kept->m_rowSpan, rows);
}

TEST_F(TypingBesideToolbars, TheModeKeysWorkRightAfterDrawingOutATile) {
    const struct {
        unsigned keysym;
        DrawMode mode;
    } cases[] = {{kModeF1Keysym, DrawMode::Select}, {kModeF2Keysym, DrawMode::Mark}};
    int left = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        ASSERT_NE(DrawOutTile(left, 4, left + 2, 6), nullptr);
        left += 3;
        ASSERT_TRUE(X11Overlay::PressKey(c.keysym));
        EXPECT_TRUE(PumpUntil([&] { return doc->m_mode == c.mode; }))
            << "the mode is " << int(doc->m_mode) << "; " << WhereKeysGo();
        // The text tool's offer for its new, still empty tile goes with the tool.
        EXPECT_TRUE(PumpUntil([&] { return !Input()->OpenMiniToolBar(); }))
            << "the new tile's toolbar stayed on the page";
    }
}

TEST_F(TypingBesideToolbars, AfterAContextMenuClosedWithEscapeTheKeysReachTheSelectedTile) {
    Trigger(ID_MODE_SELECT);
    tile* t = Tile(0);
    ASSERT_TRUE(X11Overlay::ClickAt(view->mapToGlobal(t->m_rect.ToQRect().center()), 3));
    ASSERT_TRUE(PumpUntil([&] { return Input()->OpenMenu() && Input()->OpenMenu()->isVisible(); }))
        << "no context menu";
    ASSERT_TRUE(Input()->OpenMiniToolBar() && Input()->OpenMiniToolBar()->isVisible()) << "no mini toolbar";
    ASSERT_EQ(wall->GetSingleSelectedTile(), t);
    X11Overlay::Sync();
    ASSERT_TRUE(X11Overlay::PressKey(kMenuEscapeKeysym));
    ASSERT_TRUE(PumpUntil([&] { return !Input()->OpenMenu(); })) << "Escape did not close the menu";
    EXPECT_TRUE(PumpUntil([&] { return !Input()->OpenMiniToolBar(); })) << "the menu's toolbar stayed";
    const QString before = t->m_faceText;
    ASSERT_TRUE(Type(QStringLiteral("kiwi")));
    EXPECT_TRUE(PumpUntil([&] { return t->m_faceText == before + QLatin1String("kiwi"); }))
        << "the tile holds \"" << t->m_faceText.toStdString() << "\"; " << WhereKeysGo();
}
