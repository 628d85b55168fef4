// The self-paced quiz on the colour handsets: the blocks every handset stores at the game's start
// and each pupil's screen made of them.
//
// Stored blocks: 0..5 the introduction, 14.. the exit icon, 6..13 the row slots, 17..24 the page
// frame with its arrows and scroll bar, 25..28 the message frame with the page hint, 29 and 30 the
// completion screen, 31 + k the frame of page k (its list of lines, its header and where its
// question and options start), and from 31 + page count on the text lines of every page.

#include "handsets/KV2Receiver.h"

#include "games/SelfPacedState.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

constexpr int kProgressBlock = 0;
constexpr int kNoticeBlock = 5;
// The groups of blocks follow one another without a gap: 17 + 8 = 25 starts the message frame, 25
// + 4 = 29 the completion screen, and its two blocks end just below 31. A group that grows has to
// move the ones after it.
constexpr int kFrameBlock = 17;
constexpr int kFrameBlocks = 8;
constexpr int kMessageBlock = 25;
constexpr int kMessageBlocks = 4;
constexpr int kCompletedBlock = 29;
constexpr int kFirstPageBlock = 31;
// A register reaches the stored blocks below this number.
constexpr int kStoredBlocks = 512;

// The frame, the page blocks and the pupils' commands refer to the same screen objects by these
// numbers, so a number changed for one must change for the others too.
constexpr int kHeaderField = 14;
constexpr int kHintField = 2;
constexpr int kListObject = 6;
constexpr int kUpArrowObject = 19;
constexpr int kDownArrowObject = 20;
constexpr int kLeftArrowObject = 22;
constexpr int kRightArrowObject = 23;
constexpr int kScrollBarObject = 21;
constexpr int kNumberObject = 17;

constexpr int kKeyRight = 3;
constexpr int kKeyDown = 11;
constexpr int kKeyUp = 13;
constexpr int kKeyLeft = 19;
constexpr int kSelectKey = 32;

constexpr int kTextWidth = 143;
// Answer tiles are looked up under the codes 10 to 15, one code for each possible option.
constexpr int kMaxOptions = 6;
constexpr int kDepth = 3;

// --- the pictures: 3-bit palette indexes, one character per pixel ('.' is index 0) ---

constexpr const char* kUpArrow[7] = {"....1....", "...121...", "..12221..", ".1222221.",
                                     "122222221", "111111111", "........."};
constexpr const char* kDownArrow[7] = {".........", "111111111", "122222221", ".1222221.",
                                       "..12221..", "...121...", "....1...."};
constexpr const char* kLeftArrow[9] = {"....1....", "...11....", "..121....", ".1221....", "12221....",
                                       ".1221....", "..121....", "...11....", "....1...."};
constexpr const char* kRightArrow[9] = {"....1....", "....11...", "....121..", "....1221.", "....12221",
                                        "....1221.", "....121..", "....11...", "....1...."};

// Seven 16-bit colours, low byte first: dark grey, light blue, white, ...
constexpr BYTE kArrowPalette[14] = {0x10, 0x84, 0x1F, 0x06, 0xFF, 0xFF, 0x00,
                                    0x00, 0xE0, 0x07, 0x00, 0xF8, 0xFF, 0x07};

// The bare row pointers carry no size, so width and height must match the picture table exactly: 9
// by 7 for the up and down arrows, 9 by 9 for the left and right ones.
std::vector<BYTE> EncodeRuns(const char* const* rows, int width, int height) {
    return CInterface_KV2_HID::EncodePictureRuns(rows, width, height, kDepth);
}

// Takes a page index counted from 0 and shows it counted from 1, so 0 gives "go to 1". A negative
// index means that no page is left open.
QString HintText(int nextOpenPage) {
    return nextOpenPage < 0 ? QStringLiteral("  done")
                            : QStringLiteral("go to ") + QString::number(nextOpenPage + 1);
}

} // namespace

// ---- the stored blocks ----

