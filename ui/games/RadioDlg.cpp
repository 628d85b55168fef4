/*
 * Runs the interference dialog from request to answer. QueueRadioDialog hands the request to
 * OpenQueued, which comes round through the event loop until the dialog may open, runs it modally
 * and passes m_dontShow to the callback. While it is open, two timers lead to DrawLevels, which
 * moves the smoothed level and asks for a repaint; paintEvent only reads that level. The level
 * lives in the session when there is one, so both accessors must choose the same place.
 */
#include "ui/games/RadioDlg.h"

#include "platform/framework/CommandRouter.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/WinApp.h"
#include "services/Log.h"
#include "services/TextHelpers.h"
#include "session/Interactive.h"
#include "session/Interface.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

DlgTemplate RadioTemplate() {
    using K = DlgItemKind;
    // The reset button is not in this template: OnInitDialog makes it by hand, in pixels, and also
    // replaces the caption and the check box text given here with GetText strings.
    DlgTemplate t;
    t.cx = 160;
    t.cy = 196;
    t.caption = QStringLiteral("Interference Monitor");
    t.items = {
        DlgItem::Make(CRadioDlg::IDC_PICTURE, K::Static, 50, 14, 100, 100),
        DlgItem::Make(CRadioDlg::IDC_DONT_SHOW, K::CheckBox, 26, 162, 128, 10,
                      QStringLiteral("Don't show this again")),
        DlgItem::Make(IDOK, K::DefPushButton, 104, 178, 50, 14),
    };
    return t;
}

constexpr int kBarLeft = 16;
constexpr int kBarTop = 16;
constexpr int kBarStep = 18;
constexpr int kBarWidth = 35;
constexpr int kBarHeight = 16;

} // namespace

CRadioDlg::CRadioDlg(CInteractive* session, CInterface* serialDriver, QWidget* parent)
    : CDialog(RadioTemplate(), parent), m_session(session), m_serialDriver(serialDriver) {
    OnCommand(IDC_RESET, [this] {
        AppendToLog(QStringLiteral("manual hardware reset"));
        if (m_session)
            m_session->ConnectReceiver();
    });
    // Flips the flag without asking the box for its state, so the two agree only if both start
    // clear; OnInitDialog starts the flag at 0.
    OnCommand(IDC_DONT_SHOW, [this] { m_dontShow = 1 - m_dontShow; });
}

CRadioDlg::~CRadioDlg() = default;

bool CRadioDlg::IsOpen() {
    // The dialog is a window of its own from its making to its end, shown or not yet.
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](const QWidget* window) { return qobject_cast<const CRadioDlg*>(window); });
}

float CRadioDlg::GetSmoothedLevel() const {
    return m_session ? m_session->GetRadioLevel() : m_levelWithoutSession;
}

void CRadioDlg::SetSmoothedLevel(float level) {
    if (m_session)
        m_session->SetRadioLevel(level);
    else
        m_levelWithoutSession = level;
}

int CRadioDlg::LitBars(float smoothedLevel) {
    // The negated test also catches NaN, which fails every comparison and so gives 0 like a
    // negative level.
    if (!(smoothedLevel >= 0.0f))
        return 0;
    // Bar n from the bottom (0..9) lights when the truncated level exceeds n.
    return int(std::min(smoothedLevel, float(kBars)));
}

QColor CRadioDlg::BarColour(int fromBottom) {
    static const QColor colours[kBars] = {
        QColor(0, 255, 0),   QColor(64, 255, 0),  QColor(128, 255, 0), QColor(192, 255, 0),
        QColor(255, 255, 0), QColor(255, 192, 0), QColor(255, 128, 0), QColor(255, 64, 0),
        QColor(255, 0, 0),   QColor(192, 0, 0),
    };
    return colours[std::clamp(fromBottom, 0, kBars - 1)];
}

QColor CRadioDlg::DimColour(const QColor& background) {
    return QColor(std::max(background.red() - 10, 0), std::max(background.green() - 15, 0),
                  std::max(background.blue() - 15, 0));
}

QRect CRadioDlg::BarRect(int fromTop) {
    // The step leaves 2 pixels between bars: bar 0 covers y 16 to 31, bar 1 starts at 34 and bar 9
    // at 178.
    return QRect(kBarLeft, kBarTop + kBarStep * fromTop, kBarWidth, kBarHeight);
}

QPixmap CRadioDlg::MastPicture() {
    // A radio mast sending waves to both sides.
    QPixmap picture(96, 96);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(70, 70, 80), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(48, 30), QPointF(30, 90));
    painter.drawLine(QPointF(48, 30), QPointF(66, 90));
    painter.drawLine(QPointF(38, 62), QPointF(58, 62));
    painter.drawLine(QPointF(34, 76), QPointF(62, 76));
    painter.setBrush(QColor(220, 40, 30));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(48, 26), 6, 6);
    painter.setBrush(Qt::NoBrush);
    for (int ring = 1; ring <= 3; ++ring) {
        painter.setPen(QPen(QColor(40, 110, 200, 255 - 50 * ring), 3, Qt::SolidLine, Qt::RoundCap));
        const qreal r = 8.0 + 9.0 * ring;
        const QRectF arc(48 - r, 26 - r, 2 * r, 2 * r);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: this
        // arc runs from -40 to 40 degrees, the next from 140 to 220. A full ring 3, radius 35
        // round y 26, would leave the picture at the top.
        painter.drawArc(arc, -40 * 16, 80 * 16);
        painter.drawArc(arc, 140 * 16, 80 * 16);
    }
    return picture;
}

