#pragma once
// The desktop keyring, where the web account's password is kept (never in the settings files).
// The real keyring goes through QtKeychain; tests install a fake. Calls block the calling thread
// (the user-interface thread) until the keyring answers.

#include <QString>

class CKeyring {
public:
    enum Result { Ok, NotFound, Unavailable };

    virtual ~CKeyring() = default;
    // The secret stored under the key; error tells why when the answer is Unavailable.
    virtual Result Read(const QString& key, QString& secret, QString* error = nullptr);
    // Stores the secret (an empty one deletes the entry).
    virtual Result Write(const QString& key, const QString& secret, QString* error = nullptr);

    static CKeyring& Instance();
    // Installs a replacement (not owned); null restores the desktop keyring.
    static void SetInstance(CKeyring* keyring);
};
