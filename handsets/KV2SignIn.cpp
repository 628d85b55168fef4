// The colour handsets' sign-in modes of the class register: typing one's name and code, picking
// one's name from the class list, choosing a team, and answering the register's data questions.
// Each mode is broadcast once as numbered packets; a handset gets a command of its own whenever its
// state changes. Everything a handset sends back is checked before it reaches the class list, and
// names and answers are kept as the plain text they came as.

#include "handsets/KV2Receiver.h"

#include "handsets/PictureEncoder.h"
#include "results/Class.h"
#include "results/DataSet.h"
#include "results/Student.h"
#include "services/AppServices.h"
#include "services/Log.h"
#include "session/Chip.h"
#include "session/Interactive.h"

#include <algorithm>
#include <vector>

namespace {

// The handset number is used directly as an index into the picks and the date buffers, so the
// handlers make this check before they touch either. It also turns away a null chip.
bool IsValidHandset(const CChip* chip) {
    return chip && chip->m_handset >= 1 && chip->m_handset <= 250;
}

// Team colour 6 gets text colour 2 and the others 15. The chip must not be null.
int TextColourOf(const CChip* chip) {
    return chip->m_colour == 6 ? 2 : 15;
}

// The list entries' bullet, a character of the handsets' own font.
const QChar kListBullet = QChar(char16_t(129));
// The colour escape of colour 1, as EmitText writes it before a line.
const QChar kColourOne = QChar(char16_t(17));

// --- the small pictures of these screens, drawn as grids of palette indexes ---

// Run-length codes of a grid, column by column: (run length - 1) << depth | index, at most
// 2^(8 - depth) pixels a run. Each grid character is a hexadecimal palette index.
QByteArray EncodeGrid(const char* const* rows, int width, int height, int depth) {
    QByteArray out;
    // The run length shares one byte with the index. Depth 3 leaves five bits, so a run holds at
    // most 32 pixels; an index must stay below 2^depth or it would spill into the length bits.
    const int longest = 1 << (8 - depth);
    // No index is -1, so the first pixel opens a run without writing one out.
    int current = -1;
    int run = 0;
    // Runs pass from the bottom of one column to the top of the next, since nothing closes them at
    // a column's end.
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) {
            const char ch = rows[y][x];
            // A character other than 0 to 9 or a small a to f counts as index 0.
            const int index =
                ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : (ch >= '0' && ch <= '9' ? ch - '0' : 0);
            // A full run is closed even if the colour goes on. Forty pixels of index 5 at depth 3
            // become a run of 32, (31 << 3) | 5 = 253, and one of 8, (7 << 3) | 5 = 61.
            if (index == current && run < longest) {
                ++run;
                continue;
            }
            if (current >= 0)
                out.append(char(((run - 1) << depth) | current));
            current = index;
            run = 1;
        }
    // The loop writes a run when the next one begins, so the last is still open here. A grid
    // without pixels has none and gives an empty result.
    if (current >= 0)
        out.append(char(((run - 1) << depth) | current));
    return out;
}

// 16-bit colours, low byte first, from red, green, blue.
QByteArray PaletteOf(std::initializer_list<std::array<int, 3>> colours) {
    QByteArray out;
    for (const auto& c : colours) {
        const uint16_t key = HandsetImageEncoder::ColourKey(c[0], c[1], c[2]);
        out.append(char(key & 0xFF));
        out.append(char(key >> 8));
    }
    return out;
}

// The scroll arrows beside the pick list: 9 x 7, depth 3, shaded from the tip.
const char* const kArrowUp[7] = {"000070000", "000676000", "006545600", "065434560",
                                 "654323456", "000212000", "000222000"};
// The rows of the up arrow in reverse order, so a change to one picture has to be made to the
// other as well.
const char* const kArrowDown[7] = {"000222000", "000212000", "654323456", "065434560",
                                   "006545600", "000676000", "000070000"};
// The team pointer under the team digits: 9 x 10, depth 2.
const char* const kTeamPointer[10] = {"000010000", "000121000", "001222100", "012222210", "123222321",
                                      "000121000", "000131000", "000131000", "000131000", "000111000"};
// A team's ball: 8 x 8, depth 4, lit from the top left; the handsets recolour each copy.
const char* const kTeamBall[8] = {"00122100", "01344310", "1356a531", "2466a642",
                                  "2466c742", "1358c531", "01366310", "00122100"};

// Encoded at the first call and kept until the program ends, so the returned reference stays
// valid. The size given here must match the grid and is repeated where the bitmap is sent.
const QByteArray& ArrowUpBytes() {
    static const QByteArray bytes = EncodeGrid(kArrowUp, 9, 7, 3);
    return bytes;
}
const QByteArray& ArrowDownBytes() {
    static const QByteArray bytes = EncodeGrid(kArrowDown, 9, 7, 3);
    return bytes;
}
const QByteArray& TeamPointerBytes() {
    static const QByteArray bytes = EncodeGrid(kTeamPointer, 9, 10, 2);
    return bytes;
}
const QByteArray& TeamBallBytes() {
    static const QByteArray bytes = EncodeGrid(kTeamBall, 8, 8, 4);
    return bytes;
}
// The arrows at rest (grey-blue) and pressed (amber): seven colours each.
const QByteArray& ArrowPalette() {
    static const QByteArray bytes = PaletteOf({{40, 60, 110},
                                               {60, 85, 140},
                                               {80, 110, 170},
                                               {105, 135, 195},
                                               {130, 160, 215},
                                               {165, 190, 235},
                                               {210, 225, 250}});
    return bytes;
}
// Both arrow palettes run from dark to light, so the arrow keeps its shading when one takes the
// other's place.
const QByteArray& ArrowPressedPalette() {
    static const QByteArray bytes = PaletteOf({{120, 60, 0},
                                               {150, 80, 0},
                                               {180, 105, 10},
                                               {210, 130, 20},
                                               {235, 160, 40},
                                               {250, 190, 80},
                                               {255, 225, 150}});
    return bytes;
}
const QByteArray& PointerPalette() {
    static const QByteArray bytes = PaletteOf({{250, 250, 250}, {190, 190, 190}, {120, 120, 120}});
    return bytes;
}
// Fifteen greys from dark to white: the colour presets tint them per team.
const QByteArray& BallPalette() {
    static const QByteArray bytes = [] {
        QByteArray out;
        for (int i = 1; i <= 15; ++i) {
            // The levels run from 45 for the first grey to 30 + 15 * 15 = 255 for the last, the
            // highest a colour part can have.
            const int level = 30 + i * 15;
            const uint16_t key = HandsetImageEncoder::ColourKey(level, level, level);
            out.append(char(key & 0xFF));
            out.append(char(key >> 8));
        }
        return out;
    }();
    return bytes;
}

// The pointer reaches into the byte array itself and holds as long as that array lives unchanged.
// The arrays passed in this way here are the static ones above.
const BYTE* Data(const QByteArray& bytes) {
    return reinterpret_cast<const BYTE*>(bytes.constData());
}

