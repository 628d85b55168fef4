#pragma once
// The side panes at the right edge of the main window besides the welcome pane: the help pane
// (the program's own help pages in a script-free text browser), the activity bank (the service's
// shared activities in the program's browser) and the two search panes, image bank and text bank
// (a search box, a search button and a browser; the text bank can show a list of the pupils' text
// answers instead). The strip of tabs that keeps auto-hidden panes at the right edge is here too.

#include "platform/framework/WatchedObject.h"
#include "platform/framework/Wnd.h"
#include "ui/BankPanes.h"

#include <QDockWidget>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QString>
#include <memory>

class CDocInputHost;
class CInteractive;
class CPaneBrowser;
class CTextResource;
class QTextBrowser;
class QToolButton;
class QMainWindow;
class QVBoxLayout;

// The title bar every side pane carries: its title and a pin button, no close button.
class CPaneTitleBar : public QWidget {
    Q_OBJECT
public:
    explicit CPaneTitleBar(QDockWidget* pane);
    QToolButton* PinButton() const { return m_pin; }
    void SetPinned(bool pinned);

signals:
    void pinClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    QSize sizeHint() const override;

private:
    QDockWidget* m_pane;
    QToolButton* m_pin;
};

// A pane that shows a page: the help pane (local help pages) or the activity bank (web pages).
class CWebBar : public QDockWidget {
    Q_OBJECT
public:
    enum { IDC_BROWSER = 1024 };

    // Web pages the pane does not show itself leave the program through the input host of its
    // window, which the window keeps as long as the pane can be used.
    CWebBar(int paneId, bool help, CDocInputHost& links, QWidget* parent);
    ~CWebBar() override;

    // A web address ("http:" or "https:", as written) is navigated, in the help pane through the
    // desktop browser; any other text names a local help page, loaded unless it is the page this
    // pane showed last; a language's own copy ("fra_" + page) comes first.
    void ShowPage(const QString& page);

    bool IsHelp() const { return m_help != nullptr; }
    QTextBrowser* HelpBrowser() const { return m_help; }
    // The activity bank's browser (made when the pane first shows a page), null in the help pane.
    CPaneBrowser* Browser() const { return m_browser.get(); }
    // The activity bank's button that returns to the page before a followed link.
    QToolButton* BackButton() const { return m_back; }
    // How often a local page was loaded, and the one loaded last (tests and the log).
    int LocalLoads() const { return m_localLoads; }
    QString RememberedPage() const { return m_remembered; }

    // A link the teacher clicked in the help pane.
    void OnHelpLink(const QUrl& url);

    // The program's help folder, ending without a separator.
    static QString HelpFolder();

private:
    // Offered each navigation of the browser: activities open instead of loading.
    bool OnBeforeNavigate(const QString& url);
    void UpdateBackButton();

    CDocInputHost& m_links;
    QTextBrowser* m_help = nullptr;
    std::unique_ptr<CPaneBrowser> m_browser;
    QToolButton* m_back = nullptr;
    QString m_remembered;
    int m_localLoads = 0;
};

// The search box of a search pane: Enter, when released, searches the box's bank (the image bank
// or the text bank).
class CEdit2 : public QLineEdit {
    Q_OBJECT
public:
    CEdit2(CBankPanes::Pane bank, QWidget* parent) : QLineEdit(parent), m_bank(bank) {}
    const CBankPanes::Pane m_bank;

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
};

class CListTip;

// The list of a search pane: entries under the headers of their groups (handsets, camera, web
// search, files, clipboard; a group without entries shows no header), newest first, each with
// its chip picture, a tooltip with its description, and its full text dragged out.
class CListCtrl2 : public QListWidget, public CWnd {
    Q_OBJECT
public:
    enum {
        kGroupCount = 5,
        // The tooltip: its widest, how long the pointer rests on an entry before it shows, how
        // long it stays, and how much of the description it shows.
        kTipWidth = 200,
        kTipInitialDelay = 250,
        kTipPopDelay = 30000,
        kTipLength = 80,
        TIMER_TIP_SHOW = 1,
        TIMER_TIP_POP = 2
    };

    explicit CListCtrl2(QWidget* parent);
    ~CListCtrl2() override;
    // Inserts an entry at index among the entries (-1: after the last one added since the list
    // was emptied) and shows it in its group (0..4) under the group's header; returns its item.
    QListWidgetItem* AddResource(CTextResource* entry, int group, int index);
    void ClearList();
    // The entry of a row; null for a group header.
    CTextResource* EntryAt(int row) const;
    bool IsHeader(int row) const;
    int GroupOf(int row) const;
    int AddedCount() const { return m_added; }
    // The pane that owns the list; its tooltips show only while it has one.
    void SetOwnerPane(QWidget* pane) { m_owner = pane; }
    void SetDragEnabled(bool on) { m_bDrag = on; }
    bool m_bDrag = true;

