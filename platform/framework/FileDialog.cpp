/*
 * Runs the open or save file dialog and turns its answer into a path with helpers for name,
 * extension and title. DoModal empties the path, then lets an installed handler answer; without
 * one it sets up a Qt file dialog from the constructor's arguments and waits for the user. Both
 * ways end in the same chosen path, so the path getters are meaningful after DoModal has returned
 * IDOK. The handler is shared by all dialogs of the process.
 */
#include "platform/framework/FileDialog.h"

#include "platform/framework/ModalFocus.h"

#include "platform/framework/MessageBox.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace {
// Built on first use and empty until SetHandler fills it; an empty handler is what makes DoModal
// show the window.
CFileDialog::Handler& CurrentHandler() {
    static CFileDialog::Handler handler;
    return handler;
}

// The file list of the dialog with its sizes and dates written in the program's locale: Qt's file
// model writes them in the system's, which is not the language the program speaks when the two
// differ (and "C" on a machine without a locale).
class CFileListInProgramLocale : public QIdentityProxyModel {
public:
    // Column places in Qt's file system model, which counts from the name column at 0.
    enum { SizeColumn = 1, DateColumn = 3 };
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files || role != Qt::DisplayRole)
            return QIdentityProxyModel::data(index, role);
        // The index belongs to this proxy, while the file model answers for its own indexes, so it
        // is mapped before dates and sizes are asked for.
        const QModelIndex source = mapToSource(index);
        const QLocale locale;
        if (index.column() == DateColumn)
            return locale.toString(files->lastModified(source), QLocale::ShortFormat);
        if (index.column() == SizeColumn && !files->isDir(source))
            return locale.formattedDataSize(files->size(source));
        return QIdentityProxyModel::data(index, role);
    }
};
} // namespace

CFileDialog::CFileDialog(bool openFileDialog, const QString& defaultExtension, const QString& fileName,
                         DWORD flags, const QString& filter, QWidget* parent)
    : m_open(openFileDialog), m_fileName(fileName), m_flags(flags), m_filter(filter), m_parent(parent) {
    // The extension may come as "zkf", ".zkf" or "*.zkf"; only the first of a list counts.
    QString ext = defaultExtension.section(';', 0, 0).trimmed();
    // Leading stars and dots are stripped in any mix: "*.zkf" loses "*", then ".", and leaves
    // "zkf".
    while (ext.startsWith('*') || ext.startsWith('.'))
        ext.remove(0, 1);
    m_defaultExtension = ext;
}

void CFileDialog::SetHandler(Handler handler) {
    CurrentHandler() = std::move(handler);
}

QStringList CFileDialog::GetNameFilters() const {
    QStringList filters;
    const QStringList parts = m_filter.split('|');
    // The text is read in pairs, and a pair of two empty parts ends it: "Text|*.a;*.b||" splits
    // into "Text", "*.a;*.b", "", "" and gives the one entry "Text (*.a *.b)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty() && parts[i + 1].isEmpty())
            break;
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        filters.append(QStringLiteral("%1 (%2)").arg(parts[i], patterns));
    }
    return filters;
}

void CFileDialog::SetChosenPath(const QString& path) {
    m_path = path;
    // A save path without a suffix gets the default one: "plan" with "zkf" becomes "plan.zkf",
    // while "plan.txt" stays as it is.
    if (!m_open && !m_defaultExtension.isEmpty() && !path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        m_path += '.' + m_defaultExtension;
}

QString CFileDialog::GetFileName() const {
    return QFileInfo(m_path).fileName();
}

QString CFileDialog::GetFileExt() const {
    const QString name = GetFileName();
    const qsizetype dot = name.lastIndexOf('.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString CFileDialog::GetFileTitle() const {
    const QString name = GetFileName();
    // The last dot divides the name: "a.tar.gz" has the title "a.tar" and the extension "gz".
    const qsizetype dot = name.lastIndexOf('.');
    return dot < 0 ? name : name.left(dot);
}

int CFileDialog::DoModal() {
    m_path.clear();
    // A handler that answers true without setting a path still counts as a cancel.
    if (CurrentHandler())
        return CurrentHandler()(*this) && !m_path.isEmpty() ? IDOK : IDCANCEL;

    QFileDialog dialog(m_parent);
    dialog.setProxyModel(new CFileListInProgramLocale(&dialog));
    dialog.setAcceptMode(m_open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(m_open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!(m_flags & OFN_OVERWRITEPROMPT))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = GetNameFilters();
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!m_defaultExtension.isEmpty())
        dialog.setDefaultSuffix(m_defaultExtension);
    if (!m_fileName.isEmpty())
        dialog.selectFile(m_fileName);
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    // Done before the answer is looked at, so a cancelled dialog gives the focus back as well.
    AfxGiveFocusBackToView();
    if (!chosen)
        return IDCANCEL;
    SetChosenPath(dialog.selectedFiles().first());
    return IDOK;
}
