/*
 * Checks the small platform helpers one by one: the seeded random numbers, rectangles with
 * exclusive edges, the Windows-1252 conversion, the private temporary folder and the lookup of the
 * guide. The random numbers come from one running state, so each of those tests seeds it first and
 * is then repeatable. The folder and guide tests work on real files and create a TestSandbox
 * before asking for a path. What they expect of a folder is read back from the file system, not
 * taken from the helper's word.
 */
#include "TestPaths.h"
#include "platform/Codepage.h"
#include "platform/Geometry.h"
#include "platform/Paths.h"
#include "platform/Random.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

// The values are those of the Microsoft C runtime's rand(). Its generator steps seed 1 to 1 *
// 214013 + 2531011 = 2745024, and the bits above the low sixteen give 41, the first number
// expected.
TEST(CrtRandom, SeedOneGivesTheRuntimeSequence) {
    CrtSrand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int value : expected)
        EXPECT_EQ(CrtRand(), value);
}

TEST(CrtRandom, ReseedingRepeatsTheSequence) {
    CrtSrand(12345);
    const int a = CrtRand(), b = CrtRand();
    CrtSrand(12345);
    EXPECT_EQ(CrtRand(), a);
    EXPECT_EQ(CrtRand(), b);
}

// The seed is set once, so the draws run on through all six counts, 120000 in all, which gives the
// rare top value of rand() a fair chance to come up.
TEST(CrtRandom, RandomIndexStaysBelowTheCount) {
    // rand() can reach 0x7FFF, where n * 0x7FFF / 0x7FFF == n must fold back to 0.
    CrtSrand(7);
    for (int n : {1, 2, 3, 10, 40, 1600}) {
        for (int i = 0; i < 20000; ++i) {
            const int r = RandomIndex(n);
            ASSERT_GE(r, 0);
            ASSERT_LT(r, n);
        }
    }
    // A count of zero has no valid index, yet the answer is 0, so a caller must check for an empty
    // list before using it.
    EXPECT_EQ(RandomIndex(0), 0);
}

TEST(CrtRandom, RandomIndexReachesEveryValue) {
    CrtSrand(3);
    bool seen[6] = {};
    for (int i = 0; i < 2000; ++i)
        seen[RandomIndex(6)] = true;
    for (bool s : seen)
        EXPECT_TRUE(s);
}

// The last point inside is (29, 39). QRect is handed a width of 30 - 10 = 20 and not the right
// edge, as its own right() would say 29; the way back must allow for that or the rectangle shrinks
// by one.
TEST(Geometry, RightAndBottomEdgesAreExclusive) {
    const CRect r(10, 20, 30, 40);
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.Height(), 20);
    EXPECT_TRUE(r.PtInRect({10, 20}));
    EXPECT_TRUE(r.PtInRect({29, 39}));
    EXPECT_FALSE(r.PtInRect({30, 39}));
    EXPECT_FALSE(r.PtInRect({29, 40}));
    EXPECT_EQ(r.ToQRect(), QRect(10, 20, 20, 20));
    EXPECT_EQ(CRect::FromQRect(r.ToQRect()), r);
}

TEST(Geometry, IntersectAndUnionFollowWin32) {
    CRect out;
    EXPECT_TRUE(out.IntersectRect(CRect(0, 0, 10, 10), CRect(5, 5, 20, 20)));
    EXPECT_EQ(out, CRect(5, 5, 10, 10));
    // Rectangles that only touch at x = 10 share no point. The result is also cleared, so the
    // (5,5,10,10) left from the call before does not survive.
    EXPECT_FALSE(out.IntersectRect(CRect(0, 0, 10, 10), CRect(10, 0, 20, 10)));
    EXPECT_TRUE(out.IsRectNull());
    // An empty rectangle adds nothing to a union. Were its corner (0, 0) counted, the result would
    // be (0,0,3,4).
    EXPECT_TRUE(out.UnionRect(CRect(), CRect(1, 2, 3, 4)));
    EXPECT_EQ(out, CRect(1, 2, 3, 4));
    EXPECT_TRUE(out.UnionRect(CRect(0, 0, 2, 2), CRect(5, 5, 6, 6)));
    EXPECT_EQ(out, CRect(0, 0, 6, 6));
}

TEST(Windows1252, MapsTheHighControlRangeBothWays) {
    // The last byte is written as \x41 because a plain A straight after \xE9 would be read as a
    // further hex digit of that escape.
    const QByteArray bytes("\x80\x8A\x9F\xE9\x41", 5);
    const QString text = FromWindows1252(bytes);
    EXPECT_EQ(text, QString::fromUtf8("€ŠŸéA"));
    EXPECT_EQ(ToWindows1252(text), bytes);
}

