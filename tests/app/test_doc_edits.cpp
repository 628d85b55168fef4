// Editing an activity through the main window as start-up builds it: the tile and drawing-object
// menu commands, pictures from a file or the clipboard with their aspect question, the notes
// dialog, generated titles, duplicated activities, and an attached MP3 kept through a save.

#include "ViewTestSupport.h"

#include "document/DocHost.h"
#include "platform/audio/AudioOutput.h"
#include "platform/framework/CommandRouter.h"
#include "platform/framework/FileDialog.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "support/FakeClock.h"
#include "ui/NotesDlg.h"
#include "wall/Image.h"
#include "wall/SketchArea.h"
#include "wall/SketchObject.h"
#include "wall/WallDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTimer>
#include <QUrl>
#include <functional>

namespace {

// The shared action of a command (made by its first control), brought up to date.
QAction* Act(UINT id) {
    // The enabled and checked state read from the returned action is only as fresh as this call.
    // After any change to the selection or to a tile, the tests call Act() again instead of
    // keeping the pointer for its state.
    QAction* action = CCommandRouter::Instance().Action(id);
    CCommandRouter::Instance().UpdateAction(id);
    return action;
}

// Runs answer on the first modal dialog of type D that opens while the caller's step runs.
template <class D> void Answer(std::function<void(D&)> answer, int* asked = nullptr) {
    // The timer is queued before the step that opens the dialog, and it fires inside the nested
    // event loop which that modal dialog runs. So Answer() must come first, and each call serves
    // one dialog only. If no dialog opens, the timer stays pending until events are next
    // processed; tests that expect no question therefore call processEvents() before they compare
    // the counter. Whatever the callback captured by reference must live that long.
    QTimer::singleShot(0, [answer, asked] {
        if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) {
            if (asked)
                ++*asked;
            answer(*dialog);
        }
    });
}

// Every test starts with an active document whose first page holds the sample tiles and has been
// laid out. Members are built in the order declared and destroyed in reverse, so the program
// inside f lives wholly within the life of the fake clock.
struct DocEdits : ::testing::Test {
    FakeClock clock;
    ViewFixture f{true};
    // doc and wall only point at objects the program owns. Once a test closes this document,
    // neither they nor tiles taken from the wall may be used again.
    CZephkoraDoc* doc = nullptr;
    CWall* wall = nullptr;

    // The page is filled before it is shown, so the first redraw already lays out the tiles. A
    // failed ASSERT here makes GoogleTest skip the test body, so the tests can use doc and wall
    // without checking them.
    void SetUp() override {
        doc = NewDocument();
        ASSERT_NE(doc, nullptr);
        wall = doc->m_pWall;
        FillSamplePage(*wall);
        Show(doc);
    }
    // The file dialog handler is static and outlives the fixture. Left in place, it would go on
    // answering dialogs in the next test with a path from this test's sandbox.
    void TearDown() override {
        CFileDialog::SetHandler({});
        FlushDeletes();
    }
    // The new document becomes the active one, which is how it is found again. The cast gives null
    // when there is no active document or it is of another type, so a caller that cannot go on
    // without it has to check.
    CZephkoraDoc* NewDocument() {
        f.app.OnFileNew();
        clock.ticks += 2000; // past the input guard of a new document
        return dynamic_cast<CZephkoraDoc*>(f.frame->GetActiveDocument());
    }
    void Show(CZephkoraDoc* d) {
        d->UpdateStatus();
        if (CZephkoraView* view = f.ViewOf(d))
            view->RedrawNow();
        // The wall rectangle is the sign that a layout has taken place. The drop test depends on
        // it, since it aims at the middle of a tile's m_rect.
        PumpUntil([&] { return !d->m_rcWall.IsRectEmpty(); });
    }
    // Writes the selection list directly, with no mouse input. The order given is kept and
    // matters: commands that make several tiles uniform take the first entry as their guide.
    void Select(std::initializer_list<tile*> tiles) {
        wall->m_selectedTiles.clear();
        for (tile* t : tiles)
            wall->m_selectedTiles.append(t);
    }
    // PNG keeps colours exactly, so a test can compare a single pixel after a save and reopen. The
    // check is an EXPECT because ASSERT returns without a value and cannot be used in a function
    // that returns a string.
    QString WritePicture(const QString& name, QColor colour, int w = 200, int h = 100) {
        const QString file = f.sandbox.Path() + u'/' + name;
        QImage picture(w, h, QImage::Format_RGB32);
        picture.fill(colour);
        EXPECT_TRUE(picture.save(file, "PNG"));
        return file;
    }
    // The handler remains set for every later file dialog until it is replaced, so one call serves
    // several pictures in a row. The path is captured by value because the caller's string may be
    // gone by then; returning true stands for OK.
    void ChooseFile(const QString& path) {
        CFileDialog::SetHandler([path](CFileDialog& dialog) {
            dialog.SetChosenPath(path);
            return true;
        });
    }
    // Makes an ellipse 40 wide and 30 high and hands its ownership over to the layer. The pointer
    // returned is for looking only; the object menu test also uses it to see that Undo brings back
    // the same object and not a copy.
    CSketchObject* AddEllipse(CSketchArea* layer, float x, float y) {
        auto ellipse = std::make_unique<CSketchEllipse>(layer, x, y);
        ellipse->Resize(x + 40, y + 30);
        ellipse->RecalcBounds();
        return layer->AddObject(std::move(ellipse));
    }
};

