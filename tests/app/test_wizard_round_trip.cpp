// What the wizard makes survives Save and Open with the groups its tiles and entries carry: every
// kind, generated from seeded random entry lists through the document's own wizard path, saved to
// a file on disk, opened into a new document and read back the way Back to the Wizard reads it.
// Copying, pasting and duplicating a page keep a tile's group too.

#include "DocTestSupport.h"

#include "services/CommandIds.h"
#include "wall/Tile.h"
#include "wizard/Generators.h"
#include "wizard/WizardSettings.h"

#include <QElapsedTimer>
#include <array>
#include <optional>
#include <random>

namespace {

// The wizard as the dialog's OK leaves it: the chosen record generated onto the new page, copied
// into the document's record, and the quiz's own pages handed over.
class ScriptedWizard : public RecordingHost {
public:
    CWizardSettings* record = nullptr;
    bool RunCreationWizard(CZephkoraDoc& document, CWall& wall, WizardKind, WizardOpenMode,
                           std::vector<std::unique_ptr<CWall>>& generated) override {
        if (!record)
            return false;
        GenerateFromWizard(wall, *record);
        wall.FreeSpareTiles();
        document.m_wizard.CopyFrom(*record);
        document.m_wizard.workEntries.clear();
        for (std::unique_ptr<CWall>& page : record->TakeQuizWalls())
            generated.push_back(std::move(page));
        return true;
    }
};

// Deterministic texts: short and long words, letters beyond ASCII, punctuation alone and inside
// words, markup-like text and characters outside the basic plane.
class EntryTexts {
public:
    explicit EntryTexts(uint32_t seed) : m_random(seed) {}

    int Below(int n) { return n <= 0 ? 0 : int(m_random() % uint32_t(n)); }

