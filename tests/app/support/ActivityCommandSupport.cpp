// The ribbon-command fixture the window tests share, compiled once for them all.

#include "app/ActivityCommandSupport.h"

// Sends synthetic input straight to widgets and gives each test a fresh sample activity. Setup
// fills a document, saves it into the sandbox through an answered file dialog, then opens that
// file through the application. Reopening saves first and takes the same opening path, so the
// document, view and wall are assigned anew. Labels and gallery items are looked up on the ribbon
// by command id.
void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void SendKey(QWidget* w, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

void ActivityCommands::SetUp() {
    path = f.sandbox.Path() + "/sample.zkf";
    {
        CZephkoraDoc made(f.Hosts());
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
void ActivityCommands::TearDown() {
    FlushDeletes();
}

void ActivityCommands::Open() {
    doc = dynamic_cast<CZephkoraDoc*>(f.app.OpenActivity(path));
    ASSERT_NE(doc, nullptr);
    view = f.ViewOf(doc);
    ASSERT_NE(view, nullptr);
    wall = doc->GetWall();
    ASSERT_EQ(wall->GetTileCount(), 3);
    ASSERT_TRUE(PumpUntil([&] { return view->m_bActive == 1 && doc->m_bRelaid == 0; }));
    clock.ticks += 2000; // past the input guard of an opened activity
}
void ActivityCommands::Reopen() {
    doc->OnFileSave();
    ASSERT_FALSE(doc->IsModified());
    // The old document and its view are gone before Open() assigns the new ones, so a test must
    // not use doc, view or wall pointers it copied before this call. The save above leaves no
    // changes that closing could lose.
    f.app.CloseAllDocuments(false);
    FlushDeletes();
    Open();
}

QString ActivityCommands::Label(UINT id) const {
    if (const QString text = Action(id)->text(); !text.isEmpty())
        return text;
    for (const QAbstractButton* b : Bar()->findChildren<QAbstractButton*>(QStringLiteral("cmd_%1").arg(id)))
        if (!b->text().isEmpty())
            return b->text().section(u'\n', 0, 0);
    return QString();
}

void ActivityCommands::ChooseGalleryItem(UINT id, int item) const {
    auto* gallery = Bar()->Find<CRibbonGallery>(id);
    ASSERT_NE(gallery, nullptr) << id;
    gallery->SelectItem(item);
}
