#include "results/ExportFile.h"

#include "platform/framework/FileDialog.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/MessageBox.h"
#include "platform/framework/WinApp.h"
#include "results/ResultsHost.h"
#include "services/Log.h"
#include "services/TextHelpers.h"
#include "services/WebText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Says that the export is saved but the desktop started no program to show it.
constexpr int kTextSavedNotOpened = 1990;

QString PlainExtension(const QString& extension) {
    QString ext = extension.trimmed();
    while (ext.startsWith(QLatin1Char('*')) || ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    return ext;
}

void ShowFailure(const QString& path, const QString& reason) {
    // The teacher reads the file's name in the message's own language; the reason, as the system
    // or the writer words it, goes to the log.
    AppendToLog(QStringLiteral("Export failed: ") + QDir::toNativeSeparators(path) +
                (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason));
    AfxMessageBox(GetText(140) + QLatin1String("\n\n") + QDir::toNativeSeparators(path),
                  MB_OK | MB_ICONERROR);
}

// A new, empty file beside the target that no other program or export uses; empty when the folder
// takes no new file.
QString CreateFileBeside(const QString& target, const QString& extension, QString* reason) {
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    for (int attempt = 0; attempt < 64; ++attempt) {
        const QString name = QStringLiteral(".~%1.%2.%3")
                                 .arg(info.completeBaseName())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
                                 .arg(extension);
        QFile file(folder + QLatin1Char('/') + name);
        // Created only when no file has the name; the desktop's usual permissions apply.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return file.fileName();
        if (file.exists())
            continue;
        *reason = file.errorString();
        return QString();
    }
    *reason = QStringLiteral("No free name for a file beside the export.");
    return QString();
}

} // namespace

bool SaveAndOpenExport(const QString& proposedName, const QString& extension, const QString& filterName,
                       const std::function<bool(const QString& path, QString* reason)>& write) {
    const QString ext = PlainExtension(extension);
    const QString proposed = SafeFileName(proposedName);
    const QString filter = filterName + QStringLiteral("|*.") + ext + QStringLiteral("||");
    CFileDialog dialog(false, ext, proposed.isEmpty() ? QString() : proposed + QLatin1Char('.') + ext,
                       OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, filter, AfxGetMainWnd());
    if (dialog.DoModal() != IDOK)
        return false;
    QString path = dialog.GetPathName();
    // The desktop picks the program by the extension: a name with another one gets it added.
    if (!ext.isEmpty() && QFileInfo(path).suffix().compare(ext, Qt::CaseInsensitive) != 0)
        path += QLatin1Char('.') + ext;
    if (QFileInfo(path).isDir()) {
        ShowFailure(path, QString());
        return false;
    }

    QString reason;
    const QString beside = CreateFileBeside(path, ext, &reason);
    if (beside.isEmpty()) {
        ShowFailure(path, reason);
        return false;
    }
    if (!write || !write(beside, &reason)) {
        QFile::remove(beside);
        ShowFailure(path, reason);
        return false;
    }
    // One step puts the complete file in place of any earlier one, which survives every failure.
    if (std::rename(QFile::encodeName(beside).constData(), QFile::encodeName(path).constData()) != 0) {
        reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(beside);
        ShowFailure(path, reason);
        return false;
    }
    if (!GetResultsHost().OpenFile(path))
        AfxMessageBox(GetText(kTextSavedNotOpened) + QLatin1String("\n\n") + QDir::toNativeSeparators(path),
                      MB_OK | MB_ICONEXCLAMATION);
    return true;
}
