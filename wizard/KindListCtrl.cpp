#include "wizard/KindListCtrl.h"

#include "wizard/CreateDlg.h"

#include <QListWidget>
#include <QMouseEvent>

CListCtrl3::CListCtrl3(QListWidget* list) : m_list(list) {
    m_list->setViewMode(QListView::IconMode);
    m_list->setFlow(QListView::LeftToRight);
    m_list->setWrapping(true);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setIconSize(QSize(CCreateDlg::kIconWidth, CCreateDlg::kIconHeight));
    // A little wider than the icons' spacing of old: the longest one-word kind names then fit
    // under their icons in a line of their own.
    m_list->setGridSize(QSize(92, 104));
    m_list->setUniformItemSizes(false);
    m_list->setWordWrap(true);
    m_list->setTextElideMode(Qt::ElideNone);
    m_list->setMouseTracking(true);
    m_list->viewport()->setMouseTracking(true);
    connect(m_list, &QListWidget::itemEntered, this,
            [this](QListWidgetItem* item) { OnHotTrack(m_list->row(item)); });
    // One click activates, whatever the desktop's double-click setting.
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem*) {
        WatchForSecondClick();
        OnItemActivate();
    });
}

void CListCtrl3::WatchForSecondClick() {
    StopWatching();
    QWidget* window = m_list->window();
    m_watched = window ? window->windowHandle() : nullptr;
    if (m_watched)
        m_watched->installEventFilter(this);
}

void CListCtrl3::StopWatching() {
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = nullptr;
    m_swallowing = false;
}

bool CListCtrl3::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_watched)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // The window system's double-click: its second press is the chosen item's, not the
        // option page's under the pointer (a spin it would step, a list it would start editing).
        if (static_cast<QMouseEvent*>(event)->flags().testFlag(Qt::MouseEventCreatedDoubleClick)) {
            m_swallowing = true;
            return true;
        }
        StopWatching();
        return false;
    case QEvent::MouseButtonDblClick:
        return m_swallowing;
    case QEvent::MouseButtonRelease:
        if (!m_swallowing)
            return false;
        StopWatching();
        return true;
    default:
        return false;
    }
}

void CListCtrl3::OnHotTrack(int index) {
    if (!owner || index < 0 || index >= owner->GetKindRowCount())
        return;
    const WizardKind kind = owner->GetKindAtRow()[size_t(index)];
    if (kind == owner->GetHoverKind())
        return;
    owner->SetHoverKind(kind);
    owner->ShowHoverKind();
}

void CListCtrl3::OnItemActivate() {
    if (!owner)
        return;
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    const int index = m_list->row(selected.first());
    if (index < 0 || index >= owner->GetKindRowCount())
        return;
    const WizardKind kind = owner->GetKindAtRow()[size_t(index)];
    owner->SetHoverKind(kind);
    owner->SelectKind(kind);
}
