/*
 * Builds three small dialogs from code-made templates and ties their controls to objects the
 * caller hands in through public pointers. The picture and tile dialogs write a change straight
 * into that picture or tile, so closing without OK undoes nothing here. The pointers must be set
 * before the dialog opens, because OnInitDialog reads the current mode or text then and replaces
 * the captions from the text table. The header popup keeps only a source and a column and has the
 * source do the drawing.
 */
#include "wall/WallDialogs.h"

#include "services/TextHelpers.h"
#include "wall/Image.h"
#include "wall/Tile.h"

#include <QCheckBox>
#include <QEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

using K = DlgItemKind;

DlgTemplate ImageAspectTemplate() {
    DlgTemplate t;
    t.cx = 222;
    t.cy = 146;
    t.caption = QStringLiteral("Image Aspect");
    // The Group style stands on the first radio button, where the set of three begins.
    t.items = {
        DlgItem::Make(IDOK, K::DefPushButton, 160, 124, 55, 15, QStringLiteral("Accept")),
        DlgItem::Make(CImageAspectDlg::IDC_STRETCH, K::RadioButton, 160, 10, 55, 12,
                      QStringLiteral("Stretch"), DlgStyle::Group),
        DlgItem::Make(CImageAspectDlg::IDC_FIT, K::RadioButton, 160, 26, 55, 12, QStringLiteral("Fit")),
        DlgItem::Make(CImageAspectDlg::IDC_CROP, K::RadioButton, 160, 42, 55, 12, QStringLiteral("Crop")),
        DlgItem::Make(CImageAspectDlg::IDC_PREVIEW, K::Frame, 7, 7, 145, 110),
        DlgItem::Make(CImageAspectDlg::IDC_DONT_ASK, K::CheckBox, 7, 126, 145, 12,
                      QStringLiteral("Don't ask me again")),
    };
    return t;
}

DlgTemplate HandwritingTemplate() {
    DlgTemplate t;
    t.cx = 300;
    t.cy = 120;
    t.items = {
        DlgItem::Make(CHWRecogDlg::IDC_INK, K::Edit, 0, 0, 300, 120, QString(),
                      DlgStyle::MultiLine | DlgStyle::VScroll),
    };
    return t;
}

