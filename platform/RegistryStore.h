#pragma once
// A hierarchical key/value store with the two hives the program uses, kept in files:
//   current user   $XDG_CONFIG_HOME/zephkora/user.reg
//   local machine  the system file (/etc/zephkora/machine.reg, or $ZEPHKORA_MACHINE_HIVE) overlaid by a
//                  per-user store $XDG_CONFIG_HOME/zephkora/machine.reg, as Windows virtualises the
//                  machine hive for programs without administrator rights: reads look in the
//                  per-user store first, writes go to the system file when it is writable.
// Values keep their type and raw bytes; key and value names match case-insensitively; every change
// is written atomically.

#include "platform/Types.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

using HKEY = intptr_t;
constexpr HKEY HKEY_CLASSES_ROOT = HKEY(0x80000000);
constexpr HKEY HKEY_CURRENT_USER = HKEY(0x80000001);
constexpr HKEY HKEY_LOCAL_MACHINE = HKEY(0x80000002);
constexpr HKEY HKEY_USERS = HKEY(0x80000003);

// Registry value types, numbered as stored.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
constexpr DWORD REG_LINK = 6;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_RESOURCE_LIST = 8;
constexpr DWORD REG_FULL_RESOURCE_DESCRIPTOR = 9;

struct RegistryData {
    DWORD type = REG_NONE;
    QByteArray bytes;
};

struct RegistryNamedValue {
    QString name;
    RegistryData data;
};

class RegistryStore {
public:
    // The store of a predefined root; null for roots this platform does not keep.
    static RegistryStore* ForRoot(HKEY root);

    bool KeyExists(const QString& keyPath) const;
    bool CreateKey(const QString& keyPath);
    std::optional<RegistryData> ReadValue(const QString& keyPath, const QString& name) const;
    bool WriteValue(const QString& keyPath, const QString& name, const RegistryData& data);
    bool DeleteValue(const QString& keyPath, const QString& name);
    // Deletes a key that has no subkeys, as Windows does; false when it has some or is missing.
    bool DeleteKey(const QString& keyPath);
    // Subkey names and values of a key, in a stable order; nullopt when the key is missing.
    std::optional<QStringList> SubkeyNames(const QString& keyPath) const;
    std::optional<QList<RegistryNamedValue>> Values(const QString& keyPath) const;

    // The files behind this store, first the one reads look at first.
    QStringList LayerFiles() const;

private:
    explicit RegistryStore(HKEY root) : m_root(root) {}
    struct Layer;
    QList<Layer> Layers() const;
    HKEY m_root;
};
