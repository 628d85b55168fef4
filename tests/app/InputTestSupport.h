#pragma once
// Helpers of the input tests of the activity document: a host that writes down what the document
// asks of the main window, the panes and the desktop, and a page of 10 x 6 cells of 100 pixels
// driven by synthetic mouse and key events the way the activity view hands them over (a painter
// on the client area, client coordinates, the page laid out again when a refresh asked for it).

#include "DocTestSupport.h"

#include "document/DocInputHost.h"
#include "platform/framework/VirtualKeys.h"
#include "support/TestSketchHost.h"
#include "wall/WallDrawing.h"
#include "wall/WallSelection.h"

#include <QPainter>
#include <QUrl>
#include <optional>

// Test messages may name texts.
inline std::ostream& operator<<(std::ostream& os, const QString& text) {
    return os << text.toStdString();
}

struct PlayedSound {
    int number;
    int pan;
    int frequency;
};

class RecordingInputHost : public CDocInputHost {
public:
    QStringList helpPages;
    QList<int> hookCursors;
    int penCycles = 0;
    int highlighterCycles = 0;
    int shapeCycles = 0;
    int textStyle = 2;
    QList<PlayedSound> sounds;
    bool shift = false;
    bool confirmLink = true;
    QStringList linkQuestions;
    QList<QUrl> openedUrls;
    QStringList menus;
    QString searchText;
    // Downloads copy this file; empty fails them.
    QString downloadSource;
    QStringList downloads;
    int aspectQuestions = 0;

    void ShowHelpPage(const QString& page) override { helpPages.append(page); }
    void SetHookCursor(int number) override { hookCursors.append(number); }
    void CyclePenColour() override { ++penCycles; }
    void CycleHighlighterColour() override { ++highlighterCycles; }
    void CycleShape() override { ++shapeCycles; }
    int GetTextStyleSelection() const override { return textStyle; }
    void ShowTileMenu(CZephkoraDoc&, const CPoint&) override { menus.append(QStringLiteral("tile")); }
    void ShowObjectMenu(CZephkoraDoc&, CSketchObject*, const CPoint&) override {
        menus.append(QStringLiteral("object"));
    }
    void ShowBackgroundMenu(CZephkoraDoc&, const CPoint&) override {
        menus.append(QStringLiteral("background"));
    }
    void SetBankSearchText(const QString& text) override { searchText = text; }
    void AskPictureAspect(CZephkoraDoc&, CwImage&, const QString&) override { ++aspectQuestions; }
    // The special-character window types this character into the one selected tile; none: the
    // window is cancelled.
    QChar specialChar;
    bool InsertSpecialChar(CZephkoraDoc& document) override {
        tile* t = document.m_pWall ? document.m_pWall->GetSingleSelectedTile() : nullptr;
        if (specialChar.isNull() || !t)
            return false;
        t->m_faceText += specialChar;
        return true;
    }
    void PlaySound(int number, int, int pan, int frequency) override {
        sounds.append({number, pan, frequency});
    }
    bool IsShiftDown() const override { return shift; }
    bool ConfirmOpenLink(const QString& question) override {
        linkQuestions.append(question);
        return confirmLink;
    }
    bool OpenUrl(const QUrl& url) override {
        openedUrls.append(url);
        return true;
    }
    bool DownloadToFile(const QString& url, const QString& file) override {
        downloads.append(url);
        if (downloadSource.isEmpty())
            return false;
        QFile::remove(file);
        return QFile::copy(downloadSource, file);
    }
};

class InputTest : public DocTest {
public:
    static constexpr int kWidth = 1000;
    static constexpr int kHeight = 600;

