#pragma once
// The buzzer window: shown modally, with the chip of the pupil who pressed the buzzer first, large,
// and the pupil's name under it, while the class register is in buzzer mode. The receivers reach
// it through the session's windows (CReceiverDlgWindows::RunBuzzer).

#include "platform/framework/Dialog.h"

class CChip;

class CBuzzerDlg : public CDialog {
public:
    enum { IDD = 260 };
    // The chip's side in pixels.
    static constexpr int kChipSize = 100;

    explicit CBuzzerDlg(QWidget* parent = nullptr);
    ~CBuzzerDlg() override;

    // The chip of the pupil who buzzed (not owned), set before the window runs.
    CChip* m_pChip = nullptr;

    bool OnInitDialog() override;
    // Where the chip is drawn in a client area of that size, for the pupil's name.
    static QRect ChipRect(const QSize& client, const QString& name);
    // The name's box under the chip, and its pixel size.
    static QRect NameRect(const QSize& client, const QRect& chip);
    static int NamePixelSize(const QRect& nameRect) { return nameRect.height() / 2; }
    // The pupil's display name (empty without a pupil).
    QString GetName() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
