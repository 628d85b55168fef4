/*
 * Reads the service address from the registry, keeps the account's password behind a mutex, and
 * supplies the checks and options for requests. The free account functions go through the
 * application's CWebAccount when there is one, so a password read for one caller serves the next.
 * In Load and Save the mutex guards only the cached fields; registry, keyring and log calls run
 * outside it. An empty base makes both sending checks refuse.
 */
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

// Paths are not compared. A missing port counts as -1, so an https address that spells out port
// 443 does not match the same address without it.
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
    // The checks run after the choice between user and machine, so a malformed user value gives an
    // empty base and not the machine's value.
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

void CWebAccount::Load(QString& email, QString& password) {
    email.clear();
    CRegistry(HKEY_CURRENT_USER).ReadEncodedString(kAccountKey, QStringLiteral("1"), email);
    email.replace('!', '.');

    // The keyring may wait for the user (an unlock prompt) in an event loop of its own, where this
    // may be asked again: it is asked without holding the lock, and only once.
    {
        QMutexLocker lock(&m_mutex);
        if (m_passwordRead) {
            password = m_password;
            return;
        }
        // Set before the keyring is asked, so that a nested call returns above with the password
        // as it stands and opens no second prompt.
        m_passwordRead = true;
    }
    QString error;
    QString secret;
    const CKeyring::Result result = CKeyring::Instance().Read(kKeyringEntry, secret, &error);
    {
        QMutexLocker lock(&m_mutex);
        switch (result) {
        case CKeyring::Ok:
            m_password = secret;
            m_noKeyring = false;
            break;
        // The keyring answered but holds no entry: m_password stays as it was, and the run does
        // not count as lacking a keyring.
        case CKeyring::NotFound:
            m_noKeyring = false;
            break;
        case CKeyring::Unavailable:
            m_noKeyring = true;
            break;
        }
        password = m_password;
    }
    if (result == CKeyring::Unavailable)
        CAppServices::Instance().WriteLogOnce(
            QStringLiteral("No keyring: the web password is kept for this run only (") + error + ')');
}

void CWebAccount::Save(const QString& email, const QString& password) {
    QString stored = email;
    stored.replace('.', '!');
    CRegistry(HKEY_CURRENT_USER).WriteEncodedString(kAccountKey, QStringLiteral("1"), stored);

    {
        QMutexLocker lock(&m_mutex);
        // Marks the new password as read, so a later Load returns it from memory even when the
        // keyring write below fails.
        m_passwordRead = true;
        m_password = password;
    }
    // Written without holding the lock, as Load reads.
    QString error;
    const bool noKeyring =
        CKeyring::Instance().Write(kKeyringEntry, password, &error) == CKeyring::Unavailable;
    {
        QMutexLocker lock(&m_mutex);
        m_noKeyring = noKeyring;
    }
    if (noKeyring)
        CAppServices::Instance().WriteLogOnce(
            QStringLiteral("No keyring: the web password is kept for this run only (") + error + ')');
}

// The next Load asks the keyring again; a password held only in memory is lost here.
void CWebAccount::Forget() {
    QMutexLocker lock(&m_mutex);
    m_passwordRead = false;
    m_noKeyring = false;
    m_password.clear();
}

bool CWebAccount::IsPasswordForThisRunOnly() const {
    QMutexLocker lock(&m_mutex);
    return m_noKeyring;
}

// Without an application the account is read and written afresh each time and kept nowhere.
void LoadWebAccount(QString& email, QString& password) {
    if (CWebAccount* account = CAppServices::Instance().WebAccount())
        account->Load(email, password);
    else
        CWebAccount().Load(email, password);
}

void SaveWebAccount(const QString& email, const QString& password) {
    if (CWebAccount* account = CAppServices::Instance().WebAccount())
        account->Save(email, password);
    else
        CWebAccount().Save(email, password);
}

void ResetWebAccountCache() {
    if (CWebAccount* account = CAppServices::Instance().WebAccount())
        account->Forget();
}

bool IsWebPasswordForThisRunOnly() {
    const CWebAccount* account = CAppServices::Instance().WebAccount();
    return account && account->IsPasswordForThisRunOnly();
}

bool MaySendUser(const QString& address, const QString& base) {
    return !base.isEmpty() && SameService(QUrl(address), QUrl(base));
}

// Testing the base's scheme is enough, because MaySendUser has already required the address to
// have the same one.
bool MaySendPassword(const QString& address, const QString& base) {
    return MaySendUser(address, base) &&
           QUrl(base).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

HttpOptions WebTextOptions(int timeoutMs) {
    HttpOptions options;
    options.timeoutMs = timeoutMs;
    // Connecting gets at most 5 seconds and never more than the whole request: 20000 gives 5000,
    // 2000 stays 2000.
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
    // Size and time are tested before ok and status, so these two causes keep their own texts
    // whatever the other fields hold.
    if (result.tooBig)
        return GetText(kTextWebAnswerTooLong);
    if (result.timedOut)
        return GetText(kTextWebNoAnswerInTime);
    // A status above 0 means the service did answer, so the text speaks of an unreadable answer
    // and not of an unreachable service.
    if (!result.ok)
        return result.status > 0 ? GetText(kTextWebAnswerUnreadable) : GetText(kTextWebUnreachable);
    if (result.status != 200)
        return GetText(kTextWebAnswerError) + QStringLiteral(" (HTTP ") + QString::number(result.status) +
               ')';
    return QString();
}

QString PrintableServiceText(const QByteArray& bytes) {
    // A UTF-8 character takes at most four bytes, so more than 800 bytes cannot be 200 characters
    // and are refused before decoding.
    if (bytes.isEmpty() || bytes.size() > kMaxServiceText * 4)
        return QString();
    // Stateless makes a sequence cut off at the end count as an error, so the fallback below is
    // taken for it too.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = FromWindows1252(bytes);
    text = text.trimmed();
    // Counted in UTF-16 units after trimming: 201 letters pass the byte limit but fail here, and a
    // character outside the basic plane counts as two.
    if (text.size() > kMaxServiceText)
        return QString();
    for (const QChar c : text) {
        const bool lineBreak = c == '\r' || c == '\n' || c == '\t';
        const QChar::Category category = c.category();
        // The replacement character needs its own test because its category is a symbol. Halves of
        // surrogate pairs have a category not listed here, so such characters pass.
        if (!lineBreak && (category == QChar::Other_Control || category == QChar::Other_NotAssigned ||
                           category == QChar::Other_PrivateUse || c == QChar::ReplacementCharacter))
            return QString();
    }
    return text;
}
