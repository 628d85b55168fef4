/*
 * Checks which web address is accepted as the service, which requests may carry the user's name
 * and password, and where that account is kept. The account's name goes to the settings and its
 * password to a keyring, here a fake one that counts reads and can be made unavailable. Between
 * loads the account is cached in the installed application services, so how long a password is
 * remembered depends on that object's life. Where a test installs services, it first sets up the
 * sandbox and the fake keyring, so that the account calls meet both.
 */
#include "services/AppServices.h"
#include "services/Registry.h"
#include "services/WebService.h"
#include "support/FakeKeyring.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QStringList>
#include <gtest/gtest.h>

namespace {
const QString kKey = QStringLiteral("Software\\Zephkora\\");

// An application's services, installed while they live, keeping the log lines they are given and
// the run's web account.
class AccountServices : public CAppServices {
public:
    void WriteLog(const QString& text, LogStart) override { log << text; }
    void WriteLogOnce(const QString& text) override { log << text; }
    CWebAccount* WebAccount() override { return &m_account; }
    QStringList log;

private:
    CWebAccount m_account;
    // Declared after m_account, so it is built last and destroyed first: while this object is
    // installed, its account exists.
    const InstalledSlot<CAppServices>::Installer m_installed{*this};
};

// Every byte of every file under the folder.
QByteArray AllFileBytes(const QString& folder) {
    // Joining the files lets one search cover them all. Hidden files are asked for because
    // QDir::Files alone would pass over them.
    QByteArray all;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        all += ReadFileBytes(it.next());
    return all;
}
} // namespace

TEST(WebService, TheBaseIsAnHttpOrHttpsSettingOfTheUserBeforeTheMachine) {
    TestSandbox sandbox;
    EXPECT_EQ(ReadWebServiceBase(), "");
    CRegistry(HKEY_LOCAL_MACHINE).WriteString(kKey, "WebService", "https://machine.example/zk");
    // The stored value has no final slash; the base is returned with one, so a page name can be
    // appended directly.
    EXPECT_EQ(ReadWebServiceBase(), "https://machine.example/zk/");
    CRegistry(HKEY_CURRENT_USER).WriteString(kKey, "WebService", "http://user.example/");
    EXPECT_EQ(ReadWebServiceBase(), "http://user.example/");
    // The machine's valid address is still stored during this loop. A refused user value, even an
    // empty one, therefore gives no base at all and does not fall back to the machine's.
    for (const char* bad : {"ftp://x/", "file:///etc/", "javascript:alert(1)", "nohost", ""}) {
        CRegistry(HKEY_CURRENT_USER).WriteString(kKey, "WebService", bad);
        EXPECT_EQ(ReadWebServiceBase(), "") << bad;
    }
}

TEST(WebService, TheAccountGoesOnlyToTheServiceAndThePasswordOnlyOverHttps) {
    // The user's name needs the same scheme, host and port as the base, with the host compared
    // without regard to case; the password needs https as well. Another port, or a host that
    // merely begins with the service's name, gets neither, and an empty base matches nothing.
    const struct {
        const char* address;
        const char* base;
        bool user;
        bool pw;
    } cases[] = {
        {"https://svc.example/file_enquire.php", "https://svc.example/", true, true},
        {"https://SVC.example/a/b", "https://svc.example/", true, true},
        {"http://svc.example/a", "http://svc.example/", true, false},
        {"http://svc.example/a", "https://svc.example/", false, false}, // scheme downgraded
        {"https://other.example/a", "https://svc.example/", false, false},
        {"https://svc.example:8443/a", "https://svc.example/", false, false},
        {"https://svc.example.evil/a", "https://svc.example/", false, false},
        {"https://svc.example/a", "", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MaySendUser(c.address, c.base), c.user) << c.address << " " << c.base;
        EXPECT_EQ(MaySendPassword(c.address, c.base), c.pw) << c.address << " " << c.base;
    }
}

