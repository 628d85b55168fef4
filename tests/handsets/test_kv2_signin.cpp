// The class register's sign-in modes on the colour handsets, through the real driver and the
// simulated receiver: what each mode broadcasts and sends to one handset, byte for byte where it
// matters, and how the texts, choices and keys typed on the handsets change the class list and the
// data questions.

#include "HandsetBytes.h"
#include "handsets/ColourReceiverFixture.h"
#include "results/Class.h"
#include "results/DataSet.h"
#include "results/Student.h"
#include "support/TestDocHosts.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Finds part as one unbroken run anywhere in bytes, so a test can check one drawing command
// without fixing what stands around it. An empty packet holds no part that has bytes, so a packet
// that was not sent fails the check instead of passing it.
bool Contains(const Bytes& bytes, const Bytes& part) {
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

// Gives the characters without the closing zero and without a length. Where a command carries a
// length byte, the test writes it itself or uses String.
Bytes Text(const char* text) {
    Bytes out;
    for (const char* c = text; *c; ++c)
        out.push_back(uint8_t(*c));
    return out;
}

// The left side is taken by value, so the operands stay as they were and one prefix can be joined
// to several texts.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// OwnDocHosts must stay the first base. Bases are built in the order they are listed, and the
// CVoteDoc constructor is handed m_ownHosts, which has to exist by then.
class RegisterDocument : private OwnDocHosts, public CVoteDoc {
public:
    RegisterDocument() : CVoteDoc(m_ownHosts) {}
    bool IsRegistrationDoc() const override { return true; }
};

// The main window with the class register active.
class RegisterHost : public ReceiverTestHost {
public:
    CDocument* GetActiveDocument() const override { return document; }
    CDocument* document = nullptr;
};

// Drives the register from both ends. TypeText, Choose and Press put reports into the simulated
// receiver and count them in pending; Tick waits for that many, lets the driver handle them, and
// leaves the commands it answered with in sent. Packet, BroadcastCount and ToHandset then read
// sent, which ShowAll and Tick empty when they start, so results must be read before the next call
// of either.
class SignInTest : public ColourReceiverTest {
protected:
    SignInTest() : ColourReceiverTest(WithPupils{}) {}
    void SetUp() override {
        ColourReceiverTest::SetUp();
        // The driver side takes over the clock; the plain pointer is kept so that ShowAll can
        // switch its stepping on and off.
        auto owned = std::make_unique<SteppingClock>();
        stepClock = owned.get();
        UseClock(std::move(owned));
        registerHost.document = &registerDocument;
        session.SetHost(&registerHost);
        ConnectAndPlay();
        // ConnectAndPlay leaves a game running. Without this the handsets would belong to that
        // game and not to the register.
        session.SetCurrentGame(nullptr, kIdleGameType);
        // Copies the payload of each command as it is committed, so the tests need not wait for
        // the writer to reach the device. It is installed after the connection, which keeps the
        // start-up's commands out of sent.
        driver.SetCommitObserver(
            [this](const COutCom& c) { sent.push_back(Bytes(c.Payload(), c.Payload() + c.Length())); });
    }
    void TearDown() override {
        // The register's mode is the process's: the next test starts idle.
        ShowAll(SignInMode::Idle);
        // The observer holds a pointer to this fixture, so it is taken away while sent still
        // exists.
        driver.SetCommitObserver(nullptr);
    }

    // The register sets a mode: a new session, then that mode's screens for every handset.
    void ShowAll(SignInMode mode) {
        // Emptied before the mode is set, so what Packet finds afterwards belongs to this mode and
        // not to the one before it.
        sent.clear();
        // Starting a session blocks until the receiver answers or the time is up. The clock has to
        // move by itself during that wait and stands still again afterwards, so nothing in the
        // tests runs out by chance.
        stepClock->step = 5;
        driver.ShowSignInScreen(nullptr, mode);
        stepClock->step = 0;
        // A failed session leaves no current receiver, so this catches a mode whose screens had no
        // session. The assertion returns from this helper alone; the calling test goes on.
        ASSERT_EQ(session.GetCurrentReceiver(), &driver);
    }
    // The pupil bound to the chip is the next one not in use: with three named pupils the first
    // handset gets index 3 and the second index 4.
    CChip* Join(int handset, int colour = 0) {
        // Joined as the receiver joins a handset, so the class binds a pupil to it.
        CChip* chip = session.ConnectHandset(handset, -1, true, 0);
        chip->m_colour = colour;
        return chip;
    }
    // A name also puts the slot in use: the pick list offers it, and handsets that join afterwards
    // are given later slots.
    void Name(int index, const char* forename, const char* surname = "") {
        pupils.GetStudent(index)->SetForename(QString::fromLatin1(forename));
        pupils.GetStudent(index)->SetSurname(QString::fromLatin1(surname));
    }
    // Adds a question at the end of the session's list, so the order of the calls gives the index
    // that m_dataQuestion counts by. The session owns the question; the returned pointer is taken
    // before the move and serves for reading answers and setting locks.
    CDataSet* Question(const char* name, int kind, int maximum = 0, QStringList options = {}) {
        auto question =
            std::make_unique<CDataSet>(QString::fromLatin1(name), false, kind, maximum, QString());
        if (!options.isEmpty())
            question->m_options = options;
        CDataSet* raw = question.get();
        session.AddDataQuestion(std::move(question));
        return raw;
    }

    // What the handsets send, read by the driver at the register's next tick.
    void TypeText(int handset, int field, const char* text) {
        sim.InjectText(handset, field, 1, 1, QByteArray(text));
        ++pending;
    }
    // The report carries the entry as one byte, so 255 is the highest value a test can send this
    // way.
    void Choose(int handset, int field, int value) {
        sim.Inject({0xE6, uint8_t(handset), uint8_t(field), 1, uint8_t(value)});
        ++pending;
    }
    void Press(int handset, int key) {
        sim.InjectKeys({{handset, key}});
        ++pending;
    }
    // The register's tick in a mode: the driver reads what came, and the mode's slots take it.
    int Tick(SignInMode mode) {
        // From here on sent collects this tick's replies alone, which is what lets a test read an
        // empty sent as no reaction.
        sent.clear();
        // Taken over and set to zero before the wait, so a tick that fails does not pass its count
        // on to the next one.
        const size_t expected = pending;
        pending = 0;
        // Reports reach the driver's queue in their own time. Polling before all of them are in
        // would leave some for a later tick and split one step of a test in two.
        EXPECT_TRUE(WaitUntil([&] { return driver.GetIncomingCount() >= expected; }));
        driver.PollInput();
        const int changed = driver.ProcessSignInInput(mode);
        // Handled input stays in the queue until it is cleared, and would otherwise be taken again
        // at the next tick.
        driver.ClearKeyQueue();
        return changed;
    }

    // The last broadcast packet of that number sent, empty when none.
    Bytes Packet(int number) const {
        // Searches from the newest command back, so a packet sent twice is seen in its last form.
        // The number has its low byte first: packet 276 is sent as 20, 1, and 20 | 1 << 8 is 276
        // again.
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if ((*it)[0] == 0xC2 && ((*it)[1] | (*it)[2] << 8) == number)
                return *it;
        return {};
    }
    int BroadcastCount() const {
        return int(std::count_if(sent.begin(), sent.end(), [](const Bytes& b) { return b[0] == 0xC2; }));
    }
    // The commands sent to one handset.
    std::vector<Bytes> ToHandset(int handset) const {
        // Byte 1 differs from command to command and is not looked at here. Tests that compare a
        // whole command copy that byte from the command itself into the expected bytes.
        std::vector<Bytes> out;
        for (const Bytes& b : sent)
            if (b[0] == 0xC0 && b[2] == handset)
                out.push_back(b);
        return out;
    }
    // A string as the handsets' encoding writes it, with its length byte.
    static Bytes String(const char* text) { return Bytes{int(strlen(text))} + Text(text); }

    SteppingClock* stepClock = nullptr;
    RegisterDocument registerDocument;
    RegisterHost registerHost;
    // Committed commands, oldest first, each beginning with its command byte: 0xC2 for a broadcast
    // packet, 0xC0 for one handset.
    std::vector<Bytes> sent;
    // Reports injected since the last Tick. A test that injects through sim directly has to raise
    // it by the number of reports, not of handsets: too low and the tick may start early, too high
    // and its wait fails.
    size_t pending = 0;
};

// --- mode 1: name entry ---

TEST_F(SignInTest, NameEntryWithEveryFieldOffSendsOnlyTheSignalOnFrame) {
    // A lock of 1 switches a field off, so the mode has nothing left to broadcast.
    pupils.m_forenameLock = pupils.m_surnameLock = pupils.m_codeLock = 1;
    CChip* chip = Join(5);
    ShowAll(SignInMode::NameEntry);
    EXPECT_EQ(BroadcastCount(), 0);

    sent.clear();
    // With a chip given, Idle does not switch the register over: the handset gets its screen for
    // the mode that ShowAll set. The tests below rely on this too.
    driver.ShowSignInScreen(chip, SignInMode::Idle);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Bytes{0xC0, sent[0][1], 5, 0x40, 0x19, 0, 80, 64, 0, 0x0A, 0x0D})) << Hex(sent[0]);
}

