#pragma once
// The list on the wizard's first page from which the teacher picks the kind of activity: one item
// per offered kind, its 60 x 42 sample picture with the kind's name below. The list only turns two
// events into calls of the dialog: the item under the mouse changed (hot tracking), and an item
// was activated by a single click. The dialog keeps the kind of every item (its m_kindAtRow table)
// and does all the showing.
//
// A double-click on an item chooses its kind as one click does: its first click chooses, and the
// rest of it is kept from the page of options that then stands where the list stood.

#include <QObject>
#include <QPointer>
#include <QWindow>

class CCreateDlg;
class QListWidget;
class QListWidgetItem;

class CListCtrl3 : public QObject {
    Q_OBJECT
public:
    // Takes over the dialog's list widget (item 1020): icon mode, left to right, mouse tracking.
    explicit CListCtrl3(QListWidget* list);

    QListWidget* GetList() const { return m_list; }
    CCreateDlg* owner = nullptr; // not owned; set by the dialog while it initialises

    // The item under the mouse changed to index (-1: none).
    void OnHotTrack(int index);
    // An item was clicked: the first selected item's kind is chosen.
    void OnItemActivate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // After the click that chose a kind: the dialog's window, whose next press, when it is the
    // second click of a double-click, goes nowhere with the rest of that double-click.
    void WatchForSecondClick();
    void StopWatching();

    QListWidget* m_list;
    QPointer<QWindow> m_watched;
    bool m_swallowing = false;
};
