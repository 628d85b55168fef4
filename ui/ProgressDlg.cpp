/*
 * Shows the reports of one download as a bar and a line of text. Create shows the window,
 * OnProgress then takes each report, and DestroyWindow or a cancel hides it without deleting the
 * object. The cancel and text flags are never cleared, so each download needs a new dialog.
 */
#include "ui/ProgressDlg.h"

#include "services/TextHelpers.h"

#include <QLabel>
#include <QProgressBar>

namespace {
DlgTemplate ProgressTemplate() {
    DlgTemplate t;
    t.cx = 168;
    t.cy = 46;
    t.items = {
        DlgItem::Make(CProgressDlg::IDC_STATUS, DlgItemKind::Static, 7, 7, 154, 12),
        DlgItem::Make(CProgressDlg::IDC_PROGRESS, DlgItemKind::ProgressBar, 7, 21, 154, 14),
    };
    return t;
}

// The bar's range is an int: large downloads are shown in kilobytes.
int BarValue(qint64 v, qint64 total) {
    // The total decides the unit for both values, so they stay in proportion: a total of
    // 3221225472 bytes gives a range of 3145728.
    return total > 0x7FFFFFFF ? int(v / 1024) : int(v);
}
} // namespace

CProgressDlg::CProgressDlg(QWidget* parent) : CDialog(ProgressTemplate(), parent) {
    if (auto* label = GetDlgItem<QLabel>(IDC_STATUS))
        label->setWordWrap(false);
}

void CProgressDlg::Create() {
    if (QWidget* owner = parentWidget())
        move(owner->geometry().center() - rect().center());
    show();
}

void CProgressDlg::DestroyWindow() {
    hide();
}

void CProgressDlg::OnCancel() {
    // Set before the signal, so a slot that asks IsCancelled already gets true.
    m_cancelled = 1;
    emit cancelled();
    hide();
}

void CProgressDlg::OnProgress(int status, const QString& statusText, qint64 progress, qint64 total) {
    if (auto* bar = GetDlgItem<QProgressBar>(IDC_PROGRESS)) {
        if (status == EndDownload) {
            // The bar is filled whatever the last count was, even when the size was unknown.
            bar->setValue(bar->maximum());
        } else if (total == -1) {
            // A range of 0 to 1 at 0 shows an empty bar; 0 to 0 would make Qt show a busy one.
            bar->setRange(0, 1);
            bar->setValue(0);
        } else {
            bar->setRange(0, BarValue(total, total));
            bar->setValue(BarValue(progress, total));
        }
    }
    QString text;
    bool change = true;
    switch (status) {
    case FindingResource:
        text = statusText;
        m_textSet = 1;
        break;
    case Connecting:
        // Connecting shows its text only if no finding or connecting text came before it.
        change = !m_textSet;
        text = statusText;
        m_textSet = 1;
        break;
    case SendingRequest:
        change = !m_textSet;
        text = GetText(342) + "...";
        break;
    case BeginDownload:
        text = GetText(342) + ' ' + statusText;
        break;
    case EndDownload:
        text = "100% " + GetText(341);
        break;
    case Downloading:
        text = GetText(341) + "  " + QString::number(progress / 1024) + "kB ";
        text += total == -1 ? QStringLiteral(" (? kB)") : "of " + QString::number(total / 1024) + "kB";
        break;
    default:
        change = false;
    }
    if (change)
        SetDlgItemText(IDC_STATUS, text);
}
