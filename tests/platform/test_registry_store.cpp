/*
 * Exercises the registry kept in JSON files: one for the user, and for the machine a system file
 * with a per-user one laid over it. Tests either write through a RegistryStore and read the value
 * or the file back, or put a prepared file in place first and then see what the store makes of it.
 * A TestSandbox is created before the store is fetched, so that the files lie in its folders.
 * Names are matched without regard to case, and a failed or damaged file must not cost the user
 * what was stored before.
 */
#include "platform/RegistryStore.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

namespace {
// Copies the number in the machine's own byte order: on a little-endian one, 7 becomes 07 00 00
// 00. Expected values are built the same way, so whole byte arrays can be compared.
RegistryData Dword(quint32 n) {
    RegistryData d{REG_DWORD, QByteArray(4, '\0')};
    memcpy(d.bytes.data(), &n, 4);
    return d;
}
} // namespace

TEST(RegistryStore, KeepsTypedValuesAcrossReloadsWithCaseInsensitiveNames) {
    TestSandbox sandbox;
    RegistryStore* user = RegistryStore::ForRoot(HKEY_CURRENT_USER);
    // Strings are held as UTF-16 with their terminator, here three units in six bytes. The length
    // is given explicitly because the text holds zero bytes, at the first of which a plain C
    // string would end.
    const RegistryData text{REG_SZ, QByteArray("h\0i\0\0\0", 6)};
    const RegistryData odd{REG_SZ, QByteArray("\x01\x02\x03", 3)}; // not a whole string: kept as bytes
    // A list of strings: "a" and "b", each with its own zero unit, then one more zero unit that
    // ends the list.
    const RegistryData multi{REG_MULTI_SZ, QByteArray("a\0\0\0b\0\0\0\0\0", 10)};
    // The four writes spell one key in four ways, with a trailing backslash, forward slashes and
    // other case. All must land in the same key.
    ASSERT_TRUE(user->WriteValue("Software\\Zephkora\\", "Count", Dword(7)));
    ASSERT_TRUE(user->WriteValue("Software\\Zephkora", "Name", text));
    ASSERT_TRUE(user->WriteValue("software/zephkora", "Odd", odd));
    ASSERT_TRUE(user->WriteValue("SOFTWARE\\ZEPHKORA", "List", multi));

    const auto read = [&](const char* name) { return user->ReadValue("Software\\Zephkora\\", name); };
    // The lines below dereference what is read, so a missing value has to stop the test here.
    ASSERT_TRUE(read("count"));
    EXPECT_EQ(read("COUNT")->type, REG_DWORD);
    EXPECT_EQ(read("Count")->bytes, Dword(7).bytes);
    EXPECT_EQ(read("name")->bytes, text.bytes);
    EXPECT_EQ(read("Odd")->bytes, odd.bytes);
    EXPECT_EQ(read("Odd")->type, REG_SZ);
    EXPECT_EQ(read("List")->bytes, multi.bytes);
    // One subkey, under the spelling it was first created with; the later spellings neither rename
    // it nor add a second.
    EXPECT_EQ(*user->SubkeyNames("Software"), QStringList{"Zephkora"});
    EXPECT_TRUE(QFileInfo(sandbox.ConfigFolder() + "/zephkora/user.reg").isFile());
}

// Keys can only be removed from the leaf upwards. A refused deletion leaves the key usable, and
// deleting one that is already gone reports failure.
TEST(RegistryStore, DeletingAKeyWithSubkeysFails) {
    TestSandbox sandbox;
    RegistryStore* user = RegistryStore::ForRoot(HKEY_CURRENT_USER);
    ASSERT_TRUE(user->CreateKey("A\\B\\C"));
    EXPECT_FALSE(user->DeleteKey("A\\B"));
    EXPECT_TRUE(user->DeleteKey("A\\B\\C"));
    EXPECT_TRUE(user->DeleteKey("a\\b"));
    EXPECT_FALSE(user->KeyExists("A\\B"));
    EXPECT_FALSE(user->DeleteKey("A\\B"));
}

