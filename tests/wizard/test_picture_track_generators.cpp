// The picture-piece, track, passage and styled-grid generators through the wizard's entry point:
// pieces cut, numbered and written into the wall's own media folder, the track along each edge,
// the passage's word tiles and trial grids, the styled grid's transforms, grids that stay whole
// for any record, and a picture of each kind's wall for the eye.

#include "platform/Paths.h"
#include "platform/Random.h"
#include "support/TestSupport.h"
#include "wall/Image.h"
#include "wall/SchemeLibrary.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/GeneratorChecks.h"
#include "wizard/Generators.h"
#include "wizard/WizardSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

// Runs GenerateFromWizard on hand-made settings records and reads the resulting wall back tile by
// tile. A test starts from Record, which sets nothing but the kind, changes the fields it is about
// and lets the generator fill the wall. The picture tests first save a computed source image, then
// compare tiles, written files and pixel colours with values worked out by hand. Several tests run
// the same wall and record more than once, so settings carry over from step to step and a later
// run must replace the tiles of the one before. ExpectWholeGrid is the check the different kinds
// share.
std::unique_ptr<CWizardSettings> Record(WizardKind kind) {
    auto s = std::make_unique<CWizardSettings>();
    s->kind = kind;
    return s;
}

// A picture whose every pixel tells where it lies: red grows to the right, green downwards.
QImage PositionPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(255 * x / width, 255 * y / height, 128));
    return image;
}

// A picture for people to look at: sky, sun, hills.
QImage ScenePicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(60, 120, 220));
    sky.setColorAt(1, QColor(200, 230, 255));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 210, 60));
    // Both radii come from the width, so the sun stays round whatever the picture's proportions.
    p.drawEllipse(QPointF(width * 0.75, height * 0.28), width * 0.1, width * 0.1);
    p.setBrush(QColor(70, 150, 70));
    // The centre lies below the bottom edge, so only the top of the ellipse shows: it reaches up
    // to 1.05 - 0.45 = 0.60 of the height.
    p.drawEllipse(QPointF(width * 0.25, height * 1.05), width * 0.5, height * 0.45);
    p.setBrush(QColor(40, 110, 50));
    p.drawEllipse(QPointF(width * 0.85, height * 1.1), width * 0.45, height * 0.4);
    return image;
}

// The files in a folder whose names begin with prefix.
QStringList FilesIn(const QString& folder, const QString& prefix) {
    // Gives bare names, not paths, so callers put the folder in front before reading. Sorting by
    // name puts 10 before 2, but the order is the same on each call, which is what comparing two
    // listings needs.
    return QDir(folder).entryList({prefix + "*"}, QDir::Files, QDir::Name);
}

const tile* TileAt(const CWall& wall, int column, int row) {
    return wall.GetTileAt(column, row);
}

// The texts come in tile index order, so comparing the list checks the order in which tiles were
// made as well as their words.
QStringList Faces(const CWall& wall) {
    QStringList faces;
    for (int i = 0; i < wall.GetTileCount(); ++i)
        faces << wall.GetTile(i)->m_faceText;
    return faces;
}

} // namespace

// --- picture pieces ---