// The text without the spaces at either end.
QString TrimSpaces(const QString& text) {
    // Strips the plain space character and leaves tabs and other blanks in place. For a text of
    // nothing but spaces start reaches end, the second loop does not run and the result is empty.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == QLatin1Char(' '))
        ++start;
    while (end > start && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

// A whole number written exactly as its decimal form (no sign, no leading zeros, nothing else);
// -1 otherwise.
int ExactNumber(const QString& text) {
    // The number is written out again and compared with the input: "7" passes, while "07" and "+7"
    // come back as "7" and are refused. An empty text or one too large for an int fails in toInt.
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < 0 || QString::number(v) != text)
        return -1;
    return v;
}

} // namespace

// --- state ---

void CInterface_KV2_HID::MarkPupilChanged(CChip* chip) {
    // The chip is marked even when it has no pupil, as after a team change on a handset not yet
    // given to anyone.
    chip->SetPupilChanged();
    if (chip->m_student)
        chip->m_student->SetModified();
}

CStudent* CInterface_KV2_HID::GetPickPupil(int entry) const {
    // The picks are places in the class list that was current when the screens were built. If
    // another list has become current the same places would mean other pupils, so null is
    // returned.
    const CClass* list = GetClassList();
    if (!list || list != m_pickClass || entry < 0 || entry >= GetPickCount())
        return nullptr;
    return list->GetStudent(m_pickPupils[size_t(entry)]);
}

int CInterface_KV2_HID::GetPickHolder(int entry) const {
    // Handset numbers start at 1, which leaves 0 to mean that nobody holds the entry. An entry
    // outside the list gives the same answer.
    return entry >= 0 && entry < GetPickCount() ? m_pickHolders[size_t(entry)] : 0;
}

int CInterface_KV2_HID::GetHandsetPick(int handset) const {
    // Picks are stored one higher than the entry, so that filling the table with 0 means no pick:
    // entry 0 is stored as 1 and returned as 0. No pick and an invalid handset both give -1.
    return handset >= 1 && handset <= 250 ? m_handsetPicks[size_t(handset)] - 1 : -1;
}

QString CInterface_KV2_HID::GetDateBuffer(int handset) const {
    // Holds the date while its day, month and year come in one at a time, and is empty when no
    // date is under way.
    return handset >= 1 && handset <= 250 ? m_dateBuffers[size_t(handset)] : QString();
}

// --- mode 1: name entry ---

void CInterface_KV2_HID::BuildNameEntryScreens() {
    // Without a class every field is off.
    const CClass* list = GetClassList();
    const bool f = list && !list->IsSignInFieldOff(1);
    const bool s = list && !list->IsSignInFieldOff(2);
    const bool c = list && !list->IsSignInFieldOff(3);
    const int n = int(f) + int(s) + int(c);
    // With nothing to type in, no block is stored. SendNameEntryScreen makes the same test and
    // then just turns the handset's signal on, so the two must agree.
    if (n == 0)
        return;
    // The number is one above that of the first entry frame in use, whose frames are 9, 11 and 13.
    const int firstEdit = f ? 10 : (s ? 12 : 14);

    DrawExitIcon(2, 74, 112);
    ResetRowSlots(2);
    SendMessageScreen(1, 7, QStringLiteral("enter your name"), QStringLiteral("submit"),
                      QStringLiteral("clear"), 8);

    // Blocks 5 and 22 are opposites: this one hides the entry fields and shows "edit" and "name
    // submitted", block 22 turns that round. An object added to the form has to be switched in
    // both.
    BeginHandsetCommand(5);
    EmitCommand27();
    for (int object : {6, 7, 8, 20, firstEdit, 2, 4, 1})
        EmitShowObject(object, 0, 0);
    EmitShowObject(21, 1, 0);
    EmitShowObject(24, 1, 0);
    EmitShowObject(0, 0, 0);
    EmitObjectParamAlt(14, 32);
    EmitObjectParam(64, 35);
    EmitOptionBits(1, 1, 1);
    EmitShowScreen();
    CommitCommand();

    BeginHandsetCommand(22);
    // The first entry object is not in the list switched on below, though block 5 hides it; it is
    // given to EmitItemColour here instead.
    EmitItemColour(firstEdit);
    for (int object : {6, 7, 8, 20, 1, 4, 2})
        EmitShowObject(object, 1, 0);
    EmitShowObject(21, 0, 0);
    EmitShowObject(24, 0, 0);
    EmitShowObject(0, 1, 0);
    EmitSelectObject(13);
    EmitOptionBits(0, 0, 0);
    EmitShowScreen();
    CommitCommand();

    BeginHandsetCommand(17);
    EmitSignalOn();
    EmitFillRect(22, 32, 61, 96, 7, 0, 0);
    EmitGauge(23, 34, 63, 125, 65, 8, 1, 1, 22, 0, 15);
    EmitShowScreen();
    // Text 24 is drawn after the progress screen is shown and hidden again at once. It waits there
    // for block 5 to switch it on.
    EmitText(24, kFont8, 159, 0, QStringLiteral("name submitted"), 9, 0);
    EmitShowObject(24, 0, 0);
    CommitCommand();

    BeginHandsetCommand(18);
    for (int object : {23, 8, 10, 9})
        EmitSelectObject(object);
    EmitCommand13(20, 142, 0);

    // The numbers are those of the screen objects. The edit number matters beyond the drawing: it
    // comes back as the field in OnSignInText, which knows 9, 11 and 13.
    struct Field {
        int label;
        const char* text;
        int edit;
        int box;
    };
    static constexpr Field kForename{15, "forename", 9, 6};
    static constexpr Field kSurname{18, "surname", 11, 7};
    static constexpr Field kCode{19, "code", 13, 8};
    // Draws a field from its label down, the box 13 pixels and the entry frame 15 below the
    // label's top. For y = 29 the box covers 42 to 61.
    auto drawField = [this](const Field& field, int y) {
        EmitText(field.label, kFont12, 10, y, QString::fromLatin1(field.text), 1, 0);
        EmitFrame(field.edit, kFont16, 14, y + 15, 136, 0, 45, 11, 0, 0, 0, 0, 0, false);
        EmitFillRect(field.box, 10, y + 13, 142, 20, 0, 0);
    };
    // Block 18 is still open here. Each branch adds its first part, commits it and opens block 19,
    // which the commit after the branches closes; a branch that leaves either step out would break
    // the numbering.
    if (n == 3) {
        EmitText(15, kFont12, 4, 29, QStringLiteral("forename"), 1, 0);
        EmitText(18, kFont12, 82, 29, QStringLiteral("surname"), 1, 0);
        EmitText(19, kFont12, 8, 68, QStringLiteral("code"), 1, 0);
        CommitCommand();
        BeginHandsetCommand(19);
        EmitFrame(9, kFont16, 7, 43, 70, 0, 45, 11, 0, 0, 0, 0, 0, false);
        EmitFrame(11, kFont16, 84, 43, 70, 0, 45, 11, 0, 0, 0, 0, 0, false);
        EmitFrame(13, kFont16, 11, 82, 136, 0, 45, 11, 0, 0, 0, 0, 0, false);
        // Forename and surname share one row: their boxes cover columns 3 to 78 and 81 to 156,
        // with the code on a row of its own below.
        EmitFillRect(6, 3, 41, 76, 20, 0, 0);
        EmitFillRect(7, 81, 41, 76, 20, 0, 0);
        EmitFillRect(8, 7, 80, 142, 20, 0, 0);
    } else {
        // The fields in use, in the fixed order forename, surname, code, so with forename and code
        // on the code takes the second row.
        std::vector<const Field*> on;
        if (f)
            on.push_back(&kForename);
        if (s)
            on.push_back(&kSurname);
        if (c)
            on.push_back(&kCode);
        if (n == 2) {
            drawField(*on[0], 29);
            CommitCommand();
            BeginHandsetCommand(19);
            drawField(*on[1], 69);
        } else {
            // With one field in use block 18 holds no field at all, and block 19 draws it at 40,
            // between the two rows used for a pair.
            CommitCommand();
            BeginHandsetCommand(19);
            drawField(*on[0], 40);
        }
    }
    CommitCommand();

    BeginHandsetCommand(20);
    EmitText(21, kFont12, 12, 115, QStringLiteral("edit"), 2, 0);
    // Drawn but hidden, as the pupil starts in the entry fields; block 5 shows it once the name is
    // submitted.
    EmitShowObject(21, 0, 0);
    EmitBeginObject(3);
    EmitCommand32None();
    EmitEndObject();
    EmitBeginObject(2);
    EmitSelectAltNone();
    EmitEndObject();
    EmitBeginObject(12);
    EmitSelectObject(11);
    EmitEndObject();
    EmitSelectObject(13);
    // This group puts away the progress box 22 and the gauge 23 that block 17 drew, then shows the
    // form.
    EmitBeginObject(15);
    EmitShowObject(23, 0, 0);
    EmitShowObject(22, 0, 0);
    EmitShowScreen();
    EmitSignalOff();
    EmitEndObject();
    CommitCommand();

    BeginHandsetCommand(21);
    EmitObjectParam(2, 32);
    EmitObjectParamAlt(12, 32);
    EmitObjectParam(3, 35);
    CommitCommand();
}