    // The drawing host a window would be: the shape gallery's first shape selected.
    std::optional<TestSketchHost> sketchHost;
    void SetUp() override {
        DocTest::SetUp();
        hosts.input = &input;
        sketchHost.emplace();
        sketchHost->SetShapeGalleryIndex(0);
        doc = std::make_unique<CZephkoraDoc>(hosts);
        wall = doc->m_pWall;
        wall->m_columns = 10;
        wall->m_rows = 6;
        wall->m_colour.SetRGB(250, 250, 240);
        wall->UpdateAllShades();
        screen = QImage(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        screen.fill(Qt::black);
    }
    void TearDown() override {
        doc.reset();
        sketchHost.reset();
        DocTest::TearDown();
    }

    // A tile with a face colour, laid out with the next drawing.
    tile* Tile(int column, int row, int columnSpan = 1, int rowSpan = 1) {
        tile* t = wall->AddTile(column, row, columnSpan, rowSpan);
        t->m_faceFill.SetRGB(200, 80, 40);
        t->m_markedFill.SetRGB(30, 30, 200);
        t->UpdateShades();
        return t;
    }

    // Draws the page as the view's paint does, with no game shown, in the normal window.
    void Paint() {
        QPainter p(&screen);
        doc->DrawPage(p, CRect(0, 0, kWidth, kHeight), CWallDrawContext::Plain());
    }
    // A refresh asked for by the document (an emptied page rectangle) reaches the screen before
    // the next event, as the view's paint would.
    void Settle() {
        if (doc->m_rcWall.IsRectEmpty() || wall->m_buffersStale)
            Paint();
    }
    void Down(int x, int y) {
        Settle();
        doc->SetViewRect(CRect(0, 0, kWidth, kHeight));
        QPainter p(&screen);
        doc->OnLButtonDown(p, x, y);
    }
    void Drag(int x, int y) {
        Settle();
        QPainter p(&screen);
        doc->OnMouseDrag(p, x, y);
    }
    void Up(int x, int y) {
        Settle();
        QPainter p(&screen);
        doc->OnLButtonUp(p, x, y);
    }
    void Hover(int x, int y) {
        Settle();
        QPainter p(&screen);
        doc->OnMouseHover(p, x, y);
    }
    void RightClick(int x, int y) {
        Settle();
        doc->SetViewRect(CRect(0, 0, kWidth, kHeight));
        QPainter p(&screen);
        doc->OnRButtonDown(p, x, y);
        doc->OnRButtonUp(p, x, y);
    }
    void Click(int x, int y) {
        Down(x, y);
        Up(x, y);
    }
    // Press, move in steps of at most 10 pixels, release.
    void DragPath(int x0, int y0, int x1, int y1) {
        Down(x0, y0);
        const int steps = std::max(1, std::max(std::abs(x1 - x0), std::abs(y1 - y0)) / 10);
        for (int i = 1; i <= steps; ++i)
            Drag(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
        Up(x1, y1);
    }
    void KeyDown(UINT vk) {
        Settle();
        doc->SetViewRect(CRect(0, 0, kWidth, kHeight));
        QPainter p(&screen);
        doc->OnKey(p, 0, vk);
    }
    void Char(UINT ch) {
        Settle();
        doc->SetViewRect(CRect(0, 0, kWidth, kHeight));
        QPainter p(&screen);
        doc->OnKey(p, ch, 0);
    }
    // A typed key as the view hands it: the key-down, then its character when it types one.
    void Type(const QString& text) {
        for (QChar c : text) {
            const UINT vk = c.isLetter() ? UINT(c.toUpper().unicode()) : c == u' ' ? VK_SPACE : 0;
            if (vk)
                KeyDown(vk);
            Char(c.unicode());
        }
    }
    // Text dropped on the view (the view sets no page rectangle for a drop).
    void Drop(const QString& text, int x, int y) {
        Settle();
        doc->OnDropText(text, x, y);
    }
    void Command(UINT id) { doc->ExecuteCommand(id); }
    bool Checked(UINT id) {
        CCmdUI ui(id);
        doc->UpdateCommand(&ui);
        return ui.checked != 0;
    }
    bool Enabled(UINT id) {
        CCmdUI ui(id);
        doc->UpdateCommand(&ui);
        return ui.enabled;
    }

    FakeClock clock;
    RecordingInputHost input;
    std::unique_ptr<CZephkoraDoc> doc;
    CWall* wall = nullptr;
    QImage screen;
};
