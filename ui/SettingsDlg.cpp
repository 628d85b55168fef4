/*
 * Builds the settings dialog from a template in code and moves values between its fields, the
 * stored web account and the application's settings, which it reaches through pointers that may
 * each be null. Opening fills the fields, and OK writes them back. The channel takes another path:
 * arrow clicks and arrow keys both end in OnChannelStep, which changes the application's value
 * directly and then refreshes the label.
 */
#include "ui/SettingsDlg.h"

#include "services/TextHelpers.h"
#include "services/WebService.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

using K = DlgItemKind;

// Positions and sizes are in dialog units, not pixels. The channel is a static text, so it can be
// changed only by stepping; its arrows are not in this list but are made in the constructor, which
// has to follow if the channel field moves.
DlgTemplate SettingsTemplate() {
    DlgTemplate t;
    t.cx = 238;
    t.cy = 179;
    t.fontName = QStringLiteral("MS Shell Dlg");
    t.pointSize = 8;
    // The texts are placeholders: the language's texts replace them when the dialog opens.
    t.items = {
        DlgItem::Make(CSettingsDlg::IDC_ACCOUNT_GROUP, K::GroupBox, 7, 7, 222, 49, QStringLiteral("Account")),
        DlgItem::Make(CSettingsDlg::IDC_EMAIL_LABEL, K::Static, 30, 19, 105, 8, QStringLiteral("E-mail")),
        DlgItem::Make(CSettingsDlg::IDC_EMAIL, K::Edit, 20, 30, 109, 14),
        DlgItem::Make(CSettingsDlg::IDC_PASSWORD_LABEL, K::Static, 147, 19, 59, 8,
                      QStringLiteral("Password")),
        DlgItem::Make(CSettingsDlg::IDC_PASSWORD, K::Edit, 139, 30, 80, 14, QString(), DlgStyle::Password),
        DlgItem::Make(CSettingsDlg::IDC_HANDSET_GROUP, K::GroupBox, 7, 57, 222, 83,
                      QStringLiteral("Handsets")),
        DlgItem::Make(CSettingsDlg::IDC_NAME_LABEL, K::Static, 17, 80, 73, 12, QStringLiteral("Name")),
        DlgItem::Make(CSettingsDlg::IDC_NAME, K::Edit, 94, 80, 50, 14),
        DlgItem::Make(CSettingsDlg::IDC_AUTO_JOIN, K::CheckBox, 153, 80, 68, 12, QStringLiteral("Auto join")),
        DlgItem::Make(CSettingsDlg::IDC_CHANNEL_LABEL, K::Static, 17, 108, 74, 13, QStringLiteral("Channel")),
        DlgItem::Make(CSettingsDlg::IDC_CHANNEL, K::Static, 95, 109, 34, 13, QString(), DlgStyle::Centre),
        DlgItem::Make(IDOK, K::DefPushButton, 160, 147, 58, 18, QStringLiteral("OK")),
    };
    return t;
}

} // namespace

CSettingsDlg::CSettingsDlg(HandsetSettings settings, QWidget* parent)
    : CDialog(SettingsTemplate(), parent), m_settings(settings) {
    // The horizontal up-down control: two arrows side by side; the arrow keys step it too.
    m_spin = new QWidget(this);
    m_spin->setObjectName(QStringLiteral("channelSpin"));
    // The holder takes the focus and the two buttons refuse it, so Left and Right reach m_spin,
    // where the event filter turns them into steps.
    m_spin->setFocusPolicy(Qt::StrongFocus);
    // Converted from dialog units so that the arrows scale with the template's items. The channel
    // text ends at 95 + 34 = 129, and the arrows start just after it at 133.
    m_spin->setGeometry(MapDialogRect(CRect(133, 109, 133 + 29, 109 + 13)).ToQRect());
    auto* layout = new QHBoxLayout(m_spin);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_backward = new QToolButton(m_spin);
    m_backward->setArrowType(Qt::LeftArrow);
    m_backward->setFocusPolicy(Qt::NoFocus);
    m_forward = new QToolButton(m_spin);
    m_forward->setArrowType(Qt::RightArrow);
    m_forward->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_backward);
    layout->addWidget(m_forward);
    // The right arrow sends the negative step, which moves forward.
    connect(m_backward, &QToolButton::clicked, this, [this] { OnChannelStep(1); });
    connect(m_forward, &QToolButton::clicked, this, [this] { OnChannelStep(-1); });
    m_spin->installEventFilter(this);

    // Flips a copy held by the dialog; the application's value is untouched until OnOK. The copy
    // and the check box must start out equal, which OnInitDialog sees to.
    OnCommand(IDC_AUTO_JOIN, [this] { m_autoJoin = m_autoJoin ? 0 : 1; });
}