DlgTemplate HeaderTemplate() {
    DlgTemplate t;
    t.cx = 77;
    t.cy = 43;
    return t;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CImageAspectDlg

CImageAspectDlg::CImageAspectDlg(QWidget* parent) : CDialog(ImageAspectTemplate(), parent) {
    OnCommand(IDC_STRETCH, [this] { ChooseMode(CwImage::AspectStretch); });
    OnCommand(IDC_FIT, [this] { ChooseMode(CwImage::AspectFit); });
    OnCommand(IDC_CROP, [this] { ChooseMode(CwImage::AspectFill); });
    // The member holds the state and the box follows it: a click flips 0 to 1 or 1 to 0, then the
    // tick is set from the result.
    OnCommand(IDC_DONT_ASK, [this] {
        m_dontAsk = m_dontAsk ? 0 : 1;
        CheckDlgButton(IDC_DONT_ASK, m_dontAsk);
    });
    OnCommand(IDOK, [this] { EndDialog(IDOK); });
    // The frame's paint events are caught in eventFilter, which draws the picture in its place.
    if (QWidget* preview = GetDlgItem(IDC_PREVIEW))
        preview->installEventFilter(this);
}

bool CImageAspectDlg::OnInitDialog() {
    const int mode = m_picture ? m_picture->GetAspectMode() : 0;
    const int radio = mode == CwImage::AspectStretch ? IDC_STRETCH
                      : mode == CwImage::AspectFit   ? IDC_FIT
                      : mode == CwImage::AspectFill  ? IDC_CROP
                                                     : 0;
    // Any other mode (tiled, none) selects no button.
    CheckRadioButton(IDC_STRETCH, IDC_CROP, radio);
    setWindowTitle(GetText(1813));
    SetDlgItemText(IDOK, GetText(100));
    SetDlgItemText(IDC_STRETCH, GetText(356));
    SetDlgItemText(IDC_FIT, GetText(357));
    SetDlgItemText(IDC_CROP, GetText(358));
    SetDlgItemText(IDC_DONT_ASK, GetText(359));
    // The lock only stops clicks; the tick set below still shows m_dontAsk.
    if (QWidget* box = GetDlgItem(IDC_DONT_ASK))
        box->setEnabled(!m_lockDontAsk);
    CheckDlgButton(IDC_DONT_ASK, m_dontAsk);
    return true;
}

void CImageAspectDlg::ChooseMode(int mode) {
    // Set at once: a caller that does not get OK restores the picture itself.
    if (m_picture)
        m_picture->SetAspectMode(mode);
    // The range works because the three ids run from 1011 to 1013 without a gap: choosing Fit
    // ticks 1012 and clears its two neighbours.
    CheckRadioButton(IDC_STRETCH, IDC_CROP,
                     mode == CwImage::AspectStretch ? IDC_STRETCH
                     : mode == CwImage::AspectFit   ? IDC_FIT
                                                    : IDC_CROP);
    if (QWidget* preview = GetDlgItem(IDC_PREVIEW))
        preview->update();
}

QImage CImageAspectDlg::RenderPreview() const {
    const QWidget* preview = GetDlgItem(IDC_PREVIEW);
    const QSize size = preview ? preview->size() : QSize();
    // A QImage of zero size is null and cannot be painted on, so a missing or empty frame yields a
    // single white pixel instead.
    QImage image(size.isEmpty() ? QSize(1, 1) : size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    if (m_picture && m_picture->HasImage() && !size.isEmpty()) {
        QPainter dc(&image);
        m_picture->Draw(dc, CRect(0, 0, size.width(), size.height()), false, nullptr);
    }
    return image;
}

bool CImageAspectDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && watched == GetDlgItem(IDC_PREVIEW)) {
        QPainter dc(static_cast<QWidget*>(watched));
        dc.drawImage(0, 0, RenderPreview());
        // True ends the event here; otherwise the frame's own painting would follow and could
        // cover the picture.
        return true;
    }
    return CDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// CHWRecogDlg

CHWRecogDlg::CHWRecogDlg(QWidget* parent) : CDialog(HandwritingTemplate(), parent) {
    OnNotify(IDC_INK, EN_CHANGE, [this] { OnTextChanged(); });
}

bool CHWRecogDlg::OnInitDialog() {
    setWindowTitle(GetText(625));
    // Filling the field raises the change notice. With the flag set OnTextChanged ignores it, so
    // opening the dialog neither writes to the tile nor runs m_document.
    m_loading = true;
    SetDlgItemText(IDC_INK, m_tile ? m_tile->m_faceText : QString());
    m_loading = false;
    // The caret after the last character, nothing selected.
    if (auto* edit = GetDlgItem<QPlainTextEdit>(IDC_INK))
        edit->moveCursor(QTextCursor::End);
    return true;
}

void CHWRecogDlg::OnTextChanged() {
    if (m_loading || !m_tile)
        return;
    QString text = GetDlgItemText(IDC_INK);
    // One place of the buffer belongs to the terminating zero, so at most 15998 characters reach
    // the tile. The field itself is not cut and may show more than the tile holds.
    text.truncate(kTextBuffer - 1);
    m_tile->m_faceText = text;
    m_tile->InvalidateShownSide();
    if (m_document)
        m_document();
}

// ---------------------------------------------------------------------------------------------
// CHeaderDlg

CHeaderDlg::CHeaderDlg(QWidget* parent) : CDialog(HeaderTemplate(), parent) {
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    // The header control places and sizes the popup itself.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void CHeaderDlg::SetContent(CHeaderContentSource* source, int column) {
    // Compared before the members are overwritten. The same source and column cause no redraw,
    // even if the source's content has changed meanwhile.
    const bool changed = source != m_source || column != m_column;
    m_source = source;
    m_column = column;
    if (!changed || !source)
        return;
    m_canvas = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    m_canvas.fill(Qt::white);
    QPainter dc(&m_canvas);
    Paint(dc);
    dc.end();
    update();
}

void CHeaderDlg::Paint(QPainter& dc) {
    if (!m_source)
        return;
    if (m_column == -1) {
        m_source->DrawContent(dc);
        return;
    }
    const CRect client(0, 0, width(), height());
    dc.setBrush(Qt::NoBrush);
    dc.setPen(QPen(Qt::black, 1));
    m_source->DrawColumnHeader(dc, client, m_column);
    // The source may leave another pen or brush in dc, so both are set again before the frame is
    // drawn.
    dc.setBrush(Qt::NoBrush);
    dc.setPen(QPen(Qt::black, 1));
    // With a one-pixel pen drawRect covers one pixel more than the rectangle's size. For a popup
    // 100 wide the rectangle is 99 wide and its right line falls on pixel 99, the last visible
    // one.
    dc.drawRect(QRect(0, 0, client.Width() - 1, client.Height() - 1));
}

void CHeaderDlg::paintEvent(QPaintEvent*) {
    QPainter dc(this);
    // The source is asked again at each paint, so it must stay alive as long as m_source points to
    // it.
    Paint(dc);
}
