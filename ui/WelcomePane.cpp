/*
 * Builds a dock pane of clickable tasks in two groups and runs the application command behind each
 * one. The constructor fills group 0 once; FillWebWizardGroup builds group 1 and replaces it when
 * a folder's links arrive. A button carries just its group and task index, and OnClickTask turns
 * that pair back into a command, so the order in which tasks are added must match the order it
 * decodes. For group 1 that order is the application's link list, which the pane reads afresh and
 * does not keep.
 */
#include "ui/WelcomePane.h"

#include "platform/framework/CommandRouter.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "services/WebService.h"
#include "ui/FrameApp.h"
#include "ui/FrameIcons.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

CWelcomePane::CWelcomePane(QWidget* parent) : QDockWidget(parent), m_content(new QWidget), m_layout(nullptr) {
    setObjectName(QStringLiteral("8213"));
    // No close button: the pane is pinned or slid away, never closed.
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    setMinimumWidth(kMinWidth);
    // Floating, the pane keeps its full height; docked it follows the window.
    connect(this, &QDockWidget::topLevelChanged, this,
            [this](bool floating) { setMinimumHeight(floating ? int(kMinHeight) : 0); });

    m_layout = new QVBoxLayout(m_content);
    m_layout->setContentsMargins(6, 6, 6, 6);
    m_layout->setSpacing(2);
    // The stretch stays the last item and pushes the groups to the top; AddGroup inserts in front
    // of it.
    m_layout->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_content);
    setWidget(scroll);

    // OnClickTask relies on this order: task 0 is the new activity, task 1 the wizard, and the
    // kinds follow from task 2.
    Group& tasks = AddGroup(GetText(1414));
    AddTask(tasks, GetText(1206), 0);
    AddTask(tasks, GetText(1207), 1);
    for (int kind = 0; kind < kWizardKindCount; ++kind)
        AddTask(tasks, GetText(201 + kind), -1);
    FillWebWizardGroup();
    setWindowTitle(GetText(1200));
}

// The returned reference points into m_groups, so it must not be used once another group is added
// or removed.
CWelcomePane::Group& CWelcomePane::AddGroup(const QString& title) {
    Group group;
    group.box = new QWidget(m_content);
    auto* layout = new QVBoxLayout(group.box);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(0);
    group.title = new QLabel(title, group.box);
    group.title->setTextFormat(Qt::PlainText);
    group.title->setObjectName(QStringLiteral("groupTitle"));
    group.title->setStyleSheet(QStringLiteral(
        "QLabel { font-weight: bold; color: white; background: rgb(97,134,233); padding: 3px 6px; }"));
    layout->addWidget(group.title);
    m_layout->insertWidget(m_layout->count() - 1, group.box);
    m_groups.append(group);
    return m_groups.last();
}

QPushButton* CWelcomePane::AddTask(Group& group, const QString& text, int icon) {
    // The index is the group's distance from the start of the list, so the argument must be the
    // element inside m_groups, not a copy. The click handler keeps indices because references into
    // the list do not survive a change to it.
    const int groupIndex = int(&group - m_groups.data());
    const int taskIndex = int(group.tasks.size());
    auto* button = new QPushButton(group.box);
    // A title is shown as typed: an "&" in it (a web activity's "Cats & Dogs") is no mnemonic.
    button->setText(QString(text).replace('&', QLatin1String("&&")));
    // A negative icon, as the activity kinds pass, leaves the button without a picture.
    if (icon >= 0)
        button->setIcon(WelcomeTaskIcon(icon));
    button->setIconSize(QSize(16, 16));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setStyleSheet(
        QStringLiteral("QPushButton { text-align: left; padding: 3px 4px; border: none; "
                       "color: rgb(21,37,140); } QPushButton:hover { text-decoration: underline; }"));
    connect(button, &QPushButton::clicked, this,
            [this, groupIndex, taskIndex] { OnClickTask(groupIndex, taskIndex); });
    group.box->layout()->addWidget(button);
    group.tasks.append(button);
    return button;
}

