/*
 * Paints a chip and, when the chip has a student with a display name, that name beneath it. Each
 * paint works the layout out again from m_pChip and the current window size, and the chip's
 * rectangle then decides where the name goes.
 */
#include "ui/games/BuzzerDlg.h"

#include "results/Student.h"
#include "services/TextHelpers.h"
#include "session/Chip.h"

#include <QPainter>

namespace {

DlgTemplate BuzzerTemplate() {
    DlgTemplate t;
    t.cx = 200;
    t.cy = 140;
    return t;
}

} // namespace

CBuzzerDlg::CBuzzerDlg(QWidget* parent) : CDialog(BuzzerTemplate(), parent) {}

CBuzzerDlg::~CBuzzerDlg() = default;

bool CBuzzerDlg::OnInitDialog() {
    setWindowTitle(GetText(1737));
    return true;
}

QString CBuzzerDlg::GetName() const {
    if (!m_pChip || !m_pChip->GetStudent())
        return QString();
    return m_pChip->GetStudent()->GetDisplayName();
}

QRect CBuzzerDlg::ChipRect(const QSize& client, const QString& name) {
    // With a name the chip sits 10 pixels from the top to leave room below it; without one it is
    // centred, so a client 240 high gives (240 - 100) / 2 = 70.
    const int top = name.isEmpty() ? (client.height() - kChipSize) / 2 : 10;
    const int left = (client.width() - kChipSize) / 2;
    return QRect(left, top, kChipSize, kChipSize);
}

QRect CBuzzerDlg::NameRect(const QSize& client, const QRect& chip) {
    const int top = chip.top() + kChipSize;
    const int h = client.height() - chip.top() - kChipSize;
    // A client that ends above the chip's lower edge would give a negative height. Clamped to 0,
    // it leads to a pixel size of 0.
    return QRect(0, top, client.width(), std::max(0, h));
}

void CBuzzerDlg::paintEvent(QPaintEvent* event) {
    CDialog::paintEvent(event);
    if (!m_pChip)
        return;
    const QString name = GetName();
    const QRect chip = ChipRect(size(), name);
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    m_pChip->Draw(g, chip.left(), chip.top(), kChipSize, false);
    g.setPen(QPen(Qt::black, 3.0));
    g.setBrush(Qt::NoBrush);
    g.drawRect(chip);
    if (name.isEmpty())
        return;
    const QRect box = NameRect(size(), chip);
    const int pixels = NamePixelSize(box);
    // QFont::setPixelSize needs a size above zero, and a box 0 or 1 pixel high halves to 0.
    if (pixels < 1)
        return;
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixels);
    font.setWeight(QFont::Normal);
    font.setStyleStrategy(QFont::PreferAntialias);
    g.setFont(font);
    g.setRenderHint(QPainter::TextAntialiasing);
    g.setPen(Qt::black);
    g.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, name);
}