TEST_F(SignInTest, NameFieldsSitWhereTheirCountPutsThem) {
    struct Place {
        // Apart from the packet number and the height y, these are object numbers. Each field
        // keeps its own three: 15, 9 and 6 for the forename, 18, 11 and 7 for the surname, 19, 13
        // and 8 for the code.
        int packet, label, edit, box, y;
    };
    // One field goes into packet 19 at height 40. Two share the screen, the first in packet 18 at
    // 29 and the second in packet 19 at 69. The value of firstEdit is one above the first enabled
    // edit field, such as 12 for the surname's field 11.
    const struct {
        int forenameLock, surnameLock, codeLock;
        int firstEdit;
        std::vector<Place> places;
    } cases[] = {
        {0, 1, 1, 10, {{19, 15, 9, 6, 40}}},
        {1, 1, 0, 14, {{19, 19, 13, 8, 40}}},
        {1, 0, 1, 12, {{19, 18, 11, 7, 40}}},
        {0, 0, 1, 10, {{18, 15, 9, 6, 29}, {19, 18, 11, 7, 69}}},
        {1, 0, 0, 12, {{18, 18, 11, 7, 29}, {19, 19, 13, 8, 69}}},
        {0, 1, 0, 10, {{18, 15, 9, 6, 29}, {19, 19, 13, 8, 69}}},
    };
    for (const auto& c : cases) {
        pupils.m_forenameLock = c.forenameLock;
        pupils.m_surnameLock = c.surnameLock;
        pupils.m_codeLock = c.codeLock;
        ShowAll(SignInMode::NameEntry);
        const std::string which =
            std::to_string(c.forenameLock) + std::to_string(c.surnameLock) + std::to_string(c.codeLock);
        EXPECT_TRUE(Contains(Packet(22), {0x23, c.firstEdit, 255})) << which;
        for (const Place& place : c.places) {
            const Bytes packet = Packet(place.packet);
            // The other parts hang from the label's height. At y = 40 the edit field starts at 55
            // and its box runs from 53 to 72, so moving a label must move all three.
            EXPECT_TRUE(Contains(packet, {0x10, place.label + 0x40, 10, place.y})) << which << Hex(packet);
            EXPECT_TRUE(Contains(packet, {0x17, place.edit + 0x80, 11, 14, place.y + 15, 136, 0, 45}))
                << which << Hex(packet);
            EXPECT_TRUE(Contains(packet, {0x11, place.box, 10, place.y + 13, 151, place.y + 32, 0}))
                << which << Hex(packet);
        }
        // One field leaves packet 18 without any label.
        if (c.places.size() == 1) {
            EXPECT_EQ(Packet(18),
                      (Bytes{0xC2, 18, 0, 0x03, 23, 0x03, 8, 0x03, 10, 0x03, 9, 0x13, 20, 142, 0}))
                << which;
        }
    }

    // All three: the labels side by side, the three edit fields in packet 19.
    pupils.m_forenameLock = pupils.m_surnameLock = pupils.m_codeLock = 0;
    ShowAll(SignInMode::NameEntry);
    // The byte before 0x11 is a length that counts the 0x11 as well: 9 for the eight letters of
    // forename, 8 for surname and 5 for code.
    EXPECT_TRUE(Contains(Packet(18), Bytes{0x10, 15 + 0x40, 4, 29, 9, 0x11} + Text("forename")));
    EXPECT_TRUE(Contains(Packet(18), Bytes{0x10, 18 + 0x40, 82, 29, 8, 0x11} + Text("surname")));
    EXPECT_TRUE(Contains(Packet(18), Bytes{0x10, 19 + 0x40, 8, 68, 5, 0x11} + Text("code")));
    EXPECT_EQ(
        Packet(19),
        (Bytes{0xC2, 19, 0,    0x17, 9 + 0x80,  11, 7,   43, 70,  0,    45, 0x17, 11 + 0x80, 11,  84, 43,
               70,   0,  45,   0x17, 13 + 0x80, 11, 11,  82, 136, 0,    45, 0x11, 6,         3,   41, 78,
               60,   0,  0x11, 7,    81,        41, 156, 60, 0,   0x11, 8,  7,    80,        148, 99, 0}))
        << Hex(Packet(19));
}