void CInterface_KV2_HID::SendNameEntryScreen(CChip* chip) {
    if (!IsValidHandset(chip))
        return;
    // Cleared so that OnSignInKey leaves the handset alone until some game screen sets the flag
    // again.
    chip->m_screenShown = 0;
    // Without a class every field is off.
    const CClass* list = GetClassList();
    const bool forenameOn = list && !list->IsSignInFieldOff(1);
    const bool surnameOn = list && !list->IsSignInFieldOff(2);
    const bool codeOn = list && !list->IsSignInFieldOff(3);
    // Without this the registers below would name blocks that BuildNameEntryScreens did not store.
    if (!forenameOn && !surnameOn && !codeOn) {
        SendChipSignalOn(chip);
        return;
    }
    const CStudent* pupil = chip->m_student;
    // A field is filled in beforehand when the register has it switched on and the pupil has
    // something in it. Without a pupil the form stays blank.
    const bool F = forenameOn && pupil && !pupil->IsForenameEmpty();
    const bool S = surnameOn && pupil && !pupil->IsSurnameEmpty();
    const bool C = codeOn && pupil && !pupil->IsCodeEmpty();

    const QString number = chip->GetNumberText();
    BeginChipScreen(chip, 1, 1);
    // The registers name the blocks that BuildNameEntryScreens stored: 22 and 5 for entering and
    // submitted, 1 to 4 the message frame, 17 to 20 the form. A block moved there has to be moved
    // here.
    EmitRegister(14, 22, 1);
    EmitRegister(13, 21, 1);
    EmitRegister(23, 1, 4);
    EmitRegister(1, 17, 4);
    EmitRegister(8, 14, 3);
    // The row slots lie in blocks 6 to 13, one for each colour, so colour 2 takes block 8.
    EmitRegister(10, chip->m_colour + 6, 1);
    EmitRegister(11, 5, 1);
    EmitBeginObject(9);
    EmitText(17, kFont8, 80 - MeasureText(number, kFont8) / 2, 115, number, TextColourOf(chip), 0);
    EmitEndObject();
    CommitCommand();

    // Each known field travels in a command of its own, and the last one sent shows the screen. A
    // pupil with just a forename gets it shown here; one with all three waits for the code.
    if (F) {
        BeginChipFrame(chip, 5, 0, 1, 1);
        EmitObjectText(9, pupil->GetForename(), 1, kFont16);
        if (!S && !C)
            EmitShowScreen();
        CommitCommand();
    }
    if (S) {
        BeginChipFrame(chip, 6, 0, 1, 1);
        EmitObjectText(11, pupil->GetSurname(), 1, kFont16);
        if (!C)
            EmitShowScreen();
        CommitCommand();
    }
    if (C) {
        BeginChipFrame(chip, 7, 0, 1, 1);
        EmitObjectText(13, pupil->GetCode(), 1, kFont16);
        EmitShowScreen();
        CommitCommand();
    }
}

void CInterface_KV2_HID::OnSignInText(CChip* chip, const QString& text, int field, int) {
    if (!IsValidHandset(chip) || !chip->m_student)
        return;
    // Without a class every field is off.
    const CClass* list = GetClassList();
    // A field the register has switched off is not typed in, so nothing may overwrite it.
    switch (field) {
    // The cases are the edit objects of the form: 9 the forename, 11 the surname, 13 the code.
    case 9:
        if (!list || list->IsSignInFieldOff(1))
            return;
        chip->m_student->SetForename(text);
        break;
    case 11:
        if (!list || list->IsSignInFieldOff(2))
            return;
        chip->m_student->SetSurname(text);
        break;
    case 13:
        if (!list || list->IsSignInFieldOff(3))
            return;
        chip->m_student->SetCode(text);
        break;
    default:
        // Leaves without marking the pupil, so an unknown field does not make the class count as
        // changed.
        return;
    }
    MarkPupilChanged(chip);
}

void CInterface_KV2_HID::OnSignInKey(CChip* chip, const CKeyCom&) {
    // A game screen was shown since: the handset needs its name fields back.
    if (IsValidHandset(chip) && chip->m_screenShown)
        SendNameEntryScreen(chip);
}

// --- mode 2: picking one's name ---

