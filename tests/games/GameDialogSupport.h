#pragma once
// What the game dialog's and the buzzer window's tests share: the application's English texts, a
// private temporary folder, modal runs answered from inside, mouse events delivered to the widget
// a real click would reach, and a folder for the screenshots.

#include "BuildPaths.h"
#include "platform/framework/Dialog.h"
#include "services/Translation.h"
#include "support/SessionServices.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QWidget>

#include <functional>

// The English texts of the program and a temporary folder of the test's own.
class DialogServices : public SessionServices {
public:
    DialogServices() {
        translation.Reset();
        translation.SetCode(QStringLiteral("eng"));
        QFile file(QStringLiteral(ZK_SOURCE_DATA_DIR) + QStringLiteral("/language/english.xml.in"));
        if (file.open(QIODevice::ReadOnly)) {
            static const QRegularExpression item(QStringLiteral("<item id=\"(\\d+)\">(.*)</item>"));
            for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
                const QRegularExpressionMatch m = item.match(line);
                if (m.hasMatch())
                    translation.SetText(m.captured(1).toInt(),
                                        QTextDocumentFragment::fromHtml(m.captured(2)).toPlainText());
            }
        }
    }
    QString GetTempFolder() const override { return temp.path() + u'/'; }
    const CTranslation& GetTranslation() const override { return translation; }
    CTranslation translation;
    QTemporaryDir temp;
};

// The build folder's screenshots.
inline QString ScreenshotFolder() {
    const QString dir = QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(dir);
    return dir;
}

// Runs the dialog modally; the steps run once it is up, then it is cancelled if still open.
inline int RunModal(CDialog& dialog, const std::function<void()>& steps) {
    QTimer::singleShot(0, &dialog, [&] {
        QCoreApplication::processEvents();
        steps();
        if (dialog.isVisible())
            dialog.reject();
    });
    return dialog.DoModal();
}

// A mouse event at a point of the window, delivered to the widget a real pointer there reaches.
inline void SendMouseAt(QWidget* window, QEvent::Type type, QPoint at, Qt::MouseButton button,
                        Qt::MouseButtons buttons) {
    QWidget* target = window->childAt(at);
    if (!target)
        target = window;
    const QPoint local = target->mapFrom(window, at);
    QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

inline void ClickAt(QWidget* window, QPoint at) {
    SendMouseAt(window, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    SendMouseAt(window, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    SendMouseAt(window, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}
