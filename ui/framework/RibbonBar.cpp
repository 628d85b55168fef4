/*
 * Turns a ribbon description into Qt widgets and keeps a register of the commands met on the way.
 * Build copies the model, then makes the application menu, the tab buttons and one page per
 * category; CreateElement picks the control for an element's kind. Register gathers a control, a
 * label and a picture per command id, and GetCommandInfo reads them back for the quick-access
 * toolbar and the mini toolbar, so those can be filled only after the elements are registered. Tab
 * index, page index and category index are the same number throughout. Choosing a tab switches the
 * page and unfolds a minimised bar.
 */
#include "ui/framework/RibbonBar.h"

#include "platform/framework/CommandIds.h"
#include "platform/framework/CommandRouter.h"
#include "platform/framework/RecentFileList.h"
#include "platform/framework/WinApp.h"
#include "ui/framework/RibbonControls.h"
#include "ui/framework/RibbonIcons.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <memory>

namespace {

constexpr int kSmallIcon = 16;
constexpr int kLargeIcon = 32;
constexpr int kRowsPerColumn = 3;

// Only buttons, galleries and colour buttons can be large. With alwaysLarge set and no large
// picture the control is still large, and ElementIcon falls back to the small picture for it.
bool IsLarge(const CRibbonElement& e) {
    const bool canBeLarge =
        e.kind == RibbonKind::Button || e.kind == RibbonKind::Gallery || e.kind == RibbonKind::ColourButton;
    return canBeLarge && (e.largeImage >= 0 || e.alwaysLarge);
}

// Takes the picture of the wanted size and otherwise the other one; an index below 0 means there
// is none. With smallImage -1, largeImage 3 and large false, the first two tests fail and picture
// 3 of the large strip is returned, which StyleButton then shows at the small size. With neither
// picture the icon is null, and StyleButton makes a text-only button of it.
QIcon ElementIcon(const CRibbonElement& e, int smallStrip, int largeStrip, bool large) {
    if (large && e.largeImage >= 0)
        return RibbonIcon(largeStrip, e.largeImage);
    if (e.smallImage >= 0)
        return RibbonIcon(smallStrip, e.smallImage);
    if (e.largeImage >= 0)
        return RibbonIcon(largeStrip, e.largeImage);
    return QIcon();
}

// Sets the text even where only the picture will show. Callers that want another arrangement call
// setToolButtonStyle after this, since the style chosen here would replace one set before.
void StyleButton(QToolButton* b, const QString& text, const QIcon& icon, bool large) {
    b->setAutoRaise(true);
    b->setText(text);
    b->setToolTip(text);
    // A null icon leaves the button's present icon and icon size alone; the colour button relies
    // on that, having got its picture when it was made.
    if (!icon.isNull()) {
        b->setIcon(icon);
        b->setIconSize(QSize(large ? kLargeIcon : kSmallIcon, large ? kLargeIcon : kSmallIcon));
    }
    if (icon.isNull())
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    else if (text.isEmpty())
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    else
        b->setToolButtonStyle(large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
}

} // namespace

CRibbonBar::CRibbonBar(CGalleryChoices& galleryChoices, QWidget* parent)
    : QWidget(parent), m_galleryChoices(galleryChoices) {
    InitRibbonIconTheme();
    setObjectName(QStringLiteral("ribbonBar"));
}

void CRibbonBar::Build(const CRibbonModel& model) {
    // The bar works from its own copy: the steps below read m_model, and the caller's model need
    // not outlive this call.
    m_model = model;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    outer->addLayout(top);
    // The order of building decides the order of m_commandOrder and which control FindElement
    // returns, as Register keeps the first widget of an id. The application menu comes first, then
    // the tab buttons, then the categories, so a command that has a button in the application menu
    // and one on a page is found as the menu's button.
    BuildAppMenu();
    top->addWidget(m_appButton);

    m_qatBar = new QWidget(this);
    m_qatBar->setObjectName(QStringLiteral("quickAccess"));
    m_qatLayout = new QHBoxLayout(m_qatBar);
    m_qatLayout->setContentsMargins(0, 0, 0, 0);
    m_qatLayout->setSpacing(0);
    m_qatMenu = new QMenu(this);

    auto* tabColumn = new QVBoxLayout;
    tabColumn->setSpacing(0);
    tabColumn->addWidget(m_qatBar, 0, Qt::AlignLeft);
    auto* tabRow = new QHBoxLayout;
    m_tabs = new QTabBar(this);
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);
    tabRow->addWidget(m_tabs);
    tabRow->addStretch(1);
    BuildTabButtons(tabRow);
    tabColumn->addLayout(tabRow);
    top->addLayout(tabColumn, 1);

