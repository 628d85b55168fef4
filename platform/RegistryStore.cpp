/*
 * Keeps registry keys and values in JSON files, where a store is a stack of one or two files
 * called layers. A public call takes the mutex, splits the key path, loads its layers afresh,
 * works on the trees in memory and saves the layers it changed; no tree outlives the call. Reads
 * go through the layers from first to last and the first hit wins, while new data goes to the last
 * writable layer. Entries that cannot be decoded are carried along beside the good values so that
 * a save does not lose them.
 */
#include "platform/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtEndian>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// Shared by both stores and held from loading to saving, so that two threads cannot each load a
// file and overwrite the other's change. It is not recursive: a public method that called another
// one would lock up.
QMutex storeMutex;

// A key with its values and subkeys; the root of a file is a node too.
struct Node {
    QString name;
    QList<RegistryNamedValue> values;
    QList<Node> keys;
    // Values of a hand-edited file that hold no value of their type (a negative number, a number
    // beyond 32 bits, a text that is no text). They read as missing and are written back as they
    // were, until the program writes a value of the same name.
    QList<QJsonObject> damaged;
};

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Both separators are accepted and empty parts dropped: "A/B\\C" and "\\A\\B\\C\\" both give A, B,
// C. An empty path gives no parts, which stands for the root itself.
QStringList SplitPath(const QString& keyPath) {
    QString p = keyPath;
    p.replace('/', '\\');
    return p.split('\\', Qt::SkipEmptyParts);
}

// The pointer leads into node.keys and holds only until that list changes.
Node* FindChild(Node& node, const QString& name) {
    for (Node& child : node.keys)
        if (SameName(child.name, name))
            return &child;
    return nullptr;
}

// Without parts the answer is the root, so an empty path is found in every layer. The cast only
// lets the search share FindChild; nothing is changed through it.
const Node* FindKey(const Node& root, const QStringList& parts) {
    const Node* node = &root;
    for (const QString& part : parts) {
        node = FindChild(const_cast<Node&>(*node), part);
        if (!node)
            return nullptr;
    }
    return node;
}

Node* FindOrCreateKey(Node& root, const QStringList& parts) {
    Node* node = &root;
    for (const QString& part : parts) {
        Node* child = FindChild(*node, part);
        if (!child) {
            // Appending may move the siblings in memory, so the child's address is taken after it.
            // The node itself lies in its parent's list, which stays untouched.
            node->keys.append(Node{part, {}, {}, {}});
            child = &node->keys.last();
        }
        node = child;
    }
    return node;
}

// Gives the index of the value, or -1 when the key has none of that name.
int FindValue(const Node& node, const QString& name) {
    for (int i = 0; i < node.values.size(); ++i)
        if (SameName(node.values[i].name, name))
            return i;
    return -1;
}

// Drops the damaged entries of a name; true when there was one.
bool DropDamaged(Node& node, const QString& name) {
    return node.damaged.removeIf([&](const QJsonObject& o) { return SameName(o["name"].toString(), name); }) >
           0;
}

// --- file format: JSON that keeps each value's type, readable where the type allows ---

QString BytesAsUtf16(const QByteArray& bytes) {
    // An odd last byte is dropped here; the comparison in EncodeValue notices the loss and stores
    // such a value as hex.
    return QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
}

