// Picture paths that a wizard record brings from an activity file: only the document's own media
// names are ever opened by the generators; any other path is kept and written back as read.

#include "document/RecordTestSupport.h"
#include "document/WizardSettingsRecord.h"
#include "support/TestSupport.h"
#include "wall/Image.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/Generators.h"
#include "wizard/WizardSettings.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// Gives the record's exact bytes, so that "kept as read" can be tested by comparing two byte
// arrays.
QByteArray SettingsBytes(const CWizardSettings& s) {
    return StoredBytes([&](CArchive& ar) { WriteWizardSettings(ar, s); });
}

// Reads the record back as an opened activity does, into a fresh record.
void ReadBack(const QByteArray& bytes, CWizardSettings& into) {
    // ASSERT in a helper only returns from the helper, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE to end their own test as well.
    LoadingArchive in(bytes);
    ReadWizardSettings(in.ar, into);
    ASSERT_FALSE(in.ar.Failed());
}

// The width of 120 divides evenly by the column counts used here: two columns give 60 pixels,
// three give 40.
QImage Picture() {
    QImage image(120, 90, QImage::Format_RGB32);
    image.fill(QColor(30, 160, 90));
    return image;
}

} // namespace

TEST(WizardRecordPictures, APathFromAFileIsKeptButNeverOpened) {
    TestSandbox sandbox;
    // A picture the user has elsewhere, named by the file.
    const QString elsewhere = sandbox.Path() + "/private/holiday.png";
    // QImage::save does not create folders, so the folder has to exist first.
    QDir().mkpath(sandbox.Path() + "/private");
    ASSERT_TRUE(Picture().save(elsewhere));
    // The trailing slash is needed because file names are appended directly, as in media + name
    // below.
    const QString media = sandbox.Path() + "/document/";
    QDir().mkpath(media);

    CWizardSettings written;
    written.kind = WizardKind::PictureGrid;
    written.picturePath = elsewhere;
    written.rows = 2;
    written.columns = 2;
    const QByteArray bytes = SettingsBytes(written);

    // The record as chosen in the wizard opens its picture.
    CWall chosen(media);
    // Proves that the picture and the settings are usable, so the refusal further down can only
    // come from the record having been read from a file. Two rows by two columns write four piece
    // files.
    EXPECT_TRUE(GenerateFromWizard(chosen, written));
    EXPECT_EQ(QDir(media).entryList({"~zkgrid*"}, QDir::Files).size(), 4);
    // Clears the four pieces; otherwise the isEmpty checks below would find these instead of files
    // written by a refused record.
    for (const QString& name : QDir(media).entryList({"~zkgrid*"}, QDir::Files))
        QFile::remove(media + name);

    // Read from a file, the same path is not opened, and a copy of the record keeps the rule.
    CWizardSettings read;
    ASSERT_NO_FATAL_FAILURE(ReadBack(bytes, read));
    CWizardSettings copy;
    // The mark that the path came from a file has to travel with the path: a copy that lost it
    // would open the picture.
    copy.CopyFrom(read);
    for (CWizardSettings* s : {&read, &copy}) {
        CWall wall(media);
        // Refusal means a false result, no tiles and no piece files, so nothing half built is left
        // on the wall or in the folder.
        EXPECT_FALSE(GenerateFromWizard(wall, *s));
        EXPECT_EQ(wall.GetTileCount(), 0);
        EXPECT_TRUE(QDir(media).entryList({"~zkgrid*"}, QDir::Files).isEmpty());
        // Written back as read.
        EXPECT_EQ(SettingsBytes(*s), bytes);
    }

    // A picture chosen anew opens again.
    const QString fresh = sandbox.Path() + "/private/new.png";
    ASSERT_TRUE(Picture().save(fresh));
    // Uses the same record that was refused above: assigning a new path is enough to lift the
    // rule, with no other call to reset it.
    read.picturePath = fresh;
    CWall wall(media);
    EXPECT_TRUE(GenerateFromWizard(wall, read));
    EXPECT_EQ(wall.GetTileCount(), 4);
}