    m_pages = new QStackedWidget(this);
    outer->addWidget(m_pages);

    // Tab and page are added in step, which keeps their indexes equal. The signals are connected
    // only after this loop: QTabBar makes the first tab added its current one, and a slot
    // connected earlier would emit activeCategoryChanged while the pages are still being made.
    for (const CRibbonCategory& category : m_model.categories) {
        m_tabs->addTab(category.title.Resolve());
        m_pages->addWidget(BuildCategoryPage(category));
    }
    // Runs for a change of tab made by code as well as by a click. The index is -1 when the tab
    // bar has no current tab; the page then stays as it is, but the signal still goes out.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0)
            m_pages->setCurrentIndex(index);
        if (m_minimised) {
            m_minimised = false;
            m_pages->setVisible(true);
        }
        emit activeCategoryChanged(index);
    });
    // The open tab of a minimised bar, clicked, shows its panels again as another tab does.
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int index) {
        if (m_minimised && index >= 0 && index == m_tabs->currentIndex()) {
            m_minimised = false;
            m_pages->setVisible(true);
        }
    });
    // Last, because the toolbar's buttons and its customisation menu take labels and pictures from
    // what Register gathered during the steps above.
    SetQuickAccessCommands(m_model.defaultQuickAccess);
}

// ---- categories ----

int CRibbonBar::GetCategoryCount() const {
    // Gives 0 until Build has made the tabs. The range checks in SetActiveCategory, ShowCategory
    // and IsCategoryVisible come before their use of m_tabs, so before Build they refuse any index
    // and never reach the null pointer.
    return m_tabs ? m_tabs->count() : 0;
}

int CRibbonBar::GetActiveCategory() const {
    if (!m_tabs)
        return -1;
    const int i = m_tabs->currentIndex();
    // The tab bar may keep a hidden tab as its current one when no tab is visible; callers get -1
    // for that, the same as for no tab.
    return i >= 0 && m_tabs->isTabVisible(i) ? i : -1;
}

// Refuses an index out of range or a hidden tab. Asking for the tab already open returns true but
// changes nothing: QTabBar emits no currentChanged for it, so a minimised bar stays minimised.
bool CRibbonBar::SetActiveCategory(int index) {
    if (index < 0 || index >= GetCategoryCount() || !m_tabs->isTabVisible(index))
        return false;
    m_tabs->setCurrentIndex(index);
    return true;
}

void CRibbonBar::ShowCategory(int index, bool show) {
    if (index < 0 || index >= GetCategoryCount())
        return;
    m_tabs->setTabVisible(index, show);
    // A hidden active tab hands over to the first visible one.
    if (!show && m_tabs->currentIndex() == index) {
        // With no visible tab left the loop changes nothing and the hidden tab stays current; the
        // pages are hidden below in that case.
        for (int i = 0; i < GetCategoryCount(); ++i) {
            if (m_tabs->isTabVisible(i)) {
                m_tabs->setCurrentIndex(i);
                break;
            }
        }
    }
    bool any = false;
    for (int i = 0; i < GetCategoryCount(); ++i)
        any = any || m_tabs->isTabVisible(i);
    m_pages->setVisible(any && !m_minimised);
    // The tab row's width changes with the tabs shown; its layout learns that only when asked.
    // A bar whose tabs were all hidden lays them out again only once it is shown with some, so the
    // row asks once more after that (one request for a whole change of the shown tabs), or the
    // tabs would stay squeezed behind the scroll arrows.
    m_tabs->updateGeometry();
    // The flag folds many calls into one request: ShowCategories on a ribbon of eight categories
    // calls this method eight times and starts one timer. A zero timer fires when control is back
    // in the event loop, after the whole change, and having the bar as its context it is dropped
    // if the bar goes first.
    if (!m_tabRowRecheckPending) {
        m_tabRowRecheckPending = true;
        QTimer::singleShot(0, this, [this] {
            m_tabRowRecheckPending = false;
            m_tabs->updateGeometry();
        });
    }
}