// --- the tile menu ---

TEST_F(DocEdits, TileMenuCommandsFollowTheSelectionAndDoWhatTheirLabelsSay) {
    // The sample page holds exactly three tiles. Their pointers are kept through removal and Undo,
    // so the later list comparisons check identity as well as order.
    tile* a = wall->Tiles()[0];
    tile* b = wall->Tiles()[1];
    tile* c = wall->Tiles()[2];

    // Nothing selected: every tile command is off; the two commands without a control differ.
    Select({});
    for (UINT id : {40176u, 40177u, 40236u, 40247u, 8320u, 8321u, 8322u, 40171u, 40151u, 40216u, 40264u})
        EXPECT_FALSE(Act(id)->isEnabled()) << id;
    EXPECT_TRUE(Act(ID_DOC_NOTHING)->isEnabled());
    EXPECT_FALSE(Act(ID_CLEAR_ANNOTATIONS)->isEnabled()) << "the page holds no drawing";

    // One tile: Shown and Marked act on it, ticked by its state, without an undo record.
    Select({a});
    EXPECT_TRUE(Act(ID_TILE_SHOWN)->isEnabled());
    EXPECT_TRUE(Act(ID_TILE_SHOWN)->isChecked());
    EXPECT_FALSE(Act(ID_TILE_MARKED)->isChecked());
    // Baseline for all the toggles that follow: the count is compared again after Shown and
    // Marked, and once more after the locked and same-as-face flags. Only Remove may raise it, by
    // one.
    const int undo = doc->GetUndoCount();
    doc->SetModifiedFlag(false);
    // A checkable action flips its own tick when triggered, whatever the command does. Reading it
    // through Act() afterwards sets it from the tile again, so the check below speaks for m_shown
    // and not for the action.
    Act(ID_TILE_SHOWN)->trigger();
    EXPECT_EQ(a->m_shown, 0);
    EXPECT_FALSE(doc->m_anims.empty()) << "the hide animation runs";
    EXPECT_FALSE(Act(ID_TILE_SHOWN)->isChecked());
    EXPECT_TRUE(doc->IsModified());
    // A hidden tile is marked all the same, and stays covered.
    Act(ID_TILE_MARKED)->trigger();
    EXPECT_EQ(a->m_marked, 1);
    EXPECT_EQ(a->m_shown, 0);
    EXPECT_TRUE(Act(ID_TILE_MARKED)->isChecked());
    Act(ID_TILE_SHOWN)->trigger();
    EXPECT_EQ(a->m_shown, 1);
    // A shown tile is unmarked with its animation.
    EXPECT_TRUE(PumpUntil([&] { return doc->m_anims.empty(); }));
    // The wait above has emptied the animation list, so the single entry counted below can only
    // come from this unmarking and not from the tile being shown again.
    Act(ID_TILE_MARKED)->trigger();
    EXPECT_EQ(a->m_marked, 0);
    EXPECT_EQ(a->m_shown, 1);
    EXPECT_EQ(doc->m_anims.size(), 1u);
    EXPECT_EQ(doc->GetUndoCount(), undo);
    EXPECT_TRUE(PumpUntil([&] { return doc->m_anims.empty(); })) << "the view's timer ends them";

    // Two tiles: Shown and Marked are off; Locked makes a mixed selection uniform from the first.
    b->m_locked = 1;
    Select({a, b, c});
    EXPECT_FALSE(Act(ID_TILE_SHOWN)->isEnabled());
    EXPECT_FALSE(Act(ID_TILE_MARKED)->isEnabled());
    EXPECT_TRUE(Act(ID_TILE_LOCKED)->isEnabled());
    EXPECT_FALSE(Act(ID_TILE_LOCKED)->isChecked());
    doc->SetModifiedFlag(false);
    // The flags before are a 0, b 1, c 0. The new value is the opposite of the first tile's, so
    // all three become 1; flipping each tile for itself would have left b at 0. The second trigger
    // starts from a at 1 and sets all to 0.
    Act(ID_TILE_LOCKED)->trigger();
    EXPECT_EQ(a->m_locked, 1);
    EXPECT_EQ(b->m_locked, 1);
    EXPECT_EQ(c->m_locked, 1);
    EXPECT_TRUE(Act(ID_TILE_LOCKED)->isChecked());
    EXPECT_TRUE(doc->IsModified());
    Act(ID_TILE_LOCKED)->trigger();
    EXPECT_EQ(b->m_locked, 0);

    // Same as Face: layout, picture, drawing, each from the first tile's flag.
    EXPECT_TRUE(Act(ID_TILE_SAME_AS_FACE)->isEnabled());
    struct Case {
        UINT id;
        // A pointer to member lets one loop run the same steps over three different flags of a
        // tile. In each round only b is set beforehand, so the command starts unticked from a, and
        // b must keep its 1 while a and c gain theirs.
        int32_t tile::*flag;
    };
    for (Case k :
         {Case{ID_TILE_SAME_LAYOUT, &tile::m_sharedStyle}, Case{ID_TILE_SAME_PICTURE, &tile::m_sharedPicture},
          Case{ID_TILE_SAME_DRAWING, &tile::m_sharedDrawing}}) {
        b->*k.flag = 1;
        EXPECT_FALSE(Act(k.id)->isChecked()) << k.id;
        Act(k.id)->trigger();
        for (tile* t : {a, b, c})
            EXPECT_EQ(t->*k.flag, 1) << k.id;
        EXPECT_TRUE(Act(k.id)->isChecked()) << k.id;
    }
    EXPECT_EQ(doc->GetUndoCount(), undo) << "state toggles record nothing";

    // Remove: the tiles leave the wall; one Undo brings them back in their order.
    Select({a, c});
    doc->SetModifiedFlag(false);
    Act(ID_TILE_REMOVE)->trigger();
    EXPECT_EQ(wall->Tiles(), QList<tile*>({b}));
    EXPECT_TRUE(wall->m_selectedTiles.isEmpty());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(Act(ID_TILE_REMOVE)->isEnabled());
    ASSERT_EQ(doc->GetUndoCount(), undo + 1);
    Act(ID_EDIT_UNDO)->trigger();
    EXPECT_EQ(wall->Tiles(), QList<tile*>({a, b, c}));

    // The command without a control does nothing while a tile is selected.
    Select({b});
    EXPECT_TRUE(Act(ID_TILE_NOTHING)->isEnabled());
    Act(ID_TILE_NOTHING)->trigger();
    Act(ID_DOC_NOTHING)->trigger();
    EXPECT_EQ(wall->Tiles().size(), 3);
}