void CInterface_KV2_HID::BuildPickNameScreens() {
    // The entries are numbered anew below, so holders and picks of an earlier list would point to
    // other pupils if they were kept.
    m_pickPupils.clear();
    m_pickHolders.fill(0);
    m_handsetPicks.fill(0);
    // Without a class there is no pupil to offer.
    const CClass* list = GetClassList();
    // Remembered for GetPickPupil, which refuses the entries once another class is current.
    m_pickClass = list;
    int left = 0;
    for (int index = 0; list && index < list->GetStudentCount(); ++index) {
        const CStudent* pupil = list->GetStudent(index);
        // Pupils with a status flag other than 0 are not offered. From here on an entry's number
        // and the pupil's place in the class can differ.
        if (!pupil || pupil->GetStatusFlag() != 0)
            continue;
        // Past the list's end the packet numbers run into the ones kept for other screens.
        if (GetPickCount() >= kPickListSize) {
            ++left;
            continue;
        }
        const int entry = GetPickCount();
        // The place in the class is stored, not the entry: if the second of four pupils is left
        // out the table reads 0, 2, 3, and entry 1 means the pupil at place 2.
        m_pickPupils.push_back(index);
        QString text = QString(kListBullet) + QLatin1Char(' ') + pupil->GetForenameSurname();
        FitText(text, 140, kFont12);
        // Entry n is sent as packet 22 + n. The list control in block 21 is given the same first
        // packet, and the value that a choice brings back is the entry.
        SendTextToHandset(22 + entry, text, kFont12);
    }
    if (left > 0)
        AppendToLog(
            QStringLiteral("PICK LIST FULL: %1 names offered, %2 not offered").arg(kPickListSize).arg(left));
    const int count = GetPickCount();

    // Stored after the names because the gauge needs their number: three names take packets 22 to
    // 24, and 3 + 21 = 24 is the last one.
    BeginHandsetCommand(0);
    EmitSignalOn();
    EmitFillRect(11, 32, 61, 96, 7, 0, 0);
    EmitGauge(10, 34, 63, 125, 65, 8, 1, 0, count + 21, 0, 1);
    EmitShowScreen();
    CommitCommand(kRouteDirect);

    // The screen for a name already picked. It leads back to the list with "try again", so it
    // shows objects 3 and 1 and hides 4 and 2, where block 21 does the reverse.
    BeginHandsetCommand(5);
    EmitClearScreen();
    EmitSignalOff();
    for (int object : {3, 11, 12})
        EmitSelectObject(object);
    EmitShowObject(3, 1, 0);
    EmitShowObject(1, 1, 0);
    EmitShowObject(4, 0, 0);
    EmitShowObject(2, 0, 0);
    EmitFieldText(1, QStringLiteral("try again"), kFont12);
    EmitText(8, kFont8, 159, 50, QStringLiteral("PICKED NAME"), 1, 0);
    // Left empty here and filled with the pupil's name by SendPickNameScreen.
    EmitText(7, kFont12, 159, 60, QString(), 2, 0);
    EmitSelectObject(10);
    EmitShowScreen();
    CommitCommand();

    DrawExitIcon(4, 74, 112);
    ResetRowSlots(4);
    SendMessageScreen(1, 7, QStringLiteral("pick name from list"), QStringLiteral(" "),
                      QStringLiteral("pick"), 8);

    BeginHandsetCommand(17);
    EmitClearScreen();
    for (int object : {3, 11, 12})
        EmitSelectObject(object);
    EmitBitmap(9, 3, 151, 11, 9, 7, Data(ArrowUpBytes()), int(ArrowUpBytes().size()));
    CommitCommand();

    BeginHandsetCommand(18);
    EmitPaletteAt(5, Data(ArrowPalette()), int(ArrowPalette().size()));
    EmitPaletteAt(6, Data(ArrowPressedPalette()), int(ArrowPressedPalette().size()));
    // The pressed palette's number is given before the resting one, here 6 and 5. Both must be the
    // numbers the palettes were stored under just above.
    EmitCommand56(9, 13, 6, 5);
    EmitObjectStyle(9, 5);
    CommitCommand();

    BeginHandsetCommand(19);
    EmitBitmap(8, 3, 151, 106, 9, 7, Data(ArrowDownBytes()), int(ArrowDownBytes().size()));
    EmitCommand56(8, 11, 8, 7);
    EmitShowObject(3, 0, 0);
    CommitCommand();

    // The down arrow gets palettes 7 and 8 with the same colours as 5 and 6, so each arrow has a
    // pair of its own.
    BeginHandsetCommand(20);
    EmitPaletteAt(7, Data(ArrowPalette()), int(ArrowPalette().size()));
    EmitPaletteAt(8, Data(ArrowPressedPalette()), int(ArrowPressedPalette().size()));
    EmitObjectStyle(8, 7);
    CommitCommand();

    BeginHandsetCommand(21);
    EmitSignalOff();
    EmitShowObject(3, 0, 0);
    EmitShowObject(1, 0, 0);
    EmitShowObject(4, 1, 0);
    EmitShowObject(2, 1, 0);
    EmitSetColour(7);
    EmitRegisterShort(1);
    static constexpr int kPoints[][2] = {{0, 9}, {0, 240}, {151, 18}, {151, 233}, {159, 18}, {159, 233}};
    for (const auto& point : kPoints)
        EmitRawPair(point[0], point[1]);
    EmitEndList();
    // The 22 and the count describe the name packets sent at the top of this method; if either
    // differs the list would show other packets or miss names. With no pupil to offer the count is
    // 0.
    EmitControl(18, 3, 14, 147, 7, 22, count, 2, 35, 0, 0, 1, 153, 20, 157, 104, 9, 1);
    EmitObjectParam(2, 35);
    EmitSelectObject(10);
    EmitShowScreen();
    EmitBeginObject(2);
    EmitSelectAlt(18);
    EmitEndObject();
    CommitCommand();
}

void CInterface_KV2_HID::SendPickNameScreen(CChip* chip) {
    if (!IsValidHandset(chip))
        return;
    const QString number = chip->GetNumberText();
    const int x = 80 - MeasureText(number, kFont8) / 2;
    // Without a pick, or when the class has changed since the list was built, the handset gets the
    // list to choose from.
    const CStudent* picked = GetPickPupil(GetHandsetPick(chip->m_handset));
    if (!picked) {
        BeginChipScreen(chip, 0, 1);
        EmitRegister(3, 1, 4);
        EmitRegister(0, 0, 1);
        EmitRegister(1, 17, 5);
        EmitRegister(11, 14, 3);
        EmitRegister(12, chip->m_colour + 6, 1);
        EmitBeginObject(10);
        EmitText(17, kFont8, x, 115, number, TextColourOf(chip), 0);
        EmitEndObject();
        CommitCommand();
        return;
    }
    QString name = picked->GetForenameSurname();
    // Measured before FitText, which shortens the name and so hides whether it was too wide. The
    // dots are added after the fitting and come on top of the 120 pixels.
    const bool tooWide = MeasureText(name, kFont12) > 120;
    FitText(name, 120, kFont12);
    if (tooWide)
        name += QStringLiteral("...");
    // The 4 is also the register that gets block 5, the picked-name screen. The list screen above
    // starts from 0, whose register names the progress block.
    BeginChipScreen(chip, 4, 1);
    EmitRegister(3, 1, 4);
    EmitRegister(4, 5, 1);
    EmitRegister(11, 14, 3);
    EmitRegister(12, chip->m_colour + 6, 1);
    EmitBeginObject(10);
    EmitText(17, kFont8, x, 115, number, TextColourOf(chip), 0);
    EmitFieldText(7, name, kFont12);
    EmitEndObject();
    CommitCommand();
}

void CInterface_KV2_HID::SendAlreadyPickedScreen(CChip* chip) {
    BeginChipFrameDefault(chip);
    EmitClearScreen();
    // The value 255 is the key number that OnPickNameKey answers by sending the pick screen again,
    // and the timer below names this same group 13.
    EmitBeginObject(13);
    EmitObjectValue(255);
    EmitEndObject();
    EmitSignalOff();
    EmitText(0, kFont8, 159, 60, QStringLiteral("ALREADY PICKED"), 1, 0);
    EmitSetTimer(25, 13);
    EmitShowScreen();
    CommitCommand();
}