void CRibbonBar::ShowCategories(const QList<bool>& shown) {
    // A set of tabs that takes another's place opens on its first tab. The tab that was open
    // stays open only when it is one of the new set.
    const int before = m_tabs->currentIndex();
    // Worked out before any tab is hidden, as the loop below may move the current tab. A list
    // shorter than the ribbon counts as false for the rest: with tab 2 open and two entries given,
    // 2 < 2 fails and the tab does not stay.
    const bool stays = before >= 0 && before < shown.size() && shown[before];
    for (int i = 0; i < GetCategoryCount(); ++i)
        ShowCategory(i, i < shown.size() && shown[i]);
    // The active tab is a shown one whenever any is shown. The tab bar gives the open tab's place
    // to a neighbour as the tab goes, which may be a tab of the set now shown, or keeps a hidden tab
    // active when none other was shown as it went: the first shown tab takes over once the new set
    // is all there (taking over before would lay out the row with the first tab alone). Left on a
    // hidden tab, the bar would keep showing that tab's panels under tabs none of which is active,
    // and the tab row would draw the hidden tab's label squeezed into its corner, under the
    // quick-access buttons.
    const int current = m_tabs->currentIndex();
    if (stays && current == before)
        return;
    // With four tabs, tab 1 open and shown = {false, false, true, true}, the loop stops at i = 2
    // and opens that tab. If every entry is false nothing is chosen, and GetActiveCategory gives
    // -1.
    for (int i = 0; i < GetCategoryCount(); ++i) {
        if (m_tabs->isTabVisible(i)) {
            m_tabs->setCurrentIndex(i);
            return;
        }
    }
}

bool CRibbonBar::IsCategoryVisible(int index) const {
    return index >= 0 && index < GetCategoryCount() && m_tabs->isTabVisible(index);
}

// Null before Build, and null for an index with no page, which QStackedWidget answers itself.
QWidget* CRibbonBar::CategoryPage(int index) const {
    return m_pages ? m_pages->widget(index) : nullptr;
}

void CRibbonBar::SetMinimised(bool on) {
    m_minimised = on;
    m_pages->setVisible(!on);
}

// The page is made without a parent; the stacked widget takes it over when Build adds it.
QWidget* CRibbonBar::BuildCategoryPage(const CRibbonCategory& category) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("category_") + category.key);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    // Hidden elements only make their commands and pictures known.
    for (const CRibbonElement& e : category.hidden)
        Register(e, category.smallStrip, category.largeStrip, nullptr);
    // The hidden elements were registered before the panels, so their labels and pictures win over
    // those of a panel element with the same id. They pass no widget, which leaves the id's place
    // in m_elements free for the control made here.
    for (const CRibbonPanel& panel : category.panels)
        row->addWidget(BuildPanel(panel, category));
    row->addStretch(1);
    return page;
}

QWidget* CRibbonBar::BuildPanel(const CRibbonPanel& panel, const CRibbonCategory& category) {
    auto* frame = new QFrame;
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setObjectName(QStringLiteral("panel"));
    auto* outer = new QVBoxLayout(frame);
    outer->setContentsMargins(3, 3, 3, 1);
    outer->setSpacing(1);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(2);
    outer->addLayout(columns, 1);
    auto* title = new QLabel(panel.title.Resolve(), frame);
    title->setAlignment(Qt::AlignCenter);
    title->setObjectName(QStringLiteral("panelTitle"));
    outer->addWidget(title);

    // Large controls take a column of their own; the others stack three to a column.
    QVBoxLayout* column = nullptr;
    int rows = 0;
    // A null column means that the next small control starts a new one. Two small controls, a
    // large one and four more small ones give a column of two, the large control, a column of
    // three and a column of one: the large control ends the first column early, and rows reaching
    // kRowsPerColumn ends the third.
    for (const CRibbonElement& e : panel.elements) {
        const bool large = IsLarge(e);
        if (large || e.kind == RibbonKind::Separator) {
            column = nullptr;
            QWidget* w = CreateElement(e, category.smallStrip, category.largeStrip, large);
            // A large control sits at the top of its place; a separator gets no alignment, so the
            // layout stretches it over the full height of the panel.
            columns->addWidget(w, 0, large ? Qt::AlignTop : Qt::Alignment());
            continue;
        }
        if (!column || rows == kRowsPerColumn) {
            column = new QVBoxLayout;
            column->setSpacing(1);
            columns->addLayout(column);
            rows = 0;
        }
        column->addWidget(CreateElement(e, category.smallStrip, category.largeStrip, false), 0,
                          Qt::AlignLeft);
        ++rows;
    }
    // Pushes the controls of a short column to the top. Items that hold a widget have no layout
    // and are passed over; the cast holds because the only layouts added to columns are the
    // QVBoxLayouts above, and adding another kind would break it.
    for (int i = 0; i < columns->count(); ++i)
        if (QLayout* l = columns->itemAt(i)->layout())
            static_cast<QVBoxLayout*>(l)->addStretch(1);
    return frame;
}

