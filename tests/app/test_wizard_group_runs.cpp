// The groups of a wizard's activity as a teacher keeps it: made through the wizard's dialog from
// the ribbon, saved to disk, opened again through the application, then Back to the Wizard on it:
// the dialog opens with the entries the activity was made from, each in its group.

#include "app/support/WizardDialogSupport.h"

#include "document/DocHost.h"
#include "platform/framework/MessageBox.h"
#include "services/CommandIds.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/CreateDlg.h"

#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace {

// Every tile of every page: its place, role, group and texts.
QStringList TileLines(const CZephkoraDoc& doc) {
    QStringList out;
    for (int p = 0; p < doc.GetPageCount(); ++p)
        for (const tile* t : doc.GetPage(p)->Tiles())
            out << QStringLiteral("page %1 (%2,%3) role %4 group %5: %6 | %7")
                       .arg(p)
                       .arg(t->m_column)
                       .arg(t->m_row)
                       .arg(t->m_code)
                       .arg(t->m_group)
                       .arg(t->m_faceText, t->m_markedText);
    return out;
}

struct Entry {
    int group;
    const char16_t* text;
    const char16_t* text2;
};

enum class Texts { Both, First, FirstAsSecond };

QStringList Lines(const QList<wiztile>& entries, Texts texts, bool typed) {
    QStringList out;
    for (const wiztile& e : entries) {
        QString text = e.text + u'|' + e.text2;
        if (texts == Texts::First || (texts == Texts::FirstAsSecond && typed))
            text = e.text;
        else if (texts == Texts::FirstAsSecond)
            text = e.text2;
        out << QStringLiteral("%1: %2").arg(e.group).arg(text);
    }
    return out;
}

struct WizardGroupRuns : ActivityCommands {
    void RunCommand(UINT id) {
        Trigger(id);
        EXPECT_TRUE(PumpUntil([] { return g_wizardActed && !QApplication::activeModalWidget(); })) << id;
        FlushDeletes();
    }
};

} // namespace