TEST_F(DocEdits, ClearDrawingEmptiesTheShownLayerOnlyAndCannotBeUndone) {
    tile* a = wall->Tiles()[0];
    // One drawing goes on each of three layers, so each clearing below shows both what it emptied
    // and what it left alone.
    AddEllipse(wall->m_sketch.get(), 500, 400);
    AddEllipse(a->GetFaceLayer(), 5, 5);
    AddEllipse(a->GetMarkedLayer(), 5, 5);

    // No tile selected: the page's own drawing goes, the tiles' stays.
    Select({});
    ASSERT_TRUE(Act(ID_CLEAR_ANNOTATIONS)->isEnabled());
    const int undo = doc->GetUndoCount();
    doc->SetModifiedFlag(false);
    Act(ID_CLEAR_ANNOTATIONS)->trigger();
    EXPECT_FALSE(wall->m_sketch->HasObjects());
    EXPECT_TRUE(a->GetFaceLayer()->HasObjects());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(Act(ID_CLEAR_ANNOTATIONS)->isEnabled());

    // One marked tile selected: its marked face's drawing, or the face's when it shares it.
    Select({a});
    // The flag is set directly, without the menu, because only the choice of layer is of interest.
    // With the tile shown and marked, the command works on the marked layer and the face layer
    // keeps its ellipse for the next step.
    a->m_marked = 1;
    EXPECT_TRUE(Act(ID_CLEAR_ANNOTATIONS)->isEnabled());
    Act(ID_CLEAR_ANNOTATIONS)->trigger();
    EXPECT_FALSE(a->GetMarkedLayer()->HasObjects());
    EXPECT_TRUE(a->GetFaceLayer()->HasObjects());
    // The marked layer is already empty here. With the drawing shared, the marked side shows the
    // face's layer, so the same command now empties that one.
    a->m_sharedDrawing = 1;
    Act(ID_CLEAR_ANNOTATIONS)->trigger();
    EXPECT_FALSE(a->GetFaceLayer()->HasObjects());
    EXPECT_EQ(doc->GetUndoCount(), undo);
}

TEST_F(DocEdits, ObjectMenuRemovesWithOneUndoAndTogglesTheEditHandles) {
    CSketchObject* first = AddEllipse(wall->m_sketch.get(), 400, 300);
    CSketchObject* second = AddEllipse(wall->m_sketch.get(), 600, 300);
    EXPECT_FALSE(Act(ID_OBJECT_REMOVE)->isEnabled());
    EXPECT_FALSE(Act(ID_OBJECT_EDIT)->isEnabled());

    // A new object starts with its edit handles on, so the command begins ticked. Two triggers
    // take m_handles from 1 to 0 and back to 1.
    wall->m_selectedObjects = {first};
    ASSERT_TRUE(Act(ID_OBJECT_EDIT)->isEnabled());
    EXPECT_TRUE(Act(ID_OBJECT_EDIT)->isChecked());
    doc->SetModifiedFlag(false);
    Act(ID_OBJECT_EDIT)->trigger();
    EXPECT_EQ(first->m_handles, 0);
    EXPECT_FALSE(Act(ID_OBJECT_EDIT)->isChecked());
    EXPECT_TRUE(doc->IsModified());
    Act(ID_OBJECT_EDIT)->trigger();
    EXPECT_EQ(first->m_handles, 1);

    // Both objects go in one command and must come back with one Undo, in their old order. The
    // last check compares the pointer, so the undo record has to keep the removed object itself.
    wall->m_selectedObjects = {first, second};
    EXPECT_FALSE(Act(ID_OBJECT_EDIT)->isEnabled()) << "only one object at a time";
    ASSERT_TRUE(Act(ID_OBJECT_REMOVE)->isEnabled());
    const int undo = doc->GetUndoCount();
    doc->SetModifiedFlag(false);
    Act(ID_OBJECT_REMOVE)->trigger();
    EXPECT_EQ(wall->m_sketch->GetObjectCount(), 0);
    EXPECT_TRUE(doc->IsModified());
    ASSERT_EQ(doc->GetUndoCount(), undo + 1);
    Act(ID_EDIT_UNDO)->trigger();
    ASSERT_EQ(wall->m_sketch->GetObjectCount(), 2);
    EXPECT_EQ(wall->m_sketch->GetObjectAt(0), first);
}