TEST(Windows1252, UndefinedBytesRoundTripAndForeignCharactersBecomeQuestionMarks) {
    // Windows-1252 gives these five bytes no character, yet they must come back unchanged. A
    // character it lacks becomes a single question mark, however many bytes it takes in UTF-8.
    const QByteArray undefined("\x81\x8D\x8F\x90\x9D", 5);
    EXPECT_EQ(ToWindows1252(FromWindows1252(undefined)), undefined);
    EXPECT_EQ(ToWindows1252(QString::fromUtf8("aЖ→b")), QByteArray("a??b"));
}

TEST(PrivateTempRoot, IsAPrivateFolderOfTheUser) {
    TestSandbox sandbox;
    const QString root = PrivateTempRoot();
    // Only the start of the path is compared, as the folder's name may go on after the user's
    // number. Mode 0700 keeps other users out.
    EXPECT_TRUE(root.startsWith(sandbox.TempFolder() + "/zephkora-" + QString::number(getuid())));
    EXPECT_TRUE(root.endsWith('/'));
    struct stat st {};
    ASSERT_EQ(lstat(QFile::encodeName(root).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// Someone else could have put something under the expected name first. Each pass uses a fresh
// sandbox, and the answer must be another folder that again has mode 0700.
TEST(PrivateTempRoot, RefusesALinkOrAnOpenFolderInItsPlace) {
    for (const bool useLink : {true, false}) {
        TestSandbox sandbox;
        const QString expected = sandbox.TempFolder() + "/zephkora-" + QString::number(getuid());
        if (useLink) {
            QDir().mkpath(sandbox.Path() + "/elsewhere");
            ASSERT_TRUE(QFile::link(sandbox.Path() + "/elsewhere", expected));
        } else {
            QDir().mkpath(expected);
            // The mode is set separately because the umask takes bits away from what mkpath
            // creates.
            chmod(QFile::encodeName(expected).constData(), 0777);
        }
        const QString root = PrivateTempRoot();
        EXPECT_NE(root, expected + '/') << (useLink ? "link" : "open folder");
        struct stat st {};
        ASSERT_EQ(lstat(QFile::encodeName(root).constData(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
}

TEST(PrivateTempRoot, LiesInTheSystemsTemporaryFolderWhenTmpdirNamesNoFolder) {
    TestSandbox sandbox;
    const QString shared = "/tmp/zephkora-" + QString::number(getuid());
    // The folder in /tmp is outside the sandbox and may belong to a program in use, so it is
    // removed at the end only if this test brought it about.
    const bool sharedWasThere = QFileInfo::exists(shared);
    for (const QString& tmpdir : {sandbox.Path() + "/missing", sandbox.Path() + "/a-file"}) {
        if (tmpdir.endsWith("a-file")) {
            QFile file(tmpdir);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        qputenv("TMPDIR", QFile::encodeName(tmpdir));
        // The reset comes after TMPDIR changes and before the root is asked for, so that the root
        // is worked out from the new value.
        ResetPrivateTempRoot();
        EXPECT_EQ(SystemTempFolder(), QStringLiteral("/tmp")) << qPrintable(tmpdir);
        const QString root = PrivateTempRoot();
        EXPECT_TRUE(root.startsWith("/tmp/zephkora-")) << qPrintable(root);
        EXPECT_TRUE(QFileInfo(root).isDir()) << qPrintable(root);
        RemoveRunOwnTempRoot();
    }
    // This path is what an empty base folder would lead to: a folder directly under the file
    // system's root.
    EXPECT_FALSE(QFileInfo::exists("/zephkora-" + QString::number(getuid())));
    if (!sharedWasThere)
        QDir(shared).removeRecursively();
}

TEST(GuidePath, IsTheInstalledGuideBesideAnInstalledProgramElseTheRepositorysOwn) {
    TestSandbox sandbox;
    const QString repositorys =
        QFileInfo(QStringLiteral(ZK_FIXTURES_DIR "/../../README.md")).canonicalFilePath();
    // canonicalFilePath gives an empty string for a file that does not exist, so without this
    // check the comparison below could pass with two empty paths.
    ASSERT_FALSE(repositorys.isEmpty());
    // A prefix as `cmake --install build --prefix` lays it out: bin/ and share/ side by side.
    const QString prefix = sandbox.Path() + QStringLiteral("/prefix");
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/bin")));
    EXPECT_EQ(GuidePathBeside(prefix + QStringLiteral("/bin")), repositorys) << "nothing installed yet";
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/share/doc/zephkora")));
    WriteFileBytes(prefix + QStringLiteral("/share/doc/zephkora/README.md"), "# Zephkora\n");
    EXPECT_EQ(GuidePathBeside(prefix + QStringLiteral("/bin")),
              QFileInfo(prefix + QStringLiteral("/share/doc/zephkora/README.md")).canonicalFilePath());
    // The path is the guide's own, not one through the program's folder.
    EXPECT_FALSE(GuidePathBeside(prefix + QStringLiteral("/bin")).contains(QStringLiteral("/../")));
}