TEST(PictureGrid, LargePictureCutIntoSixNumberedPiecesInsideAFrame) {
    TestSandbox sandbox;
    const QString source = sandbox.Path() + "/large.png";
    ASSERT_TRUE(PositionPicture(2048, 1536).save(source));
    // The closing slash matters: the expected file names below are made by joining this string and
    // the name directly.
    const QString media = sandbox.Path() + "/activity/";
    ASSERT_TRUE(QDir().mkpath(media));

    CWall wall(media);
    auto s = Record(WizardKind::PictureGrid);
    s->picturePath = source;
    s->columns = 3;
    s->rows = 2;
    // The frame is a ring of empty cells one wide, so 3 x 2 pieces need a wall of 5 x 4 and the
    // first piece lies at column 1, row 1.
    s->pictureFrame = 1;
    s->pictureShuffle = 0;
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    EXPECT_EQ(wall.GetType(), WizardKind::PictureGrid);
    EXPECT_EQ(wall.m_columns, 5);
    EXPECT_EQ(wall.m_rows, 4);
    ASSERT_EQ(wall.GetTileCount(), 6);
    EXPECT_EQ(wall.m_scheme.m_faceEdge, 1);
    EXPECT_EQ(wall.m_scheme.m_markedEdge, 1);

    // The picture, halved to 1024 x 768, is cut at 341, 682 across and 384 down.
    const int edgesX[] = {0, 341, 682, 1024};
    const int edgesY[] = {0, 384, 768};
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Pieces count along the rows. Piece 4 is r = 1, c = 1: it lies at column 2, row 2,
            // shows "5" on its face, carries "(1,1)" on its marked side and is stored as
            // ~zkgrid4.jpg.
            const int n = r * 3 + c;
            const tile* t = wall.GetTile(n);
            ASSERT_TRUE(t);
            EXPECT_EQ(t->m_column, c + 1) << n;
            EXPECT_EQ(t->m_row, r + 1) << n;
            EXPECT_EQ(t->m_shown, 0) << n;
            EXPECT_EQ(t->m_faceText, QString::number(n + 1));
            EXPECT_EQ(t->m_markedText, QStringLiteral("(%1,%2)").arg(c).arg(r));
            EXPECT_EQ(t->m_coverPicture.GetAspectMode(), CwImage::AspectStretch);
            const QString file = t->m_coverPicture.GetFileName();
            EXPECT_EQ(QFileInfo(file).absoluteFilePath(),
                      QFileInfo(media + QStringLiteral("~zkgrid%1.jpg").arg(n)).absoluteFilePath());

            // The written piece loads at its size and shows its own part of the picture.
            CwImage piece;
            // Must be an ASSERT, because the bitmap is dereferenced a few lines on.
            ASSERT_TRUE(piece.Load(file, CwImage::AspectStretch)) << file.toStdString();
            const int w = edgesX[c + 1] - edgesX[c];
            const int h = edgesY[r + 1] - edgesY[r];
            EXPECT_EQ(piece.GetWidth(), w) << n;
            EXPECT_EQ(piece.GetHeight(), h) << n;
            // 1024 does not divide by 3. With the cuts rounded down, the widths are 341, 341 and
            // 342, so the last column takes the spare pixel.
            EXPECT_TRUE(w == 341 || w == 342);
            const QColor middle = piece.GetBitmap()->pixelColor(w / 2, h / 2);
            // The same formula as PositionPicture, at the halved size. For the last piece the
            // middle is x = 682 + 171 = 853 and y = 384 + 192 = 576, giving red 212 and green 191.
            const int expectRed = 255 * (edgesX[c] + w / 2) / 1024;
            const int expectGreen = 255 * (edgesY[r] + h / 2) / 768;
            // The tolerance takes up the loss from scaling and JPEG. It cannot hide a wrong piece:
            // one column further changes red by about 85, one row further changes green by about
            // 127.
            EXPECT_NEAR(middle.red(), expectRed, 8) << n;
            EXPECT_NEAR(middle.green(), expectGreen, 8) << n;
        }
    }
    // Nothing beside the activity's own folder: the pieces never land in a shared place.
    EXPECT_EQ(FilesIn(media, "~zkgrid").size(), 6);
    EXPECT_TRUE(FilesIn(sandbox.TempFolder(), "~zkgrid").isEmpty());
    EXPECT_TRUE(FilesIn(PrivateTempRoot(), "~zkgrid").isEmpty());
    // A fatal failure inside a helper only leaves the helper. This wrapper makes it end the test
    // too.
    ASSERT_NO_FATAL_FAILURE(ExpectWholeGrid(wall));
}

