#pragma once
// The game dialog: the teacher picks the handset game to start on the current wall and sets the
// game's options. The Game tab shows the chosen game with its icon and name and, below it, the other
// games that suit the wall, best first, as links; the options tab (for games that have options)
// holds the session options the game uses and, for the polls, a preview of the wall in which a
// click gives a tile a number or takes it away; the Help tab shows the game's help page. Every
// option is written to the session at once, so only the choice of game waits for the start button.
//
// The caller gives the session, the wall and the proposed game (the session's current game), runs
// the dialog and, after OK, takes GetSelectedGame.

#include "platform/framework/Dialog.h"
#include "wall/WallDrawContext.h"
#include "wizard/WizardSources.h"

#include <QCursor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

class CGame;
class CInteractive;
class CWall;
class QTabBar;
class QTextBrowser;
class QToolButton;

// The options tab's horizontal spin arrows: a step of -1 from the right arrow (and the Right and
// Up keys), +1 from the left arrow (Left and Down).
class CGameSpin : public QWidget {
public:
    explicit CGameSpin(QWidget* parent);
    std::function<void(int step)> onStep;
    QToolButton* GetLeftArrow() const { return m_left; }
    QToolButton* GetRightArrow() const { return m_right; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_left;
    QToolButton* m_right;
};

class CGameDlg : public CDialog {
public:
    enum {
        IDD = 391,
        IDC_TABS = 1287,
        IDC_SELECTED_PANEL = 1123,
        IDC_OTHERS_PANEL = 1124,
        IDC_BROWSER = 99999,
        IDC_ANSWER_CHECK = 5000,
        IDC_QUIZ_OPTION = 5001,
        IDC_MOVE_OPTION = 5002,
        IDC_TEXT_BANK = 5003,
        IDC_TEXT_ON_TILES = 5004,
        IDC_THRESHOLD_SPIN = 5005,
        IDC_THRESHOLD_LABEL = 5007,
        IDC_PREDICTIVE = 5008,
        IDC_PREVIEW = 5009,
        IDC_PREVIEW_LABEL = 5010,
    };
    // The dialog's client size and the places of its panels, in pixels.
    static constexpr int kWidth = 380;
    static constexpr int kHeight = 320;
    // Names of the other games flow in rows up to this x.
    static constexpr int kWrapX = 320;

    // The parent is the main window (the desktop overlay is the main window itself).
    explicit CGameDlg(QWidget* parent = nullptr);
    ~CGameDlg() override;

    // --- set by the caller before the dialog runs ---
    void SetSession(CInteractive* session) { m_session = session; }
    // Which languages name the games' help pages (the wizard's sources, which outlive the dialog).
    void SetHelpSources(const CWizardSources& sources) { m_helpSources = &sources; }
    // Runs after the dialog changed the wall itself (a poll's tile numbers), so that the page
    // behind the dialog shows them as they are.
    void SetWallChangedHandler(std::function<void()> handler) { m_onWallChanged = std::move(handler); }
    void SetWall(CWall* wall) { m_wall = wall; }
    // How the window it opens over draws the page: the preview shows it so (plainly unless set).
    void SetPageContext(const CWallDrawContext& context) { m_pageContext = context; }
    void SetProposal(CGame* game) { m_proposal = game; }

    // The game chosen (the dialog's result after OK).
    CGame* GetSelectedGame() const { return m_selectedGame; }

    bool OnInitDialog() override;

    // Shows a game: caption, help page, tabs, the other games, the poll wall's numbers.
    void SetGame(CGame* game);

    // --- what the dialog shows (for the document and the tests) ---
    QTabBar* GetTabBar() const { return m_tabs; }
    QTextBrowser* GetBrowser() const { return m_browser; }
    CGameSpin* GetSpin() const { return m_spin; }
    QString GetHelpPath() const { return m_helpPath; }
    const QList<CGame*>& GetOtherGames() const { return m_otherGames; }
    // The other games' name rectangles, in the other-games panel's pixels.
    const QList<QRect>& GetNameRects() const { return m_nameRects; }
    int GetOptionsTab() const { return m_optionsTab; }
    int GetHelpTab() const { return m_helpTab; }
    CGame* GetHoverGame() const { return m_hoverGame; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void CreateOptionControls();
    void ShowHelpPage();
    void RebuildTabs();
    void RebuildOtherGames();
    // The other games' names laid out in rows; their rectangles remembered for hit-testing.
    void LayoutNames();
    void OnTabChanged();
    void RefreshPanels();
    void PaintSelectedPanel(QPainter& g);
    void PaintOthersPanel(QPainter& g);
    void PaintPreview(QPainter& g);
    bool IsPreviewShown() const;
    // The game whose name lies under a point of the dialog (Game tab only), else null.
    CGame* GameAt(const QPoint& point) const;
    // The wall cell under a point of the dialog inside the shown preview; false outside it.
    bool PreviewCell(const QPoint& point, int& column, int& row) const;
    void UpdateCursor(const QPoint& point);
    int Suitability(CGame* game) const;
    bool IsColourReceiver() const;
    void WriteThresholdLabel();
    void OnSpinStep(int step);
    void OnAnswerCheck();
    void OnQuizOption();
    void OnMoveOption();
    void OnTextChoice(int choice);

    // The icon strip and the start button's picture.
    QPixmap m_icons;
    QPixmap m_startPicture;
    // The selected game's name; the headings and the other games' names.
    QFont m_bigFont;
    QFont m_smallFont;
    QTextBrowser* m_browser = nullptr;
    QString m_helpPath;
    QList<CGame*> m_otherGames;
    QList<QRect> m_nameRects;
    QTabBar* m_tabs = nullptr;
    QWidget* m_page = nullptr;
    CGameSpin* m_spin = nullptr;
    int m_gameTab = 0;
    int m_optionsTab = -1;
    int m_helpTab = 1;
    CGame* m_selectedGame = nullptr;
    CGame* m_hoverGame = nullptr;
    QCursor m_handCursor{Qt::PointingHandCursor};
    CInteractive* m_session = nullptr;
    const CWizardSources* m_helpSources = &CWizardSources::Plain();
    std::function<void()> m_onWallChanged;
    CWall* m_wall = nullptr;
    CWallDrawContext m_pageContext = CWallDrawContext::Plain();
    CGame* m_proposal = nullptr;
    QColor m_panelColour{Qt::white};
};
