// Text, picture links and picture files dropped on the page: text becomes the text of the tile
// under the drop point or of a new tile in a free block of cells; a picture (downloaded, or read
// from a local file) becomes the picture of the tile under the drop point or a floating picture.
// While text is dragged over the page, the block where it would land is framed.

#include "document/DocDrop.h"

#include "document/DocHost.h"
#include "document/DocInputHost.h"
#include "document/ZephkoraDoc.h"
#include "wall/SketchArea.h"
#include "wall/SketchImage.h"
#include "wall/Wall.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QUrl>

namespace {

// The name of the next picture a drop takes into the folder, numbered on from last.
QString NextDroppedPictureFile(const QString& folder, int& last) {
    const int number = ++last;
    return folder + QStringLiteral("~zkres") + QString::number(number) + QStringLiteral(".dat");
}

constexpr int kFloatingLimit = 640;
constexpr int kFloatingBitmapLimit = 1024;

bool IsPictureExtension(const QString& extension) {
    static const QStringList kExtensions = {QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                            QStringLiteral("png"), QStringLiteral("bmp"),
                                            QStringLiteral("gif")};
    return kExtensions.contains(extension);
}

QString LowerExtension(const QString& text) {
    const qsizetype dot = text.lastIndexOf(u'.');
    return dot < 0 ? QString() : text.mid(dot + 1).toLower();
}

} // namespace

bool FindDropArea(const CWall& wall, int& column, int& row, int& width, int& height) {
    if (column < 0 || row < 0 || column >= wall.m_columns || row >= wall.m_rows)
        return false;
    const gridstyle style = wall.ChooseGridStyle(column, row);
    if (style.m_columnSpan <= 0 || style.m_rowSpan <= 0)
        return false;
    // Snapped to the block of the wall's likely pattern.
    column = (column - style.m_columnOffset) / style.m_columnSpan * style.m_columnSpan + style.m_columnOffset;
    row = (row - style.m_rowOffset) / style.m_rowSpan * style.m_rowSpan + style.m_rowOffset;
    width = style.m_columnSpan;
    height = style.m_rowSpan;
    if (column < 0 || row < 0 || column + width > wall.m_columns || row + height > wall.m_rows)
        return false;
    for (int c = column; c < column + width; ++c)
        for (int r = row; r < row + height; ++r)
            if (wall.GetTileAt(c, r))
                return false;
    return true;
}

QString LocalPictureFile(const QString& text) {
    const QString trimmed = text.trimmed();
    // A file dragged from a file manager arrives as its address, one per line; only one is used.
    const QString first = trimmed.section(u'\n', 0, 0).trimmed();
    QString path;
    if (first.startsWith(QStringLiteral("file:"))) {
        const QUrl url(first);
        if (!url.isLocalFile())
            return QString();
        path = url.toLocalFile();
    } else if (first.startsWith(u'/')) {
        path = first;
    } else {
        return QString();
    }
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || !info.isReadable() || !IsPictureExtension(LowerExtension(path)))
        return QString();
    return info.absoluteFilePath();
}

bool CZephkoraDoc::IsImageLink(QString& text) {
    const QString prefix = text.left(7);
    const QString extension = LowerExtension(text);
    if (prefix == QStringLiteral("image:/")) {
        text = QStringLiteral("http://") + text.mid(8);
        return true;
    }
    // The answer-engine service's picture results are not recognised: its host is not known.
    const bool web = prefix == QStringLiteral("http://") || text.startsWith(QStringLiteral("https://"));
    return web && IsPictureExtension(extension);
}

bool CZephkoraDoc::DownloadUrlToFile(const QString& url, const QString& file) {
    if (url.isEmpty())
        return false;
    return Hosts().input.DownloadToFile(url, file);
}

void CZephkoraDoc::OnDragOverText(QPainter& dc, const QString& text, int x, int y) {
    if (!m_pWall || !PageHasWidth() || m_pWall->m_columns <= 0 || m_pWall->m_rows <= 0)
        return;
    CWall& wall = *m_pWall;
    int column = int(int64_t(x - m_rcWall.left) * wall.m_columns / m_rcWall.Width());
    int row = int(int64_t(y - m_rcWall.top) * wall.m_rows / m_rcWall.Height());
    QString copy = text;
    tile* t = wall.GetTileAt(column, row);
    if (IsImageLink(copy) || !LocalPictureFile(text).isEmpty()) {
        if (t)
            ShowDropTarget(dc, t->m_column, t->m_row, t->m_columnSpan, t->m_rowSpan);
        return;
    }
    if (t) {
        ShowDropTarget(dc, t->m_column, t->m_row, t->m_columnSpan, t->m_rowSpan);
        return;
    }
    int width = 0, height = 0;
    if (FindDropArea(wall, column, row, width, height))
        ShowDropTarget(dc, column, row, width, height);
}

void CZephkoraDoc::ShowDropTarget(QPainter& dc, int column, int row, int width, int height) {
    if (!m_pWall || m_pWall->m_columns <= 0 || m_pWall->m_rows <= 0)
        return;
    const int64_t W = m_rcWall.Width(), H = m_rcWall.Height();
    const int64_t C = m_pWall->m_columns, R = m_pWall->m_rows;
    m_rcCellFrame =
        CRect(int(m_rcWall.left + column * W / C), int(m_rcWall.top + row * H / R),
              int(m_rcWall.left + (column + width) * W / C), int(m_rcWall.top + (row + height) * H / R));
    if (IsVoting()) {
        m_bCellFrame = 1;
        return;
    }
    const CRect block(column, row, width, height);
    if (block != m_lastFramedBlock)
        DrawPage(dc, m_rcView, m_viewContext); // removes the old frame
    DrawDropTarget(dc);
    m_lastFramedBlock = block;
}