TEST(WizardRecordPictures, TheDocumentsOwnMediaNameOpensInItsFolder) {
    TestSandbox sandbox;
    const QString media = sandbox.Path() + "/document/";
    QDir().mkpath(media);
    // The format is named because QImage would otherwise guess it from the suffix, and .dat tells
    // it nothing.
    ASSERT_TRUE(Picture().save(media + "~zk3.dat", "PNG"));

    CWizardSettings written;
    written.kind = WizardKind::PictureGrid;
    // A bare name without a folder; it can only be found through the media folder given to the
    // wall.
    written.picturePath = QStringLiteral("~zk3.dat");
    written.rows = 1;
    written.columns = 3;
    CWizardSettings read;
    ASSERT_NO_FATAL_FAILURE(ReadBack(SettingsBytes(written), read));
    CWall wall(media);
    ASSERT_TRUE(GenerateFromWizard(wall, read));
    EXPECT_EQ(wall.GetTileCount(), 3);
    // 120 pixels cut into three columns leave 40 for each piece, which shows that the picture was
    // really opened and cut.
    EXPECT_EQ(wall.GetTile(0)->m_coverPicture.GetWidth(), 40);
}

TEST(WizardRecordPictures, TheTracksEndPictureFromAFileStaysAName) {
    TestSandbox sandbox;
    const QString elsewhere = sandbox.Path() + "/end.png";
    ASSERT_TRUE(Picture().save(elsewhere));

    CWizardSettings written;
    written.kind = WizardKind::Track;
    // This field is called a text, but here it carries a path, which ends up as the file name of
    // the end tile's cover picture.
    written.trackEndText = elsewhere;
    CWizardSettings read;
    ASSERT_NO_FATAL_FAILURE(ReadBack(SettingsBytes(written), read));
    read.AddEntry(QStringLiteral("start"));
    CWall wall(sandbox.Path());
    // Unlike the picture grid, the track is still built when its picture is refused; only the end
    // tile's picture stays unopened.
    ASSERT_TRUE(GenerateFromWizard(wall, read));
    const tile* end = wall.FindTileByCode(302);
    ASSERT_TRUE(end);
    // The three checks belong together: the name is held, no image is loaded, and the picture
    // knows that it was left unopened.
    EXPECT_TRUE(end->m_coverPicture.IsUnopened());
    EXPECT_FALSE(end->m_coverPicture.IsLoaded());
    EXPECT_EQ(end->m_coverPicture.GetFileName(), elsewhere);
    EXPECT_EQ(end->m_coverPicture.GetAspectMode(), CwImage::AspectFit);
}

TEST(WizardRecordPictures, AQuestionsPictureFromAFileIsKeptButNeverOpened) {
    TestSandbox sandbox;
    const QString elsewhere = sandbox.Path() + "/holiday.png";
    ASSERT_TRUE(Picture().save(elsewhere));
    const QString media = sandbox.Path() + "/document/";
    QDir().mkpath(media);

    CWizardSettings written;
    written.kind = WizardKind::Quiz;
    CQuestion q;
    q.question = QStringLiteral("Where?");
    q.answers[0] = QStringLiteral("Here");
    q.answers[1] = QStringLiteral("There");
    q.answerCount = 2;
    q.layout = 5;
    q.picturePath = elsewhere;
    q.pictureMode = CwImage::AspectFit;
    // The path sits inside a question here, not in the record's own picturePath, so the rule has
    // to reach into the question list too.
    written.questions = {q};
    const QByteArray bytes = SettingsBytes(written);

    CWizardSettings read;
    ASSERT_NO_FATAL_FAILURE(ReadBack(bytes, read));
    CWizardSettings copy;
    copy.CopyFrom(read);
    EXPECT_EQ(SettingsBytes(copy), bytes) << "written back as read";
    CWall wall(media);
    // Generates from the copy of the read record, so the question's mark has to survive both the
    // reading and CopyFrom.
    ASSERT_TRUE(GenerateFromWizard(wall, copy));
    // The quiz pages are taken from the settings record, not from the wall passed to the
    // generator; one question makes one page.
    const CWizardSettings::QuizWallList pages = copy.TakeQuizWalls();
    ASSERT_EQ(pages.size(), 1u);
    const tile* picture = pages[0]->FindTileByCode(34);
    ASSERT_TRUE(picture) << "the page keeps room for the picture";
    EXPECT_TRUE(picture->m_coverPicture.IsUnopened());
    EXPECT_FALSE(picture->m_coverPicture.IsLoaded());
    EXPECT_EQ(picture->m_coverPicture.GetFileName(), elsewhere);
    EXPECT_EQ(picture->m_coverPicture.GetAspectMode(), CwImage::AspectFit);
}
