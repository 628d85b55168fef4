#pragma once
// An application with its language and settings, the real activity template (or one of documents
// that write down their input), and a main frame built and shown as start-up builds it; and a
// sample page of coloured tiles.

#include "app/ZephkoraApp.h"
#include "document/DocHost.h"
#include "document/ZephkoraDoc.h"
#include "platform/FrameworkTestSupport.h"
#include "platform/framework/DocManager.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/MessageBox.h"
#include "support/TestSupport.h"
#include "support/WatchedReceivers.h"
#include "ui/ChildFrame.h"
#include "ui/MainFrame.h"
#include "ui/ZephkoraView.h"
#include "wall/Wall.h"

#include <QCoreApplication>
#include <QPainter>
#include <gtest/gtest.h>

// An activity document that writes down every input the view hands it, and marks presses on the
// view's client area so that a test sees that the painter reached the screen.
class InputDoc : public CZephkoraDoc {
public:
    explicit InputDoc(const CDocHosts& hosts) : CZephkoraDoc(hosts) {}
    // Out of line, so that the class's table of functions is made once (support/ViewTestSupport.cpp).
    ~InputDoc() override;
    QStringList events;
    int sequenceSteps = 0;
    bool dragAsksRedraw = false;

    void OnLButtonDown(QPainter& dc, int x, int y) override {
        Note("ldown", x, y);
        dc.fillRect(x - 2, y - 2, 5, 5, QColor(255, 0, 0));
    }
    void OnLButtonUp(QPainter&, int x, int y) override { Note("lup", x, y); }
    void OnRButtonDown(QPainter&, int x, int y) override { Note("rdown", x, y); }
    void OnRButtonUp(QPainter&, int x, int y) override { Note("rup", x, y); }
    bool OnMouseDrag(QPainter&, int x, int y) override {
        Note("drag", x, y);
        return dragAsksRedraw;
    }
    bool OnMouseMoveRight(QPainter&, int x, int y) override {
        Note("rmove", x, y);
        return false;
    }
    void OnMouseHover(QPainter&, int x, int y) override { Note("hover", x, y); }
    void OnDoubleClick(QPainter&, int x, int y) override { Note("dbl", x, y); }
    void OnKey(QPainter&, UINT character, UINT key) override { Note("key", int(character), int(key)); }
    void OnDragOverText(QPainter&, const QString& text, int x, int y) override {
        Note("dragover:" + text, x, y);
    }
    void OnDropText(const QString& text, int x, int y) override { Note("drop:" + text, x, y); }
    void StepSequences(QPainter&) override { ++sequenceSteps; }

private:
    void Note(const QString& what, int a, int b) {
        events << QStringLiteral("%1 %2 %3").arg(what).arg(a).arg(b);
    }
};

struct ViewFixture {
    TestSandbox sandbox;
    CZephkoraApp app;
    // The application's colour driver, watched by a test's stepping clock.
    const ColourLinkWatch colourLinkWatch{app.m_session};
    CMainFrame* frame = nullptr;
    // A test's own document or input host, in place of the window's, for the activities made from
    // then on (null: the window's). It must outlive them: CloseDocuments() ends them first.
    CDocumentHost* documentHost = nullptr;
    CDocInputHost* inputHost = nullptr;

    // With input documents unless the real activity documents are asked for; in the language of
    // the code given (a first start after the language was chosen), else as the settings say.
    explicit ViewFixture(bool realTemplate = false, const char* language = nullptr);
    ~ViewFixture();

    // What the activity template makes its documents with: the window's hosts as the application
    // hands them, with the test's own in their place where it set them.
    CDocHosts Hosts();
    // Closes every document of the application's templates.
    void CloseDocuments();

    CZephkoraView* ViewOf(CDocument* doc) const { return dynamic_cast<CZephkoraView*>(doc->GetFirstView()); }
};

// Declared after a test's own host (ViewFixture::documentHost, inputHost), ends the documents
// made with it before it goes.
struct DocumentsClosedAtEnd {
    ViewFixture& fixture;
    ~DocumentsClosedAtEnd() { fixture.CloseDocuments(); }
};

// True when the colours differ by at most the tolerance in every channel: tile faces are shaded.
inline bool Near(const QColor& a, const QColor& b, int tolerance = 24) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// A page of 8 x 6 cells on a pale yellow background with three red-to-yellow 2 x 2 tiles in row 1
// whose marked face is blue.
void FillSamplePage(CWall& wall);
