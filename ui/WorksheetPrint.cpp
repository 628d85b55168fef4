#include "ui/WorksheetPrint.h"

#include "platform/Clock.h"
#include "platform/drawing/Fonts.h"
#include "services/TextHelpers.h"
#include "wall/Wall.h"
#include "wizard/WizardSettings.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

// --- options ---

QString& WorksheetOptions::Title(CWizardSettings& s) {
    return s.extraText[0];
}
QString& WorksheetOptions::Header(CWizardSettings& s) {
    return s.extraText[1];
}
QString& WorksheetOptions::Footer(CWizardSettings& s) {
    return s.extraText[2];
}
BYTE& WorksheetOptions::DateFlag(CWizardSettings& s) {
    return s.extraFlag[0];
}
BYTE& WorksheetOptions::PlainFlag(CWizardSettings& s) {
    return s.extraFlag[1];
}
BYTE& WorksheetOptions::CopiesPerPage(CWizardSettings& s) {
    return s.extraFlag[2];
}

namespace {

using K = DlgItemKind;

// Read-only views of the options for the drawing.
const QString& TitleOf(const CWizardSettings& s) {
    return s.extraText[0];
}
const QString& HeaderOf(const CWizardSettings& s) {
    return s.extraText[1];
}
const QString& FooterOf(const CWizardSettings& s) {
    return s.extraText[2];
}

DlgTemplate WorksheetTemplate() {
    DlgTemplate t;
    t.cx = 320;
    t.cy = 232;
    t.items = {
        DlgItem::Make(CPrintWorksheet::IDC_INTRO, K::Static, 7, 7, 143, 18),
        DlgItem::Make(CPrintWorksheet::IDC_TITLE_LABEL, K::Static, 7, 30, 143, 8),
        DlgItem::Make(CPrintWorksheet::IDC_TITLE, K::Edit, 7, 40, 143, 13),
        DlgItem::Make(CPrintWorksheet::IDC_HEADER_LABEL, K::Static, 7, 58, 143, 8),
        DlgItem::Make(CPrintWorksheet::IDC_HEADER, K::Edit, 7, 68, 143, 40, QString(),
                      DlgStyle::MultiLine | DlgStyle::VScroll),
        DlgItem::Make(CPrintWorksheet::IDC_FOOTER_LABEL, K::Static, 7, 113, 143, 8),
        DlgItem::Make(CPrintWorksheet::IDC_FOOTER, K::Edit, 7, 123, 143, 40, QString(),
                      DlgStyle::MultiLine | DlgStyle::VScroll),
        DlgItem::Make(CPrintWorksheet::IDC_DATE, K::CheckBox, 7, 169, 143, 10),
        DlgItem::Make(CPrintWorksheet::IDC_PLAIN, K::CheckBox, 7, 182, 143, 10),
        DlgItem::Make(CPrintWorksheet::IDC_COPIES_LABEL, K::Static, 7, 199, 80, 8),
        DlgItem::Make(CPrintWorksheet::IDC_COPIES, K::Edit, 90, 197, 24, 13, QString(),
                      DlgStyle::ReadOnly | DlgStyle::Right),
        DlgItem::Make(CPrintWorksheet::IDC_PREVIEW, K::Frame, 158, 7, 155, 200),
        DlgItem::Make(IDOK, K::DefPushButton, 263, 212, 50, 14, QStringLiteral("Print")),
    };
    return t;
}

// Text drawing as the page's text boxes ask for it: wrapped at words, words too wide for a line
// shortened with an ellipsis, no mnemonic characters.
enum TextStyle { kSingleLineRight, kWrappedCentre, kWrappedEllipsis };

int QtFlags(TextStyle style) {
    switch (style) {
    case kSingleLineRight:
        return Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine;
    case kWrappedCentre:
        return Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    case kWrappedEllipsis:
        break;
    }
    return Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
}

// Words wider than the line shortened with "..." (only for the header and footer style).
QString Shaped(const QPainter& dc, const QString& text, TextStyle style, int width) {
    if (style != kWrappedEllipsis)
        return text;
    const QFontMetrics metrics = dc.fontMetrics();
    QString out;
    out.reserve(text.size());
    QString word;
    auto flush = [&] {
        out +=
            metrics.horizontalAdvance(word) > width ? metrics.elidedText(word, Qt::ElideRight, width) : word;
        word.clear();
    };
    for (const QChar c : text) {
        if (c == u' ' || c == u'\n' || c == u'\r' || c == u'\t') {
            flush();
            out += c;
        } else {
            word += c;
        }
    }
    flush();
    return out;
}

// The height the text takes in the measuring rectangle (0, 0, width, height).
int MeasureText(QPainter& dc, const QString& text, TextStyle style, int width, int height) {
    const QString shown = Shaped(dc, text, style, width);
    return dc.boundingRect(QRect(0, 0, std::max(1, width), std::max(1, height)), QtFlags(style), shown)
        .height();
}

// Draws the text in the box, clipped to it.
void DrawText(QPainter& dc, const QString& text, TextStyle style, const CRect& box) {
    if (box.Width() <= 0 || box.Height() <= 0)
        return;
    const QRect r(box.left, box.top, box.Width(), box.Height());
    dc.save();
    dc.setClipRect(r, Qt::IntersectClip);
    dc.drawText(r, QtFlags(style), Shaped(dc, text, style, r.width()));
    dc.restore();
}

// A font of that height in pixels of the target.
QFont SheetFont(int height) {
    QFont font = MakePixelFont(QStringLiteral("Tahoma"), float(std::max(1, height)));
    font.setPixelSize(std::max(1, height));
    font.setWeight(QFont::Normal);
    return font;
}

// The month is named in the program's language, which is the default locale while it runs.
QString TodayText() {
    return QLocale().toString(Clock::Instance().LocalTime().date(), QStringLiteral("MMMM dd, yyyy"));
}

// The layout of one worksheet page in cell R: the text positions and the picture rectangle, and
// the fonts and margin it was laid out with.
struct PageLayout {
    QFont large;
    QFont small;
    int a = 0;
    int gap = 0;
    int x0 = 0;
    int dateHeight = -1; // -1: no date
    int dateTop = 0;
    int titleTop = 0;
    int titleHeight = -1;
    int headerTop = 0;
    int headerHeight = -1;
    int footerHeight = 0;
    CRect picture;
};

// The sheet's arithmetic for one page: the texts from the top, the picture in the room left
// above the footer.
PageLayout LayOutPageAt(QPainter& dc, const CRect& R, const QFont& large, const QFont& small, int a,
                        const CWizardSettings& options) {
    PageLayout out;
    out.large = large;
    out.small = small;
    out.a = a;
    out.gap = 3 * a / 5;
    out.x0 = R.left + a;
    int y = R.top + a;
    const int mw = R.Width() - 2 * a;
    const int mh = R.Height() - 2 * a;
    dc.save();
    dc.setFont(small);
    if (options.extraFlag[0]) {
        out.dateTop = y;
        out.dateHeight = MeasureText(dc, TodayText(), kSingleLineRight, mw, mh);
        y += out.dateHeight + out.gap;
    }
    if (!TitleOf(options).isEmpty()) {
        dc.setFont(large);
        out.titleTop = y;
        out.titleHeight = MeasureText(dc, TitleOf(options), kWrappedCentre, mw, mh);
        y += out.titleHeight + out.gap;
    }
    if (!HeaderOf(options).isEmpty()) {
        dc.setFont(small);
        out.headerTop = y;
        out.headerHeight = MeasureText(dc, HeaderOf(options), kWrappedEllipsis, mw, mh);
        y += out.headerHeight + out.gap;
    }
    if (!FooterOf(options).isEmpty()) {
        dc.setFont(small);
        out.footerHeight = MeasureText(dc, FooterOf(options), kWrappedEllipsis, mw, mh);
    }
    dc.restore();
    const int h = std::min(mw * 3 / 4, R.bottom - out.gap - out.footerHeight - a - y);
    const int w = h * 4 / 3;
    out.picture = CRect((R.left + R.right - w) / 2, y, (R.left + R.right + w) / 2, y + h);
    return out;
}

QFont ScaledFont(const QFont& font, double scale) {
    QFont out = font;
    if (font.pixelSize() > 0)
        out.setPixelSize(std::max(1, int(font.pixelSize() * scale)));
    else if (font.pointSizeF() > 0)
        out.setPointSizeF(std::max(1.0, font.pointSizeF() * scale));
    return out;
}

// The texts leave the picture enough room: at least half the height inside the margins, or the
// whole width's three quarters where the cell is narrower than that.
bool PictureHasRoom(const PageLayout& layout, const CRect& R) {
    const int mw = R.Width() - 2 * layout.a;
    const int mh = R.Height() - 2 * layout.a;
    return layout.picture.Height() >= std::min(mw * 3 / 4, mh / 2);
}

// Fonts and margins are those of the whole sheet, so in a small cell (six copies on a landscape
// sheet) the texts alone can be taller than the cell: the picture would get no room and the
// footer would land on the title and header. Such a page is scaled down as a whole, fonts, margin
// and gap together, until its picture has room again; whatever happens, the picture never gets a
// negative height, so the footer always follows the texts above it.
constexpr double kShrinkStep = 0.9;
constexpr int kMaxShrinkSteps = 16; // down to about a fifth of the sheet's sizes

PageLayout LayOutPage(QPainter& dc, const CRect& R, const QFont& large, const QFont& small, int a,
                      const CWizardSettings& options) {
    PageLayout out = LayOutPageAt(dc, R, large, small, a, options);
    double scale = 1.0;
    for (int step = 0; step < kMaxShrinkSteps && !PictureHasRoom(out, R); ++step) {
        scale *= kShrinkStep;
        out =
            LayOutPageAt(dc, R, ScaledFont(large, scale), ScaledFont(small, scale), int(a * scale), options);
    }
    if (out.picture.Height() < 0) {
        const int y = out.picture.top;
        const int middle = (R.left + R.right) / 2;
        out.picture = CRect(middle, y, middle, y);
    }
    return out;
}

// The page drawn at (0, 0, bw, bh) for the sheet: no grid; plain: white background, print colours.
QImage RenderPicture(CWall& wall, int bw, int bh, bool plain, const CWallDrawContext& context) {
    QImage image = MakeDrawingImage(bw, bh);
    image.fill(Qt::white);
    const CRect r(0, 0, bw, bh);
    wall.InvalidateTiles();
    wall.LayoutTiles(r);
    wall.ScaleTileFonts(r);
    wall.CreateBuffers(r, context, 1.0);
    const int32_t showGrid = wall.m_showGrid;
    const int32_t modeGrid = wall.m_modeGrid;
    wall.m_showGrid = 0;
    wall.m_modeGrid = 0;
    if (plain) {
        const BYTE gradient = wall.m_gradient;
        const CColour colour = wall.m_colour;
        wall.m_gradient = 0;
        wall.m_colour.SetRGB(255, 255, 255);
        wall.RenderToDC(r, context);
        wall.m_colour = colour;
        wall.m_gradient = gradient;
    } else {
        wall.RenderToDC(r, context);
    }
    QPainter g(&image);
    wall.BlitBuffer(g, r);
    wall.m_showGrid = showGrid;
    wall.m_modeGrid = modeGrid;
    wall.DrawTiles(g, r, plain ? DrawMode::PlainPrint : DrawMode::Plain);
    return image;
}

} // namespace

