// Activity files saved and opened through the document's own Save and Open, on files on disk:
// what a teacher saves comes back whole, through the packer that deflates the stream on a thread
// of its own as it is written and the reader that unpacks it on another, an edit to a page whose
// tiles were made only when it was first shown is saved, and a file whose packed data is damaged
// is refused for what is wrong with it.

#include "document/Archive.h"
#include "document/Compress.h"
#include "document/ReadFailure.h"
#include "document/ZephkoraDoc.h"
#include "document/ZipTestSupport.h"
#include "platform/framework/FileDialog.h"
#include "platform/framework/MessageBox.h"
#include "services/CommandIds.h"
#include "support/TestDocHosts.h"
#include "support/TestSupport.h"
#include "wall/Wall.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int kColumns = 40;
constexpr int kRows = 40;

QString Word(int page, int i) {
    return QStringLiteral("page %1 word %2").arg(page).arg(i);
}

class DocumentFiles : public ::testing::Test {
protected:
    void SetUp() override {
        SetMessageBoxHandler([this](const QString& text, UINT) {
            m_messages.append(text);
            return IDOK;
        });
        // A save that asks where to save (an activity opened as a new one) is refused, and said.
        CFileDialog::SetHandler([this](CFileDialog&) {
            m_messages.append(QStringLiteral("a file dialog"));
            return false;
        });
    }
    void TearDown() override {
        CFileDialog::SetHandler({});
        SetMessageBoxHandler({});
    }

    QString Path(const QString& name) const { return m_sandbox.Path() + '/' + name; }

    // Saves an activity of pages pages of 40 x 40 tiles, each with a word of its own, with Save
    // to the path.
    void SaveActivity(const QString& path, int pages) {
        CZephkoraDoc doc(m_hosts);
        doc.m_pages.clear();
        for (int p = 0; p < pages; ++p) {
            auto wall = std::make_unique<CWall>(doc.m_strTempFolder);
            wall->m_columns = kColumns;
            wall->m_rows = kRows;
            for (int i = 0; i < kColumns * kRows; ++i) {
                tile* t = wall->AddTile(i / kRows, i % kRows, 1, 1);
                t->m_faceText = Word(p, i);
                t->m_markedText = QStringLiteral("answer %1").arg(i % kRows);
            }
            doc.m_pages.push_back(std::move(wall));
        }
        doc.m_pWall = doc.m_pages.front().get();
        doc.m_nPage = 0;
        doc.SetPathName(path);
        ASSERT_TRUE(doc.OnFileSave()) << m_messages.join('|').toStdString();
        EXPECT_FALSE(doc.IsModified());
    }

    // Why the open document does not hold the activity SaveActivity saved (with edited, the
    // text of the first tile of page 2 in its place), or empty. Asking for a page's tiles makes them.
    static std::string DiffersFromSaved(const CZephkoraDoc& doc, int pages,
                                        const QString& edited = QString()) {
        if (doc.GetPageCount() != pages)
            return "the activity has " + std::to_string(doc.GetPageCount()) + " pages";
        for (int p = 0; p < pages; ++p) {
            const CWall& wall = *doc.m_pages[size_t(p)];
            if (wall.GetTileCount() != kColumns * kRows)
                return "page " + std::to_string(p) + " has " + std::to_string(wall.GetTileCount()) + " tiles";
            for (int i = 0; i < wall.GetTileCount(); ++i) {
                const QString expected = p == 2 && i == 0 && !edited.isEmpty() ? edited : Word(p, i);
                if (wall.GetTile(i)->m_faceText != expected)
                    return "tile " + std::to_string(i) + " of page " + std::to_string(p) + " reads \"" +
                           wall.GetTile(i)->m_faceText.toStdString() + "\"";
            }
        }
        return {};
    }

    TestSandbox m_sandbox;
    // What the activities are made with: plain hosts, as without a main window.
    TestDocHosts m_hosts;
    QStringList m_messages;
};

} // namespace

