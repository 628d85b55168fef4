#pragma once
// The teacher's settings: the web account (e-mail and password for the web service) and three
// handset settings of the application (the receiver name handsets show, automatic joining and the
// radio channel). The account and the name and joining are written only on OK; the channel changes
// at once with each arrow, so a Cancel keeps it.

#include "platform/framework/Dialog.h"

class QToolButton;

class CSettingsDlg : public CDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 274,
        IDC_ACCOUNT_GROUP = 1100,
        IDC_EMAIL_LABEL = 1053,
        IDC_EMAIL = 1087,
        IDC_PASSWORD_LABEL = 1052,
        IDC_PASSWORD = 1088,
        IDC_HANDSET_GROUP = 1101,
        IDC_NAME_LABEL = 1098,
        IDC_NAME = 8373,
        IDC_AUTO_JOIN = 1099,
        IDC_CHANNEL_LABEL = 1102,
        IDC_CHANNEL = 1103,
        IDC_CHANNEL_SPIN = 1109,
    };

    // The application's settings the dialog edits (not owned; they outlive the dialog).
    struct HandsetSettings {
        QString* receiverName = nullptr;
        int* autoJoin = nullptr;      // 0/1
        int* manualChannel = nullptr; // -1 automatic, 0..4 channels 1..5
    };

    explicit CSettingsDlg(HandsetSettings settings, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    // One step of the channel arrows: a negative step moves forward through -1, 0, .., 4 and back
    // to -1, any other step backward.
    void OnChannelStep(int step);
    // The next channel in the cycle, forward or backward.
    static int StepChannel(int channel, bool forward);

    // The two arrows of the up-down control (left: backward, right: forward).
    QToolButton* BackwardArrow() const { return m_backward; }
    QToolButton* ForwardArrow() const { return m_forward; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowChannel();

    HandsetSettings m_settings;
    int m_autoJoin = 0;
    QWidget* m_spin = nullptr;
    QToolButton* m_backward = nullptr;
    QToolButton* m_forward = nullptr;
};