TEST_F(SignInTest, IdentityNumbersFrom100AreDrawnSmaller) {
    const struct {
        int handset, font, y;
    } cases[] = {{7, 0x80, 54}, {99, 0x80, 54}, {100, 0x40, 56}, {250, 0x40, 56}};
    // Sets the mode once; the handsets that join in the loop then ask for their own screen one by
    // one.
    ShowAll(SignInMode::Idle);
    for (const auto& c : cases) {
        CChip* chip = Join(c.handset);
        sent.clear();
        driver.ShowSignInScreen(chip, SignInMode::Idle);
        ASSERT_EQ(sent.size(), 1u);
        // Centres the number on column 80. The division drops the half, so a width of 25 would
        // start at 68. The width comes from the driver's own measure, which means this checks the
        // placing and not the font.
        const int x = 80 - driver.MeasureText(QString::number(c.handset), c.font) / 2;
        EXPECT_TRUE(Contains(sent[0], {0x10, 17 + c.font, x, c.y})) << c.handset << ": " << Hex(sent[0]);
    }
}

TEST_F(SignInTest, TypedNamesReachTheFieldTheyWereTypedIn) {
    pupils.m_codeLock = 0;
    CChip* chip = Join(9);
    CStudent* pupil = chip->m_student;
    ASSERT_NE(pupil, nullptr);
    ShowAll(SignInMode::NameEntry);
    // The columns hold all three values after each row and build on the rows before, so a text
    // that lands in the wrong field shows up even when its own field is right.
    const struct {
        int field;
        const char* text;
        const char *forename, *surname, *code;
        int changed;
    } cases[] = {
        {9, "Mia", "Mia", "", "", 1},
        {11, "O'Neil <b>", "Mia", "O'Neil <b>", "", 1},
        {13, "M7", "Mia", "O'Neil <b>", "M7", 1},
        {12, "Nope", "Mia", "O'Neil <b>", "M7", 0}, // no such field
        {10, "Nope", "Mia", "O'Neil <b>", "M7", 0},
    };
    for (const auto& c : cases) {
        // The flag would stay set from the row before, and the result of Tick would then say
        // nothing about this row.
        chip->m_changed = 0;
        TypeText(9, c.field, c.text);
        EXPECT_EQ(Tick(SignInMode::NameEntry), c.changed) << c.field;
        EXPECT_EQ(pupil->GetForename(), QString::fromLatin1(c.forename)) << c.field;
        EXPECT_EQ(pupil->GetSurname(), QString::fromLatin1(c.surname)) << c.field;
        EXPECT_EQ(pupil->GetCode(), QString::fromLatin1(c.code)) << c.field;
    }
    // A field the register switched off is not overwritten.
    pupils.m_codeLock = 1;
    // The code holds M7 from the rows above, so an ignored text can be told from one that was
    // stored.
    TypeText(9, 13, "XX");
    Tick(SignInMode::NameEntry);
    EXPECT_EQ(pupil->GetCode(), QStringLiteral("M7"));

    // A key only brings the name fields back after a game screen.
    Press(9, 2);
    Tick(SignInMode::NameEntry);
    EXPECT_TRUE(sent.empty());
    // Marks the handset as showing another screen. That is what makes the next key bring the
    // fields back; the key just before had no effect, as the flag was not set. The redraw clears
    // the flag again.
    chip->m_screenShown = 1;
    Press(9, 2);
    Tick(SignInMode::NameEntry);
    const std::vector<Bytes> frames = ToHandset(9);
    // The screen itself comes first, then one command for each enabled field with the text it
    // already holds. The code is locked by now, so there is none for field 13, and the closing
    // 0x0D stands at the end of the surname's command.
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0][3], 0x61);
    EXPECT_EQ(frames[1], (Bytes{0xC0, frames[1][1], 9, 0xA5, 0x30, 0x89} + String("Mia")));
    EXPECT_EQ(frames[2],
              (Bytes{0xC0, frames[2][1], 9, 0xA6, 0x30, 0x8B} + String("O'Neil <b>") + Bytes{0x0D}));
    EXPECT_EQ(chip->m_screenShown, 0);
}

// --- mode 2: picking a name ---