// --- drawing ---

QList<CRect> CPrintWorksheet::SheetCells(const CRect& P, int copies) {
    const int midX = (P.left + P.right) / 2;
    const int midY = (P.top + P.bottom) / 2;
    switch (copies) {
    case 1:
        return {P};
    case 2:
        return {CRect(P.left, P.top, P.right, midY), CRect(P.left, midY, P.right, P.bottom)};
    case 4:
        return {CRect(P.left, P.top, midX, midY), CRect(P.left, midY, midX, P.bottom),
                CRect(midX, P.top, P.right, midY), CRect(midX, midY, P.right, P.bottom)};
    case 6: {
        const int y1 = P.top + P.Height() / 3;
        const int y2 = P.bottom - P.Height() / 3;
        return {CRect(P.left, P.top, midX, y1),    CRect(P.left, y1, midX, y2),
                CRect(P.left, y2, midX, P.bottom), CRect(midX, P.top, P.right, y1),
                CRect(midX, y1, P.right, y2),      CRect(midX, y2, P.right, P.bottom)};
    }
    default:
        return {};
    }
}

CRect CPrintWorksheet::PictureRect(QPainter& dc, const CRect& R, const QFont& large, const QFont& small,
                                   int margin, const CWizardSettings& options) {
    return LayOutPage(dc, R, large, small, margin, options).picture;
}