void CInterface_KV2_HID::SendSelfPacedIntro(int highestBlock) {
    SendProgressScreen(kProgressBlock, 16, 0);
    QStringList lines;
    WrapText(
        QStringLiteral("use the cursor keys to navigate and use the select button to indicate your choice"),
        lines, 140, kFont12, 0);
    for (int i = 0; i < 4; ++i) {
        BeginHandsetCommand(1 + i);
        if (i == 0) {
            EmitClearScreen();
            EmitFillRect(1, 8, 38, 143, 7, 0, false);
        } else if (i == 1) {
            EmitText(0, kFont16, 159, 18, QStringLiteral("Self-Paced Quiz"), 255, false);
        } else if (i == 2) {
            // The gauge is given the stored blocks from 17 up to the highest one sent. The maximum
            // keeps the upper figure from falling below the lower one.
            EmitGauge(2, 10, 40, 148, 42, 8, true, 17, std::max(17, highestBlock), 0, 2);
        }
        if (i < int(lines.size()))
            EmitText(7 + i, kFont12, 159, 65 + 13 * i, lines[i].trimmed(), 255, false);
        if (i == 3)
            EmitShowScreen();
        CommitCommand();
    }
    SendNoticeScreen(kNoticeBlock, QStringLiteral("PRESS ANY KEY"), false);
}