TEST_F(SignInTest, PickedNameCannotBePickedAgainAndPicksExchangeHandsets) {
    Name(0, "Ann", "Lee");
    Name(1, "Bob", "Ray");
    Name(2, "Cy", "Fox");
    CChip* first = Join(11);
    CChip* second = Join(12);
    CStudent* firstOwn = first->m_student;
    CStudent* secondOwn = second->m_student;
    // The handsets start on unnamed pupils, so their own entries are not in the list and each pick
    // below really changes a binding.
    ASSERT_EQ(pupils.IndexOf(firstOwn), 3);
    ASSERT_EQ(pupils.IndexOf(secondOwn), 4);
    ShowAll(SignInMode::PickName);
    ASSERT_EQ(driver.GetPickCount(), 3);
    // Entry n of the list travels in packet 22 + n, so Bob, entry 1, is in packet 23.
    EXPECT_EQ(Packet(23), (Bytes{0xC2, 23, 0, 0x81, ' '} + Text("Bob Ray")));
    EXPECT_TRUE(Contains(
        Packet(21), {0x1C, 18 + 0x40, 3, 14, 147, 7, 22, 3, 2 * 64 + 35, 153, 20, 157, 104, 9 + 0x80, 1}))
        << Hex(Packet(21));

    // A typed text is no list choice: it picks nobody (its value 0 would name the first entry).
    TypeText(12, 18, "Ann");
    Tick(SignInMode::PickName);
    // A holder of 0 means that nobody has the entry.
    EXPECT_EQ(driver.GetPickHolder(0), 0);
    EXPECT_EQ(second->m_student, secondOwn);

    CStudent* bob = pupils.GetStudent(1);
    // Bob has no handset yet, so this is the plain case: handset 11 moves to him and its former
    // pupil is left without one.
    Choose(11, 18, 1);
    Tick(SignInMode::PickName);
    EXPECT_EQ(first->m_student, bob);
    EXPECT_EQ(bob->m_chip, first);
    EXPECT_EQ(firstOwn->m_chip, nullptr);
    EXPECT_EQ(driver.GetPickHolder(1), 11);
    ASSERT_EQ(ToHandset(11).size(), 1u);
    EXPECT_EQ(ToHandset(11)[0][3], 0x64);
    EXPECT_TRUE(Contains(ToHandset(11)[0], Bytes{0x50, 7} + String("Bob Ray")));

    // The same entry again, from another handset or the same one: nobody moves.
    const Bytes alreadyPicked = Bytes{0x00, 0x01, 0x02, 13, 2, 0x08, 255, 0x0F, 0x10, 0, 159, 60, 15, 0x11} +
                                Text("ALREADY PICKED") + Bytes{0x24, 13, 25, 0, 0x0D};
    for (int handset : {12, 11}) {
        Choose(handset, 18, 1);
        Tick(SignInMode::PickName);
        ASSERT_EQ(sent.size(), 1u) << handset;
        // The first three bytes are left out because they differ by handset and by command; the
        // message after them must be the same for both.
        EXPECT_EQ(Bytes(sent[0].begin() + 3, sent[0].end()), alreadyPicked) << Hex(sent[0]);
        EXPECT_EQ(first->m_student, bob);
        EXPECT_EQ(second->m_student, secondOwn);
        EXPECT_EQ(driver.GetPickHolder(1), 11);
    }

    // Indexes beyond the list, and 255, are ignored.
    for (int entry : {3, 200, 255}) {
        // The list has the entries 0 to 2, so 3 is the first one past its end.
        Choose(12, 18, entry);
        Tick(SignInMode::PickName);
        EXPECT_TRUE(sent.empty()) << entry;
    }

    // "Try again" frees the entry; a pick of a name another handset holds swaps the two pupils.
    Press(11, 32);
    Tick(SignInMode::PickName);
    EXPECT_EQ(driver.GetPickHolder(1), 0);
    // Here -1 means no pick, because 0 is a real entry. GetPickHolder works the other way round,
    // with handset numbers and 0 for nobody.
    EXPECT_EQ(driver.GetHandsetPick(11), -1);
    ASSERT_EQ(ToHandset(11).size(), 1u);
    EXPECT_EQ(ToHandset(11)[0][3], 0x60);
    // Giving up the entry did not unbind the pupil: Bob is still with handset 11. So handset 12
    // takes Bob and handset 11 gets secondOwn in exchange, not the pupil it started with, and
    // neither is left without one.
    Choose(12, 18, 1);
    Tick(SignInMode::PickName);
    EXPECT_EQ(second->m_student, bob);
    EXPECT_EQ(first->m_student, secondOwn);
    EXPECT_EQ(secondOwn->m_chip, first);
    EXPECT_TRUE(bob->IsChanged());

    // A handset holds one pick: picking another name gives the first one up.
    Choose(12, 18, 2);
    Tick(SignInMode::PickName);
    EXPECT_EQ(driver.GetPickHolder(1), 0);
    EXPECT_EQ(driver.GetPickHolder(2), 12);
    EXPECT_EQ(driver.GetHandsetPick(12), 2);
}

// The list control's row count is one byte: 255 names at most, never a count that wraps.
TEST_F(SignInTest, AClassOf500PupilsOffers255AndSaysSoOnce) {
    // Fills all the class's slots, so the list has more names than it can offer: with 500 slots
    // 255 are offered and 245 are left over. The number is the surname, which lets an entry be
    // recognised by its text.
    for (int i = 0; i < CClass::kPupilSlots; ++i)
        Name(i, "Pupil", QByteArray::number(i).constData());
    ShowAll(SignInMode::PickName);
    EXPECT_EQ(driver.GetPickCount(), CInterface_KV2_HID::kPickListSize);
    // Entry 254 is the last of the 255, in packet 276, and the packet after it must not exist.
    EXPECT_FALSE(Packet(22 + 254).empty());
    EXPECT_TRUE(Packet(22 + 255).empty());
    // Packet numbers pass 255 here, so the second byte counts: 276 is 20 in the low byte and 1 in
    // the high one.
    EXPECT_EQ(Packet(22 + 254), (Bytes{0xC2, (22 + 254) & 0xFF, 1, 0x81, ' '} + Text("Pupil 254")));
    // Counts the lines because Logged tells that a line is there, not how often.
    int lines = 0;
    for (const QString& line : services.Log())
        lines += line.startsWith(QStringLiteral("PICK LIST FULL")) ? 1 : 0;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(services.Logged(QStringLiteral("PICK LIST FULL: 255 names offered, 245 not offered")));
}

TEST_F(SignInTest, PickListPicturesHaveTheirSizes) {
    Name(0, "Ann");
    ShowAll(SignInMode::PickName);
    // Up arrow: 9 x 7 at depth 3, 37 bytes; down arrow likewise.
    const Bytes up = Packet(17);
    EXPECT_EQ(Bytes(up.begin() + 3, up.begin() + 19),
              (Bytes{0x01, 0x03, 3, 0x03, 11, 0x03, 12, 0x12, 9, 3, 151, 11, 9, 7, 37, 0}));
    // Three bytes of packet header and 16 of commands come before the picture. The 37, 0 that ends
    // them is its length, low byte first, and must agree with the bytes that follow.
    EXPECT_EQ(up.size(), 19u + 37u);
    const Bytes down = Packet(19);
    EXPECT_EQ(Bytes(down.begin() + 3, down.begin() + 12), (Bytes{0x12, 8, 3, 151, 106, 9, 7, 37, 0}));
    // Their palettes: seven colours each, with the palette index.
    const Bytes palettes = Packet(18);
    // A palette takes 17 bytes: three to open it and two for each of its seven colours. With the
    // header and the 4 and 3 bytes of the other commands the packet has 44.
    EXPECT_EQ(palettes.size(), 3u + 2u * 17u + 4u + 3u);
    EXPECT_EQ(Bytes(palettes.begin() + 3, palettes.begin() + 6), (Bytes{0x15, 0x85, 7}));
    EXPECT_TRUE(Contains(palettes, {0x56, 0x89, 13, 0x56, 0x54, 9, 5}));
}