QByteArray Utf16Bytes(const QString& text) {
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// Declared ahead because EncodeValue decodes its own result as a check.
std::optional<RegistryNamedValue> DecodeValue(const QJsonObject& o);

// The readable form of a value of its type, or none when its bytes do not fit that form.
std::optional<QJsonValue> ReadableForm(const RegistryData& data, QString* field) {
    const QByteArray& b = data.bytes;
    switch (data.type) {
    case REG_DWORD:
    case REG_DWORD_BIG_ENDIAN:
        *field = "dword";
        // The bytes 2C 01 00 00 become the number 300; a value that is not exactly four bytes long
        // has no number form.
        return b.size() == 4 ? std::optional<QJsonValue>(double(qFromLittleEndian<quint32>(b.constData())))
                             : std::nullopt;
    case REG_SZ:
    case REG_EXPAND_SZ:
    case REG_LINK:
        *field = "text";
        // Only the text before the first null is shown. Anything after it would be lost, which
        // EncodeValue finds out by decoding.
        return QJsonValue(BytesAsUtf16(b).section(QChar(0), 0, 0));
    case REG_MULTI_SZ: {
        *field = "strings";
        // The closing nulls leave empty parts at the end: a, 0, b, 0, 0 splits into "a", "b", "",
        // "" and is kept as "a", "b".
        QStringList parts = BytesAsUtf16(b).split(QChar(0));
        while (!parts.isEmpty() && parts.last().isEmpty())
            parts.removeLast();
        return QJsonValue(QJsonArray::fromStringList(parts));
    }
    default:
        return std::nullopt;
    }
}

// The readable form is used only when decoding it gives back exactly the same bytes; otherwise the
// bytes are written as hex. For example, the text "A" stored without its closing null is two
// bytes, but "text" decodes to four, so it goes to the file as hex 4100 on a little-endian
// machine.
QJsonObject EncodeValue(const RegistryNamedValue& v) {
    QJsonObject o;
    o["name"] = v.name;
    o["type"] = double(v.data.type);
    QString field;
    if (const auto readable = ReadableForm(v.data, &field)) {
        QJsonObject candidate = o;
        candidate[field] = *readable;
        const auto decoded = DecodeValue(candidate);
        if (decoded && decoded->data.bytes == v.data.bytes)
            return candidate;
    }
    o["hex"] = QString::fromLatin1(v.data.bytes.toHex());
    return o;
}

// A whole number from 0 to 0xFFFFFFFF, as the file holds numbers; nothing for anything else (JSON
// numbers are doubles, and converting a negative or too large one to 32 bits is undefined).
std::optional<quint32> StoredNumber(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    // 4294967295 passes, while 4294967296, -1 and 1.5 do not. Negating the whole range test also
    // turns away a value that is not a number.
    if (!(d >= 0.0 && d <= 4294967295.0) || d != std::floor(d))
        return std::nullopt;
    return quint32(d);
}

// Checked beforehand because QByteArray::fromHex skips characters that are not hex digits and
// would turn a mistyped entry into different bytes. An empty text passes and stands for a value
// without bytes.
bool IsHex(const QString& text) {
    if (text.size() % 2 != 0)
        return false;
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return isxdigit(c.unicode()) && c.unicode() < 128; });
}

// The value an entry of the file describes; nothing when the entry is damaged.
std::optional<RegistryNamedValue> DecodeValue(const QJsonObject& o) {
    RegistryNamedValue v;
    if (!o["name"].isString())
        return std::nullopt;
    v.name = o["name"].toString();
    const auto type = StoredNumber(o["type"]);
    if (!type)
        return std::nullopt;
    v.data.type = *type;
    // The field present decides how the bytes are made, not the type; with several present the
    // first one tested counts. An entry with none of them fails the hex test and is damaged.
    if (o.contains("dword")) {
        const auto n = StoredNumber(o["dword"]);
        if (!n)
            return std::nullopt;
        v.data.bytes.resize(4);
        qToLittleEndian<quint32>(*n, v.data.bytes.data());
    } else if (o.contains("text")) {
        if (!o["text"].isString())
            return std::nullopt;
        // The file leaves out the closing null, so it is added back here.
        v.data.bytes = Utf16Bytes(o["text"].toString() + QChar(0));
    } else if (o.contains("strings")) {
        if (!o["strings"].isArray())
            return std::nullopt;
        QString all;
        for (const QJsonValue& s : o["strings"].toArray()) {
            if (!s.isString())
                return std::nullopt;
            all += s.toString() + QChar(0);
        }
        // Each string brings its own null and the list one more. An empty list has no string to
        // bring one, so it gets two nulls in all, four bytes.
        if (all.isEmpty())
            all += QChar(0);
        all += QChar(0);
        v.data.bytes = Utf16Bytes(all);
    } else {
        const QJsonValue hex = o["hex"];
        if (!hex.isString() || !IsHex(hex.toString()))
            return std::nullopt;
        v.data.bytes = QByteArray::fromHex(hex.toString().toLatin1());
    }
    return v;
}