TEST(PictureGrid, ShuffledPiecesKeepTheirCellsAndAnotherActivitysPiecesStay) {
    TestSandbox sandbox;
    const QString source = sandbox.Path() + "/picture.png";
    ASSERT_TRUE(PositionPicture(400, 300).save(source));
    const QString first = sandbox.Path() + "/first/";
    const QString second = sandbox.Path() + "/second/";
    QDir().mkpath(first);
    QDir().mkpath(second);

    CWall one(first);
    auto s = Record(WizardKind::PictureGrid);
    s->picturePath = source;
    s->columns = 4;
    s->rows = 3;
    s->pictureShuffle = 0;
    ASSERT_TRUE(GenerateFromWizard(one, *s));
    // The bytes are kept, not just the names, since a second run that overwrote the files would
    // leave the names unchanged.
    QList<QByteArray> before;
    for (const QString& name : FilesIn(first, "~zkgrid"))
        before << ReadFileBytes(first + name);
    // Without this count, two empty listings would compare equal below and prove nothing.
    ASSERT_EQ(before.size(), 12);

    // Another activity cuts another picture: its pieces go to its own folder.
    const QString other = sandbox.Path() + "/other.png";
    ASSERT_TRUE(ScenePicture(400, 300).save(other));
    CWall two(second);
    // The record is used again, so the 4 columns and 3 rows set for the first wall still hold for
    // the second.
    s->picturePath = other;
    s->pictureShuffle = 1;
    s->pictureFrame = 0;
    // Seeded right before the run, so the shuffle is the same each time and the check that some
    // piece moved does not depend on luck.
    CrtSrand(21);
    ASSERT_TRUE(GenerateFromWizard(two, *s));
    QList<QByteArray> after;
    for (const QString& name : FilesIn(first, "~zkgrid"))
        after << ReadFileBytes(first + name);
    EXPECT_EQ(after, before);
    EXPECT_EQ(FilesIn(second, "~zkgrid").size(), 12);

    // Shuffled, every cell of the 4 x 3 grid still holds one piece, and some moved.
    EXPECT_EQ(two.m_columns, 4);
    EXPECT_EQ(two.m_rows, 3);
    // The set drops repeats: if two of the twelve pieces shared a cell, fewer than 12 pairs would
    // be left.
    std::set<std::pair<int, int>> cells;
    int moved = 0;
    for (int i = 0; i < two.GetTileCount(); ++i) {
        const tile* t = two.GetTile(i);
        cells.insert({t->m_column, t->m_row});
        // Without a frame, the unshuffled home of piece i is column i % 4, row i / 4; piece 6, for
        // example, belongs at column 2, row 1.
        moved += (t->m_column != i % 4 || t->m_row != i / 4) ? 1 : 0;
        // The number still names the piece, wherever it lies.
        EXPECT_EQ(t->m_faceText, QString::number(i + 1));
    }
    EXPECT_EQ(cells.size(), 12u);
    EXPECT_GT(moved, 0);
}

TEST(PictureGrid, NoPictureMissingPictureAndLimits) {
    TestSandbox sandbox;
    const QString media = sandbox.Path() + "/media/";
    QDir().mkpath(media);

    // No picture: an empty wall, and success.
    CWall wall(media);
    auto s = Record(WizardKind::PictureGrid);
    // Text entries play no part in this kind: the wall stays empty although the record has one.
    s->AddEntry(QStringLiteral("ignored"));
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    EXPECT_EQ(wall.GetTileCount(), 0);

    // A file that does not load fails, with no tiles and no pieces.
    s->picturePath = sandbox.Path() + "/missing.png";
    s->rows = 2;
    s->columns = 2;
    EXPECT_FALSE(GenerateFromWizard(wall, *s));
    EXPECT_EQ(wall.GetTileCount(), 0);
    EXPECT_TRUE(FilesIn(media, "~zkgrid").isEmpty());
    ASSERT_NO_FATAL_FAILURE(ExpectWholeGrid(wall));

    // 50 rows become 38; with the frame the grid is then 40 high. 0 columns become 1.
    const QString source = sandbox.Path() + "/small.png";
    // At 400 pixels high, even 38 rows leave at least ten pixels to a piece, so the limit on rows
    // is tested apart from the case of pieces without pixels.
    ASSERT_TRUE(PositionPicture(60, 400).save(source));
    s->picturePath = source;
    s->rows = 50;
    s->columns = 0;
    s->pictureFrame = 0;
    s->pictureShuffle = 0;
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    EXPECT_EQ(wall.m_rows, 38);
    EXPECT_EQ(wall.m_columns, 1);
    EXPECT_EQ(wall.GetTileCount(), 38);
    s->pictureFrame = 1;
    // A negative count is raised to one column like zero, and the frame adds two, hence 3. The 50
    // rows still stand from above: 38 + 2 = 40.
    s->columns = -7;
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    EXPECT_EQ(wall.m_rows, 40);
    EXPECT_EQ(wall.m_columns, 3);
    ASSERT_NO_FATAL_FAILURE(ExpectWholeGrid(wall));

    // A picture narrower than its columns: the pieces without a pixel have no picture.
    const QString thin = sandbox.Path() + "/thin.png";
    ASSERT_TRUE(PositionPicture(3, 10).save(thin));
    s->picturePath = thin;
    s->rows = 1;
    s->columns = 6;
    s->pictureFrame = 0;
    // With cuts at i * 3 / 6 rounded down, as in the first test, the edges are 0, 0, 1, 1, 2, 2,
    // 3. Three pieces are one pixel wide and three have no width. All six still get a tile.
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    ASSERT_EQ(wall.GetTileCount(), 6);
    int withPicture = 0;
    for (int i = 0; i < 6; ++i)
        withPicture += wall.GetTile(i)->m_coverPicture.HasImage() ? 1 : 0;
    EXPECT_EQ(withPicture, 3);
}