// --- pictures ---

namespace {

// A picture file dragged from a file manager and dropped on the view at a point.
void DropFileOnView(QWidget* view, const QString& file, const QPoint& at) {
    // The path travels as text holding a file URL, not as a URL list. The events are sent in the
    // order Qt delivers them, and sendEvent returns only when the view has handled each one. The
    // question therefore opens and closes inside the last call, and data outlives every event that
    // points to it.
    QMimeData data;
    data.setText(QUrl::fromLocalFile(file).toString());
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &drop);
}

} // namespace

TEST_F(DocEdits, APictureDroppedOnATileAndCancelledInTheQuestionLeavesTheFormerPictureWithItsFit) {
    tile* t = wall->Tiles()[0];
    // Picks the picture the tile displays at the moment: the cover when it is not shown, else the
    // marked or the face picture. It is the one a drop is expected to replace. Being a reference,
    // it shows the state after each drop without being fetched again.
    CwImage& shown = !t->m_shown ? t->m_coverPicture : t->m_marked ? t->m_markedPicture : t->m_facePicture;
    CZephkoraView* view = f.ViewOf(doc);
    ASSERT_NE(view, nullptr);
    const QPoint at((t->m_rect.left + t->m_rect.right) / 2, (t->m_rect.top + t->m_rect.bottom) / 2);
    int asked = 0;

    Answer<CImageAspectDlg>([](CImageAspectDlg& d) { d.ExecuteCommand(IDOK); }, &asked);
    DropFileOnView(view, WritePicture(QStringLiteral("red.png"), Qt::red), at);
    ASSERT_EQ(asked, 1);
    const QString former = shown.GetFileName();
    ASSERT_FALSE(former.isEmpty());
    // The former picture gets a fit that differs from the one tried below: Crop stands for
    // AspectFill, so a trial that leaked through Cancel would show up as a changed mode.
    shown.SetAspectMode(CwImage::AspectFit);
    doc->SetModifiedFlag(false);

    // Another fit tried in the question, then Cancel: the former picture keeps its own fit.
    Answer<CImageAspectDlg>(
        [](CImageAspectDlg& d) {
            d.ExecuteCommand(CImageAspectDlg::IDC_CROP);
            d.reject();
        },
        &asked);
    DropFileOnView(view, WritePicture(QStringLiteral("blue.png"), Qt::blue), at);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(shown.GetFileName(), former);
    EXPECT_EQ(shown.GetAspectMode(), int(CwImage::AspectFit));
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(DocEdits, APictureFileIsCopiedUnderANewNumberAndTheAspectQuestionDecides) {
    tile* t = wall->Tiles()[0];
    const QString red = WritePicture(QStringLiteral("red.png"), Qt::red);
    int asked = 0;

    // The file dialog cancelled: nothing.
    CFileDialog::SetHandler([](CFileDialog&) { return false; });
    EXPECT_FALSE(doc->OpenPictureFile(&t->m_facePicture));
    EXPECT_FALSE(t->m_facePicture.HasImage());

    // Cancel on the question: the tile keeps no picture.
    ChooseFile(red);
    Answer<CImageAspectDlg>([](CImageAspectDlg& d) { d.reject(); }, &asked);
    // True means that a file was chosen and could be loaded, not that the tile kept it. Cancelling
    // the question still gives true, while a cancelled file dialog or an unreadable file gives
    // false; callers have to look at the picture itself.
    EXPECT_TRUE(doc->OpenPictureFile(&t->m_facePicture));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(t->m_facePicture.HasImage());

    // The same file twice: two copies with consecutive numbers, each loaded.
    doc->SetModifiedFlag(false);
    Answer<CImageAspectDlg>([](CImageAspectDlg& d) { d.ExecuteCommand(IDOK); }, &asked);
    ASSERT_TRUE(doc->OpenPictureFile(&t->m_facePicture));
    const QString firstCopy = t->m_facePicture.GetFileName();
    EXPECT_TRUE(doc->IsModified());
    Answer<CImageAspectDlg>([](CImageAspectDlg& d) { d.ExecuteCommand(IDOK); }, &asked);
    ASSERT_TRUE(doc->OpenPictureFile(&t->m_markedPicture));
    const QString secondCopy = t->m_markedPicture.GetFileName();
    // The counter is read after both copies, so nothing is assumed about how many numbers earlier
    // steps used up. If it stands at 3 now, the two files must end in 2 and 3.
    const int n = doc->Hosts().numbering.lastPictureCopy;
    EXPECT_EQ(firstCopy, doc->m_strTempFolder + QStringLiteral("~zkbackimage%1.dat").arg(n - 1));
    EXPECT_EQ(secondCopy, doc->m_strTempFolder + QStringLiteral("~zkbackimage%1.dat").arg(n));
    EXPECT_EQ(ReadFileBytes(firstCopy), ReadFileBytes(red));
    EXPECT_TRUE(t->m_markedPicture.IsLoaded());

    // Cancelled after trying another fit: the former picture keeps its own fit.
    t->m_facePicture.SetAspectMode(CwImage::AspectFit);
    doc->SetModifiedFlag(false);
    Answer<CImageAspectDlg>(
        [](CImageAspectDlg& d) {
            d.ExecuteCommand(CImageAspectDlg::IDC_CROP);
            d.reject();
        },
        &asked);
    ASSERT_TRUE(doc->OpenPictureFile(&t->m_facePicture));
    EXPECT_EQ(t->m_facePicture.GetFileName(), firstCopy);
    EXPECT_EQ(t->m_facePicture.GetAspectMode(), int(CwImage::AspectFit));
    EXPECT_TRUE(t->m_facePicture.IsLoaded());
    EXPECT_FALSE(doc->IsModified());

    // A name already taken is passed over, never overwritten.
    const int m = doc->Hosts().numbering.lastPictureCopy;
    const QString taken = doc->m_strTempFolder + QStringLiteral("~zkbackimage%1.dat").arg(m + 1);
    WriteFileBytes(taken, "someone's file");
    Answer<CImageAspectDlg>([](CImageAspectDlg& d) { d.ExecuteCommand(IDOK); }, &asked);
    ASSERT_TRUE(doc->OpenPictureFile(&t->m_coverPicture));
    EXPECT_EQ(ReadFileBytes(taken), QByteArray("someone's file"));
    EXPECT_EQ(t->m_coverPicture.GetFileName(),
              doc->m_strTempFolder + QStringLiteral("~zkbackimage%1.dat").arg(m + 2));

    // A damaged file: no question, the picture before stays.
    const QString damaged = f.sandbox.Path() + QStringLiteral("/damaged.png");
    // The eight bytes of the PNG signature, seven of " broken" and the closing zero of the literal
    // make 16. The file looks like a PNG from its start but holds no image that could be decoded.
    WriteFileBytes(damaged, QByteArray("\x89PNG\r\n\x1a\n broken", 16));
    ChooseFile(damaged);
    const int before = asked;
    doc->SetModifiedFlag(false);
    Answer<CImageAspectDlg>([](CImageAspectDlg& d) { d.reject(); }, &asked);
    EXPECT_FALSE(doc->OpenPictureFile(&t->m_facePicture));
    // Since no dialog opened, the prepared answer is still queued. Running it here, while no modal
    // dialog is up, uses it up; only then does an unchanged counter prove that nothing was asked.
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, before);
    EXPECT_EQ(t->m_facePicture.GetFileName(), firstCopy);
    EXPECT_TRUE(t->m_facePicture.HasImage());
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(DocEdits, DontAskAgainHoldsInThatDocumentOnly) {
    tile* t = wall->Tiles()[0];
    ChooseFile(WritePicture(QStringLiteral("blue.png"), Qt::blue));
    int asked = 0;
    Answer<CImageAspectDlg>(
        [](CImageAspectDlg& d) {
            // The fit is chosen before the box is ticked and OK pressed, and this choice is what
            // later pictures in the document receive without a question. The second tile below
            // must come out with AspectFit.
            d.ExecuteCommand(CImageAspectDlg::IDC_FIT);
            d.ExecuteCommand(CImageAspectDlg::IDC_DONT_ASK);
            d.ExecuteCommand(IDOK);
        },
        &asked);
    ASSERT_TRUE(doc->OpenPictureFile(&t->m_facePicture));
    EXPECT_EQ(asked, 1);
    // This answer would cancel, so a question that did appear would show in the counter and also
    // cost the tile its picture. It is used up by processEvents() below; otherwise it could answer
    // the other document's question in place of the one meant for it.
    Answer<CImageAspectDlg>([](CImageAspectDlg& d) { d.reject(); }, &asked);
    ASSERT_TRUE(doc->OpenPictureFile(&wall->Tiles()[1]->m_facePicture));
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, 1) << "not asked again in this activity";
    EXPECT_EQ(wall->Tiles()[1]->m_facePicture.GetAspectMode(), int(CwImage::AspectFit));

    CZephkoraDoc* other = NewDocument();
    ASSERT_NE(other, doc);
    FillSamplePage(*other->m_pWall);
    Answer<CImageAspectDlg>([](CImageAspectDlg& d) { d.ExecuteCommand(IDOK); }, &asked);
    ASSERT_TRUE(other->OpenPictureFile(&other->m_pWall->Tiles()[0]->m_facePicture));
    EXPECT_EQ(asked, 2) << "another activity still asks";
}

