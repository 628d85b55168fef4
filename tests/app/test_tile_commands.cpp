// The tile sound, shape, sort and link commands, Return to Wizard and Convert, driven through the
// shared actions of the main window as start-up builds it, on an activity saved to disk and
// opened through the application.

#include "ActivityCommandSupport.h"

#include "document/DocHost.h"
#include "document/DocInputHost.h"
#include "platform/framework/MessageBox.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QFile>

namespace {

using TileCommands = ActivityCommands;

// Every sound number of every tile, to see that a step changed none.
QList<int> Sounds(const CWall& wall) {
    QList<int> out;
    for (const tile* t : wall.Tiles())
        out << t->m_clickSound << t->m_markSound << t->m_showSound;
    return out;
}

QList<int> Columns(const CWall& wall) {
    QList<int> out;
    for (const tile* t : wall.Tiles())
        out << t->m_column;
    return out;
}

} // namespace

TEST_F(TileCommands, SoundCommandsSetTheChosenEventOfTheSelectedTiles) {
    EXPECT_EQ(Label(ID_SOUND_ON_CLICK), QStringLiteral("On Click"));
    EXPECT_EQ(Label(ID_SOUND_ON_SHOW), QStringLiteral("On Show/Hide"));
    EXPECT_EQ(Label(ID_SOUND_DEFAULT), QStringLiteral("Default Sound"));
    // A new activity sets the sound played on a mark.
    EXPECT_TRUE(Checked(ID_SOUND_ON_MARK));
    EXPECT_FALSE(Checked(ID_SOUND_ON_SHOW));

    // The list opens only for selected tiles; its entries do nothing without them.
    EXPECT_FALSE(Enabled(ID_SOUND_MENU));
    EXPECT_TRUE(Enabled(ID_SOUND_DEFAULT + 5));
    const QList<int> before = Sounds(*wall);
    Trigger(ID_SOUND_DEFAULT + 5);
    EXPECT_EQ(Sounds(*wall), before);
    EXPECT_FALSE(doc->IsModified());

    Select({0, 1});
    EXPECT_TRUE(Enabled(ID_SOUND_MENU));
    Trigger(ID_SOUND_ON_SHOW);
    EXPECT_TRUE(Checked(ID_SOUND_ON_SHOW));
    EXPECT_FALSE(Checked(ID_SOUND_ON_MARK));
    EXPECT_FALSE(doc->IsModified()) << "choosing the event changes no tile";

    Trigger(ID_SOUND_DEFAULT + 5);
    for (int i : {0, 1}) {
        EXPECT_EQ(Tile(i)->m_showSound, 5) << i;
        EXPECT_EQ(Tile(i)->m_markSound, before[i * 3 + 1]) << i;
        EXPECT_EQ(Tile(i)->m_clickSound, before[i * 3]) << i;
    }
    EXPECT_EQ(Tile(2)->m_showSound, before[8]) << "not selected";
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetUndoCount(), 0) << "a sound choice is not an undo step";

    Trigger(ID_SOUND_DEFAULT);
    EXPECT_EQ(Tile(0)->m_showSound, 0);
    EXPECT_EQ(Tile(1)->m_showSound, 0);

    Trigger(ID_SOUND_ON_CLICK);
    Trigger(ID_SOUND_DEFAULT + 21);
    EXPECT_EQ(Tile(0)->m_clickSound, 21);

    // The choice is stored with the activity.
    Reopen();
    EXPECT_EQ(Tile(0)->m_clickSound, 21);
    EXPECT_EQ(Tile(1)->m_showSound, 0);
}