// Removes the handset from both tables but leaves the pupil with the handset. The number is not
// checked here, so callers must have made sure that it lies within 1 to 250.
void CInterface_KV2_HID::FreePicksOf(int handset) {
    for (int entry = 0; entry < GetPickCount(); ++entry)
        if (m_pickHolders[size_t(entry)] == handset)
            m_pickHolders[size_t(entry)] = 0;
    m_handsetPicks[size_t(handset)] = 0;
}

void CInterface_KV2_HID::OnPickNameText(CChip* chip, const QString& text, int, int value) {
    // A list choice carries a value and no text; a typed text (value 0) would otherwise pick the
    // first name.
    if (!IsValidHandset(chip) || !text.isEmpty())
        return;
    const int entry = value;
    // The value comes from the handset and is used as an index, so it is checked against the list
    // as built. 255 is refused whatever the length of the list.
    if (entry < 0 || entry >= GetPickCount() || entry == 255)
        return;
    // Null if the class was changed after the list went out; such a late choice is dropped.
    CStudent* pupil = GetPickPupil(entry);
    if (!pupil)
        return;
    // Holds for the handset's own pick too: choosing the same name again without giving it up
    // brings the same notice.
    if (m_pickHolders[size_t(entry)] != 0) {
        SendAlreadyPickedScreen(chip);
        return;
    }
    // If handset 3 has Ann and picks Ben, who was on handset 5, Ben moves to 3 and Ann to 5. A
    // handset that already has the chosen pupil skips the exchange but still records the pick.
    if (chip->m_student != pupil) {
        // An exchange: the chip's former pupil goes to the handset the picked pupil had.
        CStudent* former = chip->m_student;
        // Has to be read before SetHandset gives the pupil a new chip, or the former pupil would
        // be sent to the wrong one.
        CPupilChip* other = pupil->m_chip;
        pupil->SetHandset(chip);
        if (former)
            former->SetHandset(other);
    }
    // One handset holds one pick: an earlier one is given up.
    FreePicksOf(chip->m_handset);
    // The two tables mirror each other: the holder of entry e is handset h just when the pick of h
    // is e + 1. They are written together for that reason, after the old pick is cleared from
    // both.
    m_pickHolders[size_t(entry)] = chip->m_handset;
    m_handsetPicks[size_t(chip->m_handset)] = entry + 1;
    MarkPupilChanged(chip);
    SendPickNameScreen(chip);
}

void CInterface_KV2_HID::OnPickNameKey(CChip* chip, const CKeyCom& key) {
    if (!IsValidHandset(chip))
        return;
    // Gives up the pick and brings the list back. Without a pick this key does nothing, as the
    // list is already there.
    if (key.m_key == 32 && GetHandsetPick(chip->m_handset) >= 0) {
        FreePicksOf(chip->m_handset);
        SendPickNameScreen(chip);
    } else if (key.m_key == 255) {
        // Sends whatever fits the present state, the list or the picked name, for instance after
        // the notice of SendAlreadyPickedScreen.
        SendPickNameScreen(chip);
    }
}

// --- mode 3: teams ---

void CInterface_KV2_HID::BuildTeamScreens() {
    // 33 is the last packet of this mode, the one for team 7 at 26 + 7. A row or packet added at
    // the end has to raise it.
    SendProgressScreen(11, 33, 0);
    DrawExitIcon(9, 74, 112);
    SendMessageScreen(12, 7, QStringLiteral("select a team"), QString(), QString(), 8);

    // SendTeamScreen reads nine packets from here, 17 to 25, and the team rows start at 26. The
    // commands written out below make seven, which leaves two for the ball's picture.
    m_nextPacket = 17;
    BeginHandsetCommand(m_nextPacket++);
    EmitClearScreen();
    EmitBitmap(6, 2, 12, 70, 9, 10, Data(TeamPointerBytes()), int(TeamPointerBytes().size()));
    EmitPalette(Data(PointerPalette()), int(PointerPalette().size()));
    CommitCommand();

    // EmitPicture is given the first packet number, and its result moves the counter past the
    // packets it took.
    m_nextPacket +=
        EmitPicture(m_nextPacket, 7, 4, 15, 56, 8, 8, Data(TeamBallBytes()), int(TeamBallBytes().size()),
                    Data(BallPalette()), int(BallPalette().size()), 255);

    BeginHandsetCommand(m_nextPacket++);
    // Object 7 is the ball of team 0 at column 15. Its copies are objects 8 to 14, 17 pixels
    // apart: team 1 stands at 32 and team 7 at 134.
    for (int t = 1; t <= 7; ++t)
        EmitPlaceObject(7, t + 7, 17 * t + 15, 56, 0, 1);
    CommitCommand();

    BeginHandsetCommand(m_nextPacket++);
    for (int t = 1; t <= 4; ++t)
        EmitColourPreset(t + 1, 0, t);
    CommitCommand();
    BeginHandsetCommand(m_nextPacket++);
    for (int t = 5; t <= 7; ++t)
        EmitColourPreset(t + 1, 0, t);
    CommitCommand();

    BeginHandsetCommand(m_nextPacket++);
    EmitSelectObject(12);
    for (int t = 1; t <= 3; ++t)
        EmitColourPreset(9, 1, t);
    CommitCommand();
    BeginHandsetCommand(m_nextPacket++);
    for (int t = 4; t <= 7; ++t)
        EmitColourPreset(9, 1, t);
    EmitSelectObject(13);
    CommitCommand();

    BeginHandsetCommand(m_nextPacket++);
    EmitSelectObject(23);
    // 17 is the step between the balls and between the pointer's places as well, so a change to
    // one spacing concerns all three.
    EmitCommand35(17);
    EmitText(15, kFont8, 16, 42, QStringLiteral("1\t2\t3\t4\t5\t6\t7\t8 "), 1, 0);
    EmitSignalOff();
    EmitShowScreen();
    CommitCommand();

    // One packet per team, which puts the pointer under that team: for team 2 it goes to 17 * 2 +
    // 14 = 48, just left of the ball's column 49.
    for (int r = 0; r < 8; ++r) {
        BeginHandsetCommand(26 + r);
        EmitCommand0C();
        EmitCommand20(6, 17 * r + 14, 70, 4, 255);
        EmitObjectStyle(16, r + 9);
        // Team 6 takes group 2 and the rest group 3. SendTeamScreen defines the two groups and
        // makes the same choice for the pupil's present team.
        EmitSelectObject(r == 6 ? 2 : 3);
        EmitSetMode(16);
        EmitSetMode(17);
        CommitCommand();
    }
}

