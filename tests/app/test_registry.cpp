/*
 * Checks the registry wrapper by writing through a CRegistry and reading back: typed values,
 * stored byte layouts, deletion, key counts, walks, scrambled strings and the choice of root. The
 * tests that store values first create a TestSandbox and then build the keys they check. Failure
 * is tested as closely as success, because callers rely on a false result leaving the text or
 * number they passed in unchanged. RecordingRegistry overrides the walk's key callback to make the
 * order of visits visible.
 */
#include "app/ZephkoraApp.h"
#include "services/Registry.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
const QString kKey = "Software\\Zephkora\\Test";

// Collects what a walk visits.
class RecordingRegistry : public CRegistry {
public:
    using CRegistry::CRegistry;
    // Joins name and depth, as in "Inst1@1", so that one list shows both order and nesting.
    // Returning true keeps the walk going.
    bool OnEnumKey(const QString& name, int depth) override {
        keys.append(QString("%1@%2").arg(name).arg(depth));
        return true;
    }
    QStringList keys;
};
} // namespace

TEST(Registry, TypedReadsKeepTheOutputOnFailure) {
    TestSandbox sandbox;
    CRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.WriteString(kKey, "Text", "hello"));
    // The top bit is set, so the read below also covers numbers above 0x7FFFFFFF.
    ASSERT_TRUE(reg.WriteDWORD(kKey, "Number", 0xDEADBEEF));
    const BYTE bytes[3] = {1, 2, 3};
    ASSERT_TRUE(reg.WriteBinary(kKey, "Bytes", bytes, 3));
    ASSERT_TRUE(reg.WriteMultiString(kKey, "List", {"a", "bc"}));

    DWORD n = 42;
    EXPECT_FALSE(reg.ReadDWORD(kKey, "Text", n)); // a string does not read as a number
    EXPECT_EQ(n, 42u);
    EXPECT_TRUE(reg.ReadDWORD(kKey, "Number", n));
    EXPECT_EQ(n, 0xDEADBEEFu);

    QString text = "unchanged";
    EXPECT_FALSE(reg.ReadString(kKey, "Number", text));
    EXPECT_FALSE(reg.ReadString(kKey, "Missing", text));
    EXPECT_EQ(text, "unchanged");
    EXPECT_TRUE(reg.ReadString(kKey, "Text", text));
    EXPECT_EQ(text, "hello");

    // The nines are a marker: a refused read that still copied bytes would overwrite the first
    // one.
    BYTE out[4] = {9, 9, 9, 9};
    EXPECT_FALSE(reg.ReadBinary(kKey, "Bytes", out, 4)); // size must match exactly
    EXPECT_FALSE(reg.ReadBinary(kKey, "Bytes", out, 2));
    EXPECT_EQ(out[0], 9);
    EXPECT_TRUE(reg.ReadBinary(kKey, "Bytes", out, 3));
    EXPECT_EQ(out[2], 3);

    // Starts with an entry to show that a read replaces the list instead of appending to it.
    QStringList list{"old"};
    EXPECT_TRUE(reg.ReadMultiString(kKey, "List", list));
    EXPECT_EQ(list, (QStringList{"a", "bc"}));

    // Values of the user and the machine hive are apart.
    EXPECT_FALSE(CRegistry(HKEY_LOCAL_MACHINE).ReadString(kKey, "Text", text));
}

TEST(RegistryValue, EncodingsMatchTheStoredLayouts) {
    CRegistryValue text;
    text.SetString("ab", true);
    EXPECT_EQ(text.type, REG_EXPAND_SZ);
    // Two bytes per character, low byte first, then a two-byte terminator: 2 * 2 + 2 = 6. The
    // length is passed because the literal contains zeros.
    EXPECT_EQ(text.data, QByteArray("a\0b\0\0\0", 6));
    CRegistryValue empty(QStringList{});
    EXPECT_EQ(empty.data, QByteArray(4, '\0'));
    CRegistryValue big;
    big.data = QByteArray("\x01\x02\x03\x04", 4);
    big.type = REG_DWORD_BIG_ENDIAN;
    DWORD n = 0;
    EXPECT_TRUE(big.GetDWORD(n));
    EXPECT_EQ(n, 0x04030201u); // taken as stored, no byte swap
}