TEST_F(TileCommands, ASoundFileIsTakenIntoTheActivityOrRefusedWithoutAChange) {
    const QString small = f.sandbox.Path() + "/bell.wav";
    const QString big = f.sandbox.Path() + "/long.wav";
    {
        QFile file(small);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2000, 'a'));
        QFile large(big);
        ASSERT_TRUE(large.open(QIODevice::WriteOnly));
        ASSERT_TRUE(large.resize(12 * 1024 * 1024));
    }
    QString chosen;
    QStringList filters;
    DWORD flags = 0;
    CFileDialog::SetHandler([&](CFileDialog& dialog) {
        filters = dialog.GetNameFilters();
        flags = dialog.GetFlags();
        if (chosen.isEmpty())
            return false;
        dialog.SetChosenPath(chosen);
        return true;
    });
    QStringList messages;
    SetMessageBoxHandler([&](const QString& text, UINT) {
        messages << text;
        return IDOK;
    });
    Select({0, 2});
    const QList<int> before = Sounds(*wall);

    // Cancelled: nothing.
    EXPECT_TRUE(Enabled(ID_SOUND_FILE));
    Trigger(ID_SOUND_FILE);
    EXPECT_EQ(filters, QStringList{QStringLiteral("Sounds (*.wav *.mp3)")});
    EXPECT_EQ(flags, DWORD(OFN_OVERWRITEPROMPT));
    EXPECT_EQ(Sounds(*wall), before);
    EXPECT_FALSE(doc->IsModified());

    // 12 MB is more than a file can carry: the message, and no tile changes.
    chosen = big;
    Trigger(ID_SOUND_FILE);
    EXPECT_EQ(messages, QStringList{GetText(139)});
    EXPECT_EQ(Sounds(*wall), before);
    EXPECT_EQ(doc->GetSoundCount(), 0);
    EXPECT_FALSE(doc->IsModified());

    // A small one becomes sound 100 on the chosen event of the selected tiles.
    chosen = small;
    Trigger(ID_SOUND_FILE);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(doc->GetSoundCount(), 1);
    EXPECT_EQ(Tile(0)->m_markSound, 100);
    EXPECT_EQ(Tile(2)->m_markSound, 100);
    EXPECT_EQ(Tile(1)->m_markSound, before[4]);
    EXPECT_TRUE(doc->IsModified());

    CFileDialog::SetHandler({});
    SetMessageBoxHandler({});
    Reopen();
    EXPECT_EQ(doc->GetSoundCount(), 1);
    EXPECT_EQ(Tile(2)->m_markSound, 100);
}

TEST_F(TileCommands, ShapesReshapeTheTileJustDrawnOutEvenWithAnotherSelected) {
    const UINT first = ID_NEW_TILE_SHAPE;
    // Without a tile just drawn out they do nothing and tick nothing, yet stay enabled.
    Select({0});
    const int shape0 = Tile(0)->m_shape;
    for (int n = 0; n < 7; ++n) {
        EXPECT_TRUE(Enabled(first + UINT(n))) << n;
        EXPECT_FALSE(Checked(first + UINT(n))) << n;
    }
    Trigger(first + 5);
    EXPECT_EQ(Tile(0)->m_shape, shape0);
    EXPECT_FALSE(doc->IsModified());

    // The text tool draws a tile over two free cells of the bottom row.
    Trigger(ID_MODE_TEXT);
    const int cw = doc->m_rcWall.Width() / wall->m_columns, ch = doc->m_rcWall.Height() / wall->m_rows;
    const auto page = [&](int x, int y) { return QPoint(doc->m_rcWall.left + x, doc->m_rcWall.top + y); };
    const QPoint from = page(1 * cw + 5, 4 * ch + 5), to = page(3 * cw - 5, 5 * ch - 5);
    SendMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 10; ++i)
        SendMouse(view, QEvent::MouseMove, from + (to - from) * i / 10, Qt::NoButton, Qt::LeftButton);
    SendMouse(view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    tile* made = doc->m_pNewTile;
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(wall->GetTileCount(), 4);
    const int undo = doc->GetUndoCount();
    doc->SetModifiedFlag(false);

    Select({0});
    Trigger(first + 5);
    EXPECT_EQ(made->m_shape, 5);
    EXPECT_EQ(Tile(0)->m_shape, shape0) << "the selected tile keeps its shape";
    EXPECT_TRUE(Checked(first + 5));
    EXPECT_FALSE(Checked(first + 6));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetUndoCount(), undo);
    Trigger(first);
    EXPECT_EQ(made->m_shape, 0);
    EXPECT_TRUE(Checked(first));
    EXPECT_FALSE(Checked(first + 5));
}

