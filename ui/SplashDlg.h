#pragma once
// The window shown while the program starts: the program's picture and two lines of text.

#include "platform/framework/Dialog.h"

class CSplashDlg : public CDialog {
    Q_OBJECT
public:
    CSplashDlg();

    // Stores the two lines and repaints at once.
    void SetText(const QString& first, const QString& second);
    QString GetFirstLine() const { return m_first; }
    QString GetSecondLine() const { return m_second; }

    // The program's picture, 280 x 210 pixels.
    static QImage Picture();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_first;
    QString m_second;
};
