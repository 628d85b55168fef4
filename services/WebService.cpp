#include "services/WebService.h"

#include "platform/Codepage.h"
#include "platform/Keyring.h"
#include "services/AppServices.h"
#include "services/Registry.h"
#include "services/TextHelpers.h"

#include <QMutex>
#include <QStringDecoder>
#include <QUrl>

namespace {
const QString kSettingsKey = QStringLiteral("Software\\Zephkora\\");
const QString kAccountKey = QStringLiteral("Software\\Zephkora\\User\\");
const QString kKeyringEntry = QStringLiteral("web-account");

QMutex g_accountMutex;
bool g_passwordRead = false;
bool g_noKeyring = false;
QString g_password;

bool SameService(const QUrl& a, const QUrl& b) {
    return a.isValid() && b.isValid() && !a.host().isEmpty() &&
           a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(-1) == b.port(-1);
}
} // namespace

QString ReadWebServiceBase() {
    QString base;
    if (!CRegistry(HKEY_CURRENT_USER).ReadString(kSettingsKey, QStringLiteral("WebService"), base))
        CRegistry(HKEY_LOCAL_MACHINE).ReadString(kSettingsKey, QStringLiteral("WebService"), base);
    base = base.trimmed();
    const QUrl url(base);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QString();
    if (!base.endsWith('/'))
        base += '/';
    return base;
}

void LoadWebAccount(QString& email, QString& password) {
    email.clear();
    CRegistry(HKEY_CURRENT_USER).ReadEncodedString(kAccountKey, QStringLiteral("1"), email);
    email.replace('!', '.');

    // The keyring may wait for the user (an unlock prompt) in an event loop of its own, where this
    // may be asked again: it is asked without holding the lock, and only once.
    {
        QMutexLocker lock(&g_accountMutex);
        if (g_passwordRead) {
            password = g_password;
            return;
        }
        g_passwordRead = true;
    }
    QString error;
    QString secret;
    const CKeyring::Result result = CKeyring::Instance().Read(kKeyringEntry, secret, &error);
    {
        QMutexLocker lock(&g_accountMutex);
        switch (result) {
        case CKeyring::Ok:
            g_password = secret;
            g_noKeyring = false;
            break;
        case CKeyring::NotFound:
            g_noKeyring = false;
            break;
        case CKeyring::Unavailable:
            g_noKeyring = true;
            break;
        }
        password = g_password;
    }
    if (result == CKeyring::Unavailable)
        CAppServices::Instance().WriteLogOnce(
            QStringLiteral("No keyring: the web password is kept for this run only (") + error + ')');
}

void SaveWebAccount(const QString& email, const QString& password) {
    QString stored = email;
    stored.replace('.', '!');
    CRegistry(HKEY_CURRENT_USER).WriteEncodedString(kAccountKey, QStringLiteral("1"), stored);

    {
        QMutexLocker lock(&g_accountMutex);
        g_passwordRead = true;
        g_password = password;
    }
    // Written without holding the lock, as LoadWebAccount reads.
    QString error;
    const bool noKeyring =
        CKeyring::Instance().Write(kKeyringEntry, password, &error) == CKeyring::Unavailable;
    {
        QMutexLocker lock(&g_accountMutex);
        g_noKeyring = noKeyring;
    }
    if (noKeyring)
        CAppServices::Instance().WriteLogOnce(
            QStringLiteral("No keyring: the web password is kept for this run only (") + error + ')');
}

void ResetWebAccountCache() {
    QMutexLocker lock(&g_accountMutex);
    g_passwordRead = false;
    g_noKeyring = false;
    g_password.clear();
}

bool IsWebPasswordForThisRunOnly() {
    QMutexLocker lock(&g_accountMutex);
    return g_noKeyring;
}

bool MaySendUser(const QString& address, const QString& base) {
    return !base.isEmpty() && SameService(QUrl(address), QUrl(base));
}

bool MaySendPassword(const QString& address, const QString& base) {
    return MaySendUser(address, base) &&
           QUrl(base).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

HttpOptions WebTextOptions(int timeoutMs) {
    HttpOptions options;
    options.timeoutMs = timeoutMs;
    options.connectTimeoutMs = qMin(timeoutMs, 5000);
    options.headers = {"Accept: */*", "Accept-Language: en-gb"};
    options.maxBytes = kMaxTextReply;
    return options;
}

HttpOptions WebPostOptions(int timeoutMs) {
    HttpOptions options;
    options.timeoutMs = timeoutMs;
    options.connectTimeoutMs = qMin(timeoutMs, 5000);
    options.stallTimeoutMs = 30000;
    // Only the first 1024 bytes of the service's answer are looked at; a longer one is cut, a huge
    // one stops the request.
    options.maxBytes = 1024 * 1024;
    return options;
}

QString DescribeWebFailure(const HttpResult& result) {
    if (result.tooBig)
        return GetText(kTextWebAnswerTooLong);
    if (result.timedOut)
        return GetText(kTextWebNoAnswerInTime);
    if (!result.ok)
        return result.status > 0 ? GetText(kTextWebAnswerUnreadable) : GetText(kTextWebUnreachable);
    if (result.status != 200)
        return GetText(kTextWebAnswerError) + QStringLiteral(" (HTTP ") + QString::number(result.status) +
               ')';
    return QString();
}

QString PrintableServiceText(const QByteArray& bytes) {
    if (bytes.isEmpty() || bytes.size() > kMaxServiceText * 4)
        return QString();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = FromWindows1252(bytes);
    text = text.trimmed();
    if (text.size() > kMaxServiceText)
        return QString();
    for (const QChar c : text) {
        const bool lineBreak = c == '\r' || c == '\n' || c == '\t';
        const QChar::Category category = c.category();
        if (!lineBreak && (category == QChar::Other_Control || category == QChar::Other_NotAssigned ||
                           category == QChar::Other_PrivateUse || c == QChar::ReplacementCharacter))
            return QString();
    }
    return text;
}