TEST(PictureGrid, AFolderThatCannotTakeThePiecesFails) {
    TestSandbox sandbox;
    const QString source = sandbox.Path() + "/picture.png";
    ASSERT_TRUE(PositionPicture(100, 100).save(source));
    // This folder is never created, so the source picture loads but its pieces cannot be written.
    CWall wall(sandbox.Path() + "/no such folder/");
    auto s = Record(WizardKind::PictureGrid);
    s->picturePath = source;
    s->rows = 2;
    s->columns = 2;
    // How many tiles a failed run leaves is not fixed here. What counts is that the grid is whole
    // and that no remaining tile has a picture.
    EXPECT_FALSE(GenerateFromWizard(wall, *s));
    ASSERT_NO_FATAL_FAILURE(ExpectWholeGrid(wall));
    // No tile names a piece that was never written.
    for (int i = 0; i < wall.GetTileCount(); ++i)
        EXPECT_FALSE(wall.GetTile(i)->m_coverPicture.HasImage()) << i;
}

// --- track ---

TEST(Track, EntriesRunAlongEachEdgeBesideOneHiddenEndTile) {
    // One expected wall: the line of steps given by its first cell and its stride, and the
    // rectangle the end tile fills beside it.
    struct Case {
        int side;
        int entries;
        int columns, rows;
        int firstColumn, firstRow, stepColumn, stepRow; // entry i at first + i * step
        int endColumn, endRow, endColumns, endRows;
    };
    // Side 1 puts the steps down the left column, 2 down the right, 3 along the top and 4 along
    // the bottom. The wall is as long as the number of steps, and in the other direction at least
    // 5: three steps give 5 x 3, seven give 7 x 7, eight give 8 x 8. The end tile takes the rest,
    // so on side 1 with three steps it starts at column 1 and spans 4 x 3.
    const Case cases[] = {
        {1, 3, 5, 3, 0, 0, 0, 1, 1, 0, 4, 3}, {2, 3, 5, 3, 4, 0, 0, 1, 0, 0, 4, 3},
        {3, 3, 3, 5, 0, 0, 1, 0, 0, 1, 3, 4}, {4, 7, 7, 7, 0, 6, 1, 0, 0, 0, 7, 6},
        {1, 8, 8, 8, 0, 0, 0, 1, 1, 0, 7, 8},
    };
    for (const Case& c : cases) {
        CWall wall;
        auto s = Record(WizardKind::Track);
        s->trackSide = c.side;
        for (int i = 0; i < c.entries; ++i)
            s->AddEntry(QStringLiteral("step %1").arg(i));
        s->AddEntry(QString()); // a blank entry is no step
        ASSERT_TRUE(GenerateFromWizard(wall, *s)) << c.side;
        EXPECT_EQ(wall.m_columns, c.columns) << c.side;
        EXPECT_EQ(wall.m_rows, c.rows) << c.side;
        // The steps plus the end tile; the blank entry must not add a tile or lengthen the wall.
        ASSERT_EQ(wall.GetTileCount(), c.entries + 1) << c.side;
        for (int i = 0; i < c.entries; ++i) {
            const tile* t = wall.GetTile(i);
            EXPECT_EQ(t->m_column, c.firstColumn + i * c.stepColumn) << c.side << " entry " << i;
            EXPECT_EQ(t->m_row, c.firstRow + i * c.stepRow) << c.side << " entry " << i;
            EXPECT_EQ(t->m_code, 301);
            EXPECT_EQ(t->m_faceText, QStringLiteral("step %1").arg(i));
            EXPECT_EQ(t->m_shown, 1);
        }
        // The end tile is made after the steps, so its index equals the number of steps.
        const tile* end = wall.GetTile(c.entries);
        EXPECT_EQ(end->m_code, 302);
        EXPECT_EQ(end->m_column, c.endColumn) << c.side;
        EXPECT_EQ(end->m_row, c.endRow) << c.side;
        EXPECT_EQ(end->m_columnSpan, c.endColumns) << c.side;
        EXPECT_EQ(end->m_rowSpan, c.endRows) << c.side;
        EXPECT_EQ(end->m_shown, 0);
        EXPECT_EQ(end->m_group, 1);
        EXPECT_FALSE(end->m_coverPicture.HasImage());
        ASSERT_NO_FATAL_FAILURE(ExpectWholeGrid(wall));
        // The grid is full: the steps and the end tile cover every cell.
        for (int row = 0; row < wall.m_rows; ++row)
            for (int column = 0; column < wall.m_columns; ++column)
                EXPECT_TRUE(TileAt(wall, column, row)) << c.side << ": " << column << "," << row;
    }
}

