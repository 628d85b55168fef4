#pragma once
// Typed access to the registry store under one root key. Each operation opens the key it needs
// for that one operation; failures are false answers with outputs left unchanged.

#include "platform/RegistryStore.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class CRegistryValue {
public:
    CRegistryValue() = default;
    explicit CRegistryValue(DWORD n) { SetDWORD(n); }
    explicit CRegistryValue(const QString& text, bool expand = false) { SetString(text, expand); }
    CRegistryValue(const BYTE* bytes, int n) { SetBinary(bytes, n); }
    explicit CRegistryValue(const QStringList& list) { SetMultiString(list); }

    void Allocate(int n);
    void Free();
    void SetDWORD(DWORD n);
    void SetString(const QString& text, bool expand = false);
    void SetBinary(const BYTE* bytes, int n);
    void SetMultiString(const QStringList& list);

    bool GetDWORD(DWORD& out) const;
    bool GetString(QString& out) const;
    bool GetBinary(BYTE* out, int n) const;
    bool GetMultiString(QStringList& list) const;

    int size() const { return int(data.size()); }

    QByteArray data;
    DWORD type = REG_NONE;
};

class CRegistry {
public:
    explicit CRegistry(HKEY root) : rootKey(root) {}
    virtual ~CRegistry() = default;

    static CRegistry CRegistryCopy(const CRegistry& other) { return CRegistry(other.rootKey); }
    HKEY GetRootKey() const { return rootKey; }
    HKEY SetRootKey(HKEY root);

    bool QueryValue(const QString& key, const QString& name, CRegistryValue& value) const;
    bool ReadDWORD(const QString& key, const QString& name, DWORD& out) const;
    bool ReadString(const QString& key, const QString& name, QString& out) const;
    bool ReadBinary(const QString& key, const QString& name, BYTE* buffer, int n) const;
    bool ReadMultiString(const QString& key, const QString& name, QStringList& list) const;

    bool SetValue(const QString& key, const QString& name, const CRegistryValue& value);
    bool WriteDWORD(const QString& key, const QString& name, DWORD n);
    bool WriteString(const QString& key, const QString& name, const QString& text);
    bool WriteBinary(const QString& key, const QString& name, const BYTE* bytes, int n);
    bool WriteMultiString(const QString& key, const QString& name, const QStringList& list);

    // Deletes the key with all its subkeys (no value name given).
    bool DeleteValue(const QString& key);
    // Deletes one value and never a key: an empty name is the key's unnamed value, so a name
    // that happens to be empty cannot take a whole tree of settings with it.
    bool DeleteValue(const QString& key, const QString& name);
    // Both counts are zeroed first; true only when the key exists and holds something.
    bool QueryKeyInfo(const QString& key, int* subkeys, int* values) const;
    // Only this computer's registry can be reached; an empty name means this computer.
    bool Connect(const QString& computer, HKEY root);

    void SetSearch(const QString& name, QStringList* list);
    enum EnumFlags { EnumValues = 1, EnumKeys = 2 };
    // Walks a key and every key below it; see OnEnumValue and OnEnumKey.
    bool EnumerateKey(const QString& key, int flags);
    virtual bool OnEnumValue(const QString& path, const QString& name, const CRegistryValue& value,
                             int depth);
    virtual bool OnEnumKey(const QString& name, int depth);

    bool ReadEncodedString(const QString& key, const QString& name, QString& out) const;
    bool WriteEncodedString(const QString& key, const QString& name, const QString& text);

    // The position-dependent substitution of the stored web account (each character as its low byte).
    static QString Scramble(const QString& text);
    static QString Unscramble(const QString& text);

protected:
    HKEY rootKey;
    QString searchName;
    QStringList* results = nullptr;

private:
    RegistryStore* Store() const { return RegistryStore::ForRoot(rootKey); }
    bool DeleteKeyTree(RegistryStore& store, const QString& key);
    bool Walk(RegistryStore& store, const QString& path, int flags, uint16_t depth);
};