void CPrintWorksheet::DrawSheet(QPainter& dc, const CRect& P, const CWall& wall,
                                const CWizardSettings& options, const CWallDrawContext& context) {
    const QFont large = SheetFont(P.Width() / 30);
    const QFont small = SheetFont(P.Width() / 45);
    const int margin = P.Width() / 20;
    const QList<CRect> cells = SheetCells(P, options.extraFlag[2]);
    if (cells.isEmpty())
        return;
    // A copy of the page is laid out for the paper; the screen keeps its own layout and renders.
    CWall copy(wall);
    // The copies of one sheet show the same page at the same size: it is rendered once.
    QHash<quint64, QImage> pictures;
    for (const CRect& cell : cells)
        DrawPage(dc, cell, large, small, margin, copy, options, context, &pictures);
}

void CPrintWorksheet::DrawPage(QPainter& dc, const CRect& R, const QFont& sheetLarge, const QFont& sheetSmall,
                               int sheetMargin, CWall& wall, const CWizardSettings& options,
                               const CWallDrawContext& context, QHash<quint64, QImage>* pictures) {
    const PageLayout layout = LayOutPage(dc, R, sheetLarge, sheetSmall, sheetMargin, options);
    // A page scaled down to fit its cell is drawn with its own fonts and margin.
    const QFont& large = layout.large;
    const QFont& small = layout.small;
    const int a = layout.a;
    const QFont previous = dc.font();
    dc.save();
    dc.setPen(Qt::black);
    dc.setFont(small);
    if (layout.dateHeight >= 0)
        DrawText(dc, TodayText(), kSingleLineRight,
                 CRect(layout.x0, layout.dateTop, R.right - a, R.bottom - a));
    if (layout.titleHeight >= 0) {
        dc.setFont(large);
        DrawText(dc, TitleOf(options), kWrappedCentre,
                 CRect(layout.x0, layout.titleTop, R.right - a, R.bottom - a));
    }
    if (layout.headerHeight >= 0) {
        dc.setFont(small);
        DrawText(dc, HeaderOf(options), kWrappedEllipsis,
                 CRect(layout.x0, layout.headerTop, R.right - a, R.bottom - a));
    }

    const CRect& L = layout.picture;
    if (L.Width() > 0 && L.Height() > 0) {
        const int bw = std::clamp(int(L.Width()), 800, 2048);
        const int bh = std::clamp(int(L.Height()), 600, 1536);
        const bool plain = options.extraFlag[1] != 0;
        const quint64 key = (quint64(bw) << 32) | (quint64(bh) << 1) | (plain ? 1 : 0);
        QImage picture = pictures ? pictures->value(key) : QImage();
        if (picture.isNull()) {
            picture = RenderPicture(wall, bw, bh, plain, context);
            if (pictures)
                pictures->insert(key, picture);
        }
        const QRect target(L.left, L.top, L.Width(), L.Height());
        if (L.Width() == bw && L.Height() == bh) {
            dc.drawImage(target.topLeft(), picture);
        } else {
            dc.setRenderHint(QPainter::SmoothPixmapTransform, true);
            dc.drawImage(target, picture);
        }
    }
    const int y = L.bottom + layout.gap;
    if (!FooterOf(options).isEmpty()) {
        dc.setFont(small);
        DrawText(dc, FooterOf(options), kWrappedEllipsis, CRect(layout.x0, y, R.right - a, R.bottom));
    }
    dc.restore();
    dc.setFont(previous);
    // A cell too small for any picture gets no frame either.
    if (L.Width() <= 0 || L.Height() <= 0)
        return;
    // The frame's one-pixel line lies on the picture's outer edge.
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, false);
    dc.setPen(QPen(Qt::black, 0));
    dc.setBrush(Qt::NoBrush);
    dc.drawRect(QRect(L.left, L.top, L.Width() - 1, L.Height() - 1));
    dc.restore();
}