TEST(Track, EndPictureNoEntriesAndTooManyEntries) {
    TestSandbox sandbox;
    const QString picture = sandbox.Path() + "/end.png";
    ASSERT_TRUE(ScenePicture(200, 150).save(picture));

    CWall wall;
    auto s = Record(WizardKind::Track);
    // With no entries the run fails and leaves no tiles, not even the end tile.
    EXPECT_FALSE(GenerateFromWizard(wall, *s));
    EXPECT_EQ(wall.GetTileCount(), 0);

    // The end text can be the path of a picture, which then becomes the end tile's cover.
    s->trackEndText = picture;
    s->trackSide = 4;
    for (int i = 0; i < 60; ++i)
        s->AddEntry(QString::number(i));
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    EXPECT_EQ(wall.m_columns, 40);
    EXPECT_EQ(wall.m_rows, 40);
    // Sixty entries are cut to 40, the longest side of the wall; the end tile makes 41.
    ASSERT_EQ(wall.GetTileCount(), 41);
    const tile* end = wall.FindTileByCode(302);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->m_coverPicture.GetAspectMode(), CwImage::AspectFit);
    EXPECT_EQ(end->m_coverPicture.GetWidth(), 200);
    // The first 40 entries are the ones kept, in their order, and the last 20 are dropped.
    EXPECT_EQ(wall.GetTile(39)->m_faceText, QStringLiteral("39"));
    ASSERT_NO_FATAL_FAILURE(ExpectWholeGrid(wall));

    // A side the dialog never offers places nothing and keeps a whole grid.
    s->trackSide = 7;
    EXPECT_TRUE(GenerateFromWizard(wall, *s));
    // The 41 tiles of the previous run must be gone, even though this run places none of its own.
    EXPECT_EQ(wall.GetTileCount(), 0);
    ASSERT_NO_FATAL_FAILURE(ExpectWholeGrid(wall));
}

// --- passage ---