QJsonObject EncodeNode(const Node& node) {
    QJsonObject o;
    o["name"] = node.name;
    QJsonArray values;
    for (const RegistryNamedValue& v : node.values)
        values.append(EncodeValue(v));
    // Damaged entries go back into the same array as they were read, behind the good values.
    for (const QJsonObject& o : node.damaged)
        values.append(o);
    QJsonArray keys;
    for (const Node& k : node.keys)
        keys.append(EncodeNode(k));
    o["values"] = values;
    o["keys"] = keys;
    return o;
}

Node DecodeNode(const QJsonObject& o) {
    Node node;
    node.name = o["name"].toString();
    for (const QJsonValue& v : o["values"].toArray()) {
        // An entry that cannot be decoded is set aside rather than dropped, since the next save
        // writes the whole file anew from this tree.
        if (const auto value = DecodeValue(v.toObject()))
            node.values.append(*value);
        else
            node.damaged.append(v.toObject());
    }
    for (const QJsonValue& k : o["keys"].toArray())
        node.keys.append(DecodeNode(k.toObject()));
    return node;
}

// A file that exists but cannot be parsed reads as empty; *damaged tells the caller so.
Node LoadFile(const QString& path, bool* damaged) {
    *damaged = false;
    QFile f(path);
    // A missing file is the normal state before the first write: an empty root, not marked as
    // damaged.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        *damaged = true;
        return {};
    }
    return DecodeNode(doc.object()["root"].toObject());
}

bool SaveFile(const QString& path, const Node& root, bool damaged = false) {
    // The folder must exist first, as QSaveFile does not make it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Keep what a damaged file held before it is replaced, for whoever wants to recover it.
    if (damaged) {
        // QFile::copy does not overwrite, so an older copy has to go before the new one can be
        // made.
        QFile::remove(path + ".damaged");
        QFile::copy(path, path + ".damaged");
    }
    // Unbuffered, so that a write cut short (a full disk, a size limit) is seen before the rename
    // and the earlier file stays; a buffered rest that fails while closing would pass unnoticed.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    QJsonObject top;
    top["format"] = "zephkora-registry";
    top["version"] = 1;
    top["root"] = EncodeNode(root);
    const QByteArray bytes = QJsonDocument(top).toJson(QJsonDocument::Indented);
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    // Only here does the new content take the file's place; until then the earlier file is whole.
    return f.commit();
}

// A file that exists must be writable; a missing one can be made when its folder can be (the user's
// own folders are created on demand, a system folder must already be there).
bool IsWritableFile(const QString& path, bool createFolders) {
    const QFileInfo info(path);
    if (info.exists())
        return info.isFile() && info.isWritable();
    // Climbs to the nearest folder that exists and asks whether that one can be written to: with
    // only ~/.config present, ~/.config decides for ~/.config/zephkora/user.reg. Without
    // createFolders there is no climbing, and a missing folder means not writable.
    QFileInfo dir(info.absolutePath());
    while (createFolders && !dir.exists() && !dir.isRoot())
        dir = QFileInfo(dir.absolutePath());
    return dir.isDir() && dir.isWritable();
}

QString ConfigFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/zephkora";
}

} // namespace

// One file of a store together with its tree, as loaded for a single call.
struct RegistryStore::Layer {
    QString path;
    bool writable = false;
    bool damaged = false;
    Node root;
    bool Save() {
        const bool ok = SaveFile(path, root, damaged);
        // Cleared once a save succeeds, so that a further save does not replace the kept damaged
        // copy with the good file. After a failed save the damaged file is still in place and the
        // mark stays.
        damaged = damaged && !ok;
        return ok;
    }
};

// The two stores are made on first use and last as long as the program; callers must not delete
// them.
RegistryStore* RegistryStore::ForRoot(HKEY root) {
    static RegistryStore user(HKEY_CURRENT_USER);
    static RegistryStore machine(HKEY_LOCAL_MACHINE);
    if (root == HKEY_CURRENT_USER)
        return &user;
    if (root == HKEY_LOCAL_MACHINE)
        return &machine;
    return nullptr;
}