// --- the dialog ---

CPrintWorksheet::CPrintWorksheet(CWizardSettings* options, CWall* wall, QWidget* parent)
    : CDialog(WorksheetTemplate(), parent), m_options(options), m_wall(wall) {
    // The preview control draws the sheet in the frame's place.
    if (QWidget* frame = GetDlgItem(IDC_PREVIEW)) {
        m_previewControl = new CWorksheetPreview(*this, this);
        m_previewControl->setGeometry(frame->geometry());
        frame->hide();
    }
    // The up-down control beside the copies box.
    if (QWidget* buddy = GetDlgItem(IDC_COPIES)) {
        const QRect b = buddy->geometry();
        auto* spin = new QWidget(this);
        spin->setObjectName(QStringLiteral("copiesUpDown"));
        spin->setGeometry(b.right() + 1, b.top(), std::max(12, b.height() * 2 / 3), b.height());
        auto* column = new QVBoxLayout(spin);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        m_up = new QToolButton(spin);
        m_up->setArrowType(Qt::UpArrow);
        m_down = new QToolButton(spin);
        m_down->setArrowType(Qt::DownArrow);
        for (QToolButton* arrow : {m_up, m_down}) {
            arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            arrow->setAutoRepeat(true);
            arrow->setFocusPolicy(Qt::NoFocus);
            column->addWidget(arrow);
        }
        connect(m_up, &QToolButton::clicked, this, [this] { OnCopiesDelta(-1); });
        connect(m_down, &QToolButton::clicked, this, [this] { OnCopiesDelta(1); });
        buddy->installEventFilter(this);
    }

    auto edited = [this](int id, QString& (*field)(CWizardSettings&)) {
        OnNotify(id, EN_CHANGE, [this, id, field] {
            if (m_options)
                field(*m_options) = GetDlgItemText(id);
            DrawPreview();
        });
    };
    edited(IDC_TITLE, &WorksheetOptions::Title);
    edited(IDC_HEADER, &WorksheetOptions::Header);
    edited(IDC_FOOTER, &WorksheetOptions::Footer);
    OnCommand(IDC_PLAIN, [this] {
        if (m_options)
            WorksheetOptions::PlainFlag(*m_options) = WorksheetOptions::PlainFlag(*m_options) ? 0 : 1;
        DrawPreview();
    });
    OnCommand(IDC_DATE, [this] {
        if (m_options)
            WorksheetOptions::DateFlag(*m_options) = WorksheetOptions::DateFlag(*m_options) ? 0 : 1;
        DrawPreview();
    });
}

