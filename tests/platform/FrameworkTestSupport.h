#pragma once
// Small documents, views and frames shared by the framework tests.

#include "platform/framework/Document.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/View.h"
#include "support/WaitForEvent.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIODevice>
#include <QStringList>
#include <functional>
#include <ostream>

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// Lets frames that were taken away finish deleting themselves.
inline void FlushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A document whose file is its bytes; "BAD" at the start of a file makes reading fail, and
// failWrite makes writing fail half-way.
class TestDoc : public CDocument {
public:
    QByteArray content;
    bool failWrite = false;
    static inline int alive = 0;

    TestDoc() { ++alive; }
    ~TestDoc() override { --alive; }

    bool ReadDocument(QIODevice& file) override {
        content = file.readAll();
        return !content.startsWith("BAD");
    }
    bool WriteDocument(QIODevice& file) override {
        if (failWrite) {
            file.write(content.left(content.size() / 2));
            return false;
        }
        return file.write(content) == content.size();
    }
};

class OtherDoc : public TestDoc {};

// A view that writes down every message it gets.
class RecordingView : public CView {
public:
    QStringList log;
    bool captureOnPress = false;

    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override { log << QStringLiteral("down %1").arg(vk); }
    void OnKeyUp(UINT vk, UINT repeat, UINT flags) override { log << QStringLiteral("up %1").arg(vk); }
    void OnChar(UINT ch, UINT repeat, UINT flags) override { log << QStringLiteral("char %1").arg(ch); }
    void OnLButtonDown(UINT flags, CPoint p) override {
        log << Mouse("ldown", flags, p);
        if (captureOnPress)
            SetCapture();
    }
    void OnLButtonUp(UINT flags, CPoint p) override {
        log << Mouse("lup", flags, p);
        if (captureOnPress)
            ReleaseCapture();
    }
    void OnLButtonDblClk(UINT flags, CPoint p) override { log << Mouse("ldbl", flags, p); }
    void OnRButtonDown(UINT flags, CPoint p) override { log << Mouse("rdown", flags, p); }
    void OnRButtonUp(UINT flags, CPoint p) override { log << Mouse("rup", flags, p); }
    void OnMouseMove(UINT flags, CPoint p) override { log << Mouse("move", flags, p); }

private:
    static QString Mouse(const char* what, UINT flags, CPoint p) {
        return QStringLiteral("%1 %2 %3,%4").arg(QLatin1String(what)).arg(flags).arg(p.x).arg(p.y);
    }
};

class TestFrame : public CMDIChildWnd {};