// The order matters: reads take the first file that has the answer, and Layers treats the last
// file of the machine store as the system file.
QStringList RegistryStore::LayerFiles() const {
    if (m_root == HKEY_CURRENT_USER)
        return {ConfigFolder() + "/user.reg"};
    const QByteArray env = qgetenv("ZEPHKORA_MACHINE_HIVE");
    // An empty variable counts as not set.
    const QString system =
        env.isEmpty() ? QStringLiteral("/etc/zephkora/machine.reg") : QFile::decodeName(env);
    return {ConfigFolder() + "/machine.reg", system};
}

// Reads every file again on each call, so changes made by another running program are seen. The
// caller must hold storeMutex, and pointers to nodes are good only as long as the returned list.
QList<RegistryStore::Layer> RegistryStore::Layers() const {
    QList<Layer> layers;
    const QStringList files = LayerFiles();
    for (int i = 0; i < files.size(); ++i) {
        // Only the system file must have its folder in place already; folders for the user's files
        // may still be created.
        const bool systemFile = m_root == HKEY_LOCAL_MACHINE && i == files.size() - 1;
        Layer layer{files[i], IsWritableFile(files[i], !systemFile), false, {}};
        layer.root = LoadFile(files[i], &layer.damaged);
        layers.append(layer);
    }
    return layers;
}

bool RegistryStore::KeyExists(const QString& keyPath) const {
    QMutexLocker lock(&storeMutex);
    const QStringList parts = SplitPath(keyPath);
    for (const Layer& layer : Layers())
        if (FindKey(layer.root, parts))
            return true;
    return false;
}

// A key found in any layer counts as existing and nothing is written. The answer is false when no
// layer is writable or the save fails.
bool RegistryStore::CreateKey(const QString& keyPath) {
    QMutexLocker lock(&storeMutex);
    const QStringList parts = SplitPath(keyPath);
    QList<Layer> layers = Layers();
    for (const Layer& layer : layers)
        if (FindKey(layer.root, parts))
            return true;
    // New data goes to the last writable layer: the system file when allowed, else the overlay.
    for (int i = layers.size() - 1; i >= 0; --i) {
        if (!layers[i].writable)
            continue;
        FindOrCreateKey(layers[i].root, parts);
        return layers[i].Save();
    }
    return false;
}

// A layer that has the key but not the value does not end the search. A damaged entry counts as no
// value, so a good one in a later layer shows through.
std::optional<RegistryData> RegistryStore::ReadValue(const QString& keyPath, const QString& name) const {
    QMutexLocker lock(&storeMutex);
    const QStringList parts = SplitPath(keyPath);
    for (const Layer& layer : Layers()) {
        if (const Node* node = FindKey(layer.root, parts)) {
            const int i = FindValue(*node, name);
            if (i >= 0)
                return node->values[i].data;
        }
    }
    return std::nullopt;
}

bool RegistryStore::WriteValue(const QString& keyPath, const QString& name, const RegistryData& data) {
    QMutexLocker lock(&storeMutex);
    const QStringList parts = SplitPath(keyPath);
    QList<Layer> layers = Layers();
    int target = -1;
    // Searched from the end: with a writable system file the target is layer 1 and the user's
    // overlay may hold a stale copy; otherwise it is layer 0 and there is nothing ahead of it to
    // clear.
    for (int i = layers.size() - 1; i >= 0 && target < 0; --i)
        if (layers[i].writable)
            target = i;
    if (target < 0)
        return false;
    Node* node = FindOrCreateKey(layers[target].root, parts);
    // The new value takes the place of a damaged entry of the same name; both would otherwise be
    // written to the file.
    DropDamaged(*node, name);
    const int existing = FindValue(*node, name);
    if (existing >= 0)
        node->values[existing].data = data;
    else
        node->values.append(RegistryNamedValue{name, data});
    // The target is saved before any earlier copy is removed, so a failed write leaves the old
    // value readable.
    if (!layers[target].Save())
        return false;
    // A stale copy in a layer read before the target would hide the new value.
    for (int i = 0; i < target; ++i) {
        Node* shadow = const_cast<Node*>(FindKey(layers[i].root, parts));
        const int at = shadow ? FindValue(*shadow, name) : -1;
        if (at >= 0 && layers[i].writable) {
            shadow->values.removeAt(at);
            layers[i].Save();
        }
    }
    return true;
}

