#pragma once
// Small dialogs of the wall model: how an inserted picture fills its area, pen entry of a tile's
// text, and the popup that shows a results-grid column header's content. Every visible text comes
// from the text table.

#include "platform/framework/Dialog.h"

#include <QImage>
#include <functional>

class CwImage;
class QPainter;
class tile;

// The picture aspect choice (template 176, "Image Aspect").
class CImageAspectDlg : public CDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 176,
        IDC_STRETCH = 1011,
        IDC_FIT = 1012,
        IDC_CROP = 1013,
        IDC_PREVIEW = 1121,
        IDC_DONT_ASK = 1010,
    };

    explicit CImageAspectDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    // The picture as the preview frame shows it.
    QImage RenderPreview() const;

    CwImage* m_picture = nullptr; // not owned; set by the caller
    BYTE m_dontAsk = 0;
    BYTE m_lockDontAsk = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ChooseMode(int mode);
};

// Entry of a tile's face text with the pen (template 249). Handwriting recognition has no
// counterpart here: the text is typed, with the keyboard or an on-screen keyboard, into the entry
// field that fills the dialog, and every change reaches the tile at once.
class CHWRecogDlg : public CDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 249,
        IDC_INK = 1087,
    };
    // The entry's buffer held this many characters, the terminating zero included.
    static constexpr int kTextBuffer = 15999;

    explicit CHWRecogDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;

    tile* m_tile = nullptr; // not owned
    // The document's after-edit update (whole page redrawn, status line refreshed).
    std::function<void()> m_document;

private:
    void OnTextChanged();

    bool m_loading = false;
};

// What the header popup shows: a results grid draws either its whole content or one column's
// header content.
class CHeaderContentSource {
public:
    virtual ~CHeaderContentSource() = default;
    virtual void DrawContent(QPainter& dc) = 0;
    virtual void DrawColumnHeader(QPainter& dc, const CRect& rect, int column) = 0;
};

// The popup over a grid column header (template 261: 77 x 43 dialog units, no caption or border).
class CHeaderDlg : public CDialog {
    Q_OBJECT
public:
    enum : int { IDD = 261 };

    explicit CHeaderDlg(QWidget* parent = nullptr);

    // Stores the source and column (-1: the whole content); draws at once when either changed and
    // there is a source.
    void SetContent(CHeaderContentSource* source, int column);
    // Draws the content into dc over the client rectangle.
    void Paint(QPainter& dc);

    CHeaderContentSource* m_source = nullptr; // not owned
    int m_column = -1;
    QWidget* m_owner = nullptr; // the header control that shows the popup
    // What the popup shows between paints.
    QImage m_canvas;

protected:
    void paintEvent(QPaintEvent* event) override;
};
