#pragma once
// The ribbon bar widget made from a ribbon description: the application button with its menu
// panel, the quick-access toolbar, the category tabs with the buttons at their right, and one page
// of panels per category.

#include "ui/framework/RibbonModel.h"

#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QWidget>

class CGalleryChoices;
class CRibbonColourButton;
class CRibbonFontComboBox;
class QHBoxLayout;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolButton;

class CRibbonBar : public QWidget {
    Q_OBJECT
public:
    // The bar's galleries remember their choices in the window's gallery choices.
    explicit CRibbonBar(CGalleryChoices& galleryChoices, QWidget* parent = nullptr);

    // Makes every widget of the description; called once.
    void Build(const CRibbonModel& model);
    const CRibbonModel& Model() const { return m_model; }

    // ---- categories (index = position in the ribbon) ----
    int GetCategoryCount() const;
    int GetCategoryIndex(const QString& key) const { return m_model.CategoryIndex(key); }
    int GetActiveCategory() const;
    bool SetActiveCategory(int index);
    void ShowCategory(int index, bool show);
    // Shows the categories whose entries are true and hides the others, as one change: a shown
    // category is active afterwards whenever any is shown.
    void ShowCategories(const QList<bool>& shown);
    bool IsCategoryVisible(int index) const;
    QWidget* CategoryPage(int index) const;
    QTabBar* Tabs() const { return m_tabs; }
    // Only the tabs stay; choosing a tab shows the panels again.
    void SetMinimised(bool on);
    bool IsMinimised() const { return m_minimised; }

    // ---- elements ----
    // The control of a command id (the first one made), or null.
    QWidget* FindElement(UINT id) const { return m_elements.value(id); }
    template <class T> T* Find(UINT id) const { return qobject_cast<T*>(FindElement(id)); }
    const CGalleryChoices& GalleryChoices() const { return m_galleryChoices; }
    struct CommandInfo {
        QString text;
        QIcon icon;
        bool hasImage = false;
    };
    // The label and picture a command shows outside the tabs (quick-access and mini toolbars).
    CommandInfo GetCommandInfo(UINT id) const;
    // Every command the ribbon knows, in the order first met.
    QList<UINT> KnownCommands() const { return m_commandOrder; }

    // ---- quick-access toolbar ----
    void SetQuickAccessCommands(const QList<UINT>& ids);
    QList<UINT> GetQuickAccessCommands() const { return m_quickAccess; }
    QWidget* QuickAccessToolBar() const { return m_qatBar; }
    QMenu* QuickAccessCustomiseMenu() const { return m_qatMenu; }

    // ---- application button ----
    QToolButton* ApplicationButton() const { return m_appButton; }
    QWidget* ApplicationMenuPanel() const { return m_appPanel; }
    // Fills the recent-file list of the menu panel (done each time it opens).
    void RefreshRecentFiles();

signals:
    void activeCategoryChanged(int index);

protected:
    // The program may give colour buttons and font boxes classes of its own.
    virtual CRibbonColourButton* CreateColourButton(const CRibbonElement& element, const QIcon& icon);
    virtual CRibbonFontComboBox* CreateFontBox(const CRibbonElement& element);

private:
    QWidget* BuildCategoryPage(const CRibbonCategory& category);
    QWidget* BuildPanel(const CRibbonPanel& panel, const CRibbonCategory& category);
    QWidget* CreateElement(const CRibbonElement& e, int smallStrip, int largeStrip, bool large);
    QWidget* CreateButton(const CRibbonElement& e, int smallStrip, int largeStrip, bool large);
    void FillDropDown(QMenu* menu, const QList<CRibbonElement>& items, int smallStrip, int largeStrip);
    void AddSubItems(QWidget* owner, const CRibbonElement& e, int smallStrip, int largeStrip);
    void Register(const CRibbonElement& e, int smallStrip, int largeStrip, QWidget* widget);
    void BuildAppMenu();
    void BuildTabButtons(QHBoxLayout* row);
    void RebuildQuickAccess();

    CRibbonModel m_model;
    CGalleryChoices& m_galleryChoices;
    QToolButton* m_appButton = nullptr;
    QWidget* m_appPanel = nullptr;
    QWidget* m_recentList = nullptr;
    // While the application menu is built: the panel its drop-down entries close.
    QWidget* m_closeBeforeCommand = nullptr;
    QWidget* m_qatBar = nullptr;
    QHBoxLayout* m_qatLayout = nullptr;
    QMenu* m_qatMenu = nullptr;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_pages = nullptr;
    bool m_minimised = false;
    bool m_tabRowRecheckPending = false;
    QList<UINT> m_quickAccess;
    QHash<UINT, QWidget*> m_elements;
    QHash<UINT, CommandInfo> m_info;
    QList<UINT> m_commandOrder;
};

// A passing toolbar of command buttons that takes the pictures and labels of the ribbon's
// elements; it closes itself when a button was used or the user clicks elsewhere.
class CRibbonMiniToolBar : public QWidget {
    Q_OBJECT
public:
    CRibbonMiniToolBar(const CRibbonBar* ribbon, const QList<UINT>& commands, QWidget* parent = nullptr);
    QList<UINT> Commands() const { return m_commands; }
    void ShowAt(QPoint topLeft);

private:
    QList<UINT> m_commands;
};