    // The entry row under a point of the viewport, or -1 (headers and empty space).
    int OnToolHitTest(QPoint point) const;
    // What the tooltip of a row says: the start of its entry's description.
    QString TipText(int row) const;
    // The tooltip window (null until first shown), and the row it belongs to.
    QWidget* TipWindow() const;
    // The text of the tooltip on screen, empty while none shows.
    QString ShownTip() const;
    int TipRow() const { return m_tipItem ? row(m_tipItem) : -1; }
    void OnTimer(UINT id) override;

protected:
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
    bool viewportEvent(QEvent* event) override;

private:
    void TrackTip(QPoint point);
    void ShowTip();
    void HideTip();
    // The row of a group's header, inserted in its place when the group has none yet.
    int HeaderRow(int group);

    QPointer<QWidget> m_owner;
    QList<QListWidgetItem*> m_entries; // in index order, as inserted
    int m_added = 0;
    QListWidgetItem* m_tipItem = nullptr; // the entry the pointer rests on
    bool m_tipPopped = false;             // shown and timed out: not again until another entry
    QPoint m_tipAt;                       // where the pointer rests, in global coordinates
    CListTip* m_tip = nullptr;
};

// The image bank and the text bank.
class CSearchBar : public QDockWidget, public CWnd {
    Q_OBJECT
public:
    enum {
        IDC_BROWSER = 1024,
        IDC_SEARCH_BOX = 2,
        IDC_LIST = 4,
        TIMER_SPINNER = 100,
        kButtonPicture = 180,
        kSpinnerFirstPicture = 282
    };

    CSearchBar(int paneId, CBankPanes::Pane bank, int buttonId, QWidget* parent);
    ~CSearchBar() override;

    void ShowUrl(const QString& url);
    void ShowText(const QString& html);
    void SetListMode(int mode);
    int GetListMode() const { return m_listMode; }
    QString GetSearchText() const;
    void SetSearchText(const QString& text, bool select);
    void AddResource(CTextResource* entry, int group);
    void ClearList();
    // A double-clicked entry: a word entry searches the text bank, entry kind 0 shows its text,
    // an answer does nothing.
    void OnEntryDoubleClicked(const CTextResource* entry);
    // The list's small pictures: 24 fixed ones, then one chip per handset 1..250 (index 23 + id),
    // in the colour of the session's chip of that handset, else of its index.
    void BuildChipImages(const CInteractive* session = nullptr);
    int ChipPictureCount() const { return m_chipPictures.size(); }
    QImage ChipPicture(int index) const { return m_chipPictures.value(index); }

    void AdjustLayout();
    void OnTimer(UINT id) override;

    CEdit2* SearchBox() const { return m_edit; }
    QToolButton* SearchButton() const { return m_button; }
    CListCtrl2* List() const { return m_list; }
    // The pane's browser, made when the pane first shows a page.
    CPaneBrowser* Browser() const { return m_browser.get(); }
    QWidget* Body() const { return m_body; }
    // The picture the search button shows: 180 at rest, 282..289 while a page loads.
    int ButtonPicture() const { return m_buttonPicture; }
    int SpinnerStep() const { return m_spinStep; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool OnBeforeNavigate(const QString& url);
    void OnNavigateComplete();
    void ShowButtonPicture(int picture);

    QWidget* m_body = nullptr;
    CEdit2* m_edit = nullptr;
    QToolButton* m_button = nullptr;
    CListCtrl2* m_list = nullptr;
    std::unique_ptr<CPaneBrowser> m_browser;
    QList<QImage> m_chipPictures;
    int m_listMode = 0;
    int m_spinStep = 0;
    int m_buttonPicture = kButtonPicture;
};

// The strip at the frame's right edge that keeps auto-hidden panes as tabs: resting the mouse on
// a tab for 500 ms slides its pane out over the page, at its own size and without moving the page
// or a pinned pane; the pane's pin docks it beside the page again and keeps it open.
class CAutoHideStrip : public QWidget, public CWnd {
    Q_OBJECT
public:
    enum { TIMER_SLIDE = 1, kSlideDelay = 500 };

    explicit CAutoHideStrip(QWidget* parent);
    void SetAutoHide(QDockWidget* pane, bool on);
    bool IsAutoHidden(QDockWidget* pane) const { return m_panes.contains(pane); }
    // The waiting panes in the order of their tabs, top to bottom.
    const QList<QDockWidget*>& Panes() const { return m_panes; }
    QToolButton* TabOf(QDockWidget* pane) const;
    // The pane slid out of its tab at the moment, or null.
    QDockWidget* SlidOut() const { return m_slid.get(); }
    QDockWidget* Waiting() const { return m_waiting.get(); }
    void OnTimer(UINT id) override;
    void SlideIn();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SlideOut(QDockWidget* pane);
    // Lays the slid-out pane over the page's right side.
    void PlaceSlid();
    // Puts a pane that slid out back into the frame's right dock area, at its own width.
    void Redock(QDockWidget* pane);
    void ShowStrip(bool show);
    QMainWindow* Frame() const;

    QVBoxLayout* m_layout;
    QList<QDockWidget*> m_panes;
    QHash<QDockWidget*, int> m_widths; // the width of each pane taken out of the dock area
    QList<QToolButton*> m_tabs;
    CWatchedObject<QDockWidget> m_waiting;
    CWatchedObject<QDockWidget> m_slid;
};
