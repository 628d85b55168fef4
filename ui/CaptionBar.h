#pragma once
// The message bar above the working area: a picture, a text and a "Go" button that sends its
// command. It tells the teacher that the receiver needs new firmware.

#include "platform/Types.h"

#include <QFrame>

class QLabel;
class QPushButton;

class CCaptionBar : public QFrame {
    Q_OBJECT
public:
    enum { ID_CAPTION_BAR = 8627 };
    explicit CCaptionBar(QWidget* parent = nullptr);

    QString Text() const;
    QPushButton* GoButton() const { return m_go; }

private:
    QLabel* m_picture;
    QLabel* m_text;
    QPushButton* m_go;
};
