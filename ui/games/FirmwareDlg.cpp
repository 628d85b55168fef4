/*
 * Shows the receiver's update mode as a sequence of phases and lets the user start, finish or
 * leave the update. OnInitDialog picks the first phase, and from then on a watch timer compares
 * the receiver with what it saw at the previous tick and calls the matching Show method when the
 * mode changes. The single button goes through OnStart, which decides by phase what a press means.
 * A failure is final: m_failed is not cleared again, and it leaves closing as the button's only
 * use. The handset list and m_rowIcons run in parallel and must grow and shrink together.
 */
#include "ui/games/FirmwareDlg.h"

#include "document/DocHost.h"
#include "handsets/KV2Receiver.h"
#include "services/Log.h"
#include "services/TextHelpers.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "session/SessionHost.h"
#include "ui/games/FirmwareBitmaps.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <memory>

namespace {

// The window's name, its phases and its button's texts.
constexpr int kTextUpdateName = 1875;
constexpr int kTextWakeUpHandsets = 1876;
constexpr int kTextReadyToProgramReceiver = 1877;
constexpr int kTextProgrammingReceiver = 1878;
constexpr int kTextProgrammingHandsets = 1879;
constexpr int kTextFailed = 1880;
constexpr int kTextStart = 1881;
constexpr int kTextWait = 1882;
constexpr int kTextDone = 1883;
constexpr int kTextClose = 1884;
constexpr int kTextReceiverVersion = 1885;
constexpr int kTextUpToDateCount = 1886;

DlgTemplate FirmwareTemplate() {
    using K = DlgItemKind;
    DlgTemplate t;
    t.cx = 409;
    t.cy = 161;
    t.caption = GetText(kTextUpdateName);
    t.items = {
        DlgItem::Make(CFirmwareDlg::IDC_HANDSETS, K::ListBox, 143, 7, 268, 123),
        DlgItem::Make(IDOK, K::DefPushButton, 339, 137, 63, 17, GetText(kTextStart)),
        DlgItem::Make(IDC_STATIC, K::Static, 7, 141, 68, 13, GetText(kTextReceiverVersion)),
        DlgItem::Make(CFirmwareDlg::IDC_PICTURE, K::Frame, 7, 7, 133, 123),
        DlgItem::Make(CFirmwareDlg::IDC_PROGRESS, K::ProgressBar, 224, 140, 95, 10),
        DlgItem::Make(CFirmwareDlg::IDC_RECEIVER_VERSION, K::Static, 76, 141, 51, 13, QStringLiteral("0.0")),
        DlgItem::Make(CFirmwareDlg::IDC_UP_TO_DATE, K::Static, 136, 141, 84, 13,
                      GetText(kTextUpToDateCount).arg(0).arg(0), DlgStyle::Centre),
    };
    return t;
}

// Version numbers are 0x00MMmmpp; the dialog shows major "." minor.
QString VersionText(uint32_t version) {
    // 0x00020517 shows as "2.5"; the low byte is left out, so versions that differ only there look
    // the same.
    return QStringLiteral("%1.%2").arg((version >> 16) & 0xFF).arg((version >> 8) & 0xFF);
}

} // namespace

CFirmwareDlg::CFirmwareDlg(CInteractive& session, CInterface_KV2_HID& receiver, QWidget* parent)
    : CDialog(FirmwareTemplate(), parent), m_session(session), m_receiver(receiver),
      m_titlePrefix(GetText(kTextUpdateName) + QStringLiteral(" - ")) {
    // The strip of icons is drawn once here, and SetRow cuts single icons out of it.
    m_icons = FirmwareBitmap(298);
    OnCommand(IDOK, [this] { OnStart(); });
}