TEST_F(DocEdits, ChangingTheFitOfAPictureInPlaceCanBeCancelled) {
    tile* t = wall->Tiles()[0];
    // Loaded straight into the picture, past the document, so no question is asked and the
    // document is not involved before the modified flag is cleared.
    ASSERT_TRUE(
        t->m_facePicture.Load(WritePicture(QStringLiteral("g.png"), Qt::green), CwImage::AspectStretch));
    bool boxLocked = false;
    doc->SetModifiedFlag(false);
    Answer<CImageAspectDlg>([&](CImageAspectDlg& d) {
        // The box is read inside the callback because the dialog exists only while the call below
        // runs. The result goes into a local variable, which makes a callback that never ran fail
        // as well.
        boxLocked = !d.GetDlgItem(CImageAspectDlg::IDC_DONT_ASK)->isEnabled();
        d.ExecuteCommand(CImageAspectDlg::IDC_CROP);
        d.reject();
    });
    doc->ChangePictureAspect(&t->m_facePicture);
    EXPECT_TRUE(boxLocked);
    EXPECT_EQ(t->m_facePicture.GetAspectMode(), int(CwImage::AspectStretch));
    EXPECT_FALSE(doc->IsModified());
    Answer<CImageAspectDlg>([&](CImageAspectDlg& d) {
        d.ExecuteCommand(CImageAspectDlg::IDC_CROP);
        d.ExecuteCommand(IDOK);
    });
    doc->ChangePictureAspect(&t->m_facePicture);
    EXPECT_EQ(t->m_facePicture.GetAspectMode(), int(CwImage::AspectFill));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->IsInputSuspended());
}