// --- mode 3: teams ---

TEST_F(SignInTest, TeamKeysChooseATeamAndWrap) {
    CChip* chip = Join(30);
    ShowAll(SignInMode::TeamChoice);
    // Teams count from 0 while the keys show 1 to 8, so a digit key gives its digit less one. The
    // step keys go round: back from 0 is 7, and on from 7 is 0.
    const struct {
        int colour, key;
        int team; // -1: nothing
    } cases[] = {
        {0, 1, 0},              // Q = 1
        {0, 31, 6},             // U = 7
        {2, 39, 5},             // Y = 6
        {3, 15, -1},            // O = 9: no team
        {3, 7, -1},             // P = 0: no team
        {4, 2, -1},             // A: no digit
        {0, 19, 7},             // previous, wrapping
        {0, 32, 7},  {7, 3, 0}, // next, wrapping
        {7, 35, 0},  {5, 3, 6},
    };
    for (const auto& c : cases) {
        // Each row sets its own starting team, so the step keys do not depend on the rows above.
        chip->m_colour = c.colour;
        chip->m_changed = 0;
        Press(30, c.key);
        Tick(SignInMode::TeamChoice);
        if (c.team < 0) {
            EXPECT_TRUE(sent.empty()) << c.key;
            EXPECT_EQ(chip->m_colour, c.colour) << c.key;
            EXPECT_EQ(chip->m_changed, 0) << c.key;
            continue;
        }
        EXPECT_EQ(chip->m_colour, c.team) << c.key;
        EXPECT_EQ(chip->m_changed, 1) << c.key;
        ASSERT_EQ(sent.size(), 1u) << c.key;
        // A team's colour object is the team plus 4. Team 7 gives 11, and with the command's 0x20
        // the byte is 43.
        EXPECT_EQ(sent[0], (Bytes{0xC0, sent[0][1], 30, c.team + 4 + 0x20})) << c.key;
    }
}

TEST_F(SignInTest, TeamScreensDrawThePointerAndEightBalls) {
    CChip* chip = Join(4, 6);
    ShowAll(SignInMode::TeamChoice);
    const Bytes bitmap = Packet(17);
    EXPECT_EQ(Bytes(bitmap.begin() + 3, bitmap.begin() + 13),
              (Bytes{0x01, 0x12, 6, 2, 12, 70, 9, 10, 30, 0}));
    // Ends with a palette of three colours at two bytes each, which together with its two opening
    // bytes makes the last eight.
    EXPECT_EQ(Bytes(bitmap.end() - 8, bitmap.end() - 6), (Bytes{0x15, 3}));
    const Bytes picture = Packet(18);
    const Bytes palette = Packet(19);
    EXPECT_EQ(Bytes(picture.begin() + 3, picture.begin() + 12), (Bytes{0x12, 7, 4, 15, 56, 8, 8, 48, 0}));
    // The sum is 3 bytes of packet header, 9 of the picture command and 48 of picture data.
    EXPECT_EQ(Packet(18).size(), 60u);
    EXPECT_EQ(Bytes(palette.begin() + 3, palette.begin() + 5), (Bytes{0x15, 15}));
    EXPECT_EQ(Packet(19).size(), 3u + 2u + 30u);
    EXPECT_TRUE(Contains(Packet(20), {0x1E, 7 + 0x40, 14, 134, 56}));
    // The length 17 is the 0x11 byte, eight digits, seven tabs and the space at the end.
    EXPECT_TRUE(Contains(Packet(25), Bytes{0x10, 15, 16, 42, 17, 0x11} + Text("1\t2\t3\t4\t5\t6\t7\t8 ")));
    EXPECT_EQ(Packet(32),
              (Bytes{0xC2, 32, 0, 0x0C, 0x20, 6, 116, 70, 4, 0x54, 16, 15, 0x03, 2, 0x0E, 16, 0x0E, 17}));

    sent.clear();
    driver.ShowSignInScreen(chip, SignInMode::Idle);
    ASSERT_EQ(sent.size(), 1u);
    const int x = 80 - driver.MeasureText(QStringLiteral("4"), 0) / 2;
    // The chip is in team 6, so the number's object ends with the reference 3, 10, where 10 is 6 +
    // 4. The byte after each object number is the length of what follows: 10 for object 13, and 3
    // each for the two text colours.
    EXPECT_EQ(sent[0], (Bytes{0xC0, sent[0][1], 4, 0x60, 0xA0, 11, 0xB7, 12 + 64, 0xAC, 14 + 128, 0x81, 17, 9,
                              0xC4, 8, 26, 1,
                              // object 13: the number, the text colour's object and the team's
                              0x02, 13, 10, 0x10, 17, x, 115, 1, '4', 0x03, 2, 0x03, 10,
                              // objects 2 and 3: the two text colours
                              0x02, 2, 3, 0x52, 17, 2, 0x02, 3, 3, 0x52, 17, 15}))
        << Hex(sent[0]);
}

// --- mode 6: data entry ---

TEST_F(SignInTest, ScoresMustBeWrittenExactlyAndWithinTheMaximum) {
    CDataSet* score = Question("Test score", CDataSet::Score, 10);
    CChip* chip = Join(21);
    const int id = chip->m_student->m_id;
    ShowAll(SignInMode::DataEntry);
    // Spaces around a score are dropped, but the rest must be written as the number itself would
    // be: no sign, no leading zero, no space inside. So " 7 " is stored as 7 and "07" is refused.
    // Both ends of the range, 0 and 10, are accepted.
    const struct {
        const char* text;
        const char* stored; // null: refused
    } cases[] = {{"07", nullptr}, {" 7 ", "7"}, {"11", nullptr}, {"-1", nullptr}, {"+5", nullptr},
                 {"x", nullptr},  {"10", "10"}, {"0", "0"},      {"", nullptr},   {"7 7", nullptr}};
    for (const auto& c : cases) {
        score->SetAnswer(id, QString());
        // An accepted score moves the handset on to -1, past the one question there is, so each
        // row starts it at the question again.
        chip->m_dataQuestion = 0;
        TypeText(21, 10, c.text);
        Tick(SignInMode::DataEntry);
        const std::vector<Bytes> frames = ToHandset(21);
        ASSERT_FALSE(frames.empty()) << c.text;
        if (!c.stored) {
            // The question stays, and is shown again.
            EXPECT_EQ(score->GetAnswer(id), QString()) << c.text;
            EXPECT_EQ(chip->m_dataQuestion, 0) << c.text;
            // For a refusal the first command has the byte 0x60, which shows the question again;
            // for an accepted last answer it is 0x65, the completion screen.
            EXPECT_EQ(frames[0][3], 0x60) << c.text;
        } else {
            EXPECT_EQ(score->GetAnswer(id), QString::fromLatin1(c.stored)) << c.text;
            EXPECT_EQ(chip->m_dataQuestion, -1) << c.text;
            EXPECT_EQ(frames[0], (Bytes{0xC0, frames[0][1], 21, 0x65, 0xA5, 17 + 64})) << c.text;
        }
    }
}

