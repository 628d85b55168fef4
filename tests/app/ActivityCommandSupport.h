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

void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held);
void SendKey(QWidget* w, Qt::Key key);

struct ActivityCommands : ::testing::Test {
    FakeClock clock;
    ViewFixture f{true};
    QString path;
    CZephkoraDoc* doc = nullptr;
    CZephkoraView* view = nullptr;
    CWall* wall = nullptr;

    void SetUp() override;
    void TearDown() override;

    // Opens the sample activity (again) through the application.
    void Open();
    void Reopen();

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
    QString Label(UINT id) const;

    CZephkoraRibbonBar* Bar() const { return f.frame->GetRibbonBar(); }
    void ChooseGalleryItem(UINT id, int item) const;
};
