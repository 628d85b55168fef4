/*
 * Reads, writes, deletes and enumerates registry values through the RegistryStore that Store()
 * supplies. CRegistryValue holds raw bytes with a type and converts them: a read goes through
 * QueryValue and then a Get method that checks the type, while a write builds a value and passes
 * it to SetValue. EnumerateKey walks a tree and reports to the OnEnum handlers, which use the name
 * and list set by SetSearch. Without a store these operations return false.
 */
#include "services/Registry.h"

#include <QtEndian>

// --- CRegistryValue ---

void CRegistryValue::Allocate(int n) {
    data = QByteArray(qMax(n, 0), '\0');
}

void CRegistryValue::Free() {
    data.clear();
}

void CRegistryValue::SetDWORD(DWORD n) {
    Allocate(4);
    // The bytes are little-endian on any host: 258 is stored as 02 01 00 00.
    qToLittleEndian<quint32>(n, data.data());
    type = REG_DWORD;
}

void CRegistryValue::SetString(const QString& text, bool expand) {
    // Sizes are in bytes, two per UTF-16 unit, and the terminator is stored too: "AB" takes 6
    // bytes.
    data = QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    data.append(2, '\0');
    type = expand ? REG_EXPAND_SZ : REG_SZ;
}

void CRegistryValue::SetBinary(const BYTE* bytes, int n) {
    // The bytes are copied, so the caller keeps its buffer. n must not be negative: QByteArray
    // would then look for a terminating zero instead.
    data = QByteArray(reinterpret_cast<const char*>(bytes), n);
    type = REG_BINARY;
}

void CRegistryValue::SetMultiString(const QStringList& list) {
    QString all;
    for (const QString& s : list)
        all += s + QChar(0);
    // Each string ends with a zero and one more closes the list: "a", "b" become 5 units, 10
    // bytes. An empty list is stored as two zeros. Strings must not be empty, because
    // GetMultiString takes an empty one as the end.
    if (list.isEmpty())
        all += QChar(0);
    all += QChar(0);
    data = QByteArray(reinterpret_cast<const char*>(all.utf16()), all.size() * 2);
    type = REG_MULTI_SZ;
}

bool CRegistryValue::GetDWORD(DWORD& out) const {
    if ((type != REG_DWORD && type != REG_DWORD_BIG_ENDIAN) || data.size() < 4)
        return false;
    out = qFromLittleEndian<quint32>(data.constData()); // taken as stored, no byte swap
    return true;
}

bool CRegistryValue::GetString(QString& out) const {
    if (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_LINK)
        return false;
    // An odd last byte is dropped. The text ends at the first zero, or at the end of the data if
    // there is none; variables in a REG_EXPAND_SZ text are not expanded.
    const QString all(reinterpret_cast<const QChar*>(data.constData()), data.size() / 2);
    out = all.section(QChar(0), 0, 0);
    return true;
}

bool CRegistryValue::GetBinary(BYTE* out, int n) const {
    if (type != REG_BINARY && type != REG_RESOURCE_LIST && type != REG_FULL_RESOURCE_DESCRIPTOR)
        return false;
    // The size must match exactly; a shorter or longer value leaves the buffer untouched.
    if (data.size() != n)
        return false;
    memcpy(out, data.constData(), size_t(n));
    return true;
}

bool CRegistryValue::GetMultiString(QStringList& list) const {
    if (type != REG_MULTI_SZ)
        return false;
    list.clear();
    const QString all(reinterpret_cast<const QChar*>(data.constData()), data.size() / 2);
    for (const QString& part : all.split(QChar(0))) {
        // The closing zero shows up as an empty part: "a", "b" split into "a", "b", "", "" and
        // reading stops at the third.
        if (part.isEmpty())
            break;
        list.append(part);
    }
    return true;
}

// --- CRegistry ---

HKEY CRegistry::SetRootKey(HKEY root) {
    const HKEY previous = rootKey;
    rootKey = root;
    return previous;
}