TEST(Passage, WordsPunctuationAndTheSmallestGrid) {
    CWall wall;
    auto s = Record(WizardKind::Passage);
    // "The" takes 3 / 2 + 1 = 2 columns. "cat" is measured with its comma, 4 / 2 + 1 = 3, and the
    // comma gets a tile of its own. The first line therefore starts its tiles at columns 1, 3 and
    // 6.
    s->entryText = QStringLiteral("The cat, the dog.");
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    EXPECT_EQ(wall.m_rows, 5);
    EXPECT_EQ(wall.m_columns, 10);
    EXPECT_EQ(wall.m_gradient, 3);
    EXPECT_EQ(wall.m_scheme.m_border, 2);
    EXPECT_EQ(wall.m_scheme.m_shape, 1);
    struct Placed {
        const char* text;
        int column, row, span;
    };
    // Width: half the word's length (with its mark) plus one; the comma and the full stop alone.
    const Placed expected[] = {{"The", 1, 1, 2}, {"cat", 3, 1, 3}, {",", 6, 1, 1},
                               {"the", 1, 2, 2}, {"dog", 3, 2, 3}, {".", 6, 2, 1}};
    ASSERT_EQ(wall.GetTileCount(), 6);
    for (int i = 0; i < 6; ++i) {
        const tile* t = wall.GetTile(i);
        EXPECT_EQ(t->m_faceText, QString::fromLatin1(expected[i].text)) << i;
        EXPECT_EQ(t->m_column, expected[i].column) << i;
        EXPECT_EQ(t->m_row, expected[i].row) << i;
        EXPECT_EQ(t->m_columnSpan, expected[i].span) << i;
        EXPECT_EQ(t->m_rowSpan, 1);
    }

    // The apostrophe stays inside its word, a question mark and a colon stay on their word's
    // tile, a line break starts a new line.
    s->entryText = QStringLiteral("Don't go? Note: yes\r\nNext");
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    EXPECT_EQ(Faces(wall), (QStringList{"Don't", "go?", "Note:", "yes", "Next"}));
    // The carriage return and line feed together count as one break: "Next" goes to the first text
    // column, exactly one row down and not two.
    EXPECT_EQ(wall.GetTile(4)->m_column, 1);
    EXPECT_EQ(wall.GetTile(4)->m_row, wall.GetTile(3)->m_row + 1);
    ASSERT_NO_FATAL_FAILURE(ExpectWholeGrid(wall));

    // An empty passage: the smallest grid, no tiles.
    s->entryText.clear();
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    EXPECT_EQ(wall.m_rows, 5);
    EXPECT_EQ(wall.m_columns, 10);
    EXPECT_EQ(wall.GetTileCount(), 0);
}

TEST(Passage, GrowsUntilTheTextFitsAndCutsWhatNeverFits) {
    CWall wall;
    auto s = Record(WizardKind::Passage);
    // 40 four-letter words: three tiles of 3 cells a line of 10 columns would need 14 lines.
    QStringList words;
    for (int i = 0; i < 40; ++i)
        words << QStringLiteral("word");
    s->entryText = words.join(u' ');
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    EXPECT_GT(wall.m_rows, 5);
    EXPECT_LE(wall.m_rows, 20);
    // While the grid grows it keeps this shape, from 5 x 10 up to 20 x 40.
    EXPECT_EQ(wall.m_columns, 2 * wall.m_rows);
    EXPECT_EQ(wall.GetTileCount(), 40);
    ASSERT_NO_FATAL_FAILURE(ExpectWholeGrid(wall));
    // One grid smaller would not have held it: the last line used is the last the trial allows.
    int lastRow = 0;
    for (int i = 0; i < wall.GetTileCount(); ++i)
        lastRow = std::max(lastRow, wall.GetTile(i)->m_row);
    // In the five-row wall of the test above the limit is row 2, which is where "the dog." lies.
    EXPECT_LE(lastRow, wall.m_rows - 3);

    // Far too long: 21 x 40, the tiles stop before line 20.
    words.clear();
    for (int i = 0; i < 2000; ++i)
        words << QStringLiteral("passage");
    s->entryText = words.join(u' ');
    ASSERT_TRUE(GenerateFromWizard(wall, *s));
    // The last resort breaks the two-to-one shape: one more row, but still 40 columns.
    EXPECT_EQ(wall.m_rows, 21);
    EXPECT_EQ(wall.m_columns, 40);
    EXPECT_GT(wall.GetTileCount(), 0);
    // Words that do not fit get no tile at all, so the wall holds fewer tiles than the text has
    // words and none lies past row 19.
    EXPECT_LT(wall.GetTileCount(), 2000);
    for (int i = 0; i < wall.GetTileCount(); ++i) {
        EXPECT_GE(wall.GetTile(i)->m_row, 1);
        EXPECT_LE(wall.GetTile(i)->m_row, 19);
    }
    ASSERT_NO_FATAL_FAILURE(ExpectWholeGrid(wall));
}

// --- styled grid ---

