/*
 * Answers secret reads and writes from one hash, which a test can also fill or inspect directly.
 */
#pragma once
// A keyring held in memory, installed while it lives; it can play a desktop without a keyring.

#include "platform/Keyring.h"
#include "services/WebService.h"

#include <QHash>

class FakeKeyring : public CKeyring {
public:
    FakeKeyring() { ResetWebAccountCache(); }
    // This body runs before m_installed is destroyed, so the cache is reset while the fake is
    // still installed.
    ~FakeKeyring() override { ResetWebAccountCache(); }
    Result Read(const QString& key, QString& secret, QString* error) override {
        // Counted before the availability check, so failed reads count too.
        ++reads;
        if (!available) {
            if (error)
                *error = QStringLiteral("no keyring service");
            return Unavailable;
        }
        if (!entries.contains(key))
            return NotFound;
        secret = entries.value(key);
        return Ok;
    }
    Result Write(const QString& key, const QString& secret, QString* error) override {
        if (!available) {
            if (error)
                *error = QStringLiteral("no keyring service");
            return Unavailable;
        }
        // An empty secret deletes the entry, so a later Read gives NotFound, not Ok with an empty
        // string.
        if (secret.isEmpty())
            entries.remove(key);
        else
            entries.insert(key, secret);
        return Ok;
    }

    bool available = true;
    int reads = 0;
    QHash<QString, QString> entries;

private:
    const InstalledSlot<CKeyring>::Installer m_installed{*this};
};