TEST_F(SignInTest, DateIsBuiltFromDayMonthAndYearAndAMonthFirstIsIgnored) {
    CDataSet* date = Question("Birthday", CDataSet::Date);
    CChip* chip = Join(22);
    const int id = chip->m_student->m_id;
    ShowAll(SignInMode::DataEntry);

    // The day has to come first. A month or a year without it leaves the buffer empty and brings
    // no reply.
    TypeText(22, 26, "05");
    Tick(SignInMode::DataEntry);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(driver.GetDateBuffer(22), QString());
    TypeText(22, 28, "24");
    Tick(SignInMode::DataEntry);
    EXPECT_TRUE(sent.empty());

    // The rows run on from one another through the date buffer, so their order matters. A wrong
    // month empties the buffer, which is why the day is typed again after it; a wrong year leaves
    // 03/05/00 standing, and the next year completes it.
    const struct {
        int field;
        const char* text;
        const char* buffer;
        bool resent;
    } steps[] = {
        {19, "32", "", true},          // no such day
        {19, "3", "03/00/00", false},  // one digit gets its zero
        {26, "13", "", true},          // no such month: start again
        {19, "03", "03/00/00", false}, // a zero written by the pupil is fine for dates
        {26, "5", "03/05/00", false},
        {28, "2024", "03/05/00", true}, // two digits only; the day and month stay
        {28, "24", "", false},
    };
    for (const auto& s : steps) {
        TypeText(22, s.field, s.text);
        Tick(SignInMode::DataEntry);
        EXPECT_EQ(driver.GetDateBuffer(22), QString::fromLatin1(s.buffer)) << s.field << " " << s.text;
        const std::vector<Bytes> frames = ToHandset(22);
        // A row expects a resend when the first command shows the question again. Another screen,
        // or no reply, counts as not resent.
        EXPECT_EQ(!frames.empty() && frames[0][3] == 0x60, s.resent) << s.field << " " << s.text;
    }
    // The completed date goes to the pupil's answer and the buffer is left empty for the next one.
    EXPECT_EQ(date->GetAnswer(id), QStringLiteral("03/05/24"));
    EXPECT_EQ(chip->m_dataQuestion, -1);

    // Reviewing: any key goes back to the question, whose fields show the date.
    Press(22, 2);
    Tick(SignInMode::DataEntry);
    ASSERT_EQ(ToHandset(22).size(), 1u);
    // The parts are written in the order year, month, day, each into its own field, taken apart
    // from the stored 03/05/24.
    EXPECT_TRUE(Contains(ToHandset(22)[0], Bytes{0x30, 28 + 0x80} + String("24") + Bytes{0x30, 26 + 0x80} +
                                               String("05") + Bytes{0x30, 19 + 0x80} + String("03")));
}

TEST_F(SignInTest, QuestionTitlesWrapToTwoLines) {
    const QString three = QStringLiteral("Which of the school clubs that meet after lessons on Tuesdays and "
                                         "Thursdays would you most like to join next term");
    QStringList lines;
    // Makes sure the title really needs three lines in this font; with two there would be nothing
    // to cut and the dots checked below would prove nothing.
    ASSERT_EQ(driver.WrapText(three, lines, 150, 0x40, 3), 3);
    session.AddDataQuestion(std::make_unique<CDataSet>(three, false, CDataSet::Text, 0, QString()));
    Question("Age", CDataSet::Number);
    ShowAll(SignInMode::DataEntry);
    const std::vector<int>& first = driver.GetQuestionFirstPackets();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0], 19);
    // Builds the command that puts a text into a field. The length counts the 0x11 too, so Age is
    // written with 4.
    auto field = [](int id, const QString& text) {
        Bytes out{0x50, id, int(text.size()) + 1, 0x11};
        for (QChar c : text)
            out.push_back(c.unicode());
        return out;
    };
    EXPECT_TRUE(Contains(Packet(19), field(7, lines[0]))) << Hex(Packet(19));
    // The move to another place belongs to titles of one line and must not appear for this one.
    EXPECT_FALSE(Contains(Packet(19), {0x51, 7, 4, 22}));
    EXPECT_TRUE(Contains(Packet(20), field(8, lines[1] + QStringLiteral("...")))) << Hex(Packet(20));
    EXPECT_TRUE(Contains(Packet(20), Bytes{0x50, 0} + String("1 of 2")));
    // A one-line title moves up into the place of two.
    EXPECT_TRUE(Contains(Packet(first[1]), Bytes{0x51, 7, 4, 22} + field(7, QStringLiteral("Age"))));
    // With a single line there is no second one to send, so the packet holds just the position,
    // yet it is still sent and the numbering of the packets after it stays the same.
    EXPECT_EQ(Packet(first[1] + 1), (Bytes{0xC2, first[1] + 1, 0, 0x50, 0} + String("2 of 2")));
    // Number fields take five characters.
    EXPECT_TRUE(Contains(Packet(first[1] + 2), {0x17, 10 + 0x80, 5, 2, 70, 156, 0, 50}));
}