TEST(StyledGrid, EachStyleTransformsEveryTileAndKeepsThePlainText) {
    // One style with its input and the face it should give.
    struct Case {
        int style;
        const char* text;
        const char* face; // null: checked apart
    };
    // Style 2 turns letters and digits into question marks and keeps the hyphen, 1 keeps the
    // capitalised first letters, 3 drops the vowels, capital ones too, and 0 mixes the letters. 7
    // and -1 are no styles and leave the text alone. The question marks are escaped because two of
    // them followed by a hyphen form a trigraph, which some compiler modes turn into another
    // character.
    const Case cases[] = {
        {2, "ab-12", "\?\?-\?\?"}, {1, "big red bus", "BRB"}, {3, "Education", "dctn"},
        {0, "triangle", nullptr},  {7, "plain", "plain"},     {-1, "plain", "plain"},
    };
    for (const Case& c : cases) {
        // Style 0 draws random numbers, so a fixed seed keeps a failure repeatable.
        CrtSrand(5);
        CWall wall;
        auto s = Record(WizardKind::StyledGrid);
        s->gridStyle = c.style;
        s->AddEntry(QString::fromLatin1(c.text));
        s->AddEntry(QStringLiteral("x"));
        ASSERT_TRUE(GenerateFromWizard(wall, *s)) << c.style;
        EXPECT_EQ(wall.GetType(), WizardKind::StyledGrid);
        ASSERT_EQ(wall.GetTileCount(), 2);
        const tile* t = wall.GetTile(0);
        if (c.face) {
            EXPECT_EQ(t->m_faceText, QString::fromLatin1(c.face)) << c.style;
        } else {
            // The mixed order is not fixed here. Sorting both strings checks only that no letter
            // was lost, added or changed.
            QString sortedFace = t->m_faceText, sortedText = QString::fromLatin1(c.text);
            std::sort(sortedFace.begin(), sortedFace.end());
            std::sort(sortedText.begin(), sortedText.end());
            EXPECT_EQ(sortedFace, sortedText);
        }
        const bool transformed = c.style >= 0 && c.style <= 3;
        // A transformed tile keeps the plain text on its marked side. An untouched tile already
        // shows it on its face, so its marked side stays empty and the saved flag stays 0.
        EXPECT_EQ(t->m_markedText, transformed ? QString::fromLatin1(c.text) : QString()) << c.style;
        EXPECT_EQ(t->m_textSaved, transformed ? 1 : 0) << c.style;
    }
}

// --- any record ---

TEST(PictureTrackGenerators, AnyRecordGivesAWholeGrid) {
    TestSandbox sandbox;
    const QString media = sandbox.Path() + "/media/";
    QDir().mkpath(media);
    const QString picture = sandbox.Path() + "/p.png";
    // At 48 x 36 the picture is smaller than the largest grids drawn below, so pieces without a
    // pixel come up here too.
    ASSERT_TRUE(PositionPicture(48, 36).save(picture));

    // Mixes letters with word marks, line breaks, tabs, quotes, digits and two characters outside
    // ASCII, so a passage meets its separators in odd places. The two spaces make a blank twice as
    // likely as a single letter.
    const QString alphabet = QStringLiteral("abcdefghij  ,.'?!:-;\r\n\t\"()0123456789\u00e9\u4e2d");
    const WizardKind kinds[] = {WizardKind::PictureGrid, WizardKind::Track, WizardKind::Passage,
                                WizardKind::StyledGrid};
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        // A fresh engine for each seed lets a failing record be made again without the seeds
        // before it. The distribution is left to the standard library, so another library may
        // build other records from the same seed.
        std::mt19937 rng(seed);
        auto draw = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        // The length starts at 0, so empty texts and entries come up as well.
        auto text = [&](int longest) {
            QString t;
            const int n = draw(0, longest);
            for (int i = 0; i < n; ++i)
                t += alphabet[draw(0, int(alphabet.size()) - 1)];
            return t;
        };
        // The generators' own random numbers are seeded apart from the engine that draws the
        // record.
        CrtSrand(seed);
        // One wall takes every kind in turn, as the dialog's preview does; each cut replaces the
        // pieces of the last.
        CWall wall(media);
        for (WizardKind kind : kinds) {
            auto s = Record(kind);
            // Counts run from 0 to 60, past both ends of what a wall can hold, and so do the
            // entries below.
            s->rows = draw(0, 60);
            s->columns = draw(0, 60);
            s->rowMajor = BYTE(draw(0, 1));
            const int entries = draw(0, 60);
            int steps = 0;
            for (int i = 0; i < entries; ++i) {
                s->AddEntry(text(draw(0, 1) ? 4 : 30), draw(0, 24));
                // Counts the entries that make a step. Using the entry's own test for blankness
                // matters, since a text made only of spaces or line breaks can be drawn.
                steps += s->entries.last().HasNoText() ? 0 : 1;
            }
            // 0 and 5 are not sides and, on the next line, -1 and 4 are not styles, so the unknown
            // values are tried along with the real ones.
            s->trackSide = draw(0, 5);
            s->gridStyle = draw(-1, 4);
            s->entryText = text(draw(0, 1) ? 200 : 4000);
            s->pictureFrame = BYTE(draw(0, 1));
            s->pictureShuffle = BYTE(draw(0, 1));
            // Cutting writes a file a piece: a picture in one record of eight.
            s->picturePath = seed % 8 == 0 ? picture : QString();
            const bool made = GenerateFromWizard(wall, *s);
            ASSERT_NO_FATAL_FAILURE(ExpectWholeGrid(wall))
                << "kind " << StoredValue(kind) << " seed " << seed;
            // These two kinds must succeed whatever was drawn, empty text and no entries included.
            // For the picture grid only the whole grid is checked, not the result.
            if (kind == WizardKind::Passage || kind == WizardKind::StyledGrid) {
                EXPECT_TRUE(made) << "kind " << StoredValue(kind) << " seed " << seed;
            }
            if (kind == WizardKind::Track) {
                // Success depends on having a step and not on the side: an unknown side still
                // reports success, with no tiles.
                EXPECT_EQ(made, steps > 0) << "seed " << seed;
            }
        }
    }
}