TEST(RegistryStore, MachineWritesGoToTheSystemFileWhenItIsWritable) {
    TestSandbox sandbox;
    RegistryStore* machine = RegistryStore::ForRoot(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine->WriteValue("Software\\Zephkora", "InstallNumber", Dword(1)));
    EXPECT_TRUE(QFileInfo(sandbox.MachineHive()).isFile());
    // While the system file takes writes, no per-user copy may appear, as its values would hide
    // those of the system file.
    EXPECT_FALSE(QFileInfo(sandbox.ConfigFolder() + "/zephkora/machine.reg").exists());
}

TEST(RegistryStore, ReadOnlySystemFileIsOverlaidByThePerUserStore) {
    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the super-user";
    TestSandbox sandbox;
    RegistryStore* machine = RegistryStore::ForRoot(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine->WriteValue("Software\\Zephkora", "A", Dword(1)));
    ASSERT_TRUE(machine->WriteValue("Software\\Zephkora", "B", Dword(2)));
    // The file must exist with both values before it is protected. The same store has just written
    // to it, so it has to notice that it no longer can.
    chmod(QFile::encodeName(sandbox.MachineHive()).constData(), 0444);

    ASSERT_TRUE(machine->WriteValue("Software\\Zephkora", "A", Dword(10)));
    EXPECT_EQ(machine->ReadValue("Software\\Zephkora", "A")->bytes, Dword(10).bytes);
    EXPECT_EQ(machine->ReadValue("Software\\Zephkora", "B")->bytes, Dword(2).bytes);
    // The new A went to the per-user file, and reads prefer it; B, which that file lacks, still
    // comes from the system file.
    EXPECT_TRUE(QFileInfo(sandbox.ConfigFolder() + "/zephkora/machine.reg").isFile());
    EXPECT_FALSE(machine->DeleteValue("Software\\Zephkora", "B")); // only in the protected file
}

TEST(RegistryStore, OverlaidMachineValuesMergeWithoutDuplicates) {
    TestSandbox sandbox;
    // The per-user store shadows the system file value by value.
    WriteFileBytes(sandbox.MachineHive(),
                   R"({"root":{"name":"","values":[],"keys":[{"name":"K","keys":[],"values":[
                       {"name":"X","type":4,"dword":1},{"name":"Y","type":4,"dword":2}]}]}})");
    // The key and value differ from the system file's only in case, so "x" must hide "X" and not
    // stand beside it.
    WriteFileBytes(sandbox.ConfigFolder() + "/zephkora/machine.reg",
                   R"({"root":{"name":"","values":[],"keys":[{"name":"k","keys":[],"values":[
                       {"name":"x","type":4,"dword":5}]}]}})");
    RegistryStore* machine = RegistryStore::ForRoot(HKEY_LOCAL_MACHINE);
    EXPECT_EQ(machine->ReadValue("K", "X")->bytes, Dword(5).bytes);
    const auto values = machine->Values("K");
    ASSERT_TRUE(values);
    // Three entries lie in the two files, but only two values are listed: the per-user "x" with 5,
    // under its own spelling, then "Y" from the system file.
    ASSERT_EQ(values->size(), 2);
    EXPECT_EQ((*values)[0].name, "x");
    EXPECT_EQ((*values)[1].name, "Y");
}

// A file that cannot be parsed counts as empty, so the first write would wipe out whatever it
// held. Its bytes are therefore moved to a ".damaged" file beside it, where they can still be
// rescued by hand.
TEST(RegistryStore, DamagedFileReadsAsEmptyAndIsKeptAsideOnWrite) {
    TestSandbox sandbox;
    const QString file = sandbox.ConfigFolder() + "/zephkora/user.reg";
    WriteFileBytes(file, "{ not json");
    RegistryStore* user = RegistryStore::ForRoot(HKEY_CURRENT_USER);
    EXPECT_FALSE(user->ReadValue("A", "B"));
    EXPECT_TRUE(user->WriteValue("A", "B", Dword(3)));
    EXPECT_EQ(user->ReadValue("A", "B")->bytes, Dword(3).bytes);
    EXPECT_EQ(ReadFileBytes(file + ".damaged"), QByteArray("{ not json"));
}

TEST(RegistryStore, UnknownRootsAreNotKept) {
    // Only some roots have a store; for others the answer is null, which callers must test before
    // use.
    EXPECT_EQ(RegistryStore::ForRoot(HKEY_CLASSES_ROOT), nullptr);
}