TEST_F(SignInTest, LockedQuestionRefusesColourHandsetAnswers) {
    CDataSet* text = Question("Colour", CDataSet::Text);
    CDataSet* yesNo = Question("Walk", CDataSet::YesNo);
    CDataSet* list = Question("Lunch", CDataSet::FromList, 0, {"school", "packed"});
    CChip* chip = Join(23);
    const int id = chip->m_student->m_id;
    for (CDataSet* question : {text, yesNo, list})
        question->m_lock = 1;
    ShowAll(SignInMode::DataEntry);

    TypeText(23, 10, "red");
    Tick(SignInMode::DataEntry);
    EXPECT_EQ(text->GetAnswer(id), QString());
    EXPECT_EQ(chip->m_dataQuestion, 0);
    ASSERT_EQ(ToHandset(23).size(), 1u);
    EXPECT_EQ(ToHandset(23)[0][3], 0x60); // the same question again

    // A refused answer does not move the handset on, so the test places it at the next question by
    // hand.
    chip->m_dataQuestion = 1;
    Press(23, 0x80);
    Tick(SignInMode::DataEntry);
    EXPECT_EQ(yesNo->GetAnswer(id), QString());
    EXPECT_EQ(chip->m_dataQuestion, 1);

    chip->m_dataQuestion = 2;
    // A list question can be answered by choosing a row or by an option's initial, and the lock
    // has to stop both. All three reports are handled in one tick.
    Choose(23, 18, 1);
    Press(23, 28); // C: no option
    Press(23, 10); // S: school
    Tick(SignInMode::DataEntry);
    EXPECT_EQ(list->GetAnswer(id), QString());
    EXPECT_EQ(chip->m_dataQuestion, 2);
    EXPECT_EQ(chip->m_changed, 0);

    // Unlocked, the same answers go in.
    text->m_lock = 0;
    chip->m_dataQuestion = 0;
    TypeText(23, 10, "red");
    Tick(SignInMode::DataEntry);
    EXPECT_EQ(text->GetAnswer(id), QStringLiteral("red"));
    // The next question is still locked, and the handset goes to it all the same: a lock refuses
    // answers but does not take a question out of the round.
    EXPECT_EQ(chip->m_dataQuestion, 1);
}

TEST_F(SignInTest, ValueFromSetKeyChoosesByInitial) {
    // Two options begin with b in different cases. The key B takes Banana, which stands first, so
    // the order of the options decides.
    CDataSet* list = Question("Fruit", CDataSet::FromList, 0, {"apple", "Banana", "cherry", "blueberry"});
    CChip* chip = Join(24);
    const int id = chip->m_student->m_id;
    ShowAll(SignInMode::DataEntry);
    const struct {
        int key;
        const char* answer;
        int option;
    } cases[] = {
        {12, "", -1},                        // Z: no option starts with it
        {16, "", -1},                        // space
        {37, "Banana", 1},                   // B: the first option with that initial
        {28, "cherry", 2},                   // C, whatever the option's case
        {2, "apple", 0},   {7, "apple", -1}, // P: nothing changes
    };
    // The answer is kept from row to row, so the last one, P, shows that a key without an option
    // leaves apple stored.
    for (const auto& c : cases) {
        chip->m_changed = 0;
        Press(24, c.key);
        Tick(SignInMode::DataEntry);
        EXPECT_EQ(list->GetAnswer(id), QString::fromLatin1(c.answer)) << c.key;
        // The initial marks an option without leaving the question, so the pupil can still change
        // it; choosing a row of the list is what moves on.
        EXPECT_EQ(chip->m_dataQuestion, 0) << c.key;
        if (c.option < 0) {
            EXPECT_TRUE(sent.empty()) << c.key;
            EXPECT_EQ(chip->m_changed, 0) << c.key;
            continue;
        }
        EXPECT_EQ(chip->m_changed, 1) << c.key;
        ASSERT_EQ(sent.size(), 1u) << c.key;
        EXPECT_EQ(sent[0], (Bytes{0xC0, sent[0][1], 24, 0x00, 0x41, c.option, 0x0E, 64})) << c.key;
    }
}

TEST_F(SignInTest, QuestionOfUnknownKindIsSkippedAndTheRestBuilt) {
    Question("First", CDataSet::Text);
    CDataSet* odd = Question("Odd", CDataSet::Text);
    // Set after the question was made, so the session holds one whose kind the screens do not
    // know.
    odd->m_kind = 9;
    CDataSet* last = Question("Last", CDataSet::Text);
    CChip* chip = Join(25);
    ShowAll(SignInMode::DataEntry);
    // The skipped question has no packets and the first packet 0, but keeps its place, so the
    // indexes still match the question list. The third starts at 19 + 3 = 22.
    EXPECT_EQ(driver.GetQuestionPacketCounts(), (std::vector<int>{3, 0, 3}));
    EXPECT_EQ(driver.GetQuestionFirstPackets(), (std::vector<int>{19, 0, 22}));
    // Packet 0 opens the screens: the gauge runs to the last packet.
    const Bytes opening = Packet(0);
    // The last question's three packets are 22, 23 and 24, and that 24 is the end value in the
    // gauge's command.
    ASSERT_EQ(opening.size(), 23u);
    EXPECT_EQ(Bytes(opening.begin(), opening.begin() + 20),
              (Bytes{0xC2, 0, 0, 0x0A, 0x11, 1, 32, 61, 127, 67, 0, 0x1A, 0x80, 34, 63, 125, 65, 8, 0, 24}));
    EXPECT_EQ(Bytes(opening.end() - 2, opening.end()), (Bytes{1, 0x0D}));

    TypeText(25, 10, "one");
    Tick(SignInMode::DataEntry);
    // The handset goes from question 0 straight to 2, past the one without screens. It is shown by
    // its first packet, written as 22 + 128.
    EXPECT_EQ(chip->m_dataQuestion, 2);
    ASSERT_EQ(ToHandset(25).size(), 1u);
    EXPECT_TRUE(Contains(ToHandset(25)[0], {0xA2, 22 + 128}));
    TypeText(25, 10, "three");
    Tick(SignInMode::DataEntry);
    EXPECT_EQ(last->GetAnswer(chip->m_student->m_id), QStringLiteral("three"));
    EXPECT_EQ(chip->m_dataQuestion, -1);
}

// --- one register session ---