// The value is removed from every layer that holds it, since a copy left in a later one would come
// into view again. Damaged entries of the name count as found and go too. Layers are handled in
// turn, and the first that holds the name but cannot be changed or saved ends the call with false.
bool RegistryStore::DeleteValue(const QString& keyPath, const QString& name) {
    QMutexLocker lock(&storeMutex);
    const QStringList parts = SplitPath(keyPath);
    QList<Layer> layers = Layers();
    bool found = false;
    for (Layer& layer : layers) {
        Node* node = const_cast<Node*>(FindKey(layer.root, parts));
        if (!node)
            continue;
        const int at = FindValue(*node, name);
        const bool damaged =
            std::any_of(node->damaged.begin(), node->damaged.end(),
                        [&](const QJsonObject& o) { return SameName(o["name"].toString(), name); });
        if (at < 0 && !damaged)
            continue;
        if (!layer.writable)
            return false;
        if (at >= 0)
            node->values.removeAt(at);
        DropDamaged(*node, name);
        if (!layer.Save())
            return false;
        found = true;
    }
    return found;
}

bool RegistryStore::DeleteKey(const QString& keyPath) {
    QMutexLocker lock(&storeMutex);
    const QStringList parts = SplitPath(keyPath);
    // The root itself cannot be deleted.
    if (parts.isEmpty())
        return false;
    QList<Layer> layers = Layers();
    bool found = false;
    // All layers are checked before one is changed: a subkey in any of them, or a layer that holds
    // the key but is not writable, refuses the deletion while the files are still as they were.
    for (const Layer& layer : layers) {
        if (const Node* node = FindKey(layer.root, parts)) {
            if (!node->keys.isEmpty() || !layer.writable)
                return false;
            found = true;
        }
    }
    if (!found)
        return false;
    for (Layer& layer : layers) {
        // The key is taken out of its parent's list, and its values go with it. For a key directly
        // below the root the shortened path is empty and the parent is the root.
        Node* parent = const_cast<Node*>(FindKey(layer.root, parts.mid(0, parts.size() - 1)));
        if (!parent)
            continue;
        for (int i = 0; i < parent->keys.size(); ++i) {
            if (SameName(parent->keys[i].name, parts.last())) {
                parent->keys.removeAt(i);
                if (!layer.Save())
                    return false;
                break;
            }
        }
    }
    return true;
}

// Merges the subkeys of all layers, those of the first layer leading; a name found in several is
// listed once, in the spelling met first. An empty list means a key without subkeys, as opposed to
// a missing key.
std::optional<QStringList> RegistryStore::SubkeyNames(const QString& keyPath) const {
    QMutexLocker lock(&storeMutex);
    const QStringList parts = SplitPath(keyPath);
    std::optional<QStringList> names;
    for (const Layer& layer : Layers()) {
        const Node* node = FindKey(layer.root, parts);
        if (!node)
            continue;
        if (!names)
            names = QStringList();
        for (const Node& k : node->keys) {
            const bool seen = std::any_of(names->begin(), names->end(),
                                          [&](const QString& n) { return SameName(n, k.name); });
            if (!seen)
                names->append(k.name);
        }
    }
    return names;
}

// Merged in the same order as ReadValue searches, so a name in several layers appears once, with
// the data ReadValue would give. Damaged entries are left out.
std::optional<QList<RegistryNamedValue>> RegistryStore::Values(const QString& keyPath) const {
    QMutexLocker lock(&storeMutex);
    const QStringList parts = SplitPath(keyPath);
    std::optional<QList<RegistryNamedValue>> values;
    for (const Layer& layer : Layers()) {
        const Node* node = FindKey(layer.root, parts);
        if (!node)
            continue;
        if (!values)
            values = QList<RegistryNamedValue>();
        for (const RegistryNamedValue& v : node->values) {
            const bool seen = std::any_of(values->begin(), values->end(), [&](const RegistryNamedValue& o) {
                return SameName(o.name, v.name);
            });
            if (!seen)
                values->append(v);
        }
    }
    return values;
}