// --- pictures for the eye ---

TEST(PictureTrackGenerators, ScreenshotOfEachKind) {
    TestSandbox sandbox;
    const QString media = sandbox.Path() + "/media/";
    QDir().mkpath(media);
    const QString scene = sandbox.Path() + "/scene.png";
    ASSERT_TRUE(ScenePicture(2048, 1536).save(scene));

    CSchemeLibrary schemes;
    // The library has to outlive the runs below, because the records hold plain pointers to its
    // schemes.
    schemes.BuildSchemes(nullptr);
    const QList<CScheme*>& list = schemes.GetGroup(2);
    // An empty group would make the modulo in the lambda divide by zero.
    ASSERT_FALSE(list.isEmpty());

    // An ASSERT inside the lambda leaves only the lambda, so if one kind fails the others still
    // get their pictures.
    auto shoot = [&](CWizardSettings& s, const QString& name) {
        CrtSrand(3);
        // The kind's stored number, wrapped to the size of the group, picks the scheme, so a kind
        // keeps its colours from run to run as long as the group stays the same.
        s.scheme = list[StoredValue(s.kind) % list.size()];
        CWall wall(media);
        ASSERT_TRUE(GenerateFromWizard(wall, s)) << name.toStdString();
        SaveGeneratedWall(wall, name + ".png");
    };

    auto picture = Record(WizardKind::PictureGrid);
    picture->picturePath = scene;
    picture->columns = 3;
    picture->rows = 2;
    picture->pictureShuffle = 0;
    shoot(*picture, QStringLiteral("picture_grid"));

    auto track = Record(WizardKind::Track);
    track->trackEndText = scene;
    for (const char* word : {"happy", "blank", "angry"})
        track->AddEntry(QString::fromLatin1(word));
    shoot(*track, QStringLiteral("track"));

    auto passage = Record(WizardKind::Passage);
    // The sample has commas, full stops, quotes, an apostrophe, a question mark and a line break,
    // so the picture shows how each of them is laid out.
    passage->entryText = QStringLiteral("Once upon a time, a small fox lived by the river. "
                                        "\"Who's there?\" she asked.\r\nNobody answered.");
    shoot(*passage, QStringLiteral("passage"));

    auto styled = Record(WizardKind::StyledGrid);
    // The style that hides letters and digits: "ab-12" shows as two question marks, a hyphen and
    // two more, while "tea" shows as three question marks.
    styled->gridStyle = 2;
    for (const char* word : {"ab-12", "x-ray", "tea", "mid-day", "2nd", "jam"})
        styled->AddEntry(QString::fromLatin1(word));
    shoot(*styled, QStringLiteral("styled_grid"));
}