TEST_F(WizardGroupRuns, BackToTheWizardOnASavedActivityGivesTheEntriesInTheirGroups) {
    const struct {
        WizardKind kind;
        std::vector<Entry> entries;
        // What comes back of the texts: the first and second texts as typed; the first alone (a
        // group sort's second text is its group's name, a pair's tiles show their word on both
        // faces); or the first as the second (a styled grid keeps the word typed as the marked
        // text of the tile whose face shows it scrambled).
        Texts texts;
        // Options of the kind beyond its entries.
        std::function<void(CWizardSettings&)> options;
    } cases[] = {
        {WizardKind::GroupSort,
         {{0, u"Hund", u""},
          {1, u"Rose", u""},
          {2, u"Eiche", u""},
          {0, u"Katze", u""},
          {1, u"Tulpe", u""},
          {2, u"Buche", u""},
          {0, u"Maus", u""}},
         Texts::First,
         [](CWizardSettings& s) {
             s.groupCount = 3;
             s.groupLines = QStringLiteral("Tiere\r\nBlumen\r\nBäume\r\n");
         }},
        {WizardKind::MatchPairs,
         {{0, u"cat", u""},
          {0, u"dog", u""},
          {0, u"bird", u""},
          {1, u"Katze", u""},
          {1, u"Hund", u""},
          {1, u"Vogel", u""}},
         Texts::First,
         [](CWizardSettings& s) { s.pairLayout = 0; }},
        {WizardKind::Table,
         {{0, u"", u""},
          {0, u"one", u""},
          {0, u"two", u""},
          {1, u"A", u""},
          {1, u"a1", u""},
          {1, u"a2", u""},
          {2, u"B", u""},
          {2, u"b1", u""},
          {2, u"b2", u""}},
         Texts::Both,
         [](CWizardSettings&) {}},
        {WizardKind::Track,
         {{0, u"start", u""}, {0, u"happy", u""}, {0, u"angry", u""}, {0, u"finish", u""}},
         Texts::Both,
         [](CWizardSettings& s) { s.trackSide = 1; }},
        {WizardKind::OpinionBoard,
         {{0, u"tea", u""}, {0, u"coffee", u""}, {0, u"juice", u""}},
         Texts::Both,
         [](CWizardSettings& s) { s.colourText1 = QStringLiteral("yes\nno\nmaybe"); }},
        {WizardKind::WordGrid,
         {{0, u"sun", u"Sonne"}, {3, u"moon", u"Mond"}, {1, u"star", u"Stern"}},
         Texts::Both,
         [](CWizardSettings& s) { s.rows = 2, s.columns = 2; }},
        {WizardKind::StyledGrid,
         {{2, u"red", u""}, {0, u"green", u""}, {4, u"blue", u""}},
         Texts::FirstAsSecond,
         [](CWizardSettings& s) { s.rows = 2, s.columns = 2; }},
    };
    SetMessageBoxHandler([](const QString&, UINT) { return IDYES; });
    for (const auto& c : cases) {
        const std::string which = "kind " + std::to_string(StoredValue(c.kind));
        QList<wiztile> given;
        for (const Entry& e : c.entries) {
            wiztile entry;
            entry.group = BYTE(e.group);
            entry.text = QString::fromUtf16(e.text);
            entry.text2 = QString::fromUtf16(e.text2);
            given.append(entry);
        }

        // Made through the dialog the ribbon opens.
        const int documents = f.app.GetLiveActivities().size();
        WhenWizardOpens([&](CCreateDlg& d) {
            ClickRowOfKind(d, c.kind);
            CWizardSettings& record = d.GetKindSettings(c.kind);
            record.entries = given;
            c.options(record);
            d.WriteControls();
            d.RegeneratePreview();
            d.GetOkButton()->click();
        });
        RunCommand(ID_NEW_WITH_WIZARD);
        ASSERT_EQ(f.app.GetLiveActivities().size(), documents + 1) << which;
        CZephkoraDoc* made = f.app.GetLiveActivities().back();
        ASSERT_EQ(made->GetWall()->GetType(), c.kind) << which;
        const QStringList tiles = TileLines(*made);

        // Saved to disk, every document closed, the file opened through the application.
        const QString saved = f.sandbox.Path() + QStringLiteral("/groups%1.zkf").arg(StoredValue(c.kind));
        CFileDialog::SetHandler([&saved](CFileDialog& dialog) {
            dialog.SetChosenPath(saved);
            return true;
        });
        made->OnFileSaveAs();
        CFileDialog::SetHandler({});
        ASSERT_FALSE(made->IsModified()) << which;
        f.app.CloseAllDocuments(false);
        FlushDeletes();
        doc = dynamic_cast<CZephkoraDoc*>(f.app.OpenActivity(saved));
        ASSERT_NE(doc, nullptr) << which;
        view = f.ViewOf(doc);
        ASSERT_TRUE(PumpUntil([&] { return view->m_bActive == 1 && doc->m_bRelaid == 0; }));
        clock.ticks += 2000;
        EXPECT_EQ(TileLines(*doc), tiles) << which;

        // Back to the Wizard from the ribbon: the dialog's record of the kind.
        QList<wiztile> back;
        WizardKind chosen = WizardKind::None;
        WhenWizardOpens([&](CCreateDlg& d) {
            chosen = d.GetChosenKind();
            back = d.GetKindSettings(c.kind).entries;
            d.reject();
        });
        RunCommand(ID_RETURN_TO_WIZARD);
        EXPECT_EQ(chosen, c.kind) << which;
        QStringList expected = Lines(given, c.texts, true);
        QStringList got = Lines(back, c.texts, false);
        // The wizard lists the entries in the order of the page's tiles.
        expected.sort();
        got.sort();
        EXPECT_EQ(got, expected) << which;
    }
    SetMessageBoxHandler({});
}