QPixmap CRadioDlg::ResetPicture() {
    // A circular arrow: start again.
    QPixmap picture(24, 24);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(30, 120, 50), 3, Qt::SolidLine, Qt::RoundCap));
    // Runs 270 degrees anticlockwise from 60 to 330, leaving a gap at the right; the head drawn
    // below sits on the 60 degree end.
    painter.drawArc(QRectF(4, 4, 16, 16), 60 * 16, 270 * 16);
    QPainterPath head;
    head.moveTo(15, 1);
    head.lineTo(22, 6);
    head.lineTo(14, 10);
    head.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(30, 120, 50));
    painter.drawPath(head);
    return picture;
}

bool CRadioDlg::OnInitDialog() {
    m_resetButton = new QPushButton(GetText(362), this);
    m_resetButton->setGeometry(QRect(QPoint(40, 222), QPoint(185, 251)));
    m_resetButton->setIcon(QIcon(ResetPicture()));
    m_resetButton->setIconSize(QSize(24, 24));
    m_resetButton->setAutoDefault(false);
    m_resetButton->setProperty("controlId", int(IDC_RESET));
    connect(m_resetButton, &QPushButton::clicked, this, [this] { SendMessage(WM_COMMAND, IDC_RESET, 0); });
    m_resetButton->show();
    if (QLabel* picture = GetDlgItem<QLabel>(IDC_PICTURE))
        picture->setPixmap(MastPicture());

    m_dontShow = 0;
    setWindowTitle(GetText(361));
    SetDlgItemText(IDC_DONT_SHOW, GetText(359));
    SetDlgItemText(IDOK, GetText(100));
    if (QWidget* box = GetDlgItem(IDC_DONT_SHOW))
        box->setEnabled(m_checkBoxEnabled != 0);

    SetTimer(kRefreshTimer, 100);
    // Gives one early refresh after 50 ms, ahead of the steady 100 ms ones; OnTimer kills it at
    // its first tick.
    SetTimer(kFirstTimer, 50);
    DrawLevels();
    return CDialog::OnInitDialog();
}

void CRadioDlg::OnTimer(UINT id) {
    if (id == kFirstTimer)
        KillTimer(kFirstTimer);
    if (id != kFirstTimer && id != kRefreshTimer)
        return;
    DrawLevels();
    if (m_serialDriver)
        m_serialDriver->ResetInterferenceCount();
}

void CRadioDlg::DrawLevels() {
    CInterface* receiver = m_session ? m_session->GetCurrentReceiver() : nullptr;
    const int level = receiver ? receiver->GetInterferenceRate() : 0;
    const float smoothed = GetSmoothedLevel();
    // From 0 with a steady level of 10 the steps give 2, 3.6 and 4.88, so 2, 3, then 4 bars light.
    // Without a receiver the level counts as 0 and the bars sink gradually.
    SetSmoothedLevel(smoothed + (float(level) - smoothed) / 5.0f);
    update();
}

void CRadioDlg::paintEvent(QPaintEvent* event) {
    CDialog::paintEvent(event);
    QPainter painter(this);
    const QColor dim = DimColour(palette().color(backgroundRole()));
    const int lit = LitBars(GetSmoothedLevel());
    for (int i = 0; i < kBars; ++i) {
        // Rectangles count from the top, levels from the bottom: with 3 lit, i = 7, 8 and 9 become
        // 2, 1 and 0 and are coloured.
        const int fromBottom = kBars - 1 - i;
        painter.fillRect(BarRect(i), lit > fromBottom ? BarColour(fromBottom) : dim);
    }
}

namespace {
void OpenQueued(CInteractive* session, CInterface* serialDriver, std::function<void(int)> closed);
} // namespace

void QueueRadioDialog(CInteractive* session, CInterface* serialDriver,
                      std::function<void(int dontShow)> closed) {
    if (CRadioDlg::IsOpen())
        return;
    OpenQueued(session, serialDriver, std::move(closed));
}

namespace {
void OpenQueued(CInteractive* session, CInterface* serialDriver, std::function<void(int)> closed) {
    QTimer::singleShot(0, [session, serialDriver, closed = std::move(closed)]() mutable {
        // A receiver's reply wait runs the event loop and holds the commands: the dialog waits
        // until it has ended.
        if (CCommandRouter::Instance().AreCommandsHeld()) {
            // Queues the same request again and returns, so the event loop keeps turning until the
            // hold ends; the callback is moved along each time.
            OpenQueued(session, serialDriver, std::move(closed));
            return;
        }
        // A second request queued before the first dialog opened finds it open here: the first
        // dialog's own event loop runs it.
        if (CRadioDlg::IsOpen())
            return;
        // Made after the test above, since IsOpen would otherwise find this very dialog. It lives
        // until the lambda ends, so a request made from inside closed still finds it open and is
        // dropped.
        CRadioDlg dialog(session, serialDriver, AfxGetMainWnd());
        dialog.DoModal();
        const int dontShow = dialog.m_dontShow;
        if (closed)
            closed(dontShow);
    });
}
} // namespace
