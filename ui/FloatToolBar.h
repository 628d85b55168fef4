#pragma once
// The floating drawing toolbar: the drawing tools and the most used tile and handset commands as a
// palette docked on any side of the main window or floating above the page in a small tool window
// of ours. It shows a different set of buttons for each kind of document, lets the teacher hide
// single buttons through its customise menu and has small and large pictures.

#include "platform/Types.h"
#include "ui/PopupMenus.h"
#include "ui/Ribbon.h"

#include <QList>
#include <QPointer>
#include <QToolBar>

class CMainFrame;
class CMFCToolBarHighlightButton;
class CMFCToolBarPenButton;
class CMFCToolBarShapeButton;
class CMFCRibbonGalleryMenuButton2;
class CRibbonGallery;
class QAction;
class QToolButton;

// The tool window the toolbar floats in: a 3-pixel border and a 21-pixel caption the teacher drags
// it by, with a close button in full screen and the overlay. It belongs to the main window and
// stays above it, also above the overlay (both on top of other windows), whose native window is
// made anew when the main window changes its kind.
class CFloatBarWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBorder = 3;
    static constexpr int kCaption = 21;
    explicit CFloatBarWindow(QWidget* owner);
    void ShowCloseButton(bool on);
    bool HasCloseButton() const;
    QToolButton* CloseButton() const { return m_close; }

signals:
    void closeClicked();
    // A double click on the caption: the toolbar goes back to its dock.
    void captionDoubleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The window manager keeps the tool window above its owner's present native window.
    void FollowOwnerWindow();
    void FollowOwnerWindowSoon();

    QToolButton* m_close = nullptr;
    bool m_followPending = false;
    bool m_ownerExposureDue = false;
    bool m_raisePending = false;
    QPoint m_dragFrom;
    bool m_dragging = false;
};

class CFloatBar : public QToolBar {
    Q_OBJECT
public:
    // Entries of the configurable list; the separators are entries too.
    static constexpr int kEntryCount = 25;
    static constexpr int kFirstSeparator = 7;
    static constexpr int kSecondSeparator = 18;

    explicit CFloatBar(CMainFrame* frame);
    ~CFloatBar() override;

    // Builds the buttons, reads the teacher's shown buttons; docks nowhere yet.
    bool CreateBar();

    // The buttons of the document kind in front, and the session and handset groups of an
    // activity. With no document in front the bar shows the activity's tools.
    void SetDocumentKind(RibbonDocKind kind, bool sessionButtons, bool handsetButtons);
    RibbonDocKind GetDocumentKind() const { return m_docKind; }
    void ToggleButton(UINT id);
    // The teacher's wish, not the present visibility; false for a command the toolbar lacks.
    bool IsButtonShown(UINT id) const;
    void SaveShownButtons();
    void LoadShownButtons();
    void SetLargeImages(bool on);
    bool IsLargeImages() const { return m_largeImages != 0; }
    void ShowCaptionClose(bool on);
    void SetHighlighterPalette(const QList<QImage>& images);
    void SetWidthPalette(const QList<QImage>& images);
    void SetLinePalette(const QList<QImage>& images);
    int BuildCustomiseMenu(QMenu* menu) const;
    QList<CCustomiseEntry> CustomiseEntries() const;

    // Floating in our tool window, or docked in one of the frame's four toolbar areas.
    bool IsFloatingBar() const { return m_floating; }
    // Floats with the tool window's top-left corner at the point and the window w wide.
    void FloatAt(const QPoint& windowTopLeft, int width);
    void DockTo(Qt::ToolBarArea area);
    CFloatBarWindow* FloatWindow() const { return m_window; }
    // Shows or hides the toolbar where it is (docked or floating).
    void ShowBar(bool on);
    bool IsBarShown() const;
    // Whether the toolbar may dock; off it floats and stays floating.
    void AllowDocking(bool on);

    // The toolbar's own entries, for the tests and the customise menu.
    QAction* EntryAction(int position) const { return m_entries.value(position); }
    QToolButton* ButtonFor(UINT id) const;
    bool IsEntryVisible(int position) const;

signals:
    // The close button of the floating window's caption.
    void closeClicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A double click on the docked toolbar's free space floats it where it is.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        UINT id;
        int image;
        int text;
        bool shown;
    };
    QToolButton* MakeButton(UINT id, int text);
    QAction* AddSeparatorEntry();
    void ApplyImageSize();
    void Relayout();
    int RowLength() const;
    void SetRange(int from, int to, bool on);
    // A right click on the pen, highlighter or shape button steps its style; true when it did.
    bool RightClick(QWidget* button);

    QPointer<CMainFrame> m_frame;
    QList<QAction*> m_entries;
    QList<UINT> m_ids; // 0 for the separators
    int m_shown[45] = {};
    QList<QAction*> m_analysisGroup;
    QList<QAction*> m_registerGroup;
    BYTE m_largeImages = 0;
    RibbonDocKind m_docKind = RibbonDocKind::Activity;
    int m_sessionButtons = 1;
    int m_handsetButtons = 1;
    CMFCToolBarHighlightButton* m_highlighter = nullptr;
    CMFCToolBarShapeButton* m_shape = nullptr;
    CMFCRibbonGalleryMenuButton2* m_textStyle = nullptr;
    CMFCToolBarPenButton* m_pen = nullptr;
    CRibbonGallery* m_highlighterGallery = nullptr;
    CRibbonGallery* m_widthGallery = nullptr;
    CRibbonGallery* m_lineGallery = nullptr;
    QToolButton* m_customise = nullptr;
    QPointer<CFloatBarWindow> m_window;
    bool m_floating = false;
    bool m_docking = true;
    int m_floatWidth = 0;
    Qt::ToolBarArea m_lastArea = Qt::TopToolBarArea;
};