void CInterface_KV2_HID::SendTeamScreen(CChip* chip) {
    if (!IsValidHandset(chip))
        return;
    const QString number = chip->GetNumberText();
    BeginChipScreen(chip, 0, 1);
    EmitRegister(0, 11, 1);
    EmitRegister(23, 12, 2);
    EmitRegister(12, 14, 3);
    EmitRegister(1, 17, 9);
    // Covers the eight team packets from 26, counted from 4. The selection below and the signal in
    // OnTeamKey both use team + 4, so the three have to keep the same base.
    EmitRegisterWide(4, 8, 26, 1);
    EmitBeginObject(13);
    // The number is drawn with 255 and then coloured by group 2 or 3 below, so that a change of
    // team can recolour it. The two states are the values TextColourOf would give.
    EmitText(17, kFont8, 80 - MeasureText(number, kFont8) / 2, 115, number, 255, 0);
    EmitSelectObject(chip->m_colour == 6 ? 2 : 3);
    EmitSelectObject(chip->m_colour + 4);
    EmitEndObject();
    EmitBeginObject(2);
    EmitObjectState(17, 2);
    EmitEndObject();
    EmitBeginObject(3);
    EmitObjectState(17, 15);
    EmitEndObject();
    CommitCommand();
}

void CInterface_KV2_HID::OnTeamKey(CChip* chip, const CKeyCom& key) {
    if (!IsValidHandset(chip))
        return;
    // A digit is tried first: 1 to 8 mean teams 0 to 7. Otherwise two keys step down and two step
    // up, both round the end.
    const int v = GetKeyValue(key);
    int team = -1;
    if (v >= 1 && v <= 8)
        team = v - 1;
    else if (key.m_key == 19 || key.m_key == 32)
        team = (chip->m_colour + 7) % 8;
    else if (key.m_key == 3 || key.m_key == 35)
        team = (chip->m_colour + 1) % 8;
    if (team < 0)
        return;
    // Sends the number of the chosen team's stored packet rather than a new screen.
    SendHandsetSignal(chip, team + 4);
    chip->SetColour(team);
    MarkPupilChanged(chip);
}

// --- mode 6: data entry ---

void CInterface_KV2_HID::BuildDataEntryScreens() {
    // Comes before anything is queued, because a new session empties the queues and the stored
    // broadcasts.
    StartNewSession();
    // Emptied before the device is tested, so that after a failed start no row of an earlier set
    // of questions is left for SendDataEntryScreen to use.
    m_questionFirst.clear();
    m_questionCount.clear();
    if (!IsDeviceOpen())
        return;
    CInteractive* session = GetSession();
    const int n = session ? session->GetDataQuestionCount() : 0;

    SendMessageScreen(1, 7, QStringLiteral(" "), QStringLiteral("submit"), QString(), 8);
    DrawExitIcon(4, 74, 112);
    ResetRowSlots(4);

    BeginHandsetCommand(17);
    EmitText(0, kFont8, 159, 50, QStringLiteral("DATA ENTRY COMPLETE"), 2, 0);
    EmitText(1, kFont12, 159, 60, QStringLiteral("press any key to"), 1, 0);
    CommitCommand();
    BeginHandsetCommand(18);
    EmitText(2, kFont12, 159, 73, QStringLiteral("review your submissions"), 1, 0);
    EmitSignalOff();
    EmitShowScreen();
    CommitCommand();

    BeginHandsetCommand(5);
    EmitClearScreen();
    EmitSignalOff();
    for (int object : {23, 11, 12})
        EmitSelectObject(object);
    // The two lines for a question's name are empty here. The first two packets of each question
    // fill them, so objects 7 and 8 serve all questions.
    EmitText(7, kFont12, 4, 16, QString(), 1, 0);
    EmitText(8, kFont12, 4, 29, QString(), 1, 0);
    EmitSelectObject(2);
    EmitSelectObject(10);
    EmitObjectParam(7, 32);
    EmitShowScreen();
    CommitCommand();

    // Packets 17 and 18 hold the closing screen, so the first question starts at 19 and the
    // numbers then run on from question to question.
    int counter = 19;
    for (int i = 0; i < n; ++i) {
        const CDataSet* question = session->GetSavedResultSet(i);
        const int kind = question ? question->GetScreenKind() : -1;
        // The test takes Text and FromList as the two ends of the screen kinds, so a kind added
        // outside that range would be skipped here.
        if (kind < CDataSet::Text || kind > CDataSet::FromList) {
            // A question the handsets have no screen for is left out; the others still get
            // theirs, and the handsets step over it.
            AppendToLog(QStringLiteral("DATA ENTRY: question %1 of unknown kind skipped").arg(i + 1));
            // A skipped question still gets a row, so that a question's number stays its index in
            // both tables. The count of 0 is what SendDataEntryScreen looks for.
            m_questionFirst.push_back(0);
            m_questionCount.push_back(0);
            continue;
        }
        const int first = counter;
        int count = 0;
        QStringList lines;
        // Two lines are shown. A third line tells that the name is longer and turns into dots
        // after the second.
        WrapText(question->GetName(), lines, 150, kFont12, 3);

        BeginHandsetCommand(counter++);
        EmitSetColour(9);
        EmitRegisterShort(0);
        EmitRawPair(0, 44);
        EmitRawPair(159, 44);
        EmitEndList();
        // A single line is moved from 16 down to 22, nearer the middle of the space for two.
        if (lines.size() == 1)
            EmitMoveObject(7, 4, 22, 0);
        EmitFieldText(7, QString(kColourOne) + lines.value(0), kFont12);
        CommitCommand();

        // Sent even for a name of one line, since it also carries the "2 of 5" at the top.
        BeginHandsetCommand(counter++);
        if (lines.size() >= 2)
            EmitFieldText(8,
                          QString(kColourOne) + lines.value(1) +
                              (lines.size() >= 3 ? QStringLiteral("...") : QString()),
                          kFont12);
        EmitFieldText(0, QStringLiteral("%1 of %2").arg(i + 1).arg(n), kFont8);
        CommitCommand();

        // Takes the number one above the question's first frame, 11 for frame 10 and 20 for frame
        // 19, as the name entry form does for its fields.
        auto answerObject = [this](int shown) {
            EmitBeginObject(7);
            EmitSignalOn();
            EmitCommand27();
            EmitShowObject(shown, 0, 1);
            EmitSelectAltNone();
            EmitEndObject();
            EmitObjectParam(7, 5);
        };
        switch (kind) {
        case CDataSet::Text:
            BeginHandsetCommand(counter++);
            EmitFillRect(12, 0, 68, 160, 20, 8, 0);
            // A number question takes 5 here, as the score and date frames do; other text takes
            // 11, as the name fields do.
            EmitFrame(10, kFont16, 2, 70, 156, 0, 50, question->IsType(CDataSet::Number) ? 5 : 11, 0, 0, 0, 0,
                      0, false);
            EmitCommand13(13, 142, 59);
            answerObject(11);
            CommitCommand();
            break;
        case CDataSet::Score:
            BeginHandsetCommand(counter++);
            EmitFillRect(12, 26, 68, 56, 20, 8, 0);
            EmitFrame(10, kFont16, 30, 70, 50, 0, 50, 5, 0, 0, 0, 0, 0, false);
            EmitCommand13(13, 62, 59);
            EmitText(21, kFont16, 90, 72, QStringLiteral("/ ") + QString::number(question->GetMaximum()), 1,
                     0);
            answerObject(11);
            CommitCommand();
            break;
        case CDataSet::Date:
            BeginHandsetCommand(counter++);
            EmitCommand13(13, 72, 59);
            EmitFillRect(12, 24, 68, 110, 20, 8, 0);
            // The frames 19, 26 and 28 for day, month and year come back as the field in
            // OnDataEntryText, which puts the date together from them.
            EmitFrame(19, kFont16, 28, 70, 24, 0, 3, 5, 0, 0, 0, 0, 0, false);
            EmitFrame(26, kFont16, 68, 70, 24, 0, 3, 5, 0, 0, 0, 0, 0, false);
            EmitFrame(28, kFont16, 108, 70, 24, 0, 3, 5, 0, 0, 0, 0, 0, false);
            EmitText(23, kFont8, 32, 90, QStringLiteral("DD"), 9, 0);
            EmitText(24, kFont8, 72, 90, QStringLiteral("MM"), 9, 0);
            CommitCommand();
            BeginHandsetCommand(counter++);
            EmitText(25, kFont8, 112, 90, QStringLiteral("YY"), 9, 0);
            EmitSetColour(22);
            EmitRegisterShort(9);
            EmitRawPair(57, 84);
            EmitRawPair(63, 200);
            EmitRawPair(93, 84);
            EmitRawPair(99, 200);
            EmitEndList();
            answerObject(20);
            CommitCommand();
            break;
        case CDataSet::YesNo: {
            // The choices are rows of 14 pixels: two options make an area 28 high, with their
            // texts at 51 and 65. Each text has its own packet and these count as part of the
            // question.
            const int options = question->GetOptionCount();
            BeginHandsetCommand(counter++);
            EmitCommand1F(18, 40, 50, 80, 14 * options, 0, options - 1, 1);
            EmitFillRect(18, 40, 50, 80, 14, 5, 0);
            EmitBeginObject(7);
            EmitSignalOn();
            EmitCommand60();
            EmitEndObject();
            EmitObjectParam(7, 5);
            CommitCommand();
            for (int j = 0; j < options; ++j) {
                BeginHandsetCommand(counter++);
                EmitText(19 + j, kFont12, 46, 51 + 14 * j, question->GetOption(j), 2, 0);
                CommitCommand();
            }
            break;
        }
        case CDataSet::FromList: {
            const int options = question->GetOptionCount();
            BeginHandsetCommand(counter++);
            EmitBeginObject(7);
            EmitSelectAltNone();
            EmitSignalOn();
            EmitEndObject();
            // The packet being built has its number already, so counter is the next one, where the
            // first option text will go. If the question starts at 19, this is packet 21, the
            // options start at 22 and the question's count is 3.
            EmitControl(18, 10, 50, 140, 4, counter, options, 2, 32, 0, 0, 1, 155, 50, 158, 100,
                        options < 5 ? 15 : 8, 1);
            CommitCommand();
            // The option texts follow the answer screen; they are not part of the question's packets.
            count = counter - first;
            for (int j = 0; j < options; ++j) {
                QString text = QString(kListBullet) + QLatin1Char(' ') + question->GetOption(j);
                FitText(text, 140, kFont12);
                SendTextToHandset(counter++, text, kFont12);
            }
            break;
        }
        default:
            break;
        }
        m_questionFirst.push_back(first);
        // For a list the count leaves out the option texts, which the list control finds by packet
        // number. For the other kinds it covers everything since first.
        m_questionCount.push_back(kind == CDataSet::FromList ? count : counter - first);
    }
    m_nextPacket = counter;

    // Stored last because the gauge needs the number of the last packet, counter - 1.
    BeginHandsetCommand(0);
    EmitSignalOn();
    EmitFillRect(1, 32, 61, 96, 7, 0, 0);
    EmitGauge(0, 34, 63, 125, 65, 8, 1, 0, counter - 1, 0, 1);
    EmitShowScreen();
    CommitCommand(kRouteDirect);
}

