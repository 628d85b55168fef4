#pragma once
// The task pane that greets the teacher: a new blank activity, the creation wizard and one task per
// activity kind, and below them the web activity list of the web service, whose folders can be
// followed.

#include "services/WebWizLink.h"

#include <QDockWidget>
#include <QList>

class QLabel;
class QPushButton;
class QVBoxLayout;

class CWelcomePane : public QDockWidget {
    Q_OBJECT
public:
    enum { ID_PANE = 8213, kMinWidth = 250, kMinHeight = 700 };

    explicit CWelcomePane(QWidget* parent = nullptr);

    // Rebuilds group 1 from the application's web activity list.
    void FillWebWizardGroup();
    // Runs a task: group 0 the new-activity tasks, group 1 the web activity list.
    void OnClickTask(int group, int task);

    int GetGroupCount() const { return int(m_groups.size()); }
    int GetTaskCount(int group) const;
    QString GetGroupTitle(int group) const;
    // What a group says in place of tasks (the web list without a web service); empty otherwise.
    QString GetGroupNote(int group) const;
    // The text a task shows, as typed.
    QString GetTaskText(int group, int task) const;
    QPushButton* GetTask(int group, int task) const;

    // The task text of a link: its title, and its size in kB (rounded up) when it has one.
    static QString LinkText(const CWebWizLink& link);
    // 2 folder, else 4 page, else 3 file.
    static int LinkIcon(const CWebWizLink& link);

private:
    struct Group {
        QWidget* box = nullptr;
        QLabel* title = nullptr;
        QList<QPushButton*> tasks;
        QLabel* note = nullptr;
    };
    Group& AddGroup(const QString& title);
    QPushButton* AddTask(Group& group, const QString& text, int icon);

    QWidget* m_content;
    QVBoxLayout* m_layout;
    QList<Group> m_groups;
    int m_downloadCounter = 0;
};