// Makes the control without a parent, for the caller's layout or owner control to take, and
// registers its command. Groups, galleries and colour buttons come back here for their sub-items,
// always at the small size. The result is null for a kind that has no control on the ribbon.
QWidget* CRibbonBar::CreateElement(const CRibbonElement& e, int smallStrip, int largeStrip, bool large) {
    QWidget* w = nullptr;
    const QString text = e.text.Resolve();
    switch (e.kind) {
    case RibbonKind::Button:
        w = CreateButton(e, smallStrip, largeStrip, large);
        break;
    case RibbonKind::CheckBox: {
        auto* box = new QCheckBox(text);
        BindRibbonCommand(box, e.id);
        w = box;
        break;
    }
    case RibbonKind::Gallery: {
        auto* gallery = new CRibbonGallery(e.id, m_galleryChoices);
        StyleButton(gallery, text, ElementIcon(e, smallStrip, largeStrip, large), large);
        gallery->SetDefaultCommand(e.defaultCommand);
        if (e.perRow > 0)
            gallery->SetIconsInRow(e.perRow);
        // The picture groups go in before SelectItem, so the pictures are there when one is
        // chosen. A negative selected skips the choice.
        for (const CRibbonPictureGroup& g : e.pictureGroups)
            gallery->AddGroup(g.title.Resolve(), g.pictures);
        if (e.selected >= 0)
            gallery->SelectItem(e.selected);
        AddSubItems(gallery, e, smallStrip, largeStrip);
        w = gallery;
        break;
    }
    case RibbonKind::ColourButton: {
        CRibbonColourButton* button = CreateColourButton(e, ElementIcon(e, smallStrip, largeStrip, large));
        // The picture went in through CreateColourButton, so StyleButton gets a null icon and must
        // not touch it. That makes it choose the text-only style and skip the icon size, so the
        // next two lines set both, and Redraw follows once they are known.
        StyleButton(button, text, QIcon(), large);
        button->setIconSize(QSize(large ? kLargeIcon : kSmallIcon, large ? kLargeIcon : kSmallIcon));
        button->setToolButtonStyle(large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
        button->Redraw();
        AddSubItems(button, e, smallStrip, largeStrip);
        w = button;
        break;
    }
    case RibbonKind::EditBox: {
        auto* edit = new CRibbonEditBox(e.id, e.width);
        edit->SetEditText(e.initialText);
        if (e.spinButtons)
            edit->EnableSpinButtons(e.spinMin, e.spinMax);
        w = edit;
        break;
    }
    case RibbonKind::ComboBox: {
        auto* combo = new CRibbonComboBox(e.id, e.width);
        // Items first, then the selection, which needs them in place.
        for (const CRibbonText& item : e.items)
            combo->addItem(item.Resolve(), 0);
        combo->SetWidthInMiniToolbar(e.miniToolbarWidth);
        combo->SelectItem(e.selected);
        w = combo;
        break;
    }
    case RibbonKind::FontBox:
        w = CreateFontBox(e);
        break;
    case RibbonKind::Slider: {
        auto* slider = new CRibbonSlider(e.id, e.width);
        slider->SetZoomButtons(e.zoomButtons);
        // The range is set before the position, so the position is given to a slider that already
        // has its own limits.
        slider->SetRange(e.rangeMin, e.rangeMax);
        slider->SetPageSize(e.pageSize);
        slider->SetPos(e.position, true);
        w = slider;
        break;
    }
    case RibbonKind::Label: {
        auto* label = new QLabel(text);
        // Without this QLabel guesses the format, and a text that looks like markup would be shown
        // as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(!e.oneLine);
        w = label;
        break;
    }
    case RibbonKind::Separator: {
        auto* line = new QFrame;
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        w = line;
        break;
    }
    case RibbonKind::Group: {
        auto* group = new QWidget;
        auto* row = new QHBoxLayout(group);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        for (const CRibbonElement& member : e.subItems)
            row->addWidget(CreateElement(member, smallStrip, largeStrip, false));
        w = group;
        break;
    }
    case RibbonKind::RecentColourButton:
        // Drawn by the program where it is used; on the ribbon it only names its command.
        w = nullptr;
        break;
    }
    if (w && e.id != 0)
        w->setObjectName(QStringLiteral("cmd_%1").arg(e.id));
    // A group has no command of its own; its members registered themselves as they were made.
    // Sub-items and drop-down entries are registered before the control that holds them, so they
    // also come before it in m_commandOrder.
    if (e.kind != RibbonKind::Group)
        Register(e, smallStrip, largeStrip, w);
    return w;
}

// Makes a plain, split or drop-down button, depending on subItems and defaultCommand. It does not
// register the command: CreateElement does that for the pages, and BuildAppMenu, which calls this
// directly, does it itself.
QWidget* CRibbonBar::CreateButton(const CRibbonElement& e, int smallStrip, int largeStrip, bool large) {
    auto* button = new QToolButton;
    StyleButton(button, e.text.Resolve(), ElementIcon(e, smallStrip, largeStrip, large), large);
    // Null except while BuildAppMenu runs. The close is connected ahead of BindRibbonCommand in
    // both places below because Qt calls slots in the order they were connected: a command bound
    // to the click then finds the panel already closed.
    QWidget* panel = m_closeBeforeCommand;
    if (e.subItems.isEmpty()) {
        if (panel)
            connect(button, &QToolButton::clicked, panel, &QWidget::close);
        BindRibbonCommand(button, e.id);
        return button;
    }
    auto* menu = new QMenu(button);
    FillDropDown(menu, e.subItems, smallStrip, largeStrip);
    button->setMenu(menu);
    if (e.defaultCommand) {
        // A split button: the main part sends the command, the arrow opens the items.
        button->setPopupMode(QToolButton::MenuButtonPopup);
        if (panel)
            connect(button, &QToolButton::clicked, panel, &QWidget::close);
        BindRibbonCommand(button, e.id);
    } else {
        button->setPopupMode(QToolButton::InstantPopup);
        // Enabled with its command; a click only opens the drop-down.
        CCommandRouter::Instance().Action(e.id);
    }
    return button;
}

// Fills one level of entries; an entry's own subItems are not read. An entry with a description
// becomes a button inside the menu, the others become ordinary menu actions.
void CRibbonBar::FillDropDown(QMenu* menu, const QList<CRibbonElement>& items, int smallStrip,
                              int largeStrip) {
    for (const CRibbonElement& sub : items) {
        if (sub.kind == RibbonKind::Separator) {
            menu->addSeparator();
            continue;
        }
        const QString text = sub.text.Resolve();
        if (!sub.description.IsEmpty()) {
            // An entry with its description under the label and the large picture.
            auto* entry = new QToolButton(menu);
            // Asked for as large to get the large picture and its size; the style set next puts
            // the two lines of text beside the picture instead of under it.
            StyleButton(entry, text + '\n' + sub.description.Resolve(),
                        ElementIcon(sub, smallStrip, largeStrip, true), true);
            entry->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            entry->setObjectName(QStringLiteral("cmd_%1").arg(sub.id));
            // The drop-down, and the application menu around it, go before the command runs.
            connect(entry, &QToolButton::clicked, menu, &QMenu::close);
            if (QWidget* panel = m_closeBeforeCommand)
                connect(entry, &QToolButton::clicked, panel, &QWidget::close);
            BindRibbonCommand(entry, sub.id);
            // A click on a widget inside a menu does not trigger its action, so the menu would
            // stay open by itself; that is why the button's click closes it above. The action owns
            // the button once it is its default widget.
            auto* action = new QWidgetAction(menu);
            action->setDefaultWidget(entry);
            menu->addAction(action);
        } else {
            QAction* action =
                AddRibbonMenuCommand(menu, sub.id, text, ElementIcon(sub, smallStrip, largeStrip, false));
            action->setObjectName(QStringLiteral("cmd_%1").arg(sub.id));
            // The panel is captured by value, since m_closeBeforeCommand is null again by the time
            // an entry is chosen. The disconnect removes the triggered connections whose receiver
            // is the action itself, and the lambda then closes the panel and runs the command;
            // without it a connection of that kind would run the command a second time.
            if (QWidget* panel = m_closeBeforeCommand) {
                // The application menu closes first: a window the command opens (page setup, a
                // new activity) is not held behind it.
                disconnect(action, &QAction::triggered, action, nullptr);
                const UINT id = sub.id;
                connect(action, &QAction::triggered, panel, [panel, id] {
                    panel->close();
                    RunRibbonCommand(id);
                });
            }
        }
        // Registered without a widget: FindElement does not return drop-down entries, but the
        // toolbars can show their label and picture.
        Register(sub, smallStrip, largeStrip, nullptr);
    }
}

// Gives each sub-item's control to the gallery or colour button. The casts also accept a program's
// own class derived from CRibbonColourButton. A sub-item without a control is skipped here, though
// CreateElement has already registered its command.
void CRibbonBar::AddSubItems(QWidget* owner, const CRibbonElement& e, int smallStrip, int largeStrip) {
    for (const CRibbonElement& sub : e.subItems) {
        QWidget* w = CreateElement(sub, smallStrip, largeStrip, false);
        if (!w)
            continue;
        if (auto* gallery = qobject_cast<CRibbonGallery*>(owner))
            gallery->AddSubItem(w);
        else if (auto* colour = qobject_cast<CRibbonColourButton*>(owner))
            colour->AddSubItem(w);
    }
}

// Merges what the elements of one id bring. The first widget is kept, the first label that is not
// empty and the first picture that is not null. If a command comes first with a label and no
// picture and later with a picture, it keeps its place in m_commandOrder and its label and gains
// the picture. Id 0 is accepted for buttons only, and RebuildQuickAccess leaves it out of the
// customisation menu.
void CRibbonBar::Register(const CRibbonElement& e, int smallStrip, int largeStrip, QWidget* widget) {
    if (e.id == 0 && e.kind != RibbonKind::Button)
        return;
    // A plain pointer that is never taken out again, so a registered control has to live as long
    // as the bar.
    if (widget && !m_elements.contains(e.id))
        m_elements.insert(e.id, widget);
    const QIcon icon = ElementIcon(e, smallStrip, largeStrip, false);
    auto it = m_info.find(e.id);
    if (it == m_info.end()) {
        m_commandOrder.append(e.id);
        m_info.insert(e.id, {e.text.Resolve(), icon, !icon.isNull()});
        return;
    }
    if (!it->hasImage && !icon.isNull()) {
        it->icon = icon;
        it->hasImage = true;
    }
    if (it->text.isEmpty())
        it->text = e.text.Resolve();
}

// Works on a copy, so the fallback picture and the label borrowed from the command's action are
// not stored. hasImage stays false with the fallback picture, which lets a caller tell it from a
// picture of the command's own. An unknown id gives the same fallbacks.
CRibbonBar::CommandInfo CRibbonBar::GetCommandInfo(UINT id) const {
    CommandInfo info = m_info.value(id);
    if (info.icon.isNull())
        info.icon = RibbonFallbackIcon();
    if (info.text.isEmpty())
        if (QAction* action = CCommandRouter::Instance().FindAction(id))
            info.text = action->text();
    return info;
}

// Called from Build and not from the constructor, so that an override in a derived class is
// reached; during the base constructor the call would end here. An override has to return a
// button, as CreateElement uses the result unchecked.
CRibbonColourButton* CRibbonBar::CreateColourButton(const CRibbonElement& e, const QIcon& icon) {
    auto* button = new CRibbonColourButton(e.id, icon);
    for (const CRibbonColourGroup& g : e.colourGroups)
        button->AddColourGroup(g.title.Resolve(), g.colours);
    if (e.columns > 0)
        button->SetColumns(e.columns);
    button->SetColourBoxSize(e.boxSize);
    if (!e.moreColoursLabel.IsEmpty())
        button->EnableOtherButton(e.moreColoursLabel.Resolve());
    if (e.hasAutomatic)
        button->EnableAutomaticButton(e.automaticLabel.Resolve(), e.automaticColour);
    button->SetDefaultCommand(e.defaultCommand);
    return button;
}

CRibbonFontComboBox* CRibbonBar::CreateFontBox(const CRibbonElement& e) {
    auto* box = new CRibbonFontComboBox(e.id, e.width);
    box->SetFamilies(CRibbonFontComboBox::InstalledOutlineFamilies());
    box->SetWidthInMiniToolbar(e.miniToolbarWidth);
    return box;
}

// ---- quick-access toolbar ----

void CRibbonBar::SetQuickAccessCommands(const QList<UINT>& ids) {
    m_quickAccess = ids;
    RebuildQuickAccess();
}

void CRibbonBar::RebuildQuickAccess() {
    // The layout hands each item back; its button is the toolbar's child and goes with it.
    while (std::unique_ptr<QLayoutItem> item{m_qatLayout->takeAt(0)})
        delete item->widget();
    // Buttons follow the order of the list. An id given twice gets two buttons, and unchecking it
    // in the menu removes both.
    for (UINT id : m_quickAccess) {
        const CommandInfo info = GetCommandInfo(id);
        auto* button = new QToolButton(m_qatBar);
        StyleButton(button, info.text, info.icon, false);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setObjectName(QStringLiteral("qat_%1").arg(id));
        BindRibbonCommand(button, id);
        m_qatLayout->addWidget(button);
    }
    // The customisation menu: every command with a label, checked while it is in the toolbar.
    auto* customise = new QToolButton(m_qatBar);
    customise->setObjectName(QStringLiteral("qatCustomise"));
    customise->setArrowType(Qt::DownArrow);
    customise->setAutoRaise(true);
    customise->setPopupMode(QToolButton::InstantPopup);
    // The menu belongs to the bar, not to this button, so it survives each rebuild while the
    // button is made anew; setMenu does not take ownership.
    customise->setMenu(m_qatMenu);
    m_qatLayout->addWidget(customise);
    m_qatMenu->clear();
    for (UINT id : m_commandOrder) {
        const CommandInfo info = GetCommandInfo(id);
        if (info.text.isEmpty() || id == 0)
            continue;
        QAction* entry = m_qatMenu->addAction(info.icon, info.text);
        entry->setCheckable(true);
        entry->setChecked(m_quickAccess.contains(id));
        // Connected after setChecked, which emits toggled itself when it checks the entry.
        // Connected earlier, every rebuild would queue the next one for a command already in the
        // toolbar, without end.
        connect(entry, &QAction::toggled, this, [this, id](bool on) {
            // A newly checked command goes to the end and unchecking keeps the order of the rest:
            // {1, 2} with 5 checked becomes {1, 2, 5}, and with 1 unchecked then {2, 5}. The call
            // is queued because the rebuild deletes the customise button and clears the menu whose
            // entry is still sending this signal.
            QList<UINT> ids = m_quickAccess;
            if (on && !ids.contains(id))
                ids.append(id);
            else if (!on)
                ids.removeAll(id);
            // Rebuilt once the menu has finished with the entry.
            QMetaObject::invokeMethod(
                this, [this, ids] { SetQuickAccessCommands(ids); }, Qt::QueuedConnection);
        });
    }
}

// ---- application button and menu panel ----

void CRibbonBar::BuildAppMenu() {
    const CRibbonAppMenu& menu = m_model.appMenu;
    m_appButton = new QToolButton(this);
    m_appButton->setObjectName(QStringLiteral("applicationButton"));
    m_appButton->setIcon(RibbonAppButtonIcon());
    m_appButton->setIconSize(QSize(40, 40));
    m_appButton->setFixedSize(45, 45);
    m_appButton->setAutoRaise(true);

    // A popup window that is a child of the bar: a click outside closes it, and closing only hides
    // it, so this one panel serves each opening.
    auto* panel = new QFrame(this, Qt::Popup);
    panel->setObjectName(QStringLiteral("applicationMenu"));
    panel->setFrameShape(QFrame::StyledPanel);
    m_appPanel = panel;
    auto* outer = new QVBoxLayout(panel);
    auto* body = new QHBoxLayout;
    outer->addLayout(body);
    auto* mainColumn = new QVBoxLayout;
    mainColumn->setSpacing(0);
    body->addLayout(mainColumn);
    // Sub-items of the entries (New, Print, the languages) close the panel as the entries do.
    m_closeBeforeCommand = panel;
    for (const CRibbonElement& e : menu.mainColumn) {
        // The cast holds because CreateButton makes nothing but QToolButtons. The large form is
        // asked for its picture, and the style is then changed to put the text beside it.
        auto* button = static_cast<QToolButton*>(CreateButton(e, menu.smallStrip, menu.largeStrip, true));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setObjectName(QStringLiteral("cmd_%1").arg(e.id));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        Register(e, menu.smallStrip, menu.largeStrip, button);
        mainColumn->addWidget(button);
    }
    mainColumn->addStretch(1);

    auto* recentColumn = new QVBoxLayout;
    auto* recentLabel = new QLabel(QString(), panel);
    auto* recent = new QListWidget(panel);
    recent->setObjectName(QStringLiteral("recentFiles"));
    recent->setFixedWidth(menu.recentFileWidth);
    m_recentList = recent;
    // One click opens an entry, as on the entries beside it; Enter on the chosen one does too.
    auto openRecent = [panel, recent](QListWidgetItem* item) {
        // A click that also counts as an activation opens the file once.
        if (!item || !panel->isVisible())
            return;
        // The row is the file's index, as RefreshRecentFiles adds one row per file starting at 0:
        // the third entry has row 2 and runs ID_FILE_MRU_FILE1 + 2. Sorting the list or adding a
        // heading row would open the wrong file.
        const int row = recent->row(item);
        panel->close();
        CCommandRouter::Instance().Execute(ID_FILE_MRU_FILE1 + UINT(row));
    };
    connect(recent, &QListWidget::itemClicked, this, openRecent);
    connect(recent, &QListWidget::itemActivated, this, openRecent);
    recentColumn->addWidget(recentLabel);
    recentColumn->addWidget(recent);
    body->addLayout(recentColumn);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    for (const CRibbonElement& e : menu.bottomRow) {
        auto* button = static_cast<QToolButton*>(CreateButton(e, menu.smallStrip, menu.largeStrip, false));
        button->setObjectName(QStringLiteral("cmd_%1").arg(e.id));
        Register(e, menu.smallStrip, menu.largeStrip, button);
        bottom->addWidget(button);
    }
    outer->addLayout(bottom);
    // Must be cleared before the tab buttons and pages are made, or their buttons would be tied to
    // closing this panel too.
    m_closeBeforeCommand = nullptr;

    // The list and the commands' states are brought up to date at each opening. The size is
    // settled after the list is filled and before the panel is shown, with its top left corner at
    // the button's lower left one.
    connect(m_appButton, &QToolButton::clicked, this, [this, panel] {
        RefreshRecentFiles();
        CCommandRouter::Instance().UpdateAll();
        panel->adjustSize();
        panel->move(m_appButton->mapToGlobal(QPoint(0, m_appButton->height())));
        panel->show();
    });
}

void CRibbonBar::RefreshRecentFiles() {
    auto* list = static_cast<QListWidget*>(m_recentList);
    // Cleared before the checks, so with no application object or no recent-file list the panel
    // shows an empty list and not the old entries.
    list->clear();
    const CWinApp* app = AfxGetApp();
    const CRecentFileList* files = app ? app->GetRecentFileList() : nullptr;
    if (!files)
        return;
    // Numbers start at 1 while indexes start at 0. The name is put in last: arg replaces markers
    // anywhere in the string, so a name containing %1 would be altered by a later arg call.
    for (int i = 0; i < files->GetCount(); ++i)
        list->addItem(QStringLiteral("%1 %2").arg(i + 1).arg(files->GetDisplayName(i)));
}

// These buttons use one strip for both sizes and show only the picture, leaving the text to the
// tooltip. They are made outside BuildAppMenu, so FillDropDown finds no panel to close.
void CRibbonBar::BuildTabButtons(QHBoxLayout* row) {
    for (const CRibbonTabButton& tab : m_model.tabButtons) {
        const CRibbonElement& e = tab.element;
        auto* button = new QToolButton(this);
        StyleButton(button, e.text.Resolve(), RibbonIcon(tab.strip, e.smallImage), false);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setObjectName(QStringLiteral("cmd_%1").arg(e.id));
        if (e.subItems.isEmpty()) {
            BindRibbonCommand(button, e.id);
        } else {
            auto* menu = new QMenu(button);
            FillDropDown(menu, e.subItems, tab.strip, tab.strip);
            button->setMenu(menu);
            button->setPopupMode(QToolButton::InstantPopup);
        }
        Register(e, tab.strip, tab.strip, button);
        row->addWidget(button);
    }
}

// ---- mini toolbar ----

CRibbonMiniToolBar::CRibbonMiniToolBar(const CRibbonBar* ribbon, const QList<UINT>& commands, QWidget* parent)
    : QWidget(parent, Qt::Popup), m_commands(commands) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("miniToolBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);
    // Labels and pictures are read once, here; the ribbon must not be null, but it is not kept
    // after the constructor. A command the ribbon does not know still gets a button, with the
    // fallback picture and the label of its action, if it has one.
    for (UINT id : commands) {
        const CRibbonBar::CommandInfo info = ribbon->GetCommandInfo(id);
        auto* button = new QToolButton(this);
        StyleButton(button, info.text, info.icon, false);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setObjectName(QStringLiteral("cmd_%1").arg(id));
        BindRibbonCommand(button, id);
        connect(button, &QToolButton::clicked, this, &QWidget::close);
        row->addWidget(button);
    }
}

void CRibbonMiniToolBar::ShowAt(QPoint topLeft) {
    // Sizes the toolbar to its buttons before it appears. It is a window of its own, so topLeft is
    // in screen coordinates.
    adjustSize();
    move(topLeft);
    show();
}