QWidget* CPrintWorksheet::PreviewControl() const {
    return m_previewControl;
}

bool CPrintWorksheet::OnInitDialog() {
    if (m_options && WorksheetOptions::CopiesPerPage(*m_options) == 0)
        WorksheetOptions::CopiesPerPage(*m_options) = 1;
    SetDlgItemText(IDC_INTRO, GetText(317));
    SetDlgItemText(IDC_TITLE_LABEL, GetText(321));
    SetDlgItemText(IDC_FOOTER_LABEL, GetText(324));
    SetDlgItemText(IDC_HEADER_LABEL, GetText(323));
    SetDlgItemText(IDC_DATE, GetText(322));
    SetDlgItemText(IDC_PLAIN, GetText(320));
    SetDlgItemText(IDC_COPIES_LABEL, GetText(326));
    SetDlgItemText(IDOK, GetText(1404));
    setWindowTitle(GetText(319));
    if (auto* intro = GetDlgItem<QLabel>(IDC_INTRO))
        intro->setWordWrap(true);
    if (m_options) {
        // The boxes are filled before their change handlers could copy a half-filled text back.
        const QString title = WorksheetOptions::Title(*m_options);
        const QString footer = WorksheetOptions::Footer(*m_options);
        const QString header = WorksheetOptions::Header(*m_options);
        SetDlgItemText(IDC_TITLE, title);
        SetDlgItemText(IDC_FOOTER, footer);
        SetDlgItemText(IDC_HEADER, header);
        CheckDlgButton(IDC_PLAIN, WorksheetOptions::PlainFlag(*m_options) ? 1 : 0);
        CheckDlgButton(IDC_DATE, WorksheetOptions::DateFlag(*m_options) ? 1 : 0);
    }
    ShowCopies();
    DrawPreview();
    return true;
}