bool CRegistry::QueryValue(const QString& key, const QString& name, CRegistryValue& value) const {
    RegistryStore* store = Store();
    if (!store)
        return false;
    const auto data = store->ReadValue(key, name);
    if (!data)
        return false;
    value.data = data->bytes;
    value.type = data->type;
    return true;
}

// False means no store, no such value or a wrong type, and out then keeps its earlier content, so
// a caller can preset a default. The three readers below behave the same way.
bool CRegistry::ReadDWORD(const QString& key, const QString& name, DWORD& out) const {
    CRegistryValue v;
    return QueryValue(key, name, v) && v.GetDWORD(out);
}

bool CRegistry::ReadString(const QString& key, const QString& name, QString& out) const {
    CRegistryValue v;
    return QueryValue(key, name, v) && v.GetString(out);
}

bool CRegistry::ReadBinary(const QString& key, const QString& name, BYTE* buffer, int n) const {
    CRegistryValue v;
    return QueryValue(key, name, v) && v.GetBinary(buffer, n);
}

bool CRegistry::ReadMultiString(const QString& key, const QString& name, QStringList& list) const {
    CRegistryValue v;
    return QueryValue(key, name, v) && v.GetMultiString(list);
}

bool CRegistry::SetValue(const QString& key, const QString& name, const CRegistryValue& value) {
    RegistryStore* store = Store();
    return store && store->WriteValue(key, name, RegistryData{value.type, value.data});
}

bool CRegistry::WriteDWORD(const QString& key, const QString& name, DWORD n) {
    return SetValue(key, name, CRegistryValue(n));
}

bool CRegistry::WriteString(const QString& key, const QString& name, const QString& text) {
    return SetValue(key, name, CRegistryValue(text));
}

bool CRegistry::WriteBinary(const QString& key, const QString& name, const BYTE* bytes, int n) {
    return SetValue(key, name, CRegistryValue(bytes, n));
}

bool CRegistry::WriteMultiString(const QString& key, const QString& name, const QStringList& list) {
    return SetValue(key, name, CRegistryValue(list));
}

// Despite its name, this overload deletes the whole key with its subkeys; the one with two
// arguments removes a single value.
bool CRegistry::DeleteValue(const QString& key) {
    RegistryStore* store = Store();
    if (!store || !store->KeyExists(key))
        return false;
    return DeleteKeyTree(*store, key);
}

bool CRegistry::DeleteValue(const QString& key, const QString& name) {
    RegistryStore* store = Store();
    return store && store->KeyExists(key) && store->DeleteValue(key, name);
}

bool CRegistry::DeleteKeyTree(RegistryStore& store, const QString& key) {
    const auto subkeys = store.SubkeyNames(key);
    if (!subkeys)
        return false;
    // Subkeys go first, so a key has none left when its own turn comes. A failure stops the work,
    // and branches already deleted stay deleted.
    for (const QString& sub : *subkeys)
        if (!DeleteKeyTree(store, key + '\\' + sub))
            return false;
    return store.DeleteKey(key);
}

bool CRegistry::QueryKeyInfo(const QString& key, int* subkeys, int* values) const {
    // Either pointer may be null. The counts are zeroed first so that they are defined on failure
    // too.
    if (subkeys)
        *subkeys = 0;
    if (values)
        *values = 0;
    RegistryStore* store = Store();
    if (!store)
        return false;
    const auto keys = store->SubkeyNames(key);
    const auto vals = store->Values(key);
    if (!keys || !vals)
        return false;
    if (subkeys)
        *subkeys = int(keys->size());
    if (values)
        *values = int(vals->size());
    // An existing key with no subkeys and no values also gives false, so this is no test for
    // existence.
    return !keys->isEmpty() || !vals->isEmpty();
}

bool CRegistry::Connect(const QString& computer, HKEY root) {
    // Only the local computer is accepted, given as an empty name; on failure the root stays as it
    // was.
    if (!computer.isEmpty() || !RegistryStore::ForRoot(root))
        return false;
    rootKey = root;
    return true;
}

