/*
 * Does the plain host's desktop work: sounds, the Shift key, the link question, links and
 * downloads. Checking and opening a link are separate steps: OpenUrl passes on whatever it is
 * given, so text from a tile must go through CheckedLinkUrl first.
 */
#include "document/DocInputHost.h"

#include "platform/Http.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/MessageBox.h"
#include "platform/framework/VirtualKeys.h"
#include "platform/framework/WinApp.h"
#include "services/AppServices.h"
#include "services/WebService.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>

void CDocInputHost::PlaySound(int number, int volume, int pan, int frequency) {
    CAppServices::Instance().PlaySound(number, volume, pan, frequency);
}

bool CDocInputHost::IsShiftDown() const {
    // The held-down state is the sign bit, hence the test for a negative value.
    return GetAsyncKeyState(int(VK_SHIFT)) < 0;
}

bool CDocInputHost::ConfirmOpenLink(const QString& question) {
    return AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool CDocInputHost::OpenUrl(const QUrl& url) {
    return OpenUrlOnDesktop(url);
}

bool OpenUrlOnDesktop(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

bool CDocInputHost::DownloadToFile(const QString& url, const QString& file) {
    if (!IsFetchableUrl(url))
        return false;
    HttpOptions options;
    options.stallTimeoutMs = 5000; // no progress for this long gives up
    options.maxBytes = kMaxOtherDownload;
    const HttpResult result = CHttpTask::RunAndWait(
        [&url, &file](const HttpOptions& o) { return HttpDownloadToFile(url, file, o); }, options);
    // An aborted download counts as failed even if the result says ok.
    return result.ok && !result.aborted;
}

QUrl CheckedLinkUrl(const QString& link) {
    const QString text = link.trimmed();
    if (text.isEmpty())
        return QUrl();
    // A bare host name gets the http scheme here, so it passes the web test below.
    const QUrl url = QUrl::fromUserInput(text);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
        !url.host().isEmpty())
        return url;
    // A mailto address has no host; its recipient is in the path.
    if (url.isValid() && scheme == QLatin1String("mailto") && !url.path().isEmpty())
        return url;
    // A local file opens only when it exists as a plain file and cannot be run: the desktop
    // would start a program or script otherwise.
    if (scheme == QLatin1String("file") || scheme.isEmpty()) {
        // Text that did not parse as a file address is tried as a path itself.
        const QString path = url.isLocalFile() ? url.toLocalFile() : text;
        const QFileInfo info(path);
        if (info.exists() && info.isFile() && !info.isExecutable())
            return QUrl::fromLocalFile(info.absoluteFilePath());
    }
    return QUrl();
}