void CWelcomePane::FillWebWizardGroup() {
    // False on the constructor's call, when group 0 alone exists; later calls replace the old
    // group.
    if (m_groups.size() > 1) {
        // A list that arrives while one of its own tasks runs (a download waits for the network)
        // must not take that task's button away under it.
        m_groups[1].box->hide();
        m_groups[1].box->deleteLater();
        // The old buttons live until the event loop deletes them, but they leave m_groups at once:
        // the getters no longer reach them, and the new group takes index 1 again.
        m_groups.removeAt(1);
    }
    Group& links = AddGroup(GetText(1208));
    // Without an application the group stays empty, with no note about the service.
    if (CFrameApp::IsInstalled()) {
        const CFrameApp& app = CFrameApp::Instance();
        if (app.GetWebServiceBase().isEmpty()) {
            // No service: the group has no tasks and says why, in lines as wide as the pane.
            links.note = new QLabel(GetText(kTextNoWebService), links.box);
            links.note->setTextFormat(Qt::PlainText);
            links.note->setObjectName(QStringLiteral("groupNote"));
            links.note->setWordWrap(true);
            links.note->setStyleSheet(QStringLiteral("QLabel { padding: 3px 4px; color: rgb(96,96,96); }"));
            links.box->layout()->addWidget(links.note);
        } else {
            for (const CWebWizLink& link : app.GetWebWizLinks())
                AddTask(links, LinkText(link), LinkIcon(link));
        }
    }
    m_content->updateGeometry();
    update();
}

QString CWelcomePane::LinkText(const CWebWizLink& link) {
    if (link.m_size == 0)
        return link.m_title;
    // Adding 1023 before the division rounds up: 1 and 1024 bytes both show 1kB, 1025 bytes show
    // 2kB.
    return link.m_title + " (" + IntToString((link.m_size + 1023) / 1024) + "kB)";
}

int CWelcomePane::LinkIcon(const CWebWizLink& link) {
    if (!link.m_folder.isEmpty())
        return 2;
    return link.m_dlg.isEmpty() ? 3 : 4;
}

void CWelcomePane::OnClickTask(int group, int task) {
    // The tasks are the application's commands: without one they do nothing.
    if (!CFrameApp::IsInstalled())
        return;
    CFrameApp* app = &CFrameApp::Instance();
    // Past the two fixed tasks the kind is the index less two: task 2 runs WizardKindAt(0). An
    // index beyond the last kind does nothing.
    if (group == 0) {
        if (task == 0)
            app->OnFileNew();
        else if (task == 1)
            CCommandRouter::Instance().Execute(ID_NEW_WITH_WIZARD);
        else if (task >= 2 && task < 2 + kWizardKindCount)
            app->NewActivityOfKind(WizardKindAt(task - 2));
        return;
    }
    // The index is checked against the application's present list, which may have changed since
    // the button was made.
    if (group != 1 || task < 0 || task >= app->GetWebWizLinks().size())
        return;
    // A copy, so the link stays intact if the list is replaced while one of the calls below is
    // still running.
    const CWebWizLink link = app->GetWebWizLinks()[task];
    // The first filled field decides: m_dlg, then m_url, then m_folder. A link with none of them
    // does nothing.
    if (!link.m_dlg.isEmpty()) {
        app->OpenWebPage(link.m_dlg);
        return;
    }
    if (!link.m_url.isEmpty()) {
        // Counting up first gives each download of this pane its own file name, starting with
        // "~zkwiz1.zkf".
        ++m_downloadCounter;
        const QString target =
            app->GetTempFolder() + QStringLiteral("~zkwiz") + IntToString(m_downloadCounter) + ".zkf";
        app->DownloadAndOpenActivity(link.m_url, target);
        return;
    }
    // The answer can come after the pane is destroyed; the QPointer is null by then and the refill
    // is skipped.
    if (!link.m_folder.isEmpty())
        app->FetchWebWizLinksAsync(link.m_folder, [pane = QPointer<CWelcomePane>(this)] {
            if (pane)
                pane->FillWebWizardGroup();
        });
}

int CWelcomePane::GetTaskCount(int group) const {
    return group >= 0 && group < m_groups.size() ? int(m_groups[group].tasks.size()) : 0;
}

QString CWelcomePane::GetGroupNote(int group) const {
    return group >= 0 && group < m_groups.size() && m_groups[group].note ? m_groups[group].note->text()
                                                                         : QString();
}

QString CWelcomePane::GetGroupTitle(int group) const {
    return group >= 0 && group < m_groups.size() ? m_groups[group].title->text() : QString();
}

QPushButton* CWelcomePane::GetTask(int group, int task) const {
    if (group < 0 || group >= m_groups.size() || task < 0 || task >= m_groups[group].tasks.size())
        return nullptr;
    return m_groups[group].tasks[task];
}

QString CWelcomePane::GetTaskText(int group, int task) const {
    QPushButton* button = GetTask(group, task);
    // Undoes the doubling done in AddTask on a copy of the text: "Cats && Dogs" on the button is
    // returned as "Cats & Dogs".
    return button ? button->text().replace(QLatin1String("&&"), QLatin1String("&")) : QString();
}
