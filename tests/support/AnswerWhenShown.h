#pragma once
// A test's answer to a window the program shows while the test's step runs (a dialog or message
// box opened by a command): given once that window is up, from the event loop.

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>

#include <functional>

// Answers the first window of type W that shows while the caller's step runs, once it is up.
template <class W> class AnswerWhenShown : public QObject {
public:
    explicit AnswerWhenShown(std::function<void(W&)> answer) : m_answer(std::move(answer)) {
        qApp->installEventFilter(this);
    }
    ~AnswerWhenShown() override { qApp->removeEventFilter(this); }
    bool answered = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!answered && event->type() == QEvent::Show) {
            if (auto* window = qobject_cast<W*>(watched)) {
                answered = true;
                QPointer<W> shown(window);
                QMetaObject::invokeMethod(
                    this,
                    [this, shown] {
                        if (shown)
                            m_answer(*shown);
                    },
                    Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    std::function<void(W&)> m_answer;
};