void CInterface_KV2_HID::SendDataEntryScreen(CChip* chip) {
    if (!IsValidHandset(chip))
        return;
    // -1 marks a pupil who has been through all questions and gets the closing screen in packets
    // 17 and 18.
    if (chip->m_dataQuestion == -1) {
        BeginChipScreen(chip, 5, 1);
        EmitRegister(5, 17, 2);
        CommitCommand();
        return;
    }
    CInteractive* session = GetSession();
    const int n = session ? session->GetDataQuestionCount() : 0;
    // A number outside the questions, as when there are fewer than before, starts the pupil again
    // at the first.
    if (chip->m_dataQuestion < 0 || chip->m_dataQuestion >= n)
        chip->m_dataQuestion = 0;
    // The questions may have changed since the screens were built, so the smaller of the two
    // numbers limits the index into the tables. With 0 the handset is sent nothing.
    const int built = std::min(n, int(m_questionFirst.size()));
    if (built == 0)
        return;
    // A question left out of the screens is stepped over.
    int index = chip->m_dataQuestion;
    while (index < built && m_questionCount[size_t(index)] == 0)
        ++index;
    if (index >= built) {
        // Nothing but skipped questions is left. The second call meets the test for -1 at its top,
        // so it goes no deeper.
        chip->m_dataQuestion = -1;
        SendDataEntryScreen(chip);
        return;
    }
    // The question really shown is stored, because the answer that comes back is written to the
    // question this number names.
    chip->m_dataQuestion = index;
    CDataSet* question = session->GetSavedResultSet(index);
    if (!question)
        return;
    int kind = question->GetScreenKind();
    // Scores and texts put their answer in the same object 10, so from here on they are handled
    // alike.
    if (kind == CDataSet::Score)
        kind = CDataSet::Text;
    const QString answer = chip->m_student ? question->GetAnswer(chip->m_student->m_id) : QString();
    const QString number = chip->GetNumberText();

    BeginChipScreen(chip, 0, 1);
    EmitRegister(1, 5, 1);
    EmitRegister(23, 1, 4);
    EmitRegister(0, 0, 1);
    EmitRegister(11, 14, 3);
    EmitRegister(12, chip->m_colour + 6, 1);
    EmitRegister(2, m_questionFirst[size_t(index)], m_questionCount[size_t(index)]);
    EmitBeginObject(10);
    EmitText(17, kFont8, 80 - MeasureText(number, kFont8) / 2, 115, number, TextColourOf(chip), 0);
    if (!answer.isEmpty()) {
        if (kind == CDataSet::FromList || kind == CDataSet::YesNo) {
            // Marks the first option equal to the stored answer. If the options have changed and
            // none matches, the question appears without a mark.
            for (int j = 0; j < question->GetOptionCount(); ++j)
                if (question->GetOption(j) == answer) {
                    if (kind == CDataSet::FromList)
                        EmitCommand41(j);
                    else
                        EmitCommand61(0, j);
                    break;
                }
        } else if (kind == CDataSet::Date) {
            // Takes the form DD/MM/YY apart again: the year is the last two characters, the month
            // the two from position 3, the day the first two.
            EmitObjectText(28, answer.right(2), 1, kFont12);
            EmitObjectText(26, answer.mid(3, 2), 1, kFont12);
            EmitObjectText(19, answer.left(2), 1, kFont12);
        }
    }
    EmitEndObject();
    CommitCommand();

    // Sent as a second command after the screen is committed, because it fills frame 10 from the
    // question's own packets.
    if (kind == CDataSet::Text && !answer.isEmpty()) {
        BeginChipFrame(chip, 6, 0, 1, 1);
        EmitObjectText(10, answer, 1, kFont16);
        EmitSetMode(10);
        CommitCommand();
    }
}