void CZephkoraDoc::DrawDropTarget(QPainter& dc) {
    const CRect& r = m_rcCellFrame;
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, true);
    dc.setPen(QPen(QColor(128, 128, 255, 160), 2.0));
    dc.setBrush(Qt::NoBrush);
    dc.drawRect(QRectF(r.left + 3, r.top + 2, r.Width() - 4, r.Height() - 4));
    dc.restore();
}

void CZephkoraDoc::OnDropText(const QString& dropped, int x, int y) {
    if (!m_pWall || !PageHasWidth() || m_pWall->m_columns <= 0 || m_pWall->m_rows <= 0)
        return;
    CWall& wall = *m_pWall;
    const CPoint p = ToPage(x, y);
    tile* t = wall.TileFromPoint(x, y);
    QString text = dropped;

    QString folder = wall.m_folder;
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    if (IsImageLink(text)) {
        const QString file = NextDroppedPictureFile(folder, Hosts().numbering.lastDroppedPicture);
        if (!DownloadUrlToFile(text, file))
            return; // a partly written file stays until the document's folder goes
        DropPictureFile(file, t, x, y);
        return;
    }
    const QString local = LocalPictureFile(text);
    if (!local.isEmpty()) {
        // A picture file is only read: its bytes are copied into the activity's folder.
        const QString file = NextDroppedPictureFile(folder, Hosts().numbering.lastDroppedPicture);
        QFile::remove(file);
        if (!QFile::copy(local, file))
            return;
        DropPictureFile(file, t, x, y);
        return;
    }

    // A link to a text-bank entry brings the entry's words.
    if (text.startsWith(QStringLiteral("http://")) && text.contains(QStringLiteral("textbank.php"))) {
        const qsizetype q = text.indexOf(QStringLiteral("q="));
        if (q >= 0)
            text = text.mid(q + 2).replace(u'_', u' ');
    }
    if (!t) {
        int column = int(int64_t(p.x) * wall.m_columns / m_rcWall.Width());
        int row = int(int64_t(p.y) * wall.m_rows / m_rcWall.Height());
        int width = 0, height = 0;
        if (!FindDropArea(wall, column, row, width, height))
            return;
        t = wall.AddTile(column, row, width, height);
        if (!t)
            return;
        t->UpdateShades();
        SyncMarginSlider();
    }
    if (Hosts().input.IsJoypadTextGameCurrent()) {
        t->m_shown = 1;
        t->m_marked = 1;
        t->m_markedText = text;
        t->Invalidate();
    } else {
        t->m_shown = 1;
        if (t->m_marked)
            t->m_markedText = text;
        else
            t->m_faceText = text;
        t->InvalidateShownSide();
    }
    // The drop changed the activity.
    SetModifiedFlag();
    UpdateStatus();
    ExecuteCommand(ID_MODE_SELECT);
}

void CZephkoraDoc::DropPictureFile(const QString& file, tile* t, int x, int y) {
    CWall& wall = *m_pWall;
    if (t) {
        CwImage* picture = !t->m_shown   ? &t->m_coverPicture
                           : t->m_marked ? &t->m_markedPicture
                                         : &t->m_facePicture;
        // Content that does not decode (a page of text behind a picture link, a damaged file)
        // leaves the tile's picture as it was.
        CwImage probe;
        if (!probe.LoadFile(file) || !probe.IsLoaded())
            return;
        const QString oldName = picture->GetFileName();
        const int oldMode = picture->GetAspectMode();
        // A picture made smaller is written beside the activity's other media.
        picture->SetFolder(wall.m_folder);
        picture->LoadFile(file);
        Hosts().input.AskPictureAspect(*this, *picture, oldName);
        if (picture->GetFileName() == oldName) {
            // Cancelled: the former picture (or none) stays, with its own fit rather than the one
            // tried in the question.
            if (!oldName.isEmpty())
                picture->SetAspectMode(oldMode);
            t->Invalidate();
            UpdateStatus();
            return;
        }
        picture->ShrinkToFit(t->m_rect);
        t->Invalidate();
        SetModifiedFlag();
        UpdateStatus();
        return;
    }
    CSketchArea* layer = wall.m_sketch.get();
    if (!layer)
        return;
    auto image = std::make_unique<CSketchImage>(layer);
    if (!image->LoadImage(file))
        return;
    CwImage* picture = image->GetImage();
    picture->SetFolder(wall.m_folder);
    int64_t w = picture->GetWidth(), h = picture->GetHeight();
    if (w <= 0 || h <= 0)
        return;
    // At most 640 pixels wide, then at most 640 high, keeping the picture's aspect.
    if (w > kFloatingLimit) {
        h = h * kFloatingLimit / w;
        w = kFloatingLimit;
    }
    if (h > kFloatingLimit) {
        w = w * kFloatingLimit / h;
        h = kFloatingLimit;
    }
    const CPoint p = ToPage(x, y);
    image->SetPlacement(float(p.x - w / 2), float(p.y - h / 2), float(w), float(h));
    picture->ShrinkToFit(CRect(0, 0, kFloatingBitmapLimit, kFloatingBitmapLimit));
    layer->AddObject(std::move(image));
    SetModifiedFlag();
    m_bRenderWall = 1;
    ExecuteCommand(ID_MODE_OBJECT_SELECT);
}
