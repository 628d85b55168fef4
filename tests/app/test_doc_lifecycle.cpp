/*
 * Drives real documents through creation, naming, saving and closing, then checks their fields,
 * the files on disk and the log. Each document is built from a shared set of hosts whose counters
 * hand out temporary folder numbers and untitled names, so the order of construction decides the
 * expected results. Prompts are answered from `answer`, which has to be set before the call that
 * asks, while their texts and types collect in `messages` and `types`. The session mode is shared
 * through `app`, so tests that change it put it back to Idle.
 */
#include "DocTestSupport.h"

#include "session/Interactive.h"

#include <QFileInfo>

namespace {

using DocLifecycle = DocTest;

TEST_F(DocLifecycle, EachDocumentMakesItsOwnTemporaryFolderAndRemovesOnlyThat) {
    const QString root = PrivateTempRoot();
    // Expected names are relative to the counter's present value, so the test does not depend on
    // where numbering starts. If it is 5, a takes 5, b finds 6 on disk and takes 7, and the
    // counter ends at 8.
    const int first = hosts.numbering->nextTempFolder;
    // A folder of the next number already exists (left by another run): it is passed over and
    // neither used nor emptied.
    const QString foreign = root + QStringLiteral("zktemp%1/").arg(first + 1);
    QDir().mkpath(foreign);
    WriteFileBytes(foreign + "keep.txt", "theirs");

    auto a = std::make_unique<CZephkoraDoc>(hosts);
    auto b = std::make_unique<CZephkoraDoc>(hosts);
    EXPECT_EQ(a->m_strTempFolder, root + QStringLiteral("zktemp%1/").arg(first));
    EXPECT_EQ(b->m_strTempFolder, root + QStringLiteral("zktemp%1/").arg(first + 2));
    EXPECT_TRUE(QFileInfo(a->m_strTempFolder).isDir());
    EXPECT_EQ(hosts.numbering->nextTempFolder, first + 3);

    // Every page resolves its pictures in the document's folder.
    ASSERT_EQ(a->GetPageCount(), 1);
    EXPECT_EQ(a->m_pWall, a->GetPage(0));
    EXPECT_EQ(a->m_pWall->m_folder, a->m_strTempFolder);

    // The folder must hold files when the document goes, since removing an empty folder would
    // prove less.
    WriteFileBytes(a->m_strTempFolder + "raw.dat", "x");
    WriteFileBytes(a->m_strTempFolder + "~zk0.sav", "y");
    // Copied because the member dies with the document on the next line.
    const QString folder = a->m_strTempFolder;
    a.reset();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(ReadFileBytes(foreign + "keep.txt"), QByteArray("theirs"));

    // A closed document's number is not used again.
    auto c = std::make_unique<CZephkoraDoc>(hosts);
    EXPECT_EQ(c->m_strTempFolder, root + QStringLiteral("zktemp%1/").arg(first + 3));
}

TEST_F(DocLifecycle, NewDocumentsTakeTheFirstFreeUntitledNameAndStartEmptyInPenMode) {
    auto one = std::make_unique<CZephkoraDoc>(hosts);
    auto two = std::make_unique<CZephkoraDoc>(hosts);
    // One title has the extension and the other does not; both must count as taken, which leaves 3
    // as the first free number and 4 as the next.
    one->SetTitle(QStringLiteral("Untitled1"));
    two->SetTitle(QStringLiteral("Untitled2.zkf"));

    auto doc = std::make_unique<CZephkoraDoc>(hosts);
    ASSERT_TRUE(doc->OnNewDocument());
    EXPECT_EQ(doc->GetTitle(), QStringLiteral("Untitled3"));
    EXPECT_TRUE(doc->GetPathName().endsWith(QStringLiteral("/Untitled3.zkf")));
    EXPECT_EQ(hosts.numbering->nextUntitled, 4);
    EXPECT_EQ(doc->m_mode, DrawMode::Pen);
    EXPECT_EQ(doc->m_bNewDocument, 1);
    EXPECT_TRUE(doc->m_strActivityId.isEmpty());
    EXPECT_EQ(doc->m_pWall->m_columns, 24);
    EXPECT_EQ(doc->m_pWall->m_rows, 18);
    EXPECT_EQ(doc->m_pWall->GetTileCount(), 0);
    EXPECT_EQ(doc->m_pWall->m_colour.GetColorRef(), COLORREF(0xFFFFFF));
    EXPECT_EQ(doc->m_pWall->m_modeGrid, 0);
    // A document that was never armed reports false here, so this shows that OnNewDocument starts
    // the input pause.
    EXPECT_TRUE(doc->IsInputSuspended());
    EXPECT_EQ(host.GridText(), QStringLiteral("Grid: 24×18"));
    EXPECT_TRUE(Log().contains("New ZKF"));
}

TEST_F(DocLifecycle, NewIsRefusedWhileTheTeacherKeepsAnotherActivitysSessionRunning) {
    auto running = std::make_unique<CZephkoraDoc>(hosts);
    // The running session belongs to a different document from the one asked to start anew, which
    // is what brings up the question.
    host.activeDocument = running.get();
    app->m_session.SetMode(SessionMode::Running);
    answer = IDNO;
    auto doc = std::make_unique<CZephkoraDoc>(hosts);
    EXPECT_FALSE(doc->OnNewDocument());
    // Stops the test here if nothing was asked, because the next lines index both lists.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], GetText(1775));
    EXPECT_EQ(types[0], MB_YESNO | MB_ICONQUESTION);
    EXPECT_TRUE(app->m_session.IsMode(SessionMode::Running)) << "the session returns to its display state";

    answer = IDYES;
    EXPECT_TRUE(doc->OnNewDocument());
    app->m_session.SetMode(SessionMode::Idle);
}

TEST_F(DocLifecycle, PathNamesGetTheActivityExtension) {
    const QString folder = Folder("p");
    struct Case {
        QString given;
        QString expected;
    };
    // Only the all-lowercase and all-uppercase extensions are accepted as they stand; mixed case
    // gets a second one appended.
    const Case cases[] = {
        {folder + "/b", folder + "/b.zkf"},
        {folder + "/b.ZKF", folder + "/b.ZKF"},
        {folder + "/b.zkf", folder + "/b.zkf"},
        {folder + "/b.Zkf", folder + "/b.Zkf.zkf"},
    };
    CZephkoraDoc doc(hosts);
    for (const Case& c : cases) {
        doc.SetPathName(c.given, false);
        EXPECT_EQ(doc.GetPathName(), c.expected) << c.given.toStdString();
    }
    // A long path stays whole: the activity is saved where it was opened.
    const QString deep = folder + '/' + QString(120, u'a') + '/' + QString(120, u'b') + "/Long.zkf";
    ASSERT_GT(deep.size(), 259);
    doc.SetPathName(deep, false);
    EXPECT_EQ(doc.GetPathName(), deep);

    doc.SetPathName(folder + "/Quiz.zkf", false);
    EXPECT_EQ(doc.GetTitle(), QStringLiteral("Quiz"));
    EXPECT_EQ(doc.GetTitleFromPath(QStringLiteral(".zkf")), QStringLiteral("Quiz"));
    // The extension is stripped only on an exact case match, so the file name stays whole here.
    EXPECT_EQ(doc.GetTitleFromPath(QStringLiteral(".ZKF")), QStringLiteral("Quiz.zkf"));
    doc.ClearPathName();
    EXPECT_EQ(doc.GetTitleFromPath(QStringLiteral(".zkf")), GetText(147));
}

TEST_F(DocLifecycle, ActivityIdsBeginWithTheSecondsOfTheMonth) {
    FakeClock clock;
    clock.localTime = QDateTime(QDate(2026, 3, 5), QTime(10, 20, 30));
    CZephkoraDoc doc(hosts);
    doc.MakeActivityId();
    // The sum is 8245230. A month counts as 30 days (2592000 seconds), and the day and month are
    // used as they are, without subtracting one.
    const QString seconds = QString::number(30 + 60 * 20 + 3600 * 10 + 86400 * 5 + 2592000 * 3);
    EXPECT_TRUE(doc.m_strActivityId.startsWith(seconds)) << doc.m_strActivityId.toStdString();
    EXPECT_GT(doc.m_strActivityId.size(), seconds.size());
    const QString first = doc.m_strActivityId;
    // The clock has not moved, so the seconds are the same and the part after them must make the
    // ids differ.
    doc.MakeActivityId();
    EXPECT_NE(doc.m_strActivityId, first);
}

TEST_F(DocLifecycle, ClosingLogsTheDocumentKind) {
    // Allocated with plain new because closing deletes it; a stack object or unique_ptr would be
    // destroyed twice.
    auto* doc = new CZephkoraDoc(hosts);
    doc->OnCloseDocument(); // deletes the document
    const QString log = Log();
    EXPECT_TRUE(log.contains("closing document [zephkora]\r\n")) << log.toStdString();
    EXPECT_TRUE(log.contains("closed document\r\n"));

    // A document in a game display is voting.
    app->m_session.SetMode(SessionMode::Paused);
    auto* voting = new CZephkoraDoc(hosts);
    voting->OnCloseDocument();
    EXPECT_TRUE(Log().contains("closing document [zephkora/voting]"));
    app->m_session.SetMode(SessionMode::Idle);
}

TEST_F(DocLifecycle, SaveModifiedAsksWithTheTitleAndSavesOnYes) {
    CZephkoraDoc doc(hosts);
    doc.SetPathName(Folder("m") + "/Notes.zkf", false);
    EXPECT_TRUE(doc.SaveModified()) << "an unmodified document asks nothing";
    EXPECT_TRUE(messages.isEmpty());

    doc.SetModifiedFlag(true);
    answer = IDCANCEL;
    EXPECT_FALSE(doc.SaveModified());
    EXPECT_EQ(messages.last(), QStringLiteral("Do you want to save the changes to Notes?"));
    answer = IDNO;
    EXPECT_TRUE(doc.SaveModified());
    // Answering No writes nothing yet must leave the document modified, or the Yes step below
    // would have nothing to save.
    EXPECT_FALSE(QFileInfo::exists(doc.GetPathName()));

    // Yes saves as the Save command does: into the activity's own file, as the zip container.
    answer = IDYES;
    const QString ownPath = doc.GetPathName();
    EXPECT_TRUE(doc.SaveModified());
    QFile saved(ownPath);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Zip files begin with these two bytes.
    EXPECT_EQ(saved.read(2), QByteArray("PK"));
    EXPECT_EQ(doc.GetPathName(), ownPath);
    EXPECT_FALSE(doc.IsModified());
    // One upload for the whole sequence: Cancel and No must not cause any.
    EXPECT_EQ(host.uploads, 1);
}

TEST_F(DocLifecycle, DeletingTheVotedResultSetClearsEveryLinkToIt) {
    CZephkoraDoc doc(hosts);
    int token = 0;
    // These are addresses of plain ints serving as identities, so OnRecordSetDeleted may compare
    // the pointers but must not read through them.
    auto* set = reinterpret_cast<CRecordSet*>(&token);
    int other = 0;
    auto* kept = reinterpret_cast<CRecordSet*>(&other);
    doc.m_pages.push_back(std::make_unique<CWall>(doc.m_strTempFolder));
    doc.m_pages.push_back(std::make_unique<CWall>(doc.m_strTempFolder));
    doc.GetPage(0)->m_recordSet = set;
    // The unrelated set sits between two matches, so a search that stopped at the first match
    // would fail on page 2.
    doc.GetPage(1)->m_recordSet = kept;
    doc.GetPage(2)->m_recordSet = set;
    doc.m_pVotedSet = set;
    doc.OnRecordSetDeleted(set);
    EXPECT_EQ(doc.m_pVotedSet, nullptr);
    EXPECT_EQ(doc.GetPage(0)->m_recordSet, nullptr);
    EXPECT_EQ(doc.GetPage(1)->m_recordSet, kept);
    EXPECT_EQ(doc.GetPage(2)->m_recordSet, nullptr);
}

TEST_F(DocLifecycle, ResetSequencesEndsTheTimedRunsButNotAShuffle) {
    CZephkoraDoc doc(hosts);
    // Any value other than the idle one would do. Idle is -1 for these indices, but 0 for the pick
    // counters below.
    doc.m_nShowRow = doc.m_nHideRow = doc.m_nPeekIndex = doc.m_nUnmarkRow = doc.m_nMarkRow = 3;
    doc.m_nPickSteps = 9;
    doc.m_nPickState = 2;
    doc.m_nSwapsLeft = 7;
    doc.ResetSequences();
    for (int v : {doc.m_nShowRow, doc.m_nHideRow, doc.m_nPeekIndex, doc.m_nUnmarkRow, doc.m_nMarkRow})
        EXPECT_EQ(v, -1);
    EXPECT_EQ(doc.m_nPickSteps, 0);
    EXPECT_EQ(doc.m_nPickState, 0);
    EXPECT_EQ(doc.m_nSwapsLeft, 7);
}

} // namespace

TEST(InputGuard, SuspendsForASecondAcrossTheTickWrapAndNeverWhenUnarmed) {
    TestSandbox sandbox;
    FakeClock clock;
    TestDocHosts hosts;
    CZephkoraDoc doc(hosts);
    // The ticks lie on both sides of the sign bit and near the wrap. At tick 0, a start time of
    // zero alone would look like a pause just begun.
    for (uint32_t now : {0u, 0x7FFFFFFFu, 0x80000001u, 0xFFFFFC00u}) {
        clock.ticks = now;
        EXPECT_FALSE(doc.IsInputSuspended()) << now;
    }
    clock.ticks = 0xFFFFFF00u; // armed just before the count wraps
    doc.SuspendInput();
    EXPECT_TRUE(doc.IsInputSuspended());
    // The pause began 256 ticks before the wrap and 0x2E7 is 743, giving 999. Elapsed time must
    // come from unsigned subtraction, as the current tick is now smaller than the starting one.
    clock.ticks = 0x000002E7u; // 999 ms later, after the wrap
    EXPECT_TRUE(doc.IsInputSuspended());
    clock.ticks = 0x000002E8u; // 1000 ms later
    EXPECT_FALSE(doc.IsInputSuspended());
}