TEST_F(DocEdits, PastingAPictureNeedsOneOnTheClipboard) {
    tile* t = wall->Tiles()[0];
    // The clipboard is shared by the whole process, so the test puts its own content there before
    // each attempt and relies on nothing left by others.
    QGuiApplication::clipboard()->setText(QStringLiteral("only words"));
    int asked = 0;
    Answer<CImageAspectDlg>([](CImageAspectDlg& d) { d.reject(); }, &asked);
    EXPECT_FALSE(doc->PastePictureInto(&t->m_facePicture));
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(t->m_facePicture.HasImage());

    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    QGuiApplication::clipboard()->setImage(picture);
    Answer<CImageAspectDlg>([](CImageAspectDlg& d) { d.ExecuteCommand(IDOK); }, &asked);
    EXPECT_TRUE(doc->PastePictureInto(&t->m_facePicture));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(t->m_facePicture.HasImage());
    EXPECT_EQ(t->m_facePicture.GetWidth(), 64);
    EXPECT_TRUE(doc->IsModified());
}

// --- notes ---

TEST_F(DocEdits, TheNotesDialogWritesOnlyOnOkAndPreselectsIgnoringCase) {
    QAction* notes = Act(ID_ACTIVITY_NOTES);
    EXPECT_TRUE(notes->isEnabled());
    EXPECT_FALSE(notes->isChecked());

    // Cancel after typing: nothing changes, the activity stays unmodified.
    doc->m_wizard.notes = QStringLiteral("before");
    doc->SetModifiedFlag(false);
    Answer<CNotesDlg>([](CNotesDlg& d) {
        d.GetDlgItem<QPlainTextEdit>(CNotesDlg::IDC_NOTES)->setPlainText(QStringLiteral("typed"));
        // Both a typed text and a changed list entry are left behind by Cancel, so the checks
        // cover the two kinds of control separately.
        d.GetDlgItem<QComboBox>(CNotesDlg::IDC_SUBJECT)->setCurrentIndex(2);
        d.reject();
    });
    notes->trigger();
    EXPECT_EQ(doc->m_wizard.notes, QStringLiteral("before"));
    EXPECT_TRUE(doc->m_wizard.subject.isEmpty());
    EXPECT_FALSE(doc->IsModified());

    // OK with Enter: the chosen entries in lower case, the notes as typed.
    QStringList subjects, ages;
    Answer<CNotesDlg>([&](CNotesDlg& d) {
        subjects = d.Subjects();
        ages = d.AgeRanges();
        auto* subject = d.GetDlgItem<QComboBox>(CNotesDlg::IDC_SUBJECT);
        // Item 0 displays a text of its own, while entry 0 of Subjects() is empty. That is why
        // choosing it later stores an empty subject and not the displayed words.
        EXPECT_EQ(subject->itemText(0), GetText(350));
        EXPECT_EQ(subject->currentIndex(), 0);
        subject->setCurrentIndex(5);
        d.GetDlgItem<QComboBox>(CNotesDlg::IDC_AGE)->setCurrentIndex(3);
        auto* edit = d.GetDlgItem<QPlainTextEdit>(CNotesDlg::IDC_NOTES);
        edit->setPlainText(QStringLiteral("Revise the words"));
        // Return sent to the notes field must close the dialog as OK and not start a new line; the
        // stored notes are compared below without any line break.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
    });
    notes->trigger();
    ASSERT_GE(subjects.size(), 6);
    EXPECT_TRUE(subjects[0].isEmpty());
    EXPECT_EQ(doc->m_wizard.subject, subjects[5].toLower());
    // Guards the check before it: if the language's list were in lower case already, comparing
    // with toLower() would pass even when nothing was converted.
    EXPECT_NE(doc->m_wizard.subject, subjects[5]) << "the language's entries carry capitals";
    EXPECT_EQ(doc->m_wizard.target, ages[3].toLower());
    EXPECT_EQ(doc->m_wizard.notes, QStringLiteral("Revise the words"));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(Act(ID_ACTIVITY_NOTES)->isChecked());

    // Reopened: the stored lower-case entries are preselected; item 0 clears the subject.
    int subjectShown = -1, ageShown = -1;
    Answer<CNotesDlg>([&](CNotesDlg& d) {
        // The stored entries are in lower case and the list has capitals, so finding items 5 and 3
        // again needs a comparison that ignores case. Only the subject is then set to item 0, so
        // the age range must survive this OK unchanged.
        subjectShown = d.GetDlgItem<QComboBox>(CNotesDlg::IDC_SUBJECT)->currentIndex();
        ageShown = d.GetDlgItem<QComboBox>(CNotesDlg::IDC_AGE)->currentIndex();
        d.GetDlgItem<QComboBox>(CNotesDlg::IDC_SUBJECT)->setCurrentIndex(0);
        d.ExecuteCommand(IDOK);
        d.accept();
    });
    notes->trigger();
    EXPECT_EQ(subjectShown, 5);
    EXPECT_EQ(ageShown, 3);
    EXPECT_TRUE(doc->m_wizard.subject.isEmpty());
    EXPECT_EQ(doc->m_wizard.target, ages[3].toLower());
}