TEST_F(SignInTest, RegisterSessionFromJoiningToTheLastAnswer) {
    pupils.m_codeLock = 0;
    Name(0, "Ann", "Lee");
    Name(1, "Bob", "Ray");
    Name(2, "Cy", "Fox");
    CDataSet* colour = Question("Favourite colour", CDataSet::Text);
    CDataSet* age = Question("Age", CDataSet::Number);
    CDataSet* score = Question("Spelling test", CDataSet::Score, 20);
    CDataSet* birthday = Question("Birthday", CDataSet::Date);
    CDataSet* walks = Question("Do you walk to school?", CDataSet::YesNo);
    CDataSet* maths = Question("Maths is fun", CDataSet::TrueFalse);
    CDataSet* lunch = Question("Lunch", CDataSet::FromList, 0, {"school", "packed", "home"});

    // Name entry: three handsets register and join; each gets the name fields.
    ShowAll(SignInMode::NameEntry);
    for (uint32_t i = 0; i < 3; ++i)
        sim.InjectRegistration(0x020501, 0xA1000001 + i, 300);
    // These reports go round the helpers, so the test counts them itself: three handsets, three
    // reports.
    pending += 3;
    Tick(SignInMode::NameEntry);
    ASSERT_EQ(session.GetChipCount(), 3);
    CChip* h1 = session.FindChip(1);
    CChip* h2 = session.FindChip(2);
    CChip* h3 = session.FindChip(3);
    ASSERT_TRUE(h1 && h2 && h3);
    EXPECT_EQ(pupils.IndexOf(h1->m_student), 3);
    EXPECT_EQ(pupils.IndexOf(h3->m_student), 5);
    sim.InjectJoin({1, 2, 3});
    // One join report names all three handsets, so it counts once.
    ++pending;
    Tick(SignInMode::NameEntry);
    for (int handset : {1, 2, 3}) {
        ASSERT_FALSE(ToHandset(handset).empty()) << handset;
        EXPECT_EQ(ToHandset(handset)[0][3], 0x61) << handset;
    }

    // Five texts of two handsets are handled in one tick. Handset 3 types nothing, so its pupil,
    // index 5, stays unnamed and is not offered in the picking below.
    TypeText(1, 9, "Dee");
    TypeText(1, 11, "Kay");
    TypeText(1, 13, "D1");
    TypeText(2, 9, "Eve");
    TypeText(2, 11, "Ng");
    EXPECT_EQ(Tick(SignInMode::NameEntry), 1);

    // Picking: five names are in use; handset 3 picks Bob, whose handset it takes.
    ShowAll(SignInMode::PickName);
    ASSERT_EQ(driver.GetPickCount(), 5);
    // The three named pupils come first, so Dee is entry 3 and travels in packet 22 + 3.
    EXPECT_EQ(Packet(25), (Bytes{0xC2, 25, 0, 0x81, ' '} + Text("Dee Kay")));
    Choose(3, 18, 1);
    Tick(SignInMode::PickName);
    CStudent* bob = pupils.GetStudent(1);
    EXPECT_EQ(h3->m_student, bob);
    // Bob had no handset to give in exchange, so the pupil that handset 3 had before is left
    // without one.
    EXPECT_EQ(pupils.GetStudent(5)->m_chip, nullptr);

    // Teams.
    ShowAll(SignInMode::TeamChoice);
    Press(1, 17); // E = 3
    // Handsets 2 and 3 use the step keys, back and on, in the same tick as the digit key of
    // handset 1.
    Press(2, 19);
    Press(3, 35);
    Tick(SignInMode::TeamChoice);
    EXPECT_EQ(h1->m_colour, 2);

    // Data entry: handset 1 answers every question, handset 3 the first two.
    ShowAll(SignInMode::DataEntry);
    EXPECT_EQ(driver.GetQuestionFirstPackets().size(), 7u);
    TypeText(1, 10, "Blue");
    Tick(SignInMode::DataEntry);
    // The spaces are dropped for a number as they are for a score; the table at the end expects
    // 11.
    TypeText(1, 10, " 11 ");
    Tick(SignInMode::DataEntry);
    TypeText(1, 10, "17");
    Tick(SignInMode::DataEntry);
    // The three parts arrive as separate reports in one tick and are put together in the order
    // they came, day first.
    TypeText(1, 19, "4");
    TypeText(1, 26, "7");
    TypeText(1, 28, "15");
    Tick(SignInMode::DataEntry);
    Press(1, 0x80); // yes
    Tick(SignInMode::DataEntry);
    Press(1, 0x81); // false
    Tick(SignInMode::DataEntry);
    // Entry 2 is home. It answers the seventh and last question, which ends the round for this
    // handset.
    Choose(1, 18, 2);
    Tick(SignInMode::DataEntry);
    EXPECT_EQ(h1->m_dataQuestion, -1);
    ASSERT_EQ(ToHandset(1).size(), 1u);
    EXPECT_EQ(ToHandset(1)[0][3], 0x65); // the completion screen
    TypeText(3, 10, "Green");
    // Both texts use field 10 and come in one tick. Each goes to the question that is current when
    // its turn comes: Green to the first, which moves the handset on, then 9 to the second,
    // leaving it at index 2.
    TypeText(3, 10, "9");
    Tick(SignInMode::DataEntry);
    EXPECT_EQ(h3->m_dataQuestion, 2);

    // The class list.
    CStudent* dee = pupils.GetStudent(3);
    EXPECT_EQ(dee->GetForenameSurname(), QStringLiteral("Dee Kay"));
    EXPECT_EQ(dee->GetCode(), QStringLiteral("D1"));
    EXPECT_EQ(dee->m_chip, h1);
    EXPECT_EQ(pupils.GetStudent(4)->GetForenameSurname(), QStringLiteral("Eve Ng"));
    EXPECT_EQ(pupils.GetStudent(4)->m_chip, h2);
    EXPECT_EQ(bob->m_chip, h3);
    EXPECT_EQ(pupils.GetStudent(5)->GetStatusFlag(), 1);
    for (CStudent* pupil : {dee, pupils.GetStudent(4), bob})
        EXPECT_TRUE(pupil->IsChanged());
    EXPECT_TRUE(pupils.IsChanged());

    // The data sets, by pupil.
    const struct {
        CDataSet* set;
        const char *dee, *bob;
    } answers[] = {
        {colour, "Blue", "Green"}, {age, "11", "9"},     {score, "17", ""},   {birthday, "04/07/15", ""},
        {walks, "yes", ""},        {maths, "false", ""}, {lunch, "home", ""},
    };
    // Answers are kept by pupil and not by handset. What handset 3 typed after picking is
    // therefore found under Bob, and the questions he did not reach read as empty, like all of
    // those for Eve.
    for (const auto& a : answers) {
        EXPECT_EQ(a.set->GetAnswer(dee->m_id), QString::fromLatin1(a.dee)) << a.set->GetName().toStdString();
        EXPECT_EQ(a.set->GetAnswer(bob->m_id), QString::fromLatin1(a.bob)) << a.set->GetName().toStdString();
        EXPECT_EQ(a.set->GetAnswer(pupils.GetStudent(4)->m_id), QString()) << a.set->GetName().toStdString();
    }
}

} // namespace