// The first call stores the whole quiz on the handsets and sends no pupil's screen. Once the quiz
// data counts as sent, a call just redraws the screen of each chip.
void CInterface_KV2_HID::SelfPacedScreenAll() {
    if (!m_session)
        return;
    if (IsQuizDataSent()) {
        for (int i = 0; i < m_session->GetChipCount(); ++i)
            SelfPacedScreenOne(m_session->GetChip(i));
        return;
    }
    for (int i = 0; i < m_session->GetChipCount(); ++i)
        if (CChip* chip = m_session->GetChip(i))
            SelfPaced::SetScreen(*chip, SelfPaced::Screen::Introduction);
    // Must come before anything is queued, because starting a session empties the outgoing queues
    // and the stored broadcasts.
    StartNewSession();
    // If no session could be started the link is shut down. Returning here leaves the quiz data
    // marked as unsent, so the next call builds everything again.
    if (!IsDeviceOpen())
        return;
    DrawExitIcon(2, 74, 112);
    ResetRowSlots(2);
    SendMessageScreen(kMessageBlock, 2, QString(), QStringLiteral("select"), QStringLiteral("______"), 0);

    // The completion screen.
    BeginHandsetCommand(kCompletedBlock);
    EmitText(10, kFont8, 159, 50, QStringLiteral("ACTIVITY COMPLETED"), 2, false);
    CommitCommand();
    BeginHandsetCommand(kCompletedBlock + 1);
    EmitText(11, kFont12, 159, 60, QStringLiteral("use cursors keys"), 1, false);
    EmitText(12, kFont12, 159, 73, QStringLiteral("to review your answers"), 1, false);
    EmitShowScreen();
    CommitCommand();

    // The page frame: the header, the list, the answer band and the hint hidden until an answer.
    BeginHandsetCommand(kFrameBlock);
    EmitText(kHeaderField, kFont12, 159, 1, QString(), 255, false);
    EmitSelectObject(kListObject);
    EmitFillRect(0, 90, 113, 70, 15, 15, false);
    EmitShowObject(4, false, false);
    EmitShowObject(kHintField, false, false);
    CommitCommand();
    BeginHandsetCommand(kFrameBlock + 1);
    EmitCommand61(kUpArrowObject, kKeyUp);
    EmitCommand61(kDownArrowObject, kKeyDown);
    EmitCommand61(kLeftArrowObject, kKeyLeft);
    EmitCommand61(kRightArrowObject, kKeyRight);
    CommitCommand();
    const struct {
        int object;
        const char* const* rows;
        int width, height, x, y;
    } pictures[] = {{kUpArrowObject, kUpArrow, 9, 7, 151, 13},
                    {kDownArrowObject, kDownArrow, 9, 7, 151, 106},
                    {kLeftArrowObject, kLeftArrow, 9, 9, 41, 0},
                    {kRightArrowObject, kRightArrow, 9, 9, 110, 0}};
    // The four pictures take blocks 19 to 22, the scroll bar 23 and the palette 24, which fills
    // the eight blocks of the frame exactly.
    int block = kFrameBlock + 2;
    for (const auto& picture : pictures) {
        const std::vector<BYTE> runs = EncodeRuns(picture.rows, picture.width, picture.height);
        BeginHandsetCommand(block++);
        EmitBitmap(picture.object, kDepth, picture.x, picture.y, picture.width, picture.height, runs.data(),
                   int(runs.size()));
        EmitObjectStyle(picture.object, 0);
        CommitCommand();
    }
    BeginHandsetCommand(block++);
    EmitFillRect(kScrollBarObject, 151, 21, 9, 84, 18, false);
    CommitCommand();
    BeginHandsetCommand(block);
    EmitPaletteAt(0, kArrowPalette, int(sizeof kArrowPalette));
    CommitCommand();

    // Every page's lines and frame. The tables have one row per page of the list, however many
    // pages it holds.
    const QList<CWall*> pages = m_pageList ? *m_pageList : QList<CWall*>();
    const int pageCount = int(pages.size());
    // Both tables are indexed by the page's place in the page list. SelfPacedScreenOne looks a
    // pupil's page up in that same list to find its row.
    m_selfPacedOptions.assign(size_t(pageCount), {});
    m_selfPacedLineCounts.assign(size_t(pageCount), 0);
    // The text lines start after the frames of all pages: with three pages the frames are blocks
    // 31 to 33 and the first line goes to block 34.
    int nextBlock = kFirstPageBlock + pageCount;
    for (int k = 0; k < pageCount; ++k) {
        CWall* page = pages[k];
        const int firstLine = nextBlock;
        std::vector<int> entryLines;
        QStringList lines;
        const tile* question = page ? page->FindTileByCode(31) : nullptr;
        // WrapText adds its lines to the page's common list and its result is kept as the number
        // of lines of this entry. Without a question tile the entry is made from an empty text.
        entryLines.push_back(
            WrapText(question ? question->m_faceText : QString(), lines, kTextWidth, kFont12, 0));
        std::vector<SelfPacedOption>& options = m_selfPacedOptions[size_t(k)];
        // The first missing code ends the options, so the answer tiles of a page have to be
        // numbered without a gap. Option i is the tile with code 10 + i.
        for (int role = 10; page && role < 10 + kMaxOptions; ++role) {
            const tile* answer = page->FindTileByCode(role);
            if (!answer)
                break;
            SelfPacedOption option;
            option.line = int(lines.size());
            option.text = answer->m_faceText;
            options.push_back(option);
            entryLines.push_back(
                WrapText(QString(QChar(char16_t(129))) + QLatin1Char(' ') + answer->m_faceText, lines,
                         kTextWidth, kFont12, 0));
        }
        m_selfPacedLineCounts[size_t(k)] = int(lines.size());
        for (const QString& line : lines) {
            // Lines beyond the blocks a register reaches could never be shown.
            if (nextBlock >= kStoredBlocks)
                break;
            // The counter moves on just for lines really sent, so nextBlock - firstLine is the
            // true length of the list. A page of 20 lines starting at block 500 gets blocks 500 to
            // 511 and lists 12.
            SendTextToHandset(nextBlock++, line, kFont12);
        }
        // The loop goes on rather than ending, so the option and line tables are still filled for
        // the pages that get no frame.
        if (kFirstPageBlock + k >= kStoredBlocks)
            continue;
        // The frame follows its lines because the list control needs their first block and their
        // number, and the number is known once they are sent.
        BeginHandsetCommand(kFirstPageBlock + k);
        // A page whose lines found no block lists none.
        EmitControl(kListObject, 3, 17, 147, 7, std::min(firstLine, kStoredBlocks - 1), nextBlock - firstLine,
                    2, kSelectKey, false, false, 1, 151, 21, 159, 104, 9, true);
        EmitFieldText(kHeaderField,
                      QStringLiteral("  ") + QString::number(k + 1) + QStringLiteral(" of ") +
                          QString::number(pageCount) + QStringLiteral("  "),
                      kFont12);
        // The number of entries is followed by one pair per entry, the question first and then the
        // options in order, so both must come from the same entryLines.
        EmitCommand46(int(entryLines.size()));
        for (size_t e = 0; e < entryLines.size(); ++e) {
            // The line count is held within 0 to 127 before it goes into the pair.
            const int count = std::clamp(entryLines[e], 0, 127);
            if (e == 0)
                EmitRegisterPair(count, 2, 2);
            else
                EmitRegisterPair(count, 1, 5);
        }
        EmitCommand41(0);
        CommitCommand();
    }

    // The introduction is sent last since its gauge needs the highest block in use. With very many
    // pages nextBlock can start above 512, hence the limit: 511 is the highest figure passed on.
    SendSelfPacedIntro(std::min(nextBlock, kStoredBlocks) - 1);
    SetQuizDataSent(true);
    SendPendingGlyphs(GetGlyphLimit());
}