// An activity whose stream runs over many of the blocks the packer deflates one after the other
// comes back whole, last block included; saved again as it was opened (its pages' tiles still the
// records the file held), it comes back whole again.
TEST_F(DocumentFiles, WhatIsSavedOpensWholeAndSavesWholeAgain) {
    const QString path = Path("Long activity.zkf");
    constexpr int kPages = 12;
    SaveActivity(path, kPages);
    ASSERT_TRUE(m_messages.isEmpty()) << m_messages.join('|').toStdString();
    QByteArray stream;
    ASSERT_TRUE(MyCompress().DecompressToMemory(path, stream));
    ASSERT_GT(stream.size(), 4 * CArchive::kBlockBytes);

    {
        CZephkoraDoc doc(m_hosts);
        ASSERT_TRUE(doc.OnOpenDocument(path)) << m_messages.join('|').toStdString();
        ASSERT_TRUE(m_messages.isEmpty()) << m_messages.join('|').toStdString();
        doc.SetPathName(path);
        doc.SetModifiedFlag(true);
        ASSERT_TRUE(doc.OnFileSave()) << m_messages.join('|').toStdString();
    }
    QByteArray again;
    ASSERT_TRUE(MyCompress().DecompressToMemory(path, again));
    EXPECT_TRUE(again == stream) << "the stream saved again is " << again.size() << " bytes, not "
                                 << stream.size();

    CZephkoraDoc doc(m_hosts);
    ASSERT_TRUE(doc.OnOpenDocument(path)) << m_messages.join('|').toStdString();
    EXPECT_EQ(DiffersFromSaved(doc, kPages), "");
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('|').toStdString();
}

// A page not shown since the activity was opened has its tiles made when it is first shown; an
// edit to one of them is saved, and the pages never shown come back as they were.
TEST_F(DocumentFiles, AnEditToAPageShownFirstAfterTheOpenIsSaved) {
    const QString path = Path("Edited.zkf");
    constexpr int kPages = 4;
    SaveActivity(path, kPages);
    {
        CZephkoraDoc doc(m_hosts);
        ASSERT_TRUE(doc.OnOpenDocument(path)) << m_messages.join('|').toStdString();
        ASSERT_TRUE(m_messages.isEmpty()) << m_messages.join('|').toStdString();
        doc.SetPathName(path);
        // Page 3, as the page commands reach it.
        ASSERT_TRUE(doc.ExecuteCommand(ID_PAGE_NEXT));
        ASSERT_TRUE(doc.ExecuteCommand(ID_PAGE_NEXT));
        ASSERT_EQ(doc.m_nPage, 2);
        tile* first = doc.GetWall()->GetTile(0);
        ASSERT_NE(first, nullptr);
        doc.GetWall()->SelectTile(first, 0);
        ASSERT_TRUE(doc.AppendSpecialChar(U'\u00e9'));
        doc.SetModifiedFlag();
        ASSERT_TRUE(doc.OnFileSave()) << m_messages.join('|').toStdString();
    }
    CZephkoraDoc doc(m_hosts);
    ASSERT_TRUE(doc.OnOpenDocument(path)) << m_messages.join('|').toStdString();
    EXPECT_EQ(DiffersFromSaved(doc, kPages, Word(2, 0) + QStringLiteral("\u00e9")), "");
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('|').toStdString();
}

// A file whose packed data cannot be unpacked partway is refused as one that cannot be unpacked,
// not as a stream that ends early; the unpacking's technical reason ("damaged", with the path)
// is no line of the message.
TEST_F(DocumentFiles, AFileWhosePackedDataIsDamagedPartwayIsRefusedAsDamaged) {
    const QString saved = Path("Whole.zkf");
    constexpr int kPages = 6;
    SaveActivity(saved, kPages);
    QByteArray stream;
    ASSERT_TRUE(MyCompress().DecompressToMemory(saved, stream));

    const QString path = Path("Damaged.zkf");
    const QByteArray deflated = ziptest::DeflatedThenDamaged(stream, stream.size() / 2);
    WriteFileBytes(path, ziptest::DeflatedZip(MyCompress::kEntryName, deflated, stream));
    m_messages.clear();

    CZephkoraDoc doc(m_hosts);
    EXPECT_FALSE(doc.OnOpenDocument(path));
    ASSERT_EQ(m_messages.size(), 1) << m_messages.join('|').toStdString();
    EXPECT_TRUE(m_messages[0].contains(GetText(read_failure::kTextCannotUnpack)))
        << m_messages[0].toStdString();
    EXPECT_FALSE(m_messages[0].contains(QStringLiteral("the entry's data is damaged")))
        << m_messages[0].toStdString();
    EXPECT_TRUE(m_messages[0].contains(QDir::toNativeSeparators(path))) << m_messages[0].toStdString();
}