void CInterface_KV2_HID::AdvanceDataQuestion(CChip* chip) {
    MarkPupilChanged(chip);
    const int n = GetSession() ? GetSession()->GetDataQuestionCount() : 0;
    // Moves on by one and ends at -1: with three questions, number 2 becomes 3 and then -1.
    // Skipped questions are left to SendDataEntryScreen, which steps over them.
    ++chip->m_dataQuestion;
    if (chip->m_dataQuestion >= n)
        chip->m_dataQuestion = -1;
    SendDataEntryScreen(chip);
}

void CInterface_KV2_HID::OnDataEntryText(CChip* chip, const QString& received, int field, int value) {
    if (!IsValidHandset(chip) || !GetSession())
        return;
    // The question is found by the chip's own number and not by anything in the message, so the
    // answer goes to the question last shown to this pupil.
    CDataSet* question = GetSession()->GetSavedResultSet(chip->m_dataQuestion);
    if (!question || !chip->m_student)
        return;
    // A locked column keeps its answers: the handset is shown the question as it stands.
    if (question->IsLocked()) {
        SendDataEntryScreen(chip);
        return;
    }
    const int pupil = chip->m_student->m_id;
    const QString text = TrimSpaces(received);
    switch (question->GetScreenKind()) {
    case CDataSet::Text:
        question->SetAnswer(pupil, text);
        AdvanceDataQuestion(chip);
        break;
    case CDataSet::Score: {
        const int v = ExactNumber(text);
        // Allows 0 up to and including the maximum. ExactNumber gives -1 for anything but a plain
        // number, which fails the first test; a refused score brings the question back unchanged.
        if (v >= 0 && v <= question->GetMaximum()) {
            question->SetAnswer(pupil, text);
            AdvanceDataQuestion(chip);
        } else {
            SendDataEntryScreen(chip);
        }
        break;
    }
    case CDataSet::Date: {
        bool ok = false;
        const int v = text.toInt(&ok);
        // A date part may have one digit or a leading zero. "7" is padded to "07" and matches the
        // number written the same way, while "007" and "+7" do not match and are refused.
        QString padded = text;
        if (padded.size() == 1)
            padded.prepend(QLatin1Char('0'));
        QString form = QString::number(v);
        if (form.size() == 1)
            form.prepend(QLatin1Char('0'));
        const bool exact = ok && v >= 0 && padded == form;
        // Day, month and year arrive in separate calls, so the date is gathered per handset. The
        // reference means that clearing it below clears the stored buffer.
        QString& date = m_dateBuffers[size_t(chip->m_handset)];
        switch (field) {
        case 19:
            // A day starts the date afresh, whatever was gathered before.
            date = QStringLiteral("00/00/00");
            if (exact && v >= 1 && v <= 31) {
                date.replace(0, 2, padded);
            } else {
                // An empty buffer makes the month and year that may still follow be ignored, until
                // a valid day begins the date again.
                date.clear();
                SendDataEntryScreen(chip);
            }
            break;
        case 26:
            if (date.isEmpty())
                break;
            if (exact && v >= 1 && v <= 12) {
                date.replace(3, 2, padded);
            } else {
                date.clear();
                SendDataEntryScreen(chip);
            }
            break;
        case 28:
            if (date.isEmpty())
                break;
            if (exact && v <= 99) {
                // The year completes the date, and this is where it is stored as an answer. A
                // refused year leaves day and month in the buffer, so a valid year alone can still
                // finish it.
                date.replace(6, 2, padded);
                question->SetAnswer(pupil, date);
                date.clear();
                AdvanceDataQuestion(chip);
            } else {
                SendDataEntryScreen(chip);
            }
            break;
        default:
            AdvanceDataQuestion(chip);
            break;
        }
        break;
    }
    case CDataSet::FromList:
        // The value is the place of the option in the list. One outside the options is dropped
        // without an answer to the handset.
        if (value >= 0 && value < question->GetOptionCount()) {
            question->SetAnswer(pupil, question->GetOption(value));
            AdvanceDataQuestion(chip);
        }
        break;
    // Yes or no questions end up here without effect, as their answer comes as a key in
    // OnDataEntryKey.
    default:
        break;
    }
}

void CInterface_KV2_HID::OnDataEntryKey(CChip* chip, const CKeyCom& key) {
    if (!IsValidHandset(chip) || !GetSession())
        return;
    if (chip->m_dataQuestion == -1) {
        // Any key starts a review from the first question.
        chip->m_dataQuestion = 0;
        SendDataEntryScreen(chip);
        return;
    }
    const int n = GetSession()->GetDataQuestionCount();
    if (chip->m_dataQuestion < 0 || chip->m_dataQuestion >= n)
        chip->m_dataQuestion = 0;
    CDataSet* question = GetSession()->GetSavedResultSet(chip->m_dataQuestion);
    if (!question || !chip->m_student)
        return;
    const int pupil = chip->m_student->m_id;
    const int kind = question->GetScreenKind();
    if (kind == CDataSet::YesNo) {
        // An answer key has the top bit set and the option's place in the low six bits: 0x82 gives
        // 2, the third option. Other keys are ignored, and so is a place past the last option.
        if (!(key.m_key & 0x80))
            return;
        const int j = key.m_key & 63;
        if (j >= question->GetOptionCount())
            return;
        if (question->IsLocked()) {
            SendDataEntryScreen(chip);
            return;
        }
        question->SetAnswer(pupil, question->GetOption(j));
        AdvanceDataQuestion(chip);
    } else if (kind == CDataSet::FromList) {
        // The key's letter against each option's initial, both in capitals.
        const int c = GetKeyChar(key, false);
        if (c == 0)
            return;
        const QChar wanted = QChar(char16_t(c)).toUpper();
        // The first option with the wanted initial is taken, so of two options starting with the
        // same letter a key reaches the earlier one.
        for (int j = 0; j < question->GetOptionCount(); ++j) {
            const QString option = question->GetOption(j);
            if (option.isEmpty() || option.at(0).toUpper() != wanted)
                continue;
            // Tested after a match was found, so on a locked question a key that fits no option
            // causes no sending.
            if (question->IsLocked()) {
                SendDataEntryScreen(chip);
                return;
            }
            question->SetAnswer(pupil, option);
            // The answer is stored and marked in the list but the pupil stays on the question. A
            // choice made from the list itself goes through OnDataEntryText, which moves on.
            MarkPupilChanged(chip);
            BeginChipFrameDefault(chip);
            EmitCommand41(j);
            EmitSetMode64();
            CommitCommand();
            return;
        }
    }
}