TEST_F(TileCommands, SortPutsTextsInOrderAcrossTheCellsAndDescendingReversesTheCells) {
    // Three tiles of one row, b, empty and A from left to right.
    SetTexts({QStringLiteral("b"), QString(), QStringLiteral("A")});
    EXPECT_EQ(Label(ID_SORT_BY_TEXT), QStringLiteral("Sort by Text"));
    EXPECT_TRUE(Checked(ID_SORT_ROWS));
    EXPECT_FALSE(Checked(ID_SORT_COLUMNS));
    EXPECT_FALSE(Checked(ID_SORT_DESCENDING));
    ASSERT_TRUE(Enabled(ID_SORT_BY_TEXT));

    Trigger(ID_SORT_BY_TEXT);
    // A, b, empty from left to right.
    EXPECT_EQ(Columns(*wall), (QList<int>{3, 5, 1}));
    EXPECT_TRUE(wall->m_selectedTiles.isEmpty()) << "all tiles were sorted, none stays selected";
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetUndoCount(), 0) << "sorting is not an undo step";

    Trigger(ID_SORT_DESCENDING);
    EXPECT_TRUE(Checked(ID_SORT_DESCENDING));
    Trigger(ID_SORT_BY_TEXT);
    EXPECT_EQ(Tile(2)->m_column, 5) << "A at the rightmost cell";
    EXPECT_EQ(Columns(*wall), (QList<int>{3, 1, 5}));

    // Numbers: 10, 9, 2 sort to 2, 9, 10 (descending still on: 10 leftmost).
    SetTexts({QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("2")});
    Trigger(ID_SORT_BY_NUMBER);
    EXPECT_EQ(Columns(*wall), (QList<int>{1, 3, 5}));
    Trigger(ID_SORT_DESCENDING);
    Trigger(ID_SORT_BY_NUMBER);
    EXPECT_EQ(Columns(*wall), (QList<int>{5, 3, 1}));

    // Sorting what is in order already is no change.
    doc->SetModifiedFlag(false);
    Trigger(ID_SORT_BY_NUMBER);
    EXPECT_FALSE(doc->IsModified());

    Trigger(ID_SORT_COLUMNS);
    EXPECT_TRUE(Checked(ID_SORT_COLUMNS));
    EXPECT_FALSE(Checked(ID_SORT_ROWS));

    // Tiles of different sizes cannot be sorted; a selection of equal ones can.
    Tile(1)->m_columnSpan = 1;
    EXPECT_FALSE(Enabled(ID_SORT_BY_TEXT));
    EXPECT_FALSE(Enabled(ID_SORT_BY_NUMBER));
    Select({0, 2});
    EXPECT_TRUE(Enabled(ID_SORT_BY_TEXT));
    EXPECT_TRUE(Enabled(ID_SORT_BY_NUMBER));
}

TEST_F(TileCommands, ALinkNeedsOneTileTheBoxFilledAndNoCoverTextOfItsOwn) {
    auto* box = Bar()->Find<CRibbonEditBox>(ID_LINK_BOX);
    ASSERT_NE(box, nullptr);
    const auto setBox = [&](const QString& text) { box->SetEditText(text); };
    const struct {
        QList<int> selected;
        QString box;
        QString cover;
        QString link;
        bool setEnabled;
        bool removeEnabled;
    } cases[] = {
        {{}, "http://example.org", "", "", false, false},
        {{0, 1}, "http://example.org", "", "", false, false},
        {{0}, "", "", "", false, false},
        {{0}, "http://example.org", "", "", true, false},
        {{0}, "http://example.org", "covered", "", false, false},
        {{0}, "http://example.org", "covered", "http://old.example.org", true, true},
        {{0}, "", "", "http://old.example.org", false, true},
    };
    for (const auto& c : cases) {
        Select(c.selected);
        Tile(0)->m_coverText = c.cover;
        Tile(0)->m_link = c.link;
        setBox(c.box);
        EXPECT_EQ(Enabled(ID_LINK_SET), c.setEnabled)
            << c.selected.size() << " " << c.box.toStdString() << " " << c.cover.toStdString();
        EXPECT_EQ(Enabled(ID_LINK_REMOVE), c.removeEnabled) << c.link.toStdString();
    }

    Tile(0)->m_coverText.clear();
    Tile(0)->m_link.clear();
    doc->SetModifiedFlag(false);
    Select({0});
    setBox(QStringLiteral("https://example.org/map"));
    Trigger(ID_LINK_SET);
    EXPECT_EQ(Tile(0)->m_link, QStringLiteral("https://example.org/map"));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetUndoCount(), 0);
    Reopen();
    EXPECT_EQ(Tile(0)->m_link, QStringLiteral("https://example.org/map"));

    Select({0});
    ASSERT_TRUE(Enabled(ID_LINK_REMOVE));
    Trigger(ID_LINK_REMOVE);
    EXPECT_FALSE(Tile(0)->HasLink());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(Enabled(ID_LINK_REMOVE));
}

