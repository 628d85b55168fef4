#pragma once
// "Kelvane2 Update": the teacher updates the firmware of the colour receiver and of its handsets.
// The dialog programs nothing itself: it switches the colour receiver's update mode (0 waiting
// for the handsets, 1 programming the receiver, 2 programming the handsets) and watches it on a
// fast timer, showing an instruction picture, the phase in its title, a button whose role follows
// the phase, the progress, the receiver's version and a row per connected handset with its
// version and update state. The session runs it modally while the receiver's update is marked
// running (CInteractive::StartFirmwareUpdate).

#include "handsets/Firmware.h"
#include "platform/framework/Dialog.h"

#include <QList>
#include <QPixmap>
#include <QString>

#include <optional>

class CInteractive;
class CInterface_KV2_HID;
class QListWidget;
class QProgressBar;

class CFirmwareDlg : public CDialog {
    Q_OBJECT
public:
    enum {
        IDD = 290,
        IDC_PROGRESS = 1006,
        IDC_HANDSETS = 1096,
        IDC_PICTURE = 1126,
        IDC_RECEIVER_VERSION = 1128,
        IDC_UP_TO_DATE = 1129,
    };
    enum : UINT {
        TIMER_WATCH = 234,       // follows the receiver, every 20 ms
        TIMER_PICTURES = 235,    // the next picture, every 5000 ms
        TIMER_START_PAUSE = 236, // the handsets' countdown gets out before programming starts
    };
    static constexpr UINT kWatchPeriod = 20;
    static constexpr UINT kPicturePeriod = 5000;
    static constexpr UINT kStartPause = 1000;

    CFirmwareDlg(CInteractive& session, CInterface_KV2_HID& receiver, QWidget* parent = nullptr);

    // Set by the opener (1 when the main window's side panel is hidden), 1 after Done, 0 after a
    // failure; read by the opener after the dialog closed.
    int m_flag = 0;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnTimer(UINT id) override;

    // The receiver is being programmed (or is about to be): leaving now would strand it in its
    // loader.
    bool IsProgrammingReceiver() const;
    bool HasFailed() const { return m_failed; }
    QString GetFailure() const { return m_failure; }
    int GetPicture() const { return m_picture; }
    const QList<int>& GetPictureList() const { return m_pictures; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OnStart();
    void ShowPicture(int id);
    void AddPicture(int id);
    void ShowWaitForHandsets();
    void ShowProgrammingReceiver();
    void ShowProgrammingHandsets();
    // The update cannot go on: the title says "Failed", the picture says why, the button closes.
    void ShowFailed(const QString& why);
    void UpdateHandsetList();
    void AddHandsetRow(int index);
    void SetRow(int index, int icon);
    void SetTitle(const QString& phase);
    void ShowReceiverVersion();
    int ReceiverVersionKey() const;

    CInteractive& m_session;
    CInterface_KV2_HID& m_receiver;
    int m_picture = 0;
    int m_animation = 0;
    QList<int> m_pictures;
    QPixmap m_shown;
    QPixmap m_icons;
    QString m_titlePrefix;
    QListWidget* m_list = nullptr;
    QProgressBar* m_progress = nullptr;
    QList<int> m_rowIcons;
    // What the watch timer saw at its previous tick.
    std::optional<FirmwareUpdateMode> m_lastMode;
    int m_lastProgress = -1;
    int m_lastVersion = -1;
    int m_lastTotal = 0;
    int m_lastUpToDate = 0;
    bool m_pausing = false;
    bool m_failed = false;
    QString m_failure;
};
