#pragma once
// The desktop keyring, where the web account's password is kept (never in the settings files).
// The real keyring goes through QtKeychain; tests install a fake. Read and Write wait on the
// calling thread (the user-interface thread, whose events keep running) until the keyring answers,
// but never longer than the wait limit: a keyring that does not answer (a hung service, an unlock
// prompt left open) counts as no keyring, and the password is then asked for instead.

#include "platform/InstalledSlot.h"

#include <QString>
#include <functional>

class CKeyring {
public:
    enum Result { Ok, NotFound, Unavailable };
    // The keyring's answer to one request: the result, the secret read (Ok only) and, for
    // Unavailable, why.
    using Answer = std::function<void(Result result, const QString& secret, const QString& error)>;

    // How long Read and Write wait for an answer.
    static constexpr int kDefaultWaitLimitMs = 5000;

    virtual ~CKeyring() = default;
    // The secret stored under the key; error tells why when the answer is Unavailable.
    virtual Result Read(const QString& key, QString& secret, QString* error = nullptr);
    // Stores the secret (an empty one deletes the entry).
    virtual Result Write(const QString& key, const QString& secret, QString* error = nullptr);

    // The keyring installed (InstalledSlot<CKeyring>, a test's); the desktop's while none is.
    static CKeyring& Instance();
    static int WaitLimitMs();
    // Changes the wait limit (tests shorten it); 0 or less restores the default.
    static void SetWaitLimitMs(int ms);

protected:
    // Start one request and return at once; answer is called at most once, on the calling
    // thread's event loop, when the keyring answers (perhaps after Read or Write gave up waiting,
    // perhaps never).
    virtual void StartRead(const QString& key, Answer answer);
    virtual void StartWrite(const QString& key, const QString& secret, Answer answer);

private:
    // Runs the request and waits for its answer up to the wait limit.
    Result Wait(const std::function<void(Answer)>& start, QString* secret, QString* error);
};