TEST_F(TileCommands, UpdateRulesOfPrintUndoAndTheMenuButtons) {
    EXPECT_TRUE(Enabled(ID_FILE_PRINT));
    EXPECT_FALSE(Enabled(ID_EDIT_UNDO));
    EXPECT_FALSE(Enabled(ID_EDIT_REDO));
    EXPECT_TRUE(Enabled(ID_STATUS_GRID_BUTTON));
    EXPECT_TRUE(Enabled(ID_STATUS_PAGE_BUTTON));
    // Only a page the wizard made goes back to the wizard; Convert is always offered.
    EXPECT_EQ(wall->GetType(), WizardKind::None);
    EXPECT_FALSE(Enabled(ID_RETURN_TO_WIZARD));
    EXPECT_TRUE(Enabled(ID_CONVERT));
    wall->SetType(WizardKind::WordGrid);
    EXPECT_TRUE(Enabled(ID_RETURN_TO_WIZARD));
}

namespace {

// A wizard that ends with OK after putting one tile on the page it is given, or is cancelled.
class FakeWizard : public CDocumentHost {
public:
    bool ok = true;
    int pages = 0; // pages the kind makes by itself, as the quiz does
    int runs = 0;
    WizardOpenMode how = WizardOpenMode::New;
    WizardKind typeSeen = WizardKind::None;
    WizardKind kindSeen = WizardKind::None;
    QString questions;
    QString answers;
    QStringList entries; // "first text|second text" of the record's entries
    bool RunCreationWizard(CZephkoraDoc& document, CWall& wall, WizardKind, WizardOpenMode howRun,
                           std::vector<std::unique_ptr<CWall>>& generated) override {
        ++runs;
        how = howRun;
        typeSeen = document.GetWall()->GetType();
        kindSeen = document.m_wizard.kind;
        for (int i = 0; i < pages; ++i)
            generated.push_back(std::make_unique<CWall>());
        questions = document.m_wizard.entryText;
        answers = document.m_wizard.entryText2;
        entries.clear();
        for (const wiztile& e : document.m_wizard.entries)
            entries << e.text + '|' + e.text2;
        if (ok) {
            tile* t = wall.AddTile(0, 0, 1, 1);
            t->m_faceText = QStringLiteral("made");
        }
        return ok;
    }
};

} // namespace

TEST_F(TileCommands, ReturnToWizardWorksOnACopyWithWordListsFromTheTiles) {
    FakeWizard wizard;
    f.documentHost = &wizard;
    const DocumentsClosedAtEnd closed{f};
    Reopen();
    // Question 3 reads along its row; question 7 has no answer; 120 is out of range. The lists
    // become the crossword's entries: a question and its answer each.
    wall->SetType(WizardKind::Crossword);
    doc->m_wizard.kind = WizardKind::Crossword;
    Tile(0)->m_code = 201;
    Tile(0)->m_faceText = QStringLiteral("3");
    Tile(0)->m_markedText = QStringLiteral("Capital ");
    Tile(1)->m_faceText = QStringLiteral("3)apple ");
    Tile(1)->m_markedText = QStringLiteral("of ");
    Tile(2)->m_markedText = QStringLiteral("France");
    tile* seven = wall->AddTile(0, 4, 1, 1);
    seven->m_code = 202;
    seven->m_faceText = QStringLiteral("7");
    seven->m_coverText = QStringLiteral("Seven?");
    tile* far = wall->AddTile(0, 5, 1, 1);
    far->m_faceText = QStringLiteral("120)pear");
    doc->SetModifiedFlag(false);
    const int documents = f.app.GetLiveActivities().size();

    Trigger(ID_RETURN_TO_WIZARD);
    EXPECT_EQ(wizard.runs, 1);
    EXPECT_EQ(wizard.how, WizardOpenMode::Reopen);
    // The three wide tiles stand side by side: the question runs through all of them, each
    // tile read once.
    EXPECT_EQ(wizard.entries,
              (QStringList{QStringLiteral("Capital of France|apple"), QStringLiteral("Seven?|")}));
    ASSERT_EQ(f.app.GetLiveActivities().size(), documents + 1);
    CZephkoraDoc* copy = f.app.GetLiveActivities().back();
    EXPECT_NE(copy, doc);
    EXPECT_TRUE(copy->IsModified());
    ASSERT_EQ(copy->GetPageCount(), 1);
    EXPECT_EQ(copy->GetWall()->GetTileCount(), 1);
    EXPECT_EQ(copy->GetWall()->GetTile(0)->m_faceText, QStringLiteral("made"));
    // The activity it started from stays as it was.
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(wall->GetTileCount(), 5);
    EXPECT_TRUE(Tile(0)->m_coverText.isEmpty());
    EXPECT_TRUE(doc->m_wizard.entryText.isEmpty());

    // Cancelled: the copy closes, nothing else changes.
    wizard.ok = false;
    f.frame->MDIActivate(f.ViewOf(doc)->GetParentFrame());
    Trigger(ID_CONVERT);
    FlushDeletes();
    EXPECT_EQ(wizard.runs, 2);
    EXPECT_EQ(wizard.how, WizardOpenMode::Convert);
    EXPECT_EQ(f.app.GetLiveActivities().size(), documents + 1);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(wall->GetTileCount(), 5);

    // Convert of a free page asks the wizard for a word grid; pages the kind makes replace the
    // copy's pages, the first one current.
    wizard.ok = true;
    wizard.pages = 2;
    wall->SetType(WizardKind::None);
    doc->m_wizard.kind = WizardKind::BlankGrid;
    doc->SetModifiedFlag(false);
    f.frame->MDIActivate(f.ViewOf(doc)->GetParentFrame());
    ASSERT_TRUE(Enabled(ID_CONVERT));
    Trigger(ID_CONVERT);
    EXPECT_EQ(wizard.typeSeen, WizardKind::WordGrid);
    EXPECT_EQ(wizard.kindSeen, WizardKind::WordGrid);
    ASSERT_EQ(f.app.GetLiveActivities().size(), documents + 2);
    CZephkoraDoc* converted = f.app.GetLiveActivities().back();
    ASSERT_EQ(converted->GetPageCount(), 2);
    EXPECT_EQ(converted->GetWall(), converted->GetPage(0));
    EXPECT_EQ(converted->GetWall()->m_folder, converted->m_strTempFolder);
    EXPECT_TRUE(converted->IsModified());
    EXPECT_EQ(wall->GetType(), WizardKind::None) << "the activity converted stays as it was";
    EXPECT_EQ(doc->m_wizard.kind, WizardKind::BlankGrid);
    EXPECT_FALSE(doc->IsModified());
}