TEST(Registry, DeleteWithoutANameRemovesTheWholeTree) {
    TestSandbox sandbox;
    CRegistry reg(HKEY_CURRENT_USER);
    reg.WriteDWORD(kKey + "\\A\\B", "x", 1);
    reg.WriteDWORD(kKey + "\\A\\C", "y", 2);
    reg.WriteDWORD(kKey, "z", 3);
    EXPECT_TRUE(reg.DeleteValue(kKey, "z"));
    EXPECT_FALSE(reg.DeleteValue(kKey, "z"));
    // With no name given, the key goes together with A, A\B and A\C, although its own value is
    // already gone.
    EXPECT_TRUE(reg.DeleteValue(kKey));
    // Starting at -1 shows that a failed query still sets both counts to 0.
    int subkeys = -1, values = -1;
    EXPECT_FALSE(reg.QueryKeyInfo(kKey, &subkeys, &values));
    EXPECT_EQ(subkeys, 0);
    EXPECT_EQ(values, 0);
    EXPECT_FALSE(reg.DeleteValue(kKey));
}

TEST(Registry, AnEmptyValueNameDeletesOnlyTheUnnamedValueAndNeverTheKey) {
    TestSandbox sandbox;
    CRegistry reg(HKEY_CURRENT_USER);
    reg.WriteDWORD(kKey + "\\A", "x", 1);
    reg.WriteString(kKey, "Kept", "yes");
    // This string is null, while the "" below is empty but not null. Both must count as a given
    // name, or the call would remove the whole key as in the test above.
    const QString empty;                        // a name that happens to be empty, as from a variable
    EXPECT_FALSE(reg.DeleteValue(kKey, empty)); // there is no unnamed value to delete
    EXPECT_FALSE(reg.DeleteValue(kKey, ""));
    QString text;
    DWORD n = 0;
    EXPECT_TRUE(reg.ReadString(kKey, "Kept", text));
    EXPECT_TRUE(reg.ReadDWORD(kKey + "\\A", "x", n));

    reg.WriteString(kKey, "", "unnamed");
    EXPECT_TRUE(reg.DeleteValue(kKey, ""));
    EXPECT_FALSE(reg.ReadString(kKey, "", text));
    EXPECT_TRUE(reg.ReadString(kKey, "Kept", text));
    EXPECT_TRUE(reg.ReadDWORD(kKey + "\\A", "x", n));
    int subkeys = 0;
    EXPECT_TRUE(reg.QueryKeyInfo(kKey, &subkeys, nullptr));
    EXPECT_EQ(subkeys, 1);
}

TEST(Registry, QueryKeyInfoCountsAndRefusesEmptyKeys) {
    TestSandbox sandbox;
    CRegistry reg(HKEY_CURRENT_USER);
    // Created through the store because writing a value would leave the key no longer empty.
    RegistryStore::ForRoot(HKEY_CURRENT_USER)->CreateKey(kKey + "\\Empty");
    int subkeys = -1, values = -1;
    // The key exists, yet the result is false as for a missing key, so false alone does not prove
    // absence.
    EXPECT_FALSE(reg.QueryKeyInfo(kKey + "\\Empty", &subkeys, &values));
    EXPECT_EQ(subkeys, 0);
    EXPECT_EQ(values, 0);
    reg.WriteDWORD(kKey, "v", 1);
    EXPECT_TRUE(reg.QueryKeyInfo(kKey, &subkeys, nullptr));
    EXPECT_EQ(subkeys, 1);
}

