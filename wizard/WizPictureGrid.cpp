// The picture-grid kind: one picture cut into numbered parts, each on the cover of a hidden tile,
// so that the class sees the whole picture and turning a tile shows its number.
//
// The parts are files of the activity: they go into the media folder of the wall being made
// (the document's own temporary folder, or the application's for the kind list's samples), so a
// generation only ever replaces parts of the same activity. Each is written to a new file beside
// its name and renamed to it, so a failed write never leaves half a part.

#include "platform/Paths.h"
#include "platform/Random.h"
#include "services/AppServices.h"
#include "wall/Image.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/Generators.h"
#include "wizard/WizardSettings.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// Parts a side, so that the frame of one cell on each side still fits in 40 cells.
constexpr int kMaxParts = CWall::kMaxGrid - 2;
// A larger picture is scaled down by a whole factor before it is cut.
constexpr int kLargestWidth = 1024;
constexpr int kLargestHeight = 768;
constexpr int kPartQuality = 80;
// Give up looking for a free name for a new part after this many taken ones.
constexpr int kNameAttempts = 1000;

// The wait cursor while the picture is decoded, cut and written.
class CutWaitCursor {
public:
    CutWaitCursor() {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~CutWaitCursor() {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }
    CutWaitCursor(const CutWaitCursor&) = delete;
    CutWaitCursor& operator=(const CutWaitCursor&) = delete;
};

// Where the parts of this wall go, ending in a separator: its media folder, else the
// application's temporary folder.
QString PartFolder(const QString& mediaFolder) {
    QString folder = mediaFolder;
    if (folder.isEmpty())
        folder = CAppServices::Instance().GetTempFolder();
    if (folder.isEmpty())
        folder = PrivateTempRoot();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// Writes one part as JPEG to a new file beside path, made exclusively, and only once it is whole
// puts it in the place of the part of that number. The parts are scratch files of the
// activity: nothing is forced to the disk, so a 38 x 38 cut does not wait on the disk 1444 times.
bool WritePart(const QImage& part, const QString& path) {
    QFile file;
    for (int attempt = 0;; ++attempt) {
        if (attempt == kNameAttempts)
            return false;
        file.setFileName(path + QStringLiteral(".new") + QString::number(attempt));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
        if (!file.exists())
            return false; // the folder does not take files
    }
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(kPartQuality);
    bool written = writer.write(part) && file.flush();
    file.close();
    if (written) {
        // Replaces the part of that number. The old one goes first: renaming over a file makes
        // the file system push the new one to the disk at once, which costs a wait per part.
        QFile::remove(path);
        std::error_code error;
        std::filesystem::rename(QFile::encodeName(file.fileName()).toStdString(),
                                QFile::encodeName(path).toStdString(), error);
        written = !error;
    }
    if (!written)
        file.remove();
    return written;
}

} // namespace

bool GenerateGridPicture(CWall& wall, CWizardSettings& settings) {
    wall.DetachAllTiles();
    if (settings.picturePath.isEmpty())
        return true;

    CutWaitCursor wait;
    const int rows = std::clamp(int(settings.rows), 1, kMaxParts);
    const int columns = std::clamp(int(settings.columns), 1, kMaxParts);
    wall.m_rows = rows;
    wall.m_columns = columns;
    wall.m_scheme.m_faceEdge = 1;
    wall.m_scheme.m_markedEdge = 1;

    // A path read from an activity file that is not one of its own media files is never opened.
    if (!settings.MayOpenPicture(settings.picturePath))
        return false;
    CwImage picture;
    picture.SetFolder(wall.m_folder);
    if (!picture.Load(settings.picturePath, CwImage::AspectStretch))
        return false;

    if (picture.GetHeight() > kLargestHeight || picture.GetWidth() > kLargestWidth) {
        const int a = std::max(picture.GetHeight() / kLargestHeight, picture.GetWidth() / kLargestWidth);
        // A very thin picture keeps at least one pixel across.
        picture.Resize(std::max(1, int(double(picture.GetWidth()) / a)),
                       std::max(1, int(double(picture.GetHeight()) / a)));
    }
    const int64_t width = picture.GetWidth();
    const int64_t height = picture.GetHeight();
    const QImage whole = picture.GetHBITMAP();

    const QString folder = PartFolder(wall.m_folder);
    const int m = settings.pictureFrame ? 1 : 0;
    int n = 0;
    int number = 1;
    bool written = true;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const int left = int(width * c / columns);
            const int top = int(height * r / rows);
            const int right = int(width * (c + 1) / columns);
            const int bottom = int(height * (r + 1) / rows);
            tile* t = wall.AddTile(c + m, r + m, 1, 1);
            t->m_shown = 0;
            // A picture narrower than its columns leaves some parts without a pixel: their
            // tiles have no picture.
            if (right > left && bottom > top) {
                const QImage part = whole.copy(left, top, right - left, bottom - top);
                const QString path =
                    folder + QStringLiteral("~zkgrid") + QString::number(n) + QStringLiteral(".jpg");
                // A tile only ever names a part that was written.
                if (WritePart(part, path)) {
                    t->m_coverPicture.SetBitmap(part);
                    t->m_coverPicture.SetAspectMode(CwImage::AspectStretch);
                    t->m_coverPicture.SetFile(path);
                } else {
                    written = false;
                }
            }
            t->m_faceText = QString::number(number);
            t->m_markedText = u'(' + QString::number(c) + u',' + QString::number(r) + u')';
            ++number;
            ++n;
        }
    }
    wall.m_columns = columns + 2 * m;
    wall.m_rows = rows + 2 * m;

    if (settings.pictureShuffle) {
        const int count = wall.GetTileCount();
        for (int i = 0; i < count; ++i) {
            // Drawn one after the other: the order of the draws decides the layout.
            tile* a = wall.GetTile(RandomIndex(count));
            tile* b = wall.GetTile(RandomIndex(count));
            wall.SwapTilePositions(a, b);
        }
    }
    // A part that could not be written would be lost with the activity: say so.
    return written;
}