TEST(WebService, ThePasswordLivesInTheKeyringReadOnceAndNeverInTheSettingsFiles) {
    TestSandbox sandbox;
    FakeKeyring keyring;
    AccountServices run;
    SaveWebAccount("ann.teacher@school.example", "s3cret-pw");
    EXPECT_EQ(keyring.entries.value("web-account"), "s3cret-pw");
    QString stored;
    ASSERT_TRUE(CRegistry(HKEY_CURRENT_USER).ReadEncodedString("Software\\Zephkora\\User\\", "1", stored));
    // The address is stored with each dot turned into an exclamation mark, and loading has to turn
    // them back, as the check on email below shows.
    EXPECT_EQ(stored, "ann!teacher@school!example");
    EXPECT_FALSE(AllFileBytes(sandbox.Path()).contains("s3cret"));

    // Emptying the cache forces the next load to go to the keyring. The second load must then be
    // answered from the cache, so the count ends at one, which also shows that saving read
    // nothing.
    ResetWebAccountCache();
    QString email, password;
    LoadWebAccount(email, password);
    LoadWebAccount(email, password);
    EXPECT_EQ(email, "ann.teacher@school.example");
    EXPECT_EQ(password, "s3cret-pw");
    EXPECT_EQ(keyring.reads, 1);
}

TEST(WebService, WithoutAKeyringThePasswordIsKeptForTheRunOnly) {
    TestSandbox sandbox;
    FakeKeyring keyring;
    keyring.available = false;
    AccountServices run;
    SaveWebAccount("a@b.example", "only-now");
    QString email, password;
    LoadWebAccount(email, password);
    // With the keyring unavailable, the password can only come from the account held by the
    // installed services.
    EXPECT_EQ(password, "only-now");
    EXPECT_FALSE(AllFileBytes(sandbox.Path()).contains("only-now"));
    ResetWebAccountCache(); // a new run
    LoadWebAccount(email, password);
    EXPECT_EQ(password, "");
}

// The plain services that answer without an application keep nothing: the account is read and
// written afresh, and a password the keyring cannot keep is not held anywhere.
TEST(WebService, WithoutAnApplicationNothingOfTheAccountIsKept) {
    TestSandbox sandbox;
    FakeKeyring keyring;
    keyring.available = false;
    SaveWebAccount("a@b.example", "only-now");
    QString email, password;
    LoadWebAccount(email, password);
    EXPECT_EQ(email, "a@b.example");
    EXPECT_EQ(password, "");
    EXPECT_FALSE(IsWebPasswordForThisRunOnly());
    keyring.available = true;
    SaveWebAccount("a@b.example", "kept-pw");
    // Earlier calls may already have raised the counter, so only the difference over the two loads
    // is checked.
    const int readsBefore = keyring.reads;
    LoadWebAccount(email, password);
    LoadWebAccount(email, password);
    EXPECT_EQ(password, "kept-pw");
    EXPECT_EQ(keyring.reads - readsBefore, 2) << "each load asks the keyring";
}

TEST(WebService, EachRunsServicesKeepTheirOwnAccount) {
    TestSandbox sandbox;
    FakeKeyring keyring;
    keyring.entries.insert("web-account", "kept-pw");
    QString email, password;
    {
        AccountServices run;
        LoadWebAccount(email, password);
        LoadWebAccount(email, password);
        EXPECT_EQ(password, "kept-pw");
        EXPECT_EQ(keyring.reads, 1);
    }
    // The next run's services ask the keyring again: nothing of the last run's password stayed.
    keyring.entries.insert("web-account", "changed-pw");
    // Built after the first services object has gone, so it begins with an empty account; the
    // changed entry would stay unseen if the old password had survived somewhere.
    AccountServices next;
    LoadWebAccount(email, password);
    EXPECT_EQ(password, "changed-pw");
    EXPECT_EQ(keyring.reads, 2);
}

TEST(WebService, WithoutAKeyringTheLogSaysSoWithoutThePassword) {
    TestSandbox sandbox;
    FakeKeyring keyring;
    keyring.available = false;
    AccountServices run;
    SaveWebAccount("a@b.example", "only-now-pw");
    EXPECT_TRUE(IsWebPasswordForThisRunOnly());
    // The size is asserted first because first() must not be called on an empty list.
    ASSERT_EQ(run.log.size(), 1);
    EXPECT_TRUE(run.log.first().contains("No keyring"));
    EXPECT_FALSE(run.log.first().contains("only-now"));
}