void CRegistry::SetSearch(const QString& name, QStringList* list) {
    searchName = name;
    // The list is not owned and must outlive the enumeration that fills it; null turns collecting
    // off.
    results = list;
}

bool CRegistry::EnumerateKey(const QString& key, int flags) {
    RegistryStore* store = Store();
    if (!store || !store->KeyExists(key))
        return false;
    // False can mean a missing key, a failed lookup or a handler that stopped the walk.
    return Walk(*store, key, flags, 0);
}

bool CRegistry::Walk(RegistryStore& store, const QString& path, int flags, uint16_t depth) {
    const auto values = store.Values(path);
    const auto subkeys = store.SubkeyNames(path);
    if (!values || !subkeys)
        return false;
    if (flags & EnumValues) {
        for (const RegistryNamedValue& v : *values) {
            CRegistryValue value;
            value.data = v.data.bytes;
            value.type = v.data.type;
            if (!OnEnumValue(path, v.name, value, depth))
                return false;
        }
    }
    // The descent does not depend on EnumKeys, so EnumValues alone still covers the whole tree.
    for (const QString& sub : *subkeys) {
        if ((flags & EnumKeys) && !OnEnumKey(sub, depth))
            return false;
        const QString subPath = path + '\\' + sub;
        // The names were listed before the handlers ran, so a subkey may be gone by now; it is
        // skipped instead of ending the walk.
        if (!store.KeyExists(subPath))
            continue;
        if (!Walk(store, subPath, flags, uint16_t(depth + 1)))
            return false;
    }
    return true;
}

bool CRegistry::OnEnumValue(const QString&, const QString& name, const CRegistryValue& value, int) {
    // The comparison is case-sensitive. A match that holds no text adds an empty string, so each
    // match gives one entry.
    if (results && name == searchName) {
        QString text;
        if (!value.GetString(text))
            text.clear();
        results->append(text);
    }
    return true;
}

bool CRegistry::OnEnumKey(const QString&, int) {
    // Stops a walk that uses EnumKeys at its first subkey; a walk with EnumValues alone never gets
    // here.
    return false;
}

// Printable ASCII is rotated by an amount that depends on the position; everything else passes.
namespace {
constexpr int kScrambleFirst = 0x20;
constexpr int kScrambleCount = 95; // 0x20 .. 0x7E
int ScrambleShift(int index) {
    // The shift is 13 at index 0 and 20 at index 1, and wraps to 2 at index 12. Changing it would
    // make stored strings unreadable.
    return (index * 7 + 13) % kScrambleCount;
}
} // namespace

QString CRegistry::Scramble(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        // Only the low byte is kept, so the round trip holds for characters up to U+00FF.
        const int c = text[i].unicode() & 0xFF;
        if (c >= kScrambleFirst && c < kScrambleFirst + kScrambleCount)
            out += QChar(kScrambleFirst + (c - kScrambleFirst + ScrambleShift(i)) % kScrambleCount);
        else
            out += QChar(c);
    }
    return out;
}

QString CRegistry::Unscramble(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const int c = text[i].unicode() & 0xFF;
        if (c >= kScrambleFirst && c < kScrambleFirst + kScrambleCount)
            out += QChar(kScrambleFirst +
                         (c - kScrambleFirst - ScrambleShift(i) + kScrambleCount) % kScrambleCount);
        else
            out += QChar(c);
    }
    return out;
}

bool CRegistry::ReadEncodedString(const QString& key, const QString& name, QString& out) const {
    QString stored;
    if (!ReadString(key, name, stored))
        return false;
    // Nothing marks a stored string as scrambled, so one written with plain WriteString would come
    // out altered.
    out = Unscramble(stored);
    return true;
}

bool CRegistry::WriteEncodedString(const QString& key, const QString& name, const QString& text) {
    return WriteString(key, name, Scramble(text));
}
