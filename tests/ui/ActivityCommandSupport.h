#pragma once
// The main window as start-up builds it with the real activity template, and a sample activity
// saved to disk and opened through the application: the commands of the ribbon are reached
// through their shared actions, as the ribbon, the menus and the mini toolbars reach them.

#include "ViewTestSupport.h"

#include "platform/framework/CommandRouter.h"
#include "platform/framework/FileDialog.h"
#include "support/FakeClock.h"
#include "ui/framework/RibbonBar.h"
#include "ui/framework/RibbonControls.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

inline void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button,
                      Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

inline void SendKey(QWidget* w, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

struct ActivityCommands : ::testing::Test {
    FakeClock clock;
    ViewFixture f{true};
    QString path;
    CZephkoraDoc* doc = nullptr;
    CZephkoraView* view = nullptr;
    CWall* wall = nullptr;

    void SetUp() override {
        CRibbonGallery::ForgetLastSelectedItems();
        path = f.sandbox.Path() + "/sample.zkf";
        {
            CZephkoraDoc made;
            FillSamplePage(*made.m_pWall);
            CFileDialog::SetHandler([this](CFileDialog& dialog) {
                dialog.SetChosenPath(path);
                return true;
            });
            made.OnFileSaveAs();
            CFileDialog::SetHandler({});
            ASSERT_FALSE(made.IsModified());
        }
        Open();
    }
    void TearDown() override { FlushDeletes(); }

    // Opens the sample activity (again) through the application.
    void Open() {
        doc = dynamic_cast<CZephkoraDoc*>(f.app.OpenActivity(path));
        ASSERT_NE(doc, nullptr);
        view = f.ViewOf(doc);
        ASSERT_NE(view, nullptr);
        wall = doc->GetWall();
        ASSERT_EQ(wall->GetTileCount(), 3);
        ASSERT_TRUE(PumpUntil([&] { return view->m_bActive == 1 && doc->m_bRelaid == 0; }, 3000));
        clock.ticks += 2000; // past the input guard of an opened activity
    }
    void Reopen() {
        doc->OnFileSave();
        ASSERT_FALSE(doc->IsModified());
        f.app.CloseAllDocuments(false);
        FlushDeletes();
        Open();
    }

    tile* Tile(int i) const { return wall->GetTile(i); }
    void Select(const QList<int>& indexes) {
        wall->m_selectedTiles.clear();
        for (int i : indexes)
            wall->m_selectedTiles << wall->GetTile(i);
    }
    // Texts on tiles as the test sets them are no edit of the teacher's.
    void SetTexts(const QStringList& faces) {
        for (int i = 0; i < faces.size(); ++i)
            Tile(i)->m_faceText = faces[i];
        doc->SetModifiedFlag(false);
    }

    // The one action the ribbon, menus and mini toolbars share for a command.
    static QAction* Action(UINT id) { return CCommandRouter::Instance().Action(id); }
    // The actions' states as the idle time after the last change leaves them.
    static QAction* Updated(UINT id) {
        QAction* action = Action(id);
        CCommandRouter::Instance().UpdateAll();
        return action;
    }
    static bool Enabled(UINT id) { return Updated(id)->isEnabled(); }
    static bool Checked(UINT id) { return Updated(id)->isChecked(); }
    // A click on the command's control: a disabled action does nothing.
    static void Trigger(UINT id) { Updated(id)->trigger(); }
    // What the ribbon shows on the command's control: the shared action's text, or for galleries
    // and colour buttons, which name no action, the text on the control.
    QString Label(UINT id) const {
        if (const QString text = Action(id)->text(); !text.isEmpty())
            return text;
        for (const QAbstractButton* b :
             Bar()->findChildren<QAbstractButton*>(QStringLiteral("cmd_%1").arg(id)))
            if (!b->text().isEmpty())
                return b->text().section(u'\n', 0, 0);
        return QString();
    }

    CZephkoraRibbonBar* Bar() const { return f.frame->GetRibbonBar(); }
    void ChooseGalleryItem(UINT id, int item) const {
        auto* gallery = Bar()->Find<CRibbonGallery>(id);
        ASSERT_NE(gallery, nullptr) << id;
        gallery->SelectItem(item);
    }
};