// ---- one pupil's screen ----

void CInterface_KV2_HID::SelfPacedScreenOne(CChip* chip) {
    // A pupil's screen is mostly a set of registers, each naming a first stored block and a count.
    // Just the pupil's number, the chosen line and the hint are sent anew.
    if (!chip || !m_session)
        return;
    switch (SelfPaced::ScreenOf(*chip)) {
    case SelfPaced::Screen::Introduction:
        BeginChipScreen(chip, 0, true);
        EmitIntroductionRegisters();
        CommitCommand();
        // Asks the next working screen to end with EmitShowScreen, since the introduction is what
        // the pupil has in front of them until then.
        SelfPaced::ScreenRequested(*chip) = 1;
        break;
    case SelfPaced::Screen::Working: {
        // A screen state other than the one last drawn asks for a full show. The comparison has to
        // come before the state is remembered on the line below.
        if (SelfPaced::LastShown(*chip) != chip->m_screenState)
            SelfPaced::ScreenRequested(*chip) = 1;
        SelfPaced::LastShown(*chip) = chip->m_screenState;
        // A pupil whose page is not in the list is moved to the first page. With no list or an
        // empty one the pupil's page stays as it is and index 0 is used for the frame.
        int page = m_pageList ? int(m_pageList->indexOf(chip->m_wall)) : -1;
        if (page < 0) {
            page = 0;
            if (m_pageList && !m_pageList->isEmpty())
                chip->SetPage(m_pageList->first());
        }
        BeginChipScreen(chip, 0, true);
        EmitRegister(23, kMessageBlock, kMessageBlocks);
        EmitRegister(0, kFrameBlock, kFrameBlocks);
        EmitRegister(7, std::min(kFirstPageBlock + page, kStoredBlocks - 1), 1);
        EmitBeginObject(3);
        const QString number = chip->GetNumberText();
        // Centres the number on column 80: a number 20 pixels wide starts at 70.
        EmitText(kNumberObject, kFont8, 80 - MeasureText(number, kFont8) / 2, 115, number,
                 chip->m_colour == 6 ? 2 : 15, false);
        EmitEndObject();
        const int answer = SelfPaced::PageAnswer(chip->m_wall, chip->GetStudent());
        const std::vector<SelfPacedOption>* options =
            page < int(m_selfPacedOptions.size()) ? &m_selfPacedOptions[size_t(page)] : nullptr;
        // The answer comes from the pupil's page, the table from the last build. An answer without
        // a row or an option there is not marked and brings up no hint.
        if (answer >= 0 && answer <= kMaxOptions && options && answer < int(options->size()) &&
            (*options)[size_t(answer)].line >= 0) {
            EmitCommand42((*options)[size_t(answer)].line);
            const int next = FindNextOpenPage(chip, page);
            // The band and the hint stay hidden for a pupil who has finished and has no page open.
            // One who has answered everything but not finished sees "done".
            if (!(SelfPaced::Finished(*chip) && next < 0)) {
                EmitShowObject(4, true, false);
                EmitShowObject(kHintField, true, false);
                EmitFieldText(kHintField, HintText(next), kFont12);
            }
        }
        // The request is used up by one screen, so redrawing the same state again takes the other
        // branch.
        if (SelfPaced::ScreenRequested(*chip)) {
            EmitShowScreen();
            SelfPaced::ScreenRequested(*chip) = 0;
        } else {
            EmitSetModeParam(0, 22);
        }
        EmitRegister(4, 14, 3);
        // Colours 0 to 7 select the row slots in blocks 6 to 13, so colour 3 uses block 9. The
        // clamp keeps an odd value from naming another block.
        EmitRegister(5, std::clamp(int(chip->m_colour), 0, 7) + 6, 1);
        // The flag is set when the command was accepted. OnSignInKey of the class register reads
        // it to know that the handset needs its name fields again.
        if (CommitCommand())
            chip->m_screenShown = 1;
        break;
    }
    case SelfPaced::Screen::Completed:
        BeginChipScreen(chip, 0, true);
        EmitRegister(0, kCompletedBlock, 2);
        CommitCommand();
        SelfPaced::ScreenRequested(*chip) = 1;
        break;
    default:
        break;
    }
}