bool CFirmwareDlg::OnInitDialog() {
    m_list = GetDlgItem<QListWidget>(IDC_HANDSETS);
    if (m_list) {
        m_list->clear();
        m_list->setViewMode(QListView::ListMode);
        m_list->setFlow(QListView::TopToBottom);
        m_list->setWrapping(true);
        m_list->setResizeMode(QListView::Adjust);
        m_list->setIconSize(QSize(16, 16));
        m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    m_rowIcons.clear();
    m_progress = GetDlgItem<QProgressBar>(IDC_PROGRESS);
    if (m_progress) {
        m_progress->setRange(0, 100);
        m_progress->setValue(0);
        m_progress->hide();
    }
    ShowReceiverVersion();

    // The watch starts before the checks below, so the handset list fills and stays current even
    // when the update is refused.
    SetTimer(TIMER_WATCH, kWatchPeriod);
    move(200, 200);

    // Nothing goes to the receiver or the handsets unless the images and the receiver pass every
    // check: the dialog then says which one failed.
    const FirmwareCheck images = m_receiver.LoadFirmwareImages();
    // There are three ways to open: the reason for a refusal, straight to the handsets when the
    // receiver is already up to date, or waiting for the user to press the button.
    if (m_receiver.GetFirmwareCheck() != FirmwareCheck::Passed) {
        // Refused images are logged as they load; a receiver that is not ready is logged here.
        if (images == FirmwareCheck::Passed)
            AppendToLog(QStringLiteral("firmware window refused: ") + m_receiver.GetFirmwareCheckText());
        ShowFailed(m_receiver.GetFirmwareTroubleText());
    } else if (m_receiver.IsReceiverUpToDate())
        ShowProgrammingHandsets();
    else
        ShowWaitForHandsets();
    // The phase just shown is not shown again at the first tick (that would start another handset
    // session).
    m_lastMode = m_receiver.GetUpdateMode();
    return true;
}

int CFirmwareDlg::ReceiverVersionKey() const {
    // Packs both parts into one number for comparing: 2.5 becomes 2 * 256 + 5 = 517. The initial
    // m_lastVersion of -1 stands for nothing shown yet.
    return m_receiver.GetReceiverVersionMajor() * 256 + m_receiver.GetReceiverVersionMinor();
}

void CFirmwareDlg::ShowReceiverVersion() {
    m_lastVersion = ReceiverVersionKey();
    SetDlgItemText(IDC_RECEIVER_VERSION, QStringLiteral("%1.%2")
                                             .arg(m_receiver.GetReceiverVersionMajor())
                                             .arg(m_receiver.GetReceiverVersionMinor()));
}

void CFirmwareDlg::SetTitle(const QString& phase) {
    setWindowTitle(m_titlePrefix + phase);
}

bool CFirmwareDlg::IsProgrammingReceiver() const {
    // During the start pause the receiver's mode is Waiting, so m_pausing has to block closing by
    // itself. A failure lifts the block whatever the mode says, or the window could not be left.
    return !m_failed && (m_pausing || m_receiver.GetUpdateMode() == FirmwareUpdateMode::ProgrammingReceiver);
}

void CFirmwareDlg::ShowPicture(int id) {
    // A new picture also resets the rotation to that one picture, so AddPicture calls have to come
    // after ShowPicture. An id of 0 only repaints.
    if (id != 0) {
        m_picture = id;
        m_pictures = {id};
        m_animation = 0;
        m_shown = FirmwareBitmap(id);
    }
    update();
}

void CFirmwareDlg::AddPicture(int id) {
    m_pictures.append(id);
    SetTimer(TIMER_PICTURES, kPicturePeriod);
}

void CFirmwareDlg::paintEvent(QPaintEvent* event) {
    CDialog::paintEvent(event);
    QWidget* frame = GetDlgItem(IDC_PICTURE);
    if (!frame)
        return;
    QPainter g(this);
    const QPoint origin = frame->geometry().topLeft();
    // The picture keeps its 200 x 200 pixels, clipped by the frame as the platform's copy is.
    g.setClipRect(frame->geometry());
    if (!m_shown.isNull())
        g.drawPixmap(origin, m_shown);
    if (m_failed) {
        // What went wrong, over the picture.
        g.fillRect(frame->geometry().adjusted(1, 1, -1, -1), Qt::white);
        g.setPen(QColor(190, 30, 30));
        QFont font = this->font();
        font.setBold(true);
        g.setFont(font);
        g.drawText(frame->geometry().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, m_failure);
    }
}

void CFirmwareDlg::ShowWaitForHandsets() {
    // Unlike ShowProgrammingReceiver, this sets the receiver's mode itself, as OnInitDialog calls
    // it to begin the phase.
    m_receiver.SetUpdateMode(FirmwareUpdateMode::Waiting);
    ShowPicture(297);
    AddPicture(291);
    SetTitle(GetText(kTextWakeUpHandsets));
    if (m_progress)
        m_progress->hide();
    if (QWidget* button = GetDlgItem(IDOK))
        button->setEnabled(true);
    SetDlgItemText(IDOK, GetText(kTextStart));
    m_receiver.BuildFirmwareScreens();
}

// What a press does depends on the state: after a failure it closes with m_flag 0, during the
// pause it does nothing, while waiting it starts the countdown, and while handsets are programmed
// it closes with m_flag 1.
void CFirmwareDlg::OnStart() {
    if (m_failed) {
        // "Close": the caption bar stays, offering the update again.
        m_flag = 0;
        EndDialog(IDOK);
        return;
    }
    if (m_pausing)
        return;
    switch (m_receiver.GetUpdateMode()) {
    case FirmwareUpdateMode::Waiting: {
        ShowPicture(296);
        // The handsets start their reset countdown; the receiver waits for the pause so that their
        // screens are out before it goes into its loader.
        if (!m_receiver.SetUpdateMode(FirmwareUpdateMode::ProgrammingReceiver)) {
            ShowFailed(m_receiver.GetFirmwareTroubleText());
            return;
        }
        for (int i = 0; i < m_session.GetChipCount(); ++i)
            if (CChip* chip = m_session.GetChip(i))
                m_receiver.SendFirmwareHandsetScreen(chip);
        // Back to Waiting until the pause is over, so a watch tick during the pause does not see
        // the programming phase and show it too early. TIMER_START_PAUSE makes the lasting switch.
        m_receiver.SetUpdateMode(FirmwareUpdateMode::Waiting);
        SetTitle(GetText(kTextReadyToProgramReceiver));
        if (QWidget* button = GetDlgItem(IDOK))
            button->setEnabled(false);
        m_pausing = true;
        SetTimer(TIMER_START_PAUSE, kStartPause);
        break;
    }
    case FirmwareUpdateMode::ProgrammingHandsets:
        m_flag = 1;
        EndDialog(IDOK);
        break;
    default:
        break;
    }
}

void CFirmwareDlg::OnOK() {
    // Enter presses the button, whatever its role.
    if (QWidget* button = GetDlgItem(IDOK); button && button->isEnabled())
        OnStart();
}

void CFirmwareDlg::OnCancel() {
    // The user cannot leave while the receiver is being programmed. Cancelling in another phase
    // without a failure leaves m_flag as the opener set it.
    if (IsProgrammingReceiver())
        return;
    if (m_failed)
        m_flag = 0;
    CDialog::OnCancel();
}

void CFirmwareDlg::closeEvent(QCloseEvent* event) {
    // Closing the window itself is held back by the same test as OnCancel; ignoring the event
    // keeps the window open.
    if (IsProgrammingReceiver()) {
        event->ignore();
        return;
    }
    CDialog::closeEvent(event);
}

// Only displays the phase: the mode was already switched when TIMER_START_PAUSE ran out, and the
// watch tick calls this on seeing the change.
void CFirmwareDlg::ShowProgrammingReceiver() {
    ShowPicture(296);
    AddPicture(295);
    SetTitle(GetText(kTextProgrammingReceiver));
    if (m_progress)
        m_progress->show();
    if (QWidget* button = GetDlgItem(IDOK))
        button->setEnabled(false);
    SetDlgItemText(IDOK, GetText(kTextWait));
}

void CFirmwareDlg::ShowProgrammingHandsets() {
    // Needed when OnInitDialog comes here directly with an up-to-date receiver. When the watch
    // tick calls this, the mode already has this value.
    m_receiver.SetUpdateMode(FirmwareUpdateMode::ProgrammingHandsets);
    if (m_progress)
        m_progress->show();
    ShowPicture(293);
    AddPicture(291);
    AddPicture(294);
    SetTitle(GetText(kTextProgrammingHandsets));
    SetDlgItemText(IDOK, GetText(kTextDone));
    m_receiver.BuildFirmwareScreens();
    if (QWidget* button = GetDlgItem(IDOK))
        button->setEnabled(true);
}

void CFirmwareDlg::ShowFailed(const QString& why) {
    // Setting m_failed also makes IsProgrammingReceiver false, so the window can be closed again.
    // The pause and picture timers stop, while the watch goes on for the handset list.
    m_failed = true;
    m_failure = why;
    m_pausing = false;
    KillTimer(TIMER_START_PAUSE);
    KillTimer(TIMER_PICTURES);
    m_flag = 0;
    SetTitle(GetText(kTextFailed));
    if (m_progress)
        m_progress->hide();
    SetDlgItemText(IDOK, GetText(kTextClose));
    if (QWidget* button = GetDlgItem(IDOK))
        button->setEnabled(true);
    update();
}

void CFirmwareDlg::OnTimer(UINT id) {
    switch (id) {
    case TIMER_PICTURES:
        if (m_pictures.size() < 2) {
            KillTimer(TIMER_PICTURES);
            return;
        }
        // Wraps around at the end: with 293, 291 and 294 the index runs 0, 1, 2 and back to 0.
        m_animation = (m_animation + 1) % int(m_pictures.size());
        m_picture = m_pictures[m_animation];
        m_shown = FirmwareBitmap(m_picture);
        update();
        return;
    case TIMER_START_PAUSE:
        // Stopped at once so that the pause runs out only one time for each start.
        KillTimer(TIMER_START_PAUSE);
        m_pausing = false;
        if (m_failed)
            return;
        if (!m_receiver.SetUpdateMode(FirmwareUpdateMode::ProgrammingReceiver)) {
            ShowFailed(m_receiver.GetFirmwareTroubleText());
            return;
        }
        // Only the title changes here. The next watch tick finds the new mode different from
        // m_lastMode and brings in the picture, the progress bar and the button text.
        SetTitle(GetText(kTextProgrammingReceiver));
        return;
    case TIMER_WATCH:
        break;
    default:
        return;
    }

    // Comes before the failure test, so rows and counts keep following the handsets after a
    // failure.
    UpdateHandsetList();
    if (m_failed)
        return;
    if (m_receiver.IsFirmwareUpdateFailed()) {
        ShowFailed(m_receiver.GetFirmwareTroubleText());
        return;
    }
    const int progress = m_receiver.GetProgress();
    // A progress of -1 is passed over, and the bar keeps its last value.
    if (progress != m_lastProgress && progress != -1) {
        m_lastProgress = progress;
        if (m_progress)
            m_progress->setValue(progress);
    }
    const FirmwareUpdateMode mode = m_receiver.GetUpdateMode();
    // Each phase is shown on entering it and not at every tick, which would restart the picture
    // rotation every 20 ms.
    if (mode == FirmwareUpdateMode::ProgrammingReceiver &&
        m_lastMode != FirmwareUpdateMode::ProgrammingReceiver)
        ShowProgrammingReceiver();
    else if (mode == FirmwareUpdateMode::ProgrammingHandsets &&
             m_lastMode != FirmwareUpdateMode::ProgrammingHandsets)
        ShowProgrammingHandsets();
    if (ReceiverVersionKey() != m_lastVersion)
        ShowReceiverVersion();
    // Stores the mode read above and not a fresh one, so a change made since then is still noticed
    // at the next tick.
    m_lastMode = mode;
}

void CFirmwareDlg::SetRow(int index, int icon) {
    if (!m_list || index < 0 || index >= m_list->count())
        return;
    CChip* chip = m_session.GetChip(index);
    QListWidgetItem* item = m_list->item(index);
    // A missing chip counts as version 0 and shows "0.0". Row labels start at 1, so index 0 with
    // 0x00010200 reads "#1 v1.2".
    const uint32_t version = chip ? chip->m_firmwareVersion : 0;
    item->setText(QStringLiteral("#%1 v%2").arg(index + 1).arg(VersionText(version)));
    // Icon 2 is the 16 pixels from x = 32. A number outside 0 to 2 leaves the row's icon as it was
    // but is still recorded below.
    if (icon >= 0 && icon < 3)
        item->setIcon(QIcon(m_icons.copy(icon * 16, 0, 16, 16)));
    m_rowIcons[index] = icon;
}

void CFirmwareDlg::AddHandsetRow(int index) {
    CChip* chip = m_session.GetChip(index);
    if (!m_list || !chip)
        return;
    // The state is worked out first, because the icon chosen below comes from it.
    m_receiver.SetFirmwareState(chip);
    m_list->insertItem(index, QString());
    // The list and m_rowIcons both need their entry before SetRow, which writes to each at this
    // index. The -1 only holds the place until then.
    m_rowIcons.insert(index, -1);
    SetRow(index, FirmwareIcon(chip->m_firmwareState));
}

void CFirmwareDlg::UpdateHandsetList() {
    if (!m_list)
        return;
    const int total = m_session.GetChipCount();
    while (m_list->count() > total) {
        // The list hands the row back, to go here.
        const std::unique_ptr<QListWidgetItem> gone(m_list->takeItem(m_list->count() - 1));
        m_rowIcons.removeLast();
    }
    for (int row = m_list->count(); row < total; ++row)
        AddHandsetRow(row);
    // A missing chip gets no row, which leaves the list shorter than the total. The loop below
    // would then read past the end of m_rowIcons.
    if (m_list->count() != total)
        return;
    int upToDate = 0;
    for (int k = 0; k < total; ++k) {
        CChip* chip = m_session.GetChip(k);
        if (!chip)
            continue;
        const int icon = FirmwareIcon(chip->m_firmwareState);
        // Rows are rewritten only when their icon changes, which keeps the fast timer from
        // redrawing the list at every tick.
        if (icon != m_rowIcons[k])
            SetRow(k, icon);
        // Icon 2 marks a handset that is up to date.
        if (m_rowIcons[k] == 2)
            ++upToDate;
    }
    // Both remembered counts start at 0, matching the text the template already shows, so nothing
    // is written until a count changes.
    if (upToDate != m_lastUpToDate || total != m_lastTotal) {
        m_lastUpToDate = upToDate;
        m_lastTotal = total;
        SetDlgItemText(IDC_UP_TO_DATE, GetText(kTextUpToDateCount).arg(upToDate).arg(total));
    }
}
