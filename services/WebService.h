#pragma once
// The web service as the program addresses it: its base address (a setting, empty while no
// service is configured), the web account (e-mail as a setting, password in the desktop keyring),
// the rules for where the account may go, and the request options every call uses (timeouts and
// reply caps).

#include "platform/Http.h"

#include <QMutex>
#include <QString>

// The registry string "WebService" under the program's key (user, then machine): an http or https
// address, returned ending in "/"; empty when missing or of any other form.
QString ReadWebServiceBase();

// The web account as this run knows it: the e-mail from the registry (value "1" under the web
// account's key, each "." stored as "!"), the password from the desktop keyring, read once when
// first needed and kept in memory only. Without a keyring the password lives only for this run
// (logged once, without the password). The application owns the run's account
// (CAppServices::WebAccount).
class CWebAccount {
public:
    void Load(QString& email, QString& password);
    void Save(const QString& email, const QString& password);
    // Forgets the password read from the keyring (tests, and a keyring that changed).
    void Forget();
    // True when the keyring did not answer the last time it was asked: the password then lasts
    // for this run only (the settings dialog says so).
    bool IsPasswordForThisRunOnly() const;

private:
    mutable QMutex m_mutex;
    bool m_passwordRead = false;
    bool m_noKeyring = false;
    QString m_password;
};

// The same, on the application's account (read and written afresh without an application).
void LoadWebAccount(QString& email, QString& password);
void SaveWebAccount(const QString& email, const QString& password);
void ResetWebAccountCache();
bool IsWebPasswordForThisRunOnly();
// The text that says so.
constexpr int kTextPasswordForThisRunOnly = 1997;

// The account goes only to the service's own host (same scheme, host and port as the base), and
// the password only when both the base and the address are https.
bool MaySendUser(const QString& address, const QString& base);
bool MaySendPassword(const QString& address, const QString& base);

// The text that says no web service is configured (every web feature shows it then).
constexpr int kTextNoWebService = 1998;

// Reply caps.
constexpr qint64 kMaxTextReply = 4 * 1024 * 1024;
constexpr qint64 kMaxActivityDownload = 256 * 1024 * 1024;
constexpr qint64 kMaxOtherDownload = 32 * 1024 * 1024;
constexpr qint64 kMaxServiceAnswer = 1024;

// Texts that say in words what went wrong with a request to the service.
constexpr int kTextWebUnreachable = 1982;
constexpr int kTextWebNoAnswerInTime = 1983;
constexpr int kTextWebAnswerTooLong = 1984;
constexpr int kTextWebAnswerUnreadable = 1985;
constexpr int kTextWebAnswerError = 1986;

// Why a request did not bring a usable answer, in the teacher's words: the service could not be
// reached, did not answer in time, answered at too great a length, or answered with an error
// status (its number follows). Empty for a complete answer with status 200.
QString DescribeWebFailure(const HttpResult& result);
// The service's own message (bytes after its one-character verdict) when it is short, printable
// text: at most kMaxServiceText characters of UTF-8 (or Windows-1252 when not valid UTF-8) with
// no control characters but line breaks and tabs. Empty otherwise: binary noise or a whole web
// page is never shown to the teacher.
QString PrintableServiceText(const QByteArray& bytes);
constexpr int kMaxServiceText = 200;

// Options of a text request: the GET header block, a connection and an overall timeout, the text
// cap.
HttpOptions WebTextOptions(int timeoutMs);
// Options of a POST to the service: its answer is read up to 1024 bytes.
HttpOptions WebPostOptions(int timeoutMs);
