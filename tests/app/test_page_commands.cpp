// Add, Duplicate and Remove Page through their shared actions on the main window as start-up
// builds it, with the real activity template and a sample activity opened from disk.

#include "ActivityCommandSupport.h"

#include "handsets/ProgramSession.h"
#include "services/CommandIds.h"
#include "session/Interactive.h"
#include "ui/ZephkoraStatusBar.h"
#include "wall/SketchArea.h"
#include "wall/SketchObject.h"

#include <QDir>
#include <QFile>
#include <QLayout>
#include <QToolButton>

namespace {

// The helpers move through pages with the same commands that are under test, and they compare
// pages by address. A list from Pages() therefore shows order and identity, but after a Remove its
// old entries may only be compared, not dereferenced.
struct PageCommands : ActivityCommands {
    // Five pages: the sample page, then four empty ones; page 1 is shown.
    QList<CWall*> MakeFivePages() {
        // Add inserts after the shown page and then shows the new one, so four calls in a row
        // append in order and leave index 4 shown. That is why the helper ends by going back to
        // the first page.
        for (int i = 0; i < 4; ++i)
            Trigger(ID_PAGE_ADD);
        // This has to be an EXPECT: a fatal ASSERT returns without a value, which does not compile
        // in a function that returns a list.
        EXPECT_EQ(doc->GetPageCount(), 5);
        Trigger(ID_PAGE_FIRST);
        return Pages();
    }
    QList<CWall*> Pages() const {
        QList<CWall*> pages;
        for (int i = 0; i < doc->GetPageCount(); ++i)
            pages << doc->GetPage(i);
        return pages;
    }
    // The index counts from zero: ShowPage(2) goes to the first page and then steps forward twice.
    // A failed ASSERT here leaves only this helper, and the calling test runs on.
    void ShowPage(int index) {
        Trigger(ID_PAGE_FIRST);
        for (int i = 0; i < index; ++i)
            Trigger(ID_PAGE_NEXT);
        ASSERT_EQ(doc->m_nPage, index);
    }
    // A log that cannot be opened reads as empty. A check that some text is absent would then
    // pass, so it needs a check for present text beside it.
    QString Log() const {
        QFile file(f.app.LogFilePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

TEST_F(PageCommands, AddInsertsAnEmptyPageAfterTheCurrentOneAndShowsIt) {
    const QList<CWall*> before = MakeFivePages();
    ShowPage(2);
    // Building the five pages already marked the document as modified. Clearing the flag ties the
    // later check to this one Add.
    doc->SetModifiedFlag(false);
    ASSERT_TRUE(Enabled(ID_PAGE_ADD));
    Trigger(ID_PAGE_ADD);

    ASSERT_EQ(doc->GetPageCount(), 6);
    EXPECT_EQ(doc->m_nPage, 3);
    CWall* added = doc->GetPage(3);
    EXPECT_EQ(doc->GetWall(), added);
    EXPECT_FALSE(before.contains(added));
    // The new page takes index 3, and the old pages 3 and 4 move to 4 and 5. The extra parentheses
    // keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(Pages(), (QList<CWall*>{before[0], before[1], before[2], added, before[3], before[4]}));
    EXPECT_EQ(added->GetTileCount(), 0);
    EXPECT_EQ(added->m_columns, 24);
    EXPECT_EQ(added->m_rows, 18);
    EXPECT_EQ(added->m_type, WizardKind::None);
    EXPECT_EQ(added->m_colour.GetColorRef(), RGB(255, 255, 255));
    EXPECT_EQ(added->m_folder, doc->m_strTempFolder);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(Log().contains(QStringLiteral("Add Page 3"))) << Log().right(300).toStdString();
    EXPECT_FALSE(Log().contains(QStringLiteral("Set Page 4"))) << "no page change steps";
    EXPECT_EQ(doc->GetUndoCount(), 0) << "no undo record";
    // The page status follows.
    EXPECT_EQ(f.frame->GetActiveChildDocument(), doc);
}

TEST_F(PageCommands, DuplicateInsertsADeepCopyAfterTheCurrentPage) {
    CWall* original = doc->GetWall();
    // A second page is needed so that inserting after the current page differs from appending: the
    // copy must land at index 1 of 3, not at the end.
    Trigger(ID_PAGE_ADD);
    Trigger(ID_PAGE_FIRST);
    doc->SetModifiedFlag(false);
    ASSERT_TRUE(Enabled(ID_PAGE_DUPLICATE));
    Trigger(ID_PAGE_DUPLICATE);

    ASSERT_EQ(doc->GetPageCount(), 3);
    EXPECT_EQ(doc->m_nPage, 1);
    CWall* copy = doc->GetWall();
    ASSERT_NE(copy, original);
    EXPECT_EQ(doc->GetPage(0), original);
    ASSERT_EQ(copy->GetTileCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // Different tile addresses with equal texts show that the tiles themselves were copied,
        // not just the list that holds them.
        EXPECT_NE(copy->GetTile(i), original->GetTile(i));
        EXPECT_EQ(copy->GetTile(i)->m_faceText, original->GetTile(i)->m_faceText);
    }
    EXPECT_EQ(copy->m_columns, original->m_columns);
    EXPECT_EQ(copy->m_colour.GetColorRef(), original->m_colour.GetColorRef());
    // Writing to the copy is the second half of the proof: the original must still read T0.
    copy->GetTile(0)->m_faceText = QStringLiteral("changed");
    EXPECT_EQ(original->GetTile(0)->m_faceText, QStringLiteral("T0"));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(Log().contains(QStringLiteral("Duplicate Page 1")));
}

TEST_F(PageCommands, RemoveShowsTheFollowerOrForTheLastPageTheOneBefore) {
    const QList<CWall*> pages = MakeFivePages();

    ShowPage(1);
    doc->SetModifiedFlag(false);
    Trigger(ID_PAGE_REMOVE);
    // Index 1 was removed, so its follower pages[2] slides into that place and the shown index
    // stays 1.
    EXPECT_EQ(Pages(), (QList<CWall*>{pages[0], pages[2], pages[3], pages[4]}));
    EXPECT_EQ(doc->m_nPage, 1);
    EXPECT_EQ(doc->GetWall(), pages[2]);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(Log().contains(QStringLiteral("Remove Page 1")));

    // Four pages are left, so index 3 is the last one, pages[4]. It has no follower, and the shown
    // index has to drop to 2, which is pages[3].
    ShowPage(3);
    Trigger(ID_PAGE_REMOVE);
    EXPECT_EQ(Pages(), (QList<CWall*>{pages[0], pages[2], pages[3]}));
    EXPECT_EQ(doc->m_nPage, 2);
    EXPECT_EQ(doc->GetWall(), pages[3]);
    // The page removed had index 3, yet the log is expected to say 2. The number is the zero-based
    // index of the page shown afterwards, which also fits Add (3) and Duplicate (1) above.
    EXPECT_TRUE(Log().contains(QStringLiteral("Remove Page 2")));

    // The last page cannot go.
    Trigger(ID_PAGE_REMOVE);
    // Two removals take the three remaining pages down to one. The further Trigger below asks
    // again while the command is disabled, and the count must not move.
    Trigger(ID_PAGE_REMOVE);
    EXPECT_EQ(doc->GetPageCount(), 1);
    EXPECT_FALSE(Enabled(ID_PAGE_REMOVE));
    Trigger(ID_PAGE_REMOVE);
    EXPECT_EQ(doc->GetPageCount(), 1);
    EXPECT_NE(doc->GetWall(), nullptr);
    EXPECT_EQ(doc->GetWall(), doc->GetPage(0));
}

// Paging through a long activity: a page left keeps no decoded picture that its file gives back,
// and shows the same when the teacher returns; a picture changed here (resized) stays as it is.
TEST_F(PageCommands, APageLeftGivesUpThePicturesItReadsAgainFromTheirFiles) {
    const QList<CWall*> pages = MakeFivePages();
    const QString file = QDir(f.app.GetTempFolder()).filePath(QStringLiteral("paging-photo.png"));
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(QColor(255, 0, 255));
    ASSERT_TRUE(photo.save(file));
    // Both pointers are kept across the page changes, so leaving a page may drop the decoded
    // pixels but must keep the image objects alive.
    CwImage* read = pages[0]->GetTile(0)->GetUnmarkedImage();
    CwImage* resized = pages[0]->GetTile(1)->GetUnmarkedImage();
    ASSERT_TRUE(read->Load(file, CwImage::AspectFit));
    ASSERT_TRUE(resized->Load(file, CwImage::AspectFit));
    // Halving 64x48 to 32x24 makes this picture differ from its file. Reading it again would bring
    // back the wrong size, so it has to stay loaded.
    resized->Resize(32, 24);
    // Drawn afresh with its pictures.
    pages[0]->ReleaseBuffers();
    view->repaint();
    // copy() takes its own pixels, so later repaints of the view cannot alter the reference
    // picture.
    const QImage shown = view->Surface().copy();
    // The picture must be loaded at this point, or finding it unloaded after the page change would
    // prove nothing.
    ASSERT_TRUE(read->IsLoaded());

    Trigger(ID_PAGE_NEXT);
    view->repaint();
    EXPECT_FALSE(read->IsLoaded());
    ASSERT_TRUE(resized->IsLoaded());
    EXPECT_EQ(resized->GetWidth(), 32);

    Trigger(ID_PAGE_PREVIOUS);
    view->repaint();
    EXPECT_TRUE(read->IsLoaded());
    EXPECT_EQ(view->Surface(), shown);
}

// A teacher clicking Next again and again aims at the same place: the status bar's page arrows
// stay where they are when the page number gains a digit, in either language's wording.
TEST_F(PageCommands, ThePageArrowsKeepTheirPlaceWhenThePageNumberGainsADigit) {
    for (int i = 0; i < 11; ++i)
        Trigger(ID_PAGE_ADD);
    ASSERT_EQ(doc->GetPageCount(), 12);
    CZephkoraStatusBar* bar = f.frame->GetStatusBar();
    QToolButton* next = nullptr;
    for (QToolButton* b : bar->findChildren<QToolButton*>())
        if (b->property("zkCommand").toUInt() == ID_PAGE_NEXT)
            next = b;
    ASSERT_NE(next, nullptr);
    // A new page text can change the layout later, through posted events. Running those events and
    // activating both the bar's layout and the inner one settles the geometry before x is read,
    // relative to the bar.
    const auto nextAt = [&] {
        QCoreApplication::processEvents();
        bar->layout()->activate();
        next->parentWidget()->layout()->activate();
        return next->mapTo(bar, QPoint(0, 0)).x();
    };
    Trigger(ID_PAGE_FIRST);
    ASSERT_TRUE(PumpUntil([&] { return bar->m_pPageButton->text().contains(QStringLiteral("1 of 12")); }))
        << bar->m_pPageButton->text().toStdString();
    const int first = nextAt();
    Trigger(ID_PAGE_LAST);
    // The text "12 of 12" does not contain "1 of 12", so neither this wait nor the one after
    // returning to the first page can be met by the other page's text.
    ASSERT_TRUE(PumpUntil([&] { return bar->m_pPageButton->text().contains(QStringLiteral("12 of 12")); }))
        << bar->m_pPageButton->text().toStdString();
    EXPECT_EQ(nextAt(), first);
    Trigger(ID_PAGE_FIRST);
    ASSERT_TRUE(PumpUntil([&] { return bar->m_pPageButton->text().contains(QStringLiteral("1 of 12")); }));
    EXPECT_EQ(nextAt(), first);
}

TEST_F(PageCommands, UpdateRulesFollowSessionGameWallAndPageCount) {
    struct Case {
        const char* what;
        int pages;
        bool game;
        bool voting;
        bool add, duplicate, remove;
    };
    // On a game wall Add and Remove stay enabled because they lead back to the wizard there, while
    // Duplicate is off. A session turns all three off, whatever the page count.
    const Case cases[] = {
        {"one free page", 1, false, false, true, true, false},
        {"two free pages", 2, false, false, true, true, true},
        {"game wall", 2, true, false, true, false, true},
        {"session on one page", 1, false, true, false, false, false},
        {"session on two pages", 2, false, true, false, false, false},
    };
    ProgramSession session;
    for (const Case& c : cases) {
        // These loops end only if Add and Remove really change the count, which needs an idle
        // session and a plain wall. Going from two pages to the one-page session case, for
        // example, a leftover game type would make Remove go to the wizard and the loop would spin
        // forever.
        while (doc->GetPageCount() < c.pages)
            Trigger(ID_PAGE_ADD);
        while (doc->GetPageCount() > c.pages)
            Trigger(ID_PAGE_REMOVE);
        doc->GetWall()->m_type = c.game ? WizardKind::Quiz : WizardKind::None;
        doc->m_pSession = &session;
        session.SetMode(c.voting ? SessionMode::Paused : SessionMode::Idle);
        EXPECT_EQ(Enabled(ID_PAGE_ADD), c.add) << c.what;
        EXPECT_EQ(Enabled(ID_PAGE_DUPLICATE), c.duplicate) << c.what;
        EXPECT_EQ(Enabled(ID_PAGE_REMOVE), c.remove) << c.what;
        session.SetMode(SessionMode::Idle);
        // The session is a local of this test, so the document must not keep a pointer to it once
        // the test ends.
        doc->m_pSession = nullptr;
        doc->GetWall()->m_type = WizardKind::None;
    }
}

TEST_F(PageCommands, OnAGameWallAddAndRemoveGoBackToTheWizardInstead) {
    Trigger(ID_PAGE_ADD);
    ASSERT_EQ(doc->GetPageCount(), 2);
    const QList<CWall*> pages = Pages();
    // Add left the new page shown, so only the page at index 1 becomes a game wall.
    doc->GetWall()->m_type = WizardKind::Quiz;
    int wizard = 0;
    doc->OnCommand(ID_RETURN_TO_WIZARD, [&] { ++wizard; });
    doc->SetModifiedFlag(false);

    Trigger(ID_PAGE_ADD);
    EXPECT_EQ(wizard, 1);
    Trigger(ID_PAGE_REMOVE);
    EXPECT_EQ(wizard, 2);
    EXPECT_EQ(Pages(), pages);
    EXPECT_EQ(doc->m_nPage, 1);
    // Duplicate is off there, and a direct call changes nothing either.
    EXPECT_FALSE(Enabled(ID_PAGE_DUPLICATE));
    // Calling the handler directly bypasses the action's enabled state, so the handler has to
    // refuse by itself.
    doc->OnPageDuplicate();
    EXPECT_EQ(Pages(), pages);
    EXPECT_EQ(wizard, 2);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(PageCommands, RemovingAPageLeavesNoReferenceIntoIt) {
    Trigger(ID_PAGE_ADD);
    Trigger(ID_PAGE_FIRST);
    CWall* gone = doc->GetWall();
    CWall* kept = doc->GetPage(1);
    // The tile just drawn out, and a stroke of the page's own layer as the main window's
    // drawing-object and colour context.
    doc->m_pNewTile = gone->GetTile(0);
    auto stroke = std::make_unique<CSketchEllipse>(gone->m_sketch.get(), 100.f, 100.f);
    stroke->Resize(140, 130);
    stroke->RecalcBounds();
    // The layer takes ownership of the stroke, and the returned pointer is only borrowed. Once the
    // page is removed, it and the tile pointer must not be followed, which is why the document and
    // ribbon have to clear theirs.
    CSketchObject* object = gone->m_sketch->AddObject(std::move(stroke));
    CZephkoraRibbon& ribbon = f.frame->GetRibbon();
    ribbon.m_pSketchContext = object;
    ribbon.m_pSketchContextLayer = gone->m_sketch.get();
    ribbon.m_pColourContext = object;

    Trigger(ID_PAGE_REMOVE);
    ASSERT_EQ(doc->GetWall(), kept);
    EXPECT_EQ(doc->m_pNewTile, nullptr);
    EXPECT_EQ(doc->m_pEditLayer, nullptr);
    EXPECT_EQ(doc->m_nThumbDrag, -1);
    EXPECT_EQ(ribbon.m_pSketchContext, nullptr);
    EXPECT_EQ(ribbon.m_pSketchContextLayer, nullptr);
    EXPECT_EQ(ribbon.m_pColourContext, nullptr);
    // The commands that work on the new tile and on the context find nothing to change.
    const int tiles = kept->GetTileCount();
    const int objects = kept->m_sketch->GetObjectCount();
    Trigger(ID_NEW_TILE_SHAPE);
    Trigger(ID_CONVERT_STROKE_FIRST + 4);
    EXPECT_EQ(kept->GetTileCount(), tiles);
    EXPECT_EQ(kept->m_sketch->GetObjectCount(), objects);
}

TEST_F(PageCommands, UndoOfARemovedPageRestoresNothingAndMovesTheRecordToRedo) {
    Trigger(ID_PAGE_ADD);
    Trigger(ID_PAGE_FIRST);
    CWall* gone = doc->GetWall();
    tile* t = gone->GetTile(0);
    // The record is pushed before the column changes, so it belongs to the state before the edit
    // and to a tile of the page about to go.
    doc->PushTileUndo(t);
    t->m_column = 5;
    Trigger(ID_PAGE_REMOVE);
    ASSERT_EQ(doc->GetPageCount(), 1);
    // A page made now must not pass for the removed one.
    Trigger(ID_PAGE_ADD);
    CWall* fresh = doc->GetWall();
    // The record outlives the removal of its page, and Add contributes none, so exactly one is
    // left.
    ASSERT_EQ(doc->GetUndoCount(), 1);
    Trigger(ID_EDIT_UNDO);
    EXPECT_EQ(doc->GetUndoCount(), 0);
    EXPECT_EQ(doc->GetRedoCount(), 1);
    // The new page is empty, so a tile restored into it by mistake would show up as a count of 1.
    EXPECT_EQ(fresh->GetTileCount(), 0);
    EXPECT_EQ(doc->GetWall(), fresh);
    // Redo moves the record back to the undo side, again without touching the new page.
    Trigger(ID_EDIT_REDO);
    EXPECT_EQ(doc->GetUndoCount(), 1);
    EXPECT_EQ(fresh->GetTileCount(), 0);
}

} // namespace