TEST_F(DocEdits, ScreenshotOfTheNotesDialog) {
    doc->m_wizard.subject = QStringLiteral("science");
    doc->m_wizard.target = QStringLiteral("ages 9-11");
    doc->m_wizard.notes = QStringLiteral("Words of the rain-forest topic.\nShow the pictures first.");
    QImage shot;
    Answer<CNotesDlg>([&](CNotesDlg& d) {
        // The dialog is drawn into an image while it is open, then cancelled so that the document
        // is left alone. The test checks that a picture was made and stored under test-output in
        // the working directory; it does not judge how it looks.
        shot = d.grab().toImage();
        d.reject();
    });
    Act(ID_ACTIVITY_NOTES)->trigger();
    ASSERT_FALSE(shot.isNull());
    const QString outDir = QDir::current().filePath("test-output");
    QDir().mkpath(outDir);
    EXPECT_TRUE(shot.save(outDir + QStringLiteral("/notes_dialog.png")));
}

// --- titles and copies ---

TEST_F(DocEdits, GeneratedTitlesCountOnAndSkipOpenOnes) {
    // The kind has to be set before the naming, because the title is built from it. Each call
    // leaves its document open and active, so its title stays in use for the calls that follow.
    auto named = [&] {
        CZephkoraDoc* d = NewDocument();
        d->m_pWall->m_type = WizardKind::WordGrid;
        d->NameNewActivity();
        return d;
    };
    // Each main window counts from the start.
    CZephkoraDoc* first = named();
    ASSERT_TRUE(first->GetTitle().startsWith(QStringLiteral("WordGrid"))) << first->GetTitle().toStdString();
    bool numbered = false;
    // "WordGrid" has eight letters, so the rest from position 8 must be the number alone:
    // "WordGrid1" gives 1. Any other character after the word makes the conversion fail.
    const int n = first->GetTitle().mid(8).toInt(&numbered);
    ASSERT_TRUE(numbered && n >= 1) << first->GetTitle().toStdString();
    EXPECT_EQ(n, 1);
    CZephkoraDoc* second = named();
    EXPECT_EQ(second->GetTitle(), QStringLiteral("WordGrid%1").arg(n + 1));
    // Closing the first document frees the title with number 1, yet the next one must be number 3:
    // the count goes on and does not fill gaps.
    first->OnCloseDocument();
    FlushDeletes();
    EXPECT_EQ(named()->GetTitle(), QStringLiteral("WordGrid%1").arg(n + 2));
    // A free page counts with kind 0, whose text loses its space too.
    CZephkoraDoc* free = NewDocument();
    free->m_pWall->m_type = WizardKind::None;
    free->NameNewActivity();
    EXPECT_TRUE(free->GetTitle().startsWith(GetText(201).remove(u' '))) << free->GetTitle().toStdString();
}