int CPrintWorksheet::StepCopies(int copies, int delta) {
    if (delta < 1) {
        switch (copies) {
        case 1:
            return 2;
        case 2:
            return 4;
        case 4:
        case 6:
            return 6;
        default:
            return 2;
        }
    }
    switch (copies) {
    case 6:
        return 4;
    case 4:
        return 2;
    default:
        return 1;
    }
}

void CPrintWorksheet::OnCopiesDelta(int delta) {
    if (m_options) {
        BYTE& copies = WorksheetOptions::CopiesPerPage(*m_options);
        copies = BYTE(StepCopies(copies, delta));
    }
    ShowCopies();
    DrawPreview();
}

bool CPrintWorksheet::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched == GetDlgItem(IDC_COPIES)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            OnCopiesDelta(key == Qt::Key_Up ? -1 : 1);
            return true;
        }
    }
    return CDialog::eventFilter(watched, event);
}

void CPrintWorksheet::ShowCopies() {
    SetDlgItemText(IDC_COPIES,
                   m_options ? QString::number(WorksheetOptions::CopiesPerPage(*m_options)) : QString());
}

void CPrintWorksheet::DrawPreview() {
    if (!m_previewControl)
        return;
    const QSize size = m_previewControl->size();
    if (size.isEmpty())
        return;
    QImage image = MakeDrawingImage(size.width(), size.height());
    {
        QPainter dc(&image);
        const CRect client(0, 0, size.width(), size.height());
        dc.fillRect(QRect(0, 0, size.width(), size.height()), Qt::white);
        dc.setPen(QPen(Qt::black, 0));
        dc.drawRect(QRect(0, 0, size.width() - 1, size.height() - 1));
        if (m_wall && m_options)
            DrawSheet(dc, client, *m_wall, *m_options, m_page);
    }
    m_preview = image;
    m_previewControl->update();
}

// --- the preview control ---

CWorksheetPreview::CWorksheetPreview(CPrintWorksheet& dialog, QWidget* parent)
    : QWidget(parent), m_dialog(dialog) {
    setObjectName(QStringLiteral("worksheetPreview"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CWorksheetPreview::paintEvent(QPaintEvent*) {
    if (m_dialog.m_preview.size() != size())
        m_dialog.DrawPreview();
    QPainter p(this);
    p.drawImage(0, 0, m_dialog.m_preview);
}

void CWorksheetPreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_dialog.m_preview = QImage();
}