bool CSettingsDlg::OnInitDialog() {
    setWindowTitle(GetText(1407));
    SetDlgItemText(IDC_ACCOUNT_GROUP, GetText(347));
    SetDlgItemText(IDC_EMAIL_LABEL, GetText(348));
    SetDlgItemText(IDC_PASSWORD_LABEL, GetText(349));
    SetDlgItemText(IDC_HANDSET_GROUP, GetText(124));
    SetDlgItemText(IDC_NAME_LABEL, GetText(126));
    SetDlgItemText(IDC_AUTO_JOIN, GetText(360));
    SetDlgItemText(IDC_CHANNEL_LABEL, GetText(1013));
    SetDlgItemText(IDOK, GetText(100));

    QString email;
    QString password;
    LoadWebAccount(email, password);
    SetDlgItemText(IDC_EMAIL, email);
    SetDlgItemText(IDC_PASSWORD, password);
    // Without a keyring the password is not written anywhere: the teacher is told it lasts for
    // this run only.
    if (IsWebPasswordForThisRunOnly()) {
        auto* note = new QLabel(GetText(kTextPasswordForThisRunOnly), this);
        note->setObjectName(QStringLiteral("keyringNote"));
        note->setGeometry(MapDialogRect(CRect(20, 45, 20 + 200, 45 + 10)).ToQRect());
        note->show();
    }
    if (m_settings.receiverName)
        SetDlgItemText(IDC_NAME, *m_settings.receiverName);
    // A missing setting shows as not joined. Any value other than 0 ticks the box.
    m_autoJoin = m_settings.autoJoin ? *m_settings.autoJoin : 0;
    CheckDlgButton(IDC_AUTO_JOIN, m_autoJoin ? 1 : 0);
    ShowChannel();
    return true;
}

int CSettingsDlg::StepChannel(int channel, bool forward) {
    // The cycle -1, 0, 1, 2, 3, 4; a value outside it starts again from automatic.
    if (channel < -1 || channel > 4)
        channel = -1;
    // Both ends wrap: forward from 4 gives -1, backward from -1 gives 4. An outside value such as
    // 7 is first taken as -1, so it goes forward to 0 or backward to 4.
    if (forward)
        return channel == 4 ? -1 : channel + 1;
    return channel == -1 ? 4 : channel - 1;
}

void CSettingsDlg::OnChannelStep(int step) {
    // Without a channel setting the arrows do nothing and the label keeps showing automatic.
    if (!m_settings.manualChannel)
        return;
    *m_settings.manualChannel = StepChannel(*m_settings.manualChannel, step < 0);
    ShowChannel();
}

void CSettingsDlg::ShowChannel() {
    const int channel = m_settings.manualChannel ? *m_settings.manualChannel : -1;
    // Stored channels count from 0 and shown ones from 1, so a stored 2 appears as 3; -1 shows the
    // text for automatic.
    SetDlgItemText(IDC_CHANNEL, channel == -1 ? GetText(927) : QString::number(channel + 1));
}

// The account is saved in any case, while the name and joining are written only where the
// application gave a pointer. The channel is missing here because OnChannelStep has already
// written it. The fields are read before the dialog ends.
void CSettingsDlg::OnOK() {
    SaveWebAccount(GetDlgItemText(IDC_EMAIL), GetDlgItemText(IDC_PASSWORD));
    if (m_settings.receiverName)
        *m_settings.receiverName = GetDlgItemText(IDC_NAME);
    if (m_settings.autoJoin)
        *m_settings.autoJoin = m_autoJoin;
    EndDialog(IDOK);
}

bool CSettingsDlg::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses on the arrow holder are handled. Returning true consumes the key, so it
    // does not also act as dialog navigation; other keys and events go on to CDialog.
    if (watched == m_spin && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Right) {
            // The same signs as the buttons: Right sends -1 and moves forward, Left sends 1 and
            // moves backward.
            OnChannelStep(-1);
            return true;
        }
        if (key->key() == Qt::Key_Left) {
            OnChannelStep(1);
            return true;
        }
    }
    return CDialog::eventFilter(watched, event);
}