TEST_F(DocEdits, ADuplicateKeepsItsPicturesAndSoundsAfterItsSourceClosed) {
    // The source: a tile picture from a file, an MP3 attached to a tile, notes.
    ASSERT_TRUE(f.app.m_soundEngine.Init(std::make_unique<COfflineAudioOutput>()));
    f.app.m_soundOn = true;
    tile* t = wall->Tiles()[0];
    ChooseFile(WritePicture(QStringLiteral("cyan.png"), Qt::cyan, 120, 90));
    Answer<CImageAspectDlg>([](CImageAspectDlg& d) { d.ExecuteCommand(IDOK); });
    ASSERT_TRUE(doc->OpenPictureFile(&t->m_facePicture));
    QByteArray mp3;
    // Builds 40 frames of 417 bytes, 16,680 bytes in all, each with four header bytes followed by
    // zeros. At 1152 samples a frame this gives the 46,080 expected at the end of the playback.
    for (int i = 0; i < 40; ++i) {
        QByteArray frame(417, '\0');
        frame[0] = char(0xFF);
        frame[1] = char(0xFB);
        frame[2] = char(0x90);
        frame[3] = char(0xC0);
        mp3 += frame;
    }
    WriteFileBytes(f.sandbox.Path() + "/Song.mp3", mp3);
    // The number of an imported sound is stored in the tile as a byte. The first import gets 100,
    // which belongs to entry 0 of m_soundFiles, and the number must stay the same through
    // duplicating, saving and reopening.
    t->m_markSound = BYTE(doc->ImportSoundFile(f.sandbox.Path() + "/Song.mp3"));
    ASSERT_EQ(t->m_markSound, 100);
    doc->m_wizard.notes = QStringLiteral("source notes");
    // The identity and the sharing value are set to what the copy must not take over: it has to
    // start without an id and with sharing denied, while the notes do come along.
    doc->m_strActivityId = QStringLiteral("source-id");
    doc->m_bShareDenied = 0;
    const int pages = doc->GetPageCount();

    // Command ID_DUPLICATE_ACTIVITY, which no control sends, copies the active activity.
    Act(ID_DUPLICATE_ACTIVITY)->trigger();
    auto* copy = dynamic_cast<CZephkoraDoc*>(f.frame->GetActiveDocument());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, doc);
    EXPECT_EQ(copy->GetPageCount(), pages);
    EXPECT_TRUE(copy->m_strActivityId.isEmpty());
    EXPECT_EQ(copy->m_bShareDenied, 1);
    EXPECT_NE(copy->GetTitle(), doc->GetTitle());
    EXPECT_TRUE(copy->GetTitle().startsWith(GetText(147)));
    EXPECT_EQ(copy->m_wizard.notes, QStringLiteral("source notes"));
    ASSERT_EQ(copy->m_pWall, copy->GetPage(0));
    ASSERT_EQ(copy->m_pWall->Tiles().size(), 3);
    EXPECT_NE(copy->m_pWall->Tiles()[0], t) << "its own tiles";
    // The copy needs picture and sound files in its own temporary folder. Names that still pointed
    // into the source's folder would be dead as soon as the source closes, and the save below
    // would lose them.
    EXPECT_TRUE(copy->m_pWall->Tiles()[0]->m_facePicture.GetFileName().startsWith(copy->m_strTempFolder));
    ASSERT_EQ(copy->GetSoundCount(), 1);
    EXPECT_TRUE(copy->m_soundFiles[0].startsWith(copy->m_strTempFolder));

    // The application makes copies the same way, each under a title of its own.
    CZephkoraDoc* second = f.app.DuplicateActivity(*doc);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->GetTitle(), copy->GetTitle());
    EXPECT_EQ(second->GetPageCount(), pages);
    second->OnCloseDocument();
    FlushDeletes();

    // The source closes (its folder goes); the copy is saved and opened again.
    doc->SetModifiedFlag(false);
    doc->OnCloseDocument();
    // The deferred deletion is carried out before the copy is saved, so the save really runs
    // without the source and its folder.
    FlushDeletes();
    const QString saved = f.sandbox.Path() + QStringLiteral("/copy.zkf");
    ASSERT_TRUE(copy->DoSave(saved));
    copy->OnCloseDocument();
    FlushDeletes();
    auto* reopened = dynamic_cast<CZephkoraDoc*>(f.app.OpenDocumentFile(saved));
    ASSERT_NE(reopened, nullptr);
    // value(0) yields null for an empty list where an index would be out of range, so a page that
    // lost its tiles fails the next check cleanly.
    tile* back = reopened->m_pWall->Tiles().value(0);
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->m_facePicture.CanDraw());
    EXPECT_EQ(back->m_facePicture.GetWidth(), 120);
    EXPECT_EQ(back->m_facePicture.GetBitmap()->pixelColor(10, 10), QColor(Qt::cyan));
    EXPECT_FALSE(reopened->m_strActivityId.isEmpty()) << "a new identity at its first save";

    // The attached MP3 is stored under a ".wav" name and still plays from its content.
    ASSERT_EQ(reopened->GetSoundCount(), 1);
    EXPECT_TRUE(reopened->m_soundFiles[0].endsWith(QStringLiteral(".wav")));
    EXPECT_EQ(ReadFileBytes(reopened->m_soundFiles[0]), mp3);
    EXPECT_EQ(back->m_markSound, 100);
    CSoundEngine& engine = f.app.m_soundEngine;
    f.app.PlaySound(back->m_markSound, 0, 0, 22050);
    EXPECT_TRUE(engine.IsFilePlaying());
    int frames = 0;
    // Room for 441 stereo frames, two samples each. The offline output plays nothing by itself, so
    // the loop has to pull the sound through the mixer. Reaching 46,080 frames takes at least 105
    // rounds, since 104 give only 45,864. The watch ends the loop if the file never finishes.
    std::vector<int16_t> out(2 * 441);
    const HangWatch hang(__FILE__, __LINE__);
    while (engine.IsFilePlaying()) {
        if (hang.Expired()) {
            hang.Report("the sound file's end");
            break;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        engine.Mixer().Render(out.data(), 441);
        frames += 441;
    }
    EXPECT_FALSE(engine.IsFilePlaying());
    EXPECT_GE(frames, 40 * 1152) << "every decoded frame was played";
    EXPECT_FALSE(ReadFileBytes(f.app.LogFilePath()).contains("Sound Play Error"));
}

} // namespace
