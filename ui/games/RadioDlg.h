#pragma once
// "Interference Monitor": the warning a first-generation USB-serial receiver raises when other radio
// traffic keeps disturbing its channel. It shows the current interference level as a column of ten
// bars (green at the bottom through yellow and orange to dark red at the top), offers a button
// that starts the receiver connection again, and a check box with which the teacher asks not to be
// warned again. While it is open the driver raises no further warning; each refresh clears the
// driver's interference count.
//
// The level shown is smoothed over the refreshes (a fifth of the distance to the current level at
// a time) and kept by the session, so a second opening goes on from where the first stopped.

#include "platform/framework/Dialog.h"

#include <QPixmap>

#include <cstdint>
#include <functional>

class CInteractive;
class CInterface;
class QPushButton;

class CRadioDlg : public CDialog {
    Q_OBJECT
public:
    enum {
        IDD = 254,
        IDC_PICTURE = 1087,
        IDC_DONT_SHOW = 1088,
        IDC_RESET = 1056,
        kRefreshTimer = 250,
        kFirstTimer = 251,
    };
    static constexpr int kBars = 10;

    // session: whose current receiver gives the level and whose connection the reset button starts
    // again (may be null). serialDriver: the USB-serial driver whose interference count every
    // refresh clears (may be null).
    CRadioDlg(CInteractive* session, CInterface* serialDriver, QWidget* parent = nullptr);
    ~CRadioDlg() override;

    // 0 disables the check box; 1 from construction.
    int32_t m_checkBoxEnabled = 1;
    // Set to 0 when the dialog opens, toggled by every click of the check box; read after it closes.
    int32_t m_dontShow = 0;

    bool OnInitDialog() override;
    void OnTimer(UINT id) override;
    // Takes the current level, moves the smoothed level and repaints the bars.
    void DrawLevels();

    // The smoothed level, the session's (0 at its start); a dialog without a session keeps its
    // own.
    float GetSmoothedLevel() const;
    void SetSmoothedLevel(float level);
    // How many bars the smoothed level lights, from the bottom.
    static int LitBars(float smoothedLevel);
    // The colour of a bar counted from the bottom (0..9), and the dim colour of unlit bars on a
    // background: red less 10, green and blue less 15, none below 0.
    static QColor BarColour(int fromBottom);
    static QColor DimColour(const QColor& background);
    // Bar i from the top (0..9) in client pixels.
    static QRect BarRect(int fromTop);
    // True while a radio dialog is open.
    static bool IsOpen();

    // The dialog's two pictures, drawn here: the radio mast beside the bars and the reset image on
    // the button.
    static QPixmap MastPicture();
    static QPixmap ResetPicture();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CInteractive* m_session;
    CInterface* m_serialDriver;
    QPushButton* m_resetButton = nullptr;
    float m_levelWithoutSession = 0.0f;
};

// Opens the radio dialog modally once the current tick has ended (a queued call, never inside the
// caller), parented on the main window. closed(dontShow) runs when it closes. Nothing happens when
// one is open when the call is made or when its turn comes. The session and the driver must outlive the
// dialog.
void QueueRadioDialog(CInteractive* session, CInterface* serialDriver,
                      std::function<void(int dontShow)> closed = {});
