#pragma once
// The main window's status bar: at the left the page group (page label and menu, first, previous,
// next and last page), the receiver indicators, a progress bar and the message label; at the right
// the view group (grid marks, grid size menu, margin slider and the window-mode buttons). Every
// button sends its command id through the command router.

#include "platform/Types.h"

#include <QLabel>
#include <QStatusBar>

class QMenu;
class QProgressBar;
class QSlider;
class QToolButton;

// A pane of the status bar for a message of any length (the receiver's state and its remedy): given
// less width than its text needs, it shows the text cut short with "…", and its tooltip shows the
// whole text. The text is shown as plain text: it may name a device and the system's reason.
class CStatusPane : public QLabel {
public:
    explicit CStatusPane(QWidget* parent = nullptr);
    // The text is wider than the pane.
    bool IsCutShort() const;
    // As narrow as a few words: the bar's other elements keep their room.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

class CZephkoraStatusBar : public QStatusBar {
    Q_OBJECT
public:
    enum {
        ID_STATUS_BAR = 59393,
        ID_PROGRESS = 8459,
    };

    explicit CZephkoraStatusBar(QWidget* parent = nullptr);

    // Builds every element; labels come from the loaded language.
    void Build();
    // Shows text on the page button, which keeps at least the width widest needs: the page arrows
    // beside it stay where they are while the page number gains digits.
    void ShowPageText(const QString& text, const QString& widest);
    // What stands between the page shown and the page count: " of " in English, " / " in any other
    // language.
    static QString PageCountSeparator();

    QLabel* m_pStatusLabel = nullptr;
    QWidget* m_pStatusPageGroup = nullptr;
    QWidget* m_pStatusViewGroup = nullptr;
    QToolButton* m_pPageButton = nullptr;
    QSlider* m_pZoomSlider = nullptr;
    QToolButton* m_pGridButton = nullptr;
    QProgressBar* m_pProgressBar = nullptr;
    QLabel* m_pIndicatorPaneA = nullptr;
    QLabel* m_pIndicatorPaneB = nullptr;
    CStatusPane* m_pConnectionPane = nullptr;

    // The button of a command id inside the bar, or null.
    QToolButton* FindButton(UINT id) const;
    // The command ids of a menu button's menu, 0 for separators.
    static QList<UINT> MenuCommands(QToolButton* button);

private:
    QToolButton* CommandButton(UINT id, int image);
    QToolButton* MenuButton(UINT id, const QString& text, const QList<QPair<UINT, int>>& menu);
    QWidget* Separator();
};
