// The activity view driven with real Qt mouse, key and drop events on a real activity document:
// the document's modes decide what the events do.

#include "app/support/ActivityViewSupport.h"

#include "document/DocInputHost.h"
#include "platform/framework/CommandRouter.h"
#include "services/CommandIds.h"
#include "support/FakeClock.h"
#include "wall/SketchArea.h"
#include "wall/SketchImage.h"
#include "wall/WallDialogs.h"
#include "wall/WallDrawing.h"
#include "wall/WallSelection.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <QUrl>
#include <optional>

namespace {

// Unlike ModKey below, this sends no modifiers. The text is passed separately because the view
// handles key codes and characters apart: Return carries "\r", and an arrow key carries none.
void Key(QWidget* w, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// Sounds and the Shift key without the desktop.
class QuietInputHost : public CDocInputHost {
public:
    QList<int> sounds;
    // Only the sound number is kept, in playing order, so a test can compare the whole list.
    void PlaySound(int number, int, int, int) override { sounds.append(number); }
    // A fixed answer keeps a Shift key held on the real keyboard from changing the results.
    bool IsShiftDown() const override { return false; }
};

// The order in SetUp and TearDown matters. The host is installed before the activity is opened, so
// the document has it from the start. The documents are closed in TearDown because C++ destroys
// this struct's own input before the inherited f, and a document still open then would outlive its
// host.
struct ViewInput : ActivityInView {
    QuietInputHost input;

    void SetUp() override {
        f.inputHost = &input;
        OpenNewActivity();
    }
    void TearDown() override { f.CloseDocuments(); }

    // The shared tile, with a marked face of another colour.
    tile* Tile(int column, int row, int columnSpan = 1, int rowSpan = 1) {
        // This hides the inherited Tile, so the call has to be qualified; without that it would
        // call itself.
        tile* t = ActivityInView::Tile(column, row, columnSpan, rowSpan);
        t->m_markedFill.SetRGB(30, 30, 200);
        // The shades are worked out from the fill colours and must be refreshed after a colour is
        // changed directly.
        t->UpdateShades();
        return t;
    }
};

TEST_F(ViewInput, AMarkClickMarksTheTileAndItsAnimationEndsOnTheMarkedFace) {
    tile* t = Tile(3, 2, 2, 2);
    Show();
    doc->ExecuteCommand(ID_MODE_MARK);
    EXPECT_EQ(doc->m_mode, DrawMode::Mark);
    Click(Centre(t));
    EXPECT_EQ(t->m_marked, 1);
    EXPECT_EQ(doc->GetUndoCount(), 1);
    // Exactly one sound is expected, so a second one from the same click would fail here too.
    EXPECT_EQ(input.sounds, QList<int>{3});
    ASSERT_TRUE(PumpUntil([&] { return doc->m_anims.empty(); }));
    const QPoint probe(Centre(t).x(), t->m_rect.bottom - 8);
    // The marked face (blue) shows once the animation has ended.
    EXPECT_TRUE(PumpUntil([&] {
        // Limits are used instead of an exact colour because the face is shaded around its base of
        // 30,30,200. The check is pumped, as the repaint may come after the animation has left the
        // list.
        const QColor c = view->Surface().pixelColor(probe);
        return c.blue() > 180 && c.red() < 60;
    }));
    doc->OnEditUndo();
    EXPECT_EQ(t->m_marked, 0);
}

TEST_F(ViewInput, SelectModeDragsMoveTilesByRoundedCells) {
    tile* t = Tile(2, 2);
    Show();
    doc->ExecuteCommand(ID_MODE_SELECT);
    const QPoint from = Centre(t);
    const int width = doc->m_rcWall.Width();
    // A cell is a tenth of the wall's width, so 1.5 cells are 15 * width / 100, and adding 99
    // rounds the division up. With a width of 1005 the drag is 151 pixels; plain division would
    // give 150, just under 1.5 cells of 100.5, and the tile would move one cell instead of two.
    DragTo(from, from + QPoint((15 * width + 99) / 100, 0)); // 1.5 cells, rounded up
    EXPECT_EQ(t->m_column, 4) << "1.5 cells move two";
    // The tile has moved, so the page is shown again before its new centre is used as the start of
    // the next drag.
    Show();
    const QPoint again = Centre(t);
    // Rounding down is right here, as the distance has to stay below one and a half cells: with a
    // width of 1005 it is 140 pixels, about 1.39 cells, and column 4 becomes 3.
    DragTo(again, again - QPoint(14 * width / 100, 0)); // 1.4 cells
    EXPECT_EQ(t->m_column, 3) << "1.4 cells move one";
}

TEST_F(ViewInput, APenStrokeLandsOnThePageAndShowsInTheView) {
    Show();
    doc->ExecuteCommand(ID_MODE_PEN);
    ASSERT_EQ(doc->m_mode, DrawMode::Pen);
    const QPoint a(doc->m_rcWall.left + 100, doc->m_rcWall.top + 100);
    DragTo(a, a + QPoint(200, 60));
    ASSERT_EQ(wall->m_sketch->GetObjectCount(), 1);
    EXPECT_EQ(doc->GetUndoCount(), 1);
    view->RedrawNow();
    QCoreApplication::processEvents();
    // Some ink on the line between the two points.
    bool inked = false;
    // The reference colour is taken at the stroke's middle column but 70 pixels above the line,
    // where there is no ink.
    const QColor page = view->Surface().pixelColor(a + QPoint(100, -40));
    // The stroke runs 200 across and 60 down, so halfway it is at 100,30. Looking 4 pixels up and
    // down allows for small shifts of the drawn line.
    for (int dy = -4; dy <= 4 && !inked; ++dy)
        inked = view->Surface().pixelColor(a + QPoint(100, 30 + dy)) != page;
    EXPECT_TRUE(inked);
}

TEST_F(ViewInput, TypingIntoTheSelectedTileTakesKeyDownsAndCharactersApart) {
    tile* t = Tile(1, 1, 2, 1);
    Show();
    doc->ExecuteCommand(ID_MODE_SELECT);
    Click(Centre(t));
    ASSERT_EQ(wall->GetSingleSelectedTile(), t);
    Key(view, Qt::Key_H, QStringLiteral("h"));
    Key(view, Qt::Key_I, QStringLiteral("i"));
    Key(view, Qt::Key_Return, QStringLiteral("\r"));
    Key(view, Qt::Key_Return, QStringLiteral("\r"));
    Key(view, Qt::Key_A, QStringLiteral("a"));
    Key(view, Qt::Key_Backspace, QStringLiteral("\b"));
    Key(view, Qt::Key_O, QStringLiteral("o"));
    // The two Returns leave a single line break and Backspace takes back the "a", so seven keys
    // end as "hi", a break and "o".
    EXPECT_EQ(t->m_faceText, QStringLiteral("hi\no"));
    EXPECT_TRUE(doc->IsModified());
    // The arrow keys move the selection.
    tile* next = Tile(5, 1);
    // The right-hand neighbour is created only now, and the arrow key arrives without text, so it
    // moves the selection and types nothing.
    Key(view, Qt::Key_Right, QString());
    EXPECT_EQ(wall->GetSingleSelectedTile(), next);
}

TEST_F(ViewInput, ADroppedPictureFileBecomesAFloatingPictureAtTheDropPoint) {
    Show();
    const QString file = f.sandbox.Path() + QStringLiteral("/photo.png");
    QImage picture(1280, 960, QImage::Format_RGB32);
    picture.fill(QColor(20, 120, 220));
    ASSERT_TRUE(picture.save(file, "PNG"));
    QMimeData data;
    // The file is offered as text holding its URL, not as a URL list, because the view takes drops
    // that carry text.
    data.setText(QUrl::fromLocalFile(file).toString());
    const QPoint at(doc->m_rcWall.left + 400, doc->m_rcWall.top + 300);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &drop);
    ASSERT_EQ(wall->m_sketch->GetObjectCount(), 1);
    auto* image = dynamic_cast<CSketchImage*>(wall->m_sketch->GetObjectAt(0));
    ASSERT_NE(image, nullptr);
    // The 1280 by 960 picture is placed at half size and centred on the drop point. Bounds count
    // from the wall's corner, where the drop is at 400,300, so the left edge is 400 - 320 = 80 and
    // the top 300 - 240 = 60.
    EXPECT_FLOAT_EQ(image->m_bounds.Width, 640.0f);
    EXPECT_FLOAT_EQ(image->m_bounds.Height, 480.0f);
    EXPECT_FLOAT_EQ(image->m_bounds.X, 400.0f - 320.0f);
    EXPECT_FLOAT_EQ(image->m_bounds.Y, 300.0f - 240.0f);
    // The drop itself switches the mode; no command was sent for it.
    EXPECT_EQ(doc->m_mode, DrawMode::ObjectSelect);
    // It shows in the view.
    view->RedrawNow();
    QCoreApplication::processEvents();
    // The drop point is the picture's centre. PNG is lossless and the fill is uniform, so scaling
    // leaves the colour exact.
    EXPECT_EQ(view->Surface().pixelColor(at), QColor(20, 120, 220));
}

// A key with modifiers as the window system delivers it to the focused view: the main window's
// accelerator table is asked first.
void ModKey(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

TEST_F(ViewInput, KeysThatChangeNoTextLeaveTheActivityAsItWas) {
    // Paste below finds nothing: no text or picture that an earlier step left on the clipboard.
    QGuiApplication::clipboard()->clear();
    tile* t = Tile(2, 2);
    Show();
    doc->ExecuteCommand(ID_MODE_SELECT);
    CWallSelectionOps(*wall).SelectTile(t, false);
    view->setFocus();
    // One step to undo and one to redo: an arrow key's selection step, then typing taken back.
    ModKey(view, Qt::Key_Right, Qt::NoModifier);
    Key(view, Qt::Key_Q, QStringLiteral("q"));
    ASSERT_EQ(t->m_faceText, QStringLiteral("q"));
    // Ctrl with a letter arrives with a control character as its text: Z is the 26th letter, hence
    // 0x1a. If the shortcut were not taken first, that character could end up in the tile.
    ModKey(view, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
    ASSERT_EQ(t->m_faceText, QString());
    ASSERT_EQ(doc->GetUndoCount(), 1);
    ASSERT_EQ(doc->GetRedoCount(), 1);
    // The steps above changed the activity, so the flag is cleared by hand; from here on any key
    // that sets it is caught.
    doc->SetModifiedFlag(false);

    const struct {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* text;
    } cases[] = {
        {"Ctrl alone", Qt::Key_Control, Qt::ControlModifier, ""},
        {"Shift alone", Qt::Key_Shift, Qt::ShiftModifier, ""},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, "\x1b"},
        {"F9", Qt::Key_F9, Qt::NoModifier, ""},
        {"F12", Qt::Key_F12, Qt::NoModifier, ""},
        {"Insert without its window", Qt::Key_Insert, Qt::NoModifier, ""},
        {"Backspace on an empty text", Qt::Key_Backspace, Qt::NoModifier, "\b"},
        {"Ctrl+Backspace on an empty text", Qt::Key_Backspace, Qt::ControlModifier, "\x7f"},
        {"an unbound Ctrl letter", Qt::Key_B, Qt::ControlModifier, "\x02"},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, "\t"},
        {"Paste with nothing to paste", Qt::Key_V, Qt::ControlModifier, "\x16"},
        {"a page sequence key that cannot run on one tile", Qt::Key_F8, Qt::NoModifier, ""},
    };
    // All cases share one state. A new edit record would raise the undo count to 2 and drop the
    // redo step, so the two counts reveal even a record that leaves the text the same.
    for (const auto& c : cases) {
        ModKey(view, c.key, c.mods, QString::fromLatin1(c.text));
        EXPECT_EQ(doc->GetUndoCount(), 1) << c.what;
        EXPECT_EQ(doc->GetRedoCount(), 1) << c.what << ": the redo step is kept";
        EXPECT_FALSE(doc->IsModified()) << c.what;
        EXPECT_EQ(t->m_faceText, QString()) << c.what;
    }
    // Redo then brings the typing back.
    ModKey(view, Qt::Key_Y, Qt::ControlModifier, QStringLiteral("\x19"));
    // The redo step that survived all the keys above still holds the typed letter, and using it
    // empties the redo list.
    EXPECT_EQ(t->m_faceText, QStringLiteral("q"));
    EXPECT_EQ(doc->GetRedoCount(), 0);
}

TEST_F(ViewInput, CtrlZUndoesCtrlYRedoesAndCtrlSSavesThroughTheirCommands) {
    tile* t = Tile(1, 1);
    Show();
    doc->ExecuteCommand(ID_MODE_SELECT);
    CWallSelectionOps(*wall).SelectTile(t, false);
    view->setFocus();
    Key(view, Qt::Key_A, QStringLiteral("a"));
    Key(view, Qt::Key_B, QStringLiteral("b"));
    ModKey(view, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
    // One undo removes both letters, because a run of typing is a single record.
    EXPECT_EQ(t->m_faceText, QString());
    ModKey(view, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
    EXPECT_EQ(t->m_faceText, QString()) << "nothing left to undo: the key does nothing";
    // The second Ctrl+Z found nothing to undo and must not disturb the redo step either.
    EXPECT_EQ(doc->GetRedoCount(), 1);
    ModKey(view, Qt::Key_Y, Qt::ControlModifier, QStringLiteral("\x19"));
    EXPECT_EQ(t->m_faceText, QStringLiteral("ab"));
    // If Shift were ignored here, the key would count as a plain undo and empty the text again.
    ModKey(view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("\x1a"));
    EXPECT_EQ(t->m_faceText, QStringLiteral("ab")) << "nothing left to redo";

    const QString path = f.sandbox.Path() + QStringLiteral("/typed.zkf");
    // With a path already set, Save can write without asking for a file name.
    doc->SetPathName(path, false);
    ASSERT_TRUE(doc->IsModified());
    ModKey(view, Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(t->m_faceText, QStringLiteral("ab")) << "Ctrl+S types nothing";
    // Unchanged since: Save is disabled and the key writes nothing.
    ASSERT_TRUE(QFile::remove(path));
    ModKey(view, Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(ViewInput, DeleteRemovesTheSelectedDrawingObjectsEvenWithTheFocusOnTheRibbon) {
    Show();
    doc->ExecuteCommand(ID_MODE_PEN);
    const QPoint a(doc->m_rcWall.left + 100, doc->m_rcWall.top + 100);
    DragTo(a, a + QPoint(200, 60));
    ASSERT_EQ(wall->m_sketch->GetObjectCount(), 1);
    doc->ExecuteCommand(ID_MODE_OBJECT_SELECT);
    // The selection is set directly on the wall, so the test does not depend on hitting the thin
    // stroke with a click.
    wall->m_selectedObjects = {wall->m_sketch->GetObjectAt(0)};
    // The stroke's mini toolbar goes, as a click elsewhere takes it away.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    QWidget* ribbon = f.frame->GetRibbonBar();
    ribbon->setFocusPolicy(Qt::StrongFocus);
    ribbon->setFocus();
    // The key goes to the ribbon and not to the view, so the deletion can only come about through
    // the main window's handling of the key.
    ModKey(ribbon, Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(wall->m_sketch->GetObjectCount(), 0);
    EXPECT_TRUE(doc->IsModified());
    // No text is passed this time: the shortcut is recognised by key and modifier alone.
    ModKey(ribbon, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(wall->m_sketch->GetObjectCount(), 1);
}

TEST_F(ViewInput, TypedTextKeepsWholeCharactersFromKeysAndInputMethods) {
    tile* t = Tile(4, 3);
    Show();
    doc->ExecuteCommand(ID_MODE_SELECT);
    CWallSelectionOps(*wall).SelectTile(t, false);
    view->setFocus();
    // Both emoji lie beyond U+FFFF and take two UTF-16 units in a QString; this one is D83D DC4D.
    // Code that works on single units would split them.
    const QString thumbs = QString::fromUtf8("\xF0\x9F\x91\x8D"); // U+1F44D
    const QString grin = QString::fromUtf8("\xF0\x9F\x98\x80");   // U+1F600
    // Qt delivers input method events only to widgets that have this attribute.
    ASSERT_TRUE(view->testAttribute(Qt::WA_InputMethodEnabled));

    QInputMethodEvent compose(QStringLiteral("ka"), {});
    QApplication::sendEvent(view, &compose);
    EXPECT_EQ(t->m_faceText, QString()) << "text still being composed is not typed";
    // The event has an empty composition and a commit string, which is how an input method ends
    // composing and hands over the final text.
    QInputMethodEvent commit(QString(), {});
    commit.setCommitString(QStringLiteral("\u304b") + thumbs);
    QApplication::sendEvent(view, &commit);
    EXPECT_EQ(t->m_faceText, QStringLiteral("\u304b") + thumbs);

    // Key_unknown means there is no usable key code, so the text of the event alone has to carry
    // the character.
    Key(view, Qt::Key_unknown, grin);
    EXPECT_EQ(t->m_faceText, QStringLiteral("\u304b") + thumbs + grin);
    // The committed text and the key's text join the same run, although they arrive by different
    // event types.
    EXPECT_EQ(doc->GetUndoCount(), 1) << "one record for the run";
    EXPECT_TRUE(doc->IsModified());

    // Backspace takes a whole character away.
    ModKey(view, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    // The text shrinks from five units to three and then to one. Removing a single unit would
    // leave half of a surrogate pair behind.
    EXPECT_EQ(t->m_faceText, QStringLiteral("\u304b") + thumbs);
    ModKey(view, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    EXPECT_EQ(t->m_faceText, QStringLiteral("\u304b"));

    // The input method's window opens at the tile.
    const QRect caret = view->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_EQ(caret.left(), t->m_rect.left);
    EXPECT_EQ(caret.top(), t->m_rect.top);
}

TEST_F(ViewInput, TheTypedEntryCommandOpensTheEntryWindowForTheSelectedTile) {
    tile* t = Tile(2, 2);
    t->m_faceText = QStringLiteral("cat");
    Show();
    QAction* entry = CCommandRouter::Instance().Action(ID_TILE_HANDWRITING);

    // With no tile selected (and none just drawn out) nothing opens.
    bool opened = false;
    // The timer is queued before the trigger because a modal dialog runs its own event loop and
    // would block the test. If one opens, the callback runs inside that loop and rejects it;
    // otherwise it runs in processEvents below and finds none.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<CHWRecogDlg*>(QApplication::activeModalWidget())) {
            opened = true;
            dialog->reject();
        }
    });
    entry->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);

    CWallSelectionOps(*wall).SelectTile(t, false);
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CHWRecogDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* edit = dialog->GetDlgItem<QPlainTextEdit>(CHWRecogDlg::IDC_INK);
        ASSERT_NE(edit, nullptr);
        shown = edit->toPlainText();
        // The letter goes in at the edit's cursor, so the result "cats" also shows that the cursor
        // starts behind the existing text.
        edit->insertPlainText(QStringLiteral("s"));
        dialog->accept();
    });
    // The selection changed without a command, so the enabled states are refreshed first;
    // triggering a disabled QAction does nothing.
    CCommandRouter::Instance().UpdateAll();
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    // trigger returns only after the dialog has been accepted, so the value read inside the
    // callback is already there.
    EXPECT_EQ(shown, QStringLiteral("cat"));
    EXPECT_EQ(t->m_faceText, QStringLiteral("cats"));
    EXPECT_TRUE(doc->IsModified());
    // The whole visit to the window is one undo record, and undoing it restores the text from
    // before.
    ASSERT_EQ(doc->GetUndoCount(), 1);
    doc->OnEditUndo();
    EXPECT_EQ(t->m_faceText, QStringLiteral("cat"));
}

// A session that keeps the screen to itself (as a Wayland desktop does): the screen copy comes
// back empty, or black. The camera then takes the program's own window, and says so in the log once.
TEST_F(ViewInput, WhereTheScreenCannotBeCopiedTheCameraTakesTheProgramsOwnWindow) {
    tile* t = Tile(2, 1, 5, 3);
    Show();
    int grabs = 0;
    CWallDrawingOps::SetScreenGrabber([&grabs](const CRect& r) {
        // The first capture gets an empty image and the second a black one of the requested size,
        // so both kinds of failure are covered in one test.
        if (++grabs == 1)
            return QImage();
        QImage black(r.Width(), r.Height(), QImage::Format_RGB32);
        black.fill(Qt::black);
        return black;
    });
    const QString notice = QStringLiteral("Camera: the screen cannot be copied");
    // The log file is read again on every call, so each count includes what the latest capture
    // wrote.
    const auto log = [&] { return QString::fromUtf8(ReadFileBytes(f.app.LogFilePath())); };

    for (int capture = 0; capture < 2; ++capture) {
        doc->ExecuteCommand(ID_MODE_CAMERA);
        // The second capture starts 150 pixels further right. With captures 120 wide, that leaves
        // a gap of 30, so it shows the tile and not the picture made by the first.
        const QPoint from(t->m_rect.left + 20 + 150 * capture, t->m_rect.top + 60);
        const QPoint to = from + QPoint(120, 80);
        // The colour is read before the drag, at the middle of the 120 by 80 rectangle, while the
        // new picture does not yet cover it.
        const QColor shown = view->Surface().pixelColor(from + QPoint(60, 40));
        // The tile's orange face, shaded lighter towards its top.
        ASSERT_TRUE(shown.red() > 180 && shown.green() < 150 && shown.blue() < 110)
            << shown.name().toStdString();
        DragTo(from, to);
        ASSERT_EQ(wall->m_selectedObjects.size(), 1) << capture;
        auto* picture = dynamic_cast<CSketchImage*>(wall->m_selectedObjects.first());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(wall->m_sketch->GetObjectCount(), capture + 1);
        const QImage* bitmap = picture->GetImage()->GetBitmap();
        ASSERT_NE(bitmap, nullptr);
        // The rectangle shrunk by 2 pixels on every side, with what the window showed there.
        EXPECT_EQ(bitmap->size(), QSize(116, 76));
        // The bitmap starts 2 pixels inside the dragged rectangle, so the point 60,40 read above
        // is 58,38 here. In the same way, 120 by 80 becomes 116 by 76.
        EXPECT_EQ(bitmap->pixelColor(58, 38), shown) << capture;
        EXPECT_EQ(log().count(notice), 1) << capture;
    }
    // The screen is tried again for the second capture, although the first had already failed;
    // only the log entry is not repeated.
    EXPECT_EQ(grabs, 2);
    // The grabber is set through a static function and refers to the local counter, so it is taken
    // out before that counter goes out of scope.
    CWallDrawingOps::SetScreenGrabber({});
}

} // namespace