namespace {

// Records the link question and what would leave the program, and leaves the desktop alone.
class LinkDesk : public CDocInputHost {
public:
    bool answer = true;
    QStringList questions;
    QList<QUrl> opened;
    bool ConfirmOpenLink(const QString& question) override {
        questions << question;
        return answer;
    }
    bool OpenUrl(const QUrl& url) override {
        opened << url;
        return true;
    }
    void PlaySound(int, int, int, int) override {}
};

} // namespace

TEST_F(TileCommands, ALinkSetFromTheBoxOpensOnlyAfterTheQuestionAndTheCheck) {
    LinkDesk desk;
    f.inputHost = &desk;
    const DocumentsClosedAtEnd closed{f};
    Reopen();
    auto* box = Bar()->Find<CRibbonEditBox>(ID_LINK_BOX);
    ASSERT_NE(box, nullptr);
    const auto setAndClick = [&](const QString& link) {
        Select({0});
        box->SetEditText(link);
        Trigger(ID_LINK_SET);
        EXPECT_EQ(Tile(0)->m_link, link);
        wall->m_selectedTiles.clear();
        Tile(0)->Invalidate();
        view->repaint();
        const CRect& r = Tile(0)->m_linkRect;
        ASSERT_FALSE(r.IsRectEmpty());
        const QPoint at(doc->m_rcWall.left + (r.left + r.right) / 2,
                        doc->m_rcWall.top + (r.top + r.bottom) / 2);
        SendMouse(view, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        ASSERT_EQ(doc->m_bOverLink, 1);
        SendMouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        SendMouse(view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    };

    setAndClick(QStringLiteral("https://example.org/map"));
    ASSERT_EQ(desk.questions.size(), 1);
    EXPECT_TRUE(desk.questions[0].endsWith(QStringLiteral("https://example.org/map")));
    EXPECT_EQ(desk.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/map"))});

    // A program is never started from a tile, even after Yes.
    setAndClick(QStringLiteral("/bin/sh"));
    EXPECT_EQ(desk.questions.size(), 2);
    EXPECT_EQ(desk.opened.size(), 1);

    // No: nothing leaves.
    desk.answer = false;
    setAndClick(QStringLiteral("https://example.org/other"));
    EXPECT_EQ(desk.opened.size(), 1);
}