TEST(RegistryStore, HandEditedValuesThatHoldNoValueOfTheirTypeReadAsMissingAndAreKept) {
    TestSandbox sandbox;
    const QString file = sandbox.ConfigFolder() + "/zephkora/user.reg";
    const struct {
        const char* name;
        // A DWORD must be a whole number from 0 to 4294967295, so -5, 99999999999, 2.5 and a
        // quoted 7 all fail. The rest have a type out of range or contents that do not fit their
        // type.
        const char* entry; // the rest of the value's object in the file
    } damaged[] = {
        {"Negative", R"("type": 4, "dword": -5)"},     {"Huge", R"("type": 4, "dword": 99999999999)"},
        {"Fraction", R"("type": 4, "dword": 2.5)"},    {"Quoted", R"("type": 4, "dword": "7")"},
        {"NegativeType", R"("type": -4, "dword": 1)"}, {"HugeType", R"("type": 1e300, "text": "x")"},
        {"NoText", R"("type": 1, "text": 12)"},        {"NoStrings", R"("type": 7, "strings": ["a", 1])"},
        {"NoHex", R"("type": 3, "hex": "zz")"},
    };
    // The largest DWORD there is, to show that the range check does not refuse its own upper end.
    QByteArray values = R"({"name": "Good", "type": 4, "dword": 4294967295})";
    for (const auto& d : damaged)
        values += QByteArray(R"(, {"name": ")") + d.name + "\", " + d.entry + "}";
    WriteFileBytes(file, R"({"format": "zephkora-registry", "version": 1, "root": {"name": "", "values": [],
                             "keys": [{"name": "Software", "keys": [], "values": [)" +
                             values + "]}]}}");

    RegistryStore* user = RegistryStore::ForRoot(HKEY_CURRENT_USER);
    ASSERT_TRUE(user->ReadValue("Software", "Good"));
    EXPECT_EQ(user->ReadValue("Software", "Good")->bytes, Dword(0xFFFFFFFF).bytes);
    for (const auto& d : damaged)
        EXPECT_FALSE(user->ReadValue("Software", d.name)) << d.name;
    // The file holds ten entries, but the nine damaged ones are left out of the listing too, in
    // keeping with reading as missing.
    EXPECT_EQ(user->Values("Software")->size(), 1);

    // Writing another value keeps the damaged entries as they were; writing one replaces it.
    ASSERT_TRUE(user->WriteValue("Software", "Other", Dword(1)));
    // The new value takes the place of the damaged entry of that name. A second entry beside it
    // would leave the -5 in the file.
    ASSERT_TRUE(user->WriteValue("Software", "Negative", Dword(5)));
    EXPECT_EQ(user->ReadValue("Software", "Negative")->bytes, Dword(5).bytes);
    const QByteArray text = ReadFileBytes(file);
    EXPECT_TRUE(text.contains("99999999999")) << text.toStdString();
    EXPECT_FALSE(text.contains("-5")) << text.toStdString();
    // A damaged entry reads as missing but can still be deleted, which is the way to get rid of it
    // through the store.
    EXPECT_TRUE(user->DeleteValue("Software", "Huge"));
    EXPECT_FALSE(ReadFileBytes(file).contains("99999999999"));
}

TEST(RegistryStore, AWriteCutShortKeepsTheEarlierFile) {
    TestSandbox sandbox;
    const QString file = sandbox.ConfigFolder() + "/zephkora/user.reg";
    RegistryStore* user = RegistryStore::ForRoot(HKEY_CURRENT_USER);
    ASSERT_TRUE(user->WriteValue("Software\\Zephkora", "Kept", Dword(1)));
    const QByteArray before = ReadFileBytes(file);

    // A file-size limit stops the write part-way, as a full disk would.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write fail with an error the store can report.
    const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered, as an ordinary user could not raise the hard one again. The
    // 3000 bytes below are more than 2048 even before they are spelt out as hex digits.
    limited.rlim_cur = 2048;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool written =
        user->WriteValue("Software\\Zephkora", "Big", RegistryData{REG_BINARY, QByteArray(3000, 'x')});
    // The limit holds for the whole process, so it is lifted before anything is checked; later
    // tests and the test's own output need to write files too.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    // The file must be the same byte for byte, which rules out writing the new contents straight
    // over the old.
    EXPECT_EQ(ReadFileBytes(file), before);
    EXPECT_TRUE(user->ReadValue("Software\\Zephkora", "Kept"));
}