TEST(Registry, WalkCollectsEverySearchedValueInOrder) {
    TestSandbox sandbox;
    CRegistry machine(HKEY_LOCAL_MACHINE);
    const QString devices = "SYSTEM\\Enum\\USB";
    machine.WriteString(devices + "\\VID_1\\Inst1\\Device Parameters", "PortName", "ttyUSB0");
    machine.WriteString(devices + "\\VID_1\\Inst2\\Device Parameters", "PortName", "ttyUSB1");
    machine.WriteDWORD(devices + "\\VID_2\\Inst1", "PortName", 7); // a number adds an empty text
    machine.WriteString(devices + "\\VID_2\\Inst1", "FriendlyName", "not searched");

    QStringList ports;
    // The list is passed by address and filled during the later walk, so it must outlive that
    // walk.
    machine.SetSearch("PortName", &ports);
    EXPECT_TRUE(machine.EnumerateKey(devices, CRegistry::EnumValues));
    EXPECT_EQ(ports, (QStringList{"ttyUSB0", "ttyUSB1", ""}));

    // With key visits the default callback stops the walk at the first subkey.
    ports.clear();
    EXPECT_FALSE(machine.EnumerateKey(devices, CRegistry::EnumValues | CRegistry::EnumKeys));
    EXPECT_TRUE(ports.isEmpty());

    RecordingRegistry recorder(HKEY_LOCAL_MACHINE);
    EXPECT_TRUE(recorder.EnumerateKey(devices, CRegistry::EnumKeys));
    // Depth first: each key comes before its subkeys, and depth 0 is a direct subkey of the
    // starting key.
    EXPECT_EQ(recorder.keys, (QStringList{"VID_1@0", "Inst1@1", "Device Parameters@2", "Inst2@1",
                                          "Device Parameters@2", "VID_2@0", "Inst1@1"}));
    EXPECT_FALSE(machine.EnumerateKey("SYSTEM\\Missing", CRegistry::EnumValues));
}

TEST(Registry, ScrambledStringsReadBackAndKeepOtherCharacters) {
    TestSandbox sandbox;
    CRegistry reg(HKEY_CURRENT_USER);
    // "teacher!school" takes indexes 0 to 13, which puts the tab at 14 and the umlaut at 15 for
    // the checks below.
    const QString account = QString::fromUtf8("teacher!school\tÄ1");
    ASSERT_TRUE(reg.WriteEncodedString(kWebAccountRegistryKey, "1", account));
    QString stored;
    ASSERT_TRUE(reg.ReadString(kWebAccountRegistryKey, "1", stored));
    EXPECT_NE(stored, account);
    EXPECT_EQ(stored.size(), account.size());
    EXPECT_EQ(stored[14], QChar('\t')); // outside the scrambled range: unchanged
    EXPECT_EQ(stored[15], QChar(0xC4));
    QString back = "x";
    EXPECT_TRUE(reg.ReadEncodedString(kWebAccountRegistryKey, "1", back));
    EXPECT_EQ(back, account);
    QString untouched = "same";
    EXPECT_FALSE(reg.ReadEncodedString(kWebAccountRegistryKey, "2", untouched));
    EXPECT_EQ(untouched, "same");
}

TEST(Registry, OnlyThisComputerCanBeConnected) {
    CRegistry reg(HKEY_CURRENT_USER);
    // A refused connection must leave the earlier root in place; an empty computer name means this
    // one.
    EXPECT_FALSE(reg.Connect("OTHERPC", HKEY_LOCAL_MACHINE));
    EXPECT_EQ(reg.GetRootKey(), HKEY_CURRENT_USER);
    EXPECT_TRUE(reg.Connect("", HKEY_LOCAL_MACHINE));
    EXPECT_EQ(reg.GetRootKey(), HKEY_LOCAL_MACHINE);
    // The call returns the root it replaces, so a caller can restore it later.
    EXPECT_EQ(reg.SetRootKey(HKEY_CURRENT_USER), HKEY_LOCAL_MACHINE);
}