    QString Word() {
        static const char16_t* const plain[] = {u"cat", u"dog", u"apple", u"x", u"Rome", u"tree", u"sun"};
        static const char16_t* const wide[] = {u"Ähre", u"naïve",    u"straße", u"Ωμέγα", u"日本語",
                                               u"ﬁsh",  u"İstanbul", u"Ǆemal",  u"čaj",   u"Łódź"};
        static const char16_t* const marks[] = {u"?!",       u"...",        u"a, b",  u"x-y",
                                                u"'quoted'", u"semi;colon", u"\"q\"", u"<b>tag</b>",
                                                u"~",        u"100%",       u"&amp;"};
        switch (Below(6)) {
        case 0:
            return QString::fromUtf16(plain[Below(std::size(plain))]);
        case 1:
            return QString::fromUtf16(wide[Below(std::size(wide))]);
        case 2:
            return QString::fromUtf16(marks[Below(std::size(marks))]);
        case 3: {
            // A long word, longer than most grids and than a word search's rows.
            QString word;
            const int length = 20 + Below(41);
            for (int i = 0; i < length; ++i)
                word += QChar(u'a' + Below(26));
            return word;
        }
        case 4:
            return QString::fromUtf16(plain[Below(std::size(plain))]) + u' ' +
                   QString::fromUtf16(wide[Below(std::size(wide))]);
        default:
            return QStringLiteral("clef \U0001D11E note");
        }
    }

private:
    std::mt19937 m_random;
};

// Groups that the kind gives a meaning; other kinds get groups too, which they keep or ignore.
int GroupLimit(WizardKind kind, const CWizardSettings& s) {
    switch (kind) {
    case WizardKind::GroupSort:
        return s.groupCount;
    case WizardKind::MatchPairs:
        return 2;
    case WizardKind::Columns:
    case WizardKind::Table:
        return 5;
    default:
        return 4;
    }
}

// A record of the kind with n random entries and random options.
void FillRecord(CWizardSettings& s, WizardKind kind, int n, EntryTexts& texts, const QString& picture) {
    s.kind = kind;
    if (kind == WizardKind::GroupSort) {
        s.groupCount = 2 + texts.Below(4);
        s.groupLines.clear();
        for (int g = 0; g < s.groupCount; ++g)
            s.groupLines += texts.Word() + QStringLiteral("\r\n");
        s.groupMarkMode = BYTE(texts.Below(3));
    }
    const int limit = GroupLimit(kind, s);
    for (int i = 0; i < n; ++i) {
        wiztile e;
        e.text = texts.Word();
        if (texts.Below(2))
            e.text2 = texts.Word();
        e.group = BYTE(texts.Below(limit));
        if (kind == WizardKind::Table && texts.Below(8) == 0)
            e.role = 500 + texts.Below(2);
        if (kind == WizardKind::Columns && texts.Below(4) == 0)
            e.role = 10;
        s.entries.append(e);
    }
    QStringList words;
    for (const wiztile& e : s.entries)
        words << e.text;
    switch (kind) {
    case WizardKind::BlankGrid:
    case WizardKind::Sums:
    case WizardKind::Sequence:
        s.rows = 1 + texts.Below(8);
        s.columns = 1 + texts.Below(8);
        break;
    case WizardKind::RegionBoard:
        s.rows = 3 + texts.Below(6);
        s.columns = 3 + texts.Below(6);
        for (int c = 0; c < s.columns; ++c)
            for (int r = 0; r < s.rows; ++r)
                s.RegionCell(c, r) = BYTE(texts.Below(5));
        break;
    case WizardKind::WordSearch:
        s.allowBackwards = BYTE(texts.Below(2));
        s.upperCase = BYTE(texts.Below(2));
        break;
    case WizardKind::MatchPairs:
        s.pairLayout = texts.Below(3);
        break;
    case WizardKind::Quiz:
        for (int q = 0; q < std::min(n, 12); ++q) {
            CQuestion question;
            question.question = texts.Word();
            question.answerCount = 1 + texts.Below(CQuestion::kAnswerCount);
            for (int a = 0; a < question.answerCount; ++a) {
                question.answers[a] = texts.Word();
                question.correct[a] = BYTE(texts.Below(2));
            }
            question.type = texts.Below(4) == 0 ? 1 : 3;
            question.layout = texts.Below(5);
            s.questions.append(question);
        }
        break;
    case WizardKind::Track:
        s.trackSide = 1 + texts.Below(4);
        break;
    case WizardKind::Passage:
    case WizardKind::HiddenLetters:
        s.entryText = words.join(u' ');
        s.letterLabels = texts.Below(3);
        break;
    case WizardKind::RandomNumbers:
        s.rows = 1 + texts.Below(5);
        s.columns = 1 + texts.Below(5);
        s.numberMode = texts.Below(4);
        s.numberList = words.join(u' ');
        break;
    case WizardKind::PictureGrid:
        s.rows = 2 + texts.Below(4);
        s.columns = 2 + texts.Below(4);
        s.picturePath = texts.Below(2) ? picture : QString();
        break;
    case WizardKind::Table:
        s.headerColumn = texts.Below(2);
        s.headerRow = texts.Below(2);
        break;
    case WizardKind::OpinionBoard: {
        QStringList choices;
        for (int c = 0, count = 2 + texts.Below(4); c < count; ++c)
            choices << texts.Word();
        s.colourText1 = choices.join(u'\n');
        break;
    }
    case WizardKind::StyledGrid:
        s.gridStyle = texts.Below(4);
        break;
    default:
        break;
    }
}

QList<CWall*> Pages(const CZephkoraDoc& doc) {
    QList<CWall*> pages;
    for (int i = 0; i < doc.GetPageCount(); ++i)
        pages.append(doc.GetPage(i));
    return pages;
}

// Every tile of every page: its place, role, group and texts.
QStringList TileLines(const QList<CWall*>& pages) {
    QStringList out;
    for (int p = 0; p < pages.size(); ++p)
        for (const tile* t : pages[p]->Tiles())
            out << QStringLiteral("page %1 (%2,%3) role %4 group %5: %6 | %7")
                       .arg(p)
                       .arg(t->m_column)
                       .arg(t->m_row)
                       .arg(t->m_code)
                       .arg(t->m_group)
                       .arg(t->m_faceText, t->m_markedText);
    return out;
}

// The entries Back to the Wizard reads from an activity: its word lists and the entries rebuilt
// from its first page (and for a quiz from all its pages), on copies so that the document stays
// as it is.
QStringList EntriesBackToWizard(const CZephkoraDoc& doc) {
    std::vector<std::unique_ptr<CWall>> copies;
    QList<CWall*> pages;
    for (CWall* page : Pages(doc)) {
        copies.push_back(std::make_unique<CWall>(*page));
        pages.append(copies.back().get());
    }
    if (pages.isEmpty())
        return {};
    CWizardSettings settings;
    settings.CopyFrom(doc.m_wizard);
    CZephkoraDoc::ReadWizardLists(*pages[0], settings);
    if (settings.kind == WizardKind::BlankGrid)
        settings.kind = WizardKind::WordGrid;
    settings.ReadEntriesFromWall(*pages[0], pages);
    QStringList out;
    for (const wiztile& e : settings.entries)
        out << QStringLiteral("group %1 role %2: %3 | %4").arg(e.group).arg(e.role).arg(e.text, e.text2);
    return out;
}

using WizardRoundTrip = DocTest;

TEST_F(WizardRoundTrip, EveryKindKeepsTheGroupsOfItsTilesAndEntriesThroughSaveAndOpen) {
    ScriptedWizard wizard;
    hosts.document = &wizard; // the documents made from here on run the scripted wizard
    const QString folder = Folder("round");
    const QString picture = WritePicture(folder + "/picture.png", 40, 30, false, "PNG");
    // 19 kinds x 20 lists: 380 activities made, saved and opened again.
    constexpr int kListsPerKind = 20;
    const int sizes[] = {0, 1, 60};
    QElapsedTimer timer;
    timer.start();
    int made = 0, groupedTiles = 0, groupedEntries = 0;
    for (WizardKind kind : kWizardKinds) {
        for (int list = 0; list < kListsPerKind; ++list) {
            EntryTexts texts(uint32_t(StoredValue(kind) * 1000 + list + 1));
            const int n = list < 3 ? sizes[list] : 2 + texts.Below(20);
            CWizardSettings record;
            FillRecord(record, kind, n, texts, picture);
            wizard.record = &record;
            const std::string which = "kind " + std::to_string(StoredValue(kind)) + " list " +
                                      std::to_string(list) + " with " + std::to_string(n) + " entries";

            CZephkoraDoc doc(hosts);
            ASSERT_TRUE(doc.OnNewDocument());
            ASSERT_TRUE(doc.CreateWithWizard(WizardOpenMode::New, kind)) << which;
            const QStringList tiles = TileLines(Pages(doc));
            const QStringList entries = EntriesBackToWizard(doc);
            const QString path = folder + QStringLiteral("/k%1-%2.zkf").arg(StoredValue(kind)).arg(list);
            ASSERT_TRUE(doc.DoSave(path, true)) << which;

            CZephkoraDoc back(hosts);
            ASSERT_TRUE(back.OnOpenDocument(path)) << which;
            ASSERT_EQ(back.GetPageCount(), doc.GetPageCount()) << which;
            const std::string tilesBack = TileLines(Pages(back)).join(u'\n').toStdString();
            const std::string entriesBack = EntriesBackToWizard(back).join(u'\n').toStdString();
            EXPECT_EQ(tilesBack, tiles.join(u'\n').toStdString()) << which;
            EXPECT_EQ(entriesBack, entries.join(u'\n').toStdString()) << which;
            ++made;
            for (const QString& line : tiles)
                groupedTiles += !line.contains(QStringLiteral(" group 0:"));
            for (const QString& line : entries)
                groupedEntries += !line.startsWith(QStringLiteral("group 0 "));
            // One list that loses something is enough to show of a kind.
            if (tilesBack != tiles.join(u'\n').toStdString() ||
                entriesBack != entries.join(u'\n').toStdString())
                break;
        }
    }
    hosts.document = &host;
    EXPECT_EQ(made, kWizardKindCount * kListsPerKind);
    // The lists do put tiles and entries in groups other than the first.
    EXPECT_GT(groupedTiles, 1000);
    EXPECT_GT(groupedEntries, 500);
    std::cout << made << " activities, " << groupedTiles << " tiles and " << groupedEntries
              << " entries outside group 0, in " << timer.elapsed() << " ms\n";
}

TEST_F(WizardRoundTrip, CopyPasteCutAndPageDuplicateKeepTheGroupThroughSave) {
    ScriptedWizard wizard;
    hosts.document = &wizard; // the documents made from here on run the scripted wizard
    CWizardSettings record;
    record.kind = WizardKind::GroupSort;
    record.groupCount = 3;
    record.groupLines = QStringLiteral("one\r\ntwo\r\nthree\r\n");
    for (int i = 0; i < 6; ++i)
        record.AddEntry(QStringLiteral("word%1").arg(i), i % 3);
    wizard.record = &record;
    CZephkoraDoc doc(hosts);
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_TRUE(doc.CreateWithWizard(WizardOpenMode::New, WizardKind::GroupSort));
    hosts.document = &host;
    CWall* page = doc.GetWall();
    const auto groupOf = [](const CWall& wall, const QString& face) {
        for (const tile* t : wall.Tiles())
            if (t->m_faceText == face)
                return int(t->m_group);
        return -1;
    };
    ASSERT_EQ(groupOf(*page, QStringLiteral("word2")), 2);
    ASSERT_EQ(groupOf(*page, QStringLiteral("word4")), 1);

    // Copied from one activity and pasted into another.
    const auto selectFace = [](CWall& wall, const QString& face) {
        wall.m_selectedTiles.clear();
        for (tile* t : wall.Tiles())
            if (t->m_faceText == face)
                wall.m_selectedTiles << t;
    };
    selectFace(*page, QStringLiteral("word2"));
    ASSERT_TRUE(doc.ExecuteCommand(ID_EDIT_COPY));
    CZephkoraDoc other(hosts);
    ASSERT_TRUE(other.OnNewDocument());
    ASSERT_TRUE(other.ExecuteCommand(ID_PASTE_TILE));
    EXPECT_EQ(groupOf(*other.GetWall(), QStringLiteral("word2")), 2);

    // Cut and pasted back on its own page.
    selectFace(*page, QStringLiteral("word4"));
    ASSERT_TRUE(doc.ExecuteCommand(ID_EDIT_CUT));
    ASSERT_EQ(groupOf(*page, QStringLiteral("word4")), -1);
    page->m_selectedTiles.clear();
    ASSERT_TRUE(doc.ExecuteCommand(ID_PASTE_TILE));
    EXPECT_EQ(groupOf(*page, QStringLiteral("word4")), 1);

    // The page duplicated.
    ASSERT_TRUE(doc.ExecuteCommand(ID_PAGE_DUPLICATE));
    ASSERT_EQ(doc.GetPageCount(), 2);
    const QStringList made = TileLines(Pages(doc));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(groupOf(*doc.GetPage(1), QStringLiteral("word%1").arg(i)), i % 3) << i;

    // Both activities saved and opened again.
    const QString folder = Folder("pasted");
    ASSERT_TRUE(doc.DoSave(folder + "/sort.zkf", true));
    ASSERT_TRUE(other.DoSave(folder + "/other.zkf", true));
    CZephkoraDoc sortBack(hosts), otherBack(hosts);
    ASSERT_TRUE(sortBack.OnOpenDocument(folder + "/sort.zkf"));
    ASSERT_TRUE(otherBack.OnOpenDocument(folder + "/other.zkf"));
    EXPECT_EQ(TileLines(Pages(sortBack)).join(u'\n').toStdString(), made.join(u'\n').toStdString());
    EXPECT_EQ(groupOf(*otherBack.GetWall(), QStringLiteral("word2")), 2);
}

TEST_F(WizardRoundTrip, ATrackSavedWithoutItsEndTilesGroupLeavesTheEndTileOutOfTheEntries) {
    // Pages saved while tiles lost their groups on the way to the file: the end tile is known by
    // its role.
    ScriptedWizard wizard;
    hosts.document = &wizard; // the documents made from here on run the scripted wizard
    CWizardSettings record;
    record.kind = WizardKind::Track;
    for (const char* word : {"start", "happy", "finish"})
        record.AddEntry(QString::fromLatin1(word));
    wizard.record = &record;
    CZephkoraDoc doc(hosts);
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_TRUE(doc.CreateWithWizard(WizardOpenMode::New, WizardKind::Track));
    hosts.document = &host;
    for (tile* t : doc.GetWall()->Tiles())
        t->m_group = 0;
    const QString path = Folder("track") + "/lost.zkf";
    ASSERT_TRUE(doc.DoSave(path, true));
    CZephkoraDoc back(hosts);
    ASSERT_TRUE(back.OnOpenDocument(path));
    EXPECT_EQ(EntriesBackToWizard(back).join(u'\n').toStdString(),
              "group 0 role 301: start | \ngroup 0 role 301: finish | \ngroup 0 role 301: happy | ");
}

} // namespace
