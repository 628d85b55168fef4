// The results review on the colour handsets: the stored pages of a poll, link, question or medal
// set's review, each pupil's page made of them with his own answers, counters and rank, and the
// bar chart of his counters.
//
// Stored blocks, poll review: 1..3 the arrows and their keys, then per possible answer (none
// first) one page: its frame with an empty title and its text, one block per line.
// Medal review: 0 the frame, 1..3 the counter icons, 4..6 the axis, 7 the summary's labels.
// Question review: 0 the frame, 1..3 the arrows, 4..6 the counter icons, 7..9 the axis, 10 the
// summary's labels; then per question its page (header, frame, question lines) and, per possible
// answer, its blocks. After the last block, the loading bar for all of them.

#include "handsets/KV2Receiver.h"
#include "handsets/ReviewQueries.h"
#include "results/Class.h"
#include "results/RecordSet.h"
#include "results/Student.h"
#include "session/Chip.h"
#include "session/Interactive.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

constexpr int kDefaultColour = 255;
constexpr int kIconDepth = 3;

// Objects.
constexpr int kTitleObject = 0;
constexpr int kRightIconObject = 2;
constexpr int kWrongIconObject = 3;
constexpr int kLabelObject = 6;
constexpr int kLeftValueObject = 7;
constexpr int kMarksLabelObject = 8;
constexpr int kMarksValueObject = 9;
constexpr int kFirstBarObject = 10;
constexpr int kLeftArrowObject = 13;
constexpr int kRightArrowObject = 14;
constexpr int kFirstAxisLabel = 15;
constexpr int kFirstLineObject = 21;
constexpr int kAnswerTextObject = 25;
constexpr int kCorrectTextObject = 26;

// Blocks.
constexpr int kFrameBlock = 0;
constexpr int kArrowBlock = 1;
constexpr int kMedalIconBlock = 1;
constexpr int kMedalAxisBlock = 4;
constexpr int kMedalLabelBlock = 7;
constexpr int kQuestionIconBlock = 4;
constexpr int kQuestionAxisBlock = 7;
constexpr int kQuestionLabelBlock = 10;
constexpr int kFirstPollPage = 4;

// The chart: the axis is 62 pixels high, a bar at most 61.
constexpr int kAxisHeight = 62;
constexpr int kBarHeight = 61;
constexpr int kBarBottom = 111;
constexpr int kMinDivision = 12;
constexpr int kAxisSteps[] = {1, 2, 5, 10, 20, 50, 100, 200, 1000};
constexpr int kLargeRankWidth = 39;

// --- the pictures: palette indexes, one character per pixel ('.' is black) ---
constexpr const char* kLeftArrow[9] = {"....1....", "...11....", "..111....", ".1111111.", "11111111.",
                                       ".1111111.", "..111....", "...11....", "....1...."};
constexpr const char* kRightArrow[9] = {"....1....", "....11...", "....111..", ".1111111.", ".11111111",
                                        ".1111111.", "....111..", "....11...", "....1...."};
constexpr const char* kRightIcon[8] = {"........", ".......2", "......22", "2....22.",
                                       "22..22..", ".2222...", "..22....", "........"};
constexpr const char* kWrongIcon[8] = {"3......3", "33....33", ".33..33.", "..3333..",
                                       "..3333..", ".33..33.", "33....33", "3......3"};
constexpr const char* kUnansweredIcon[8] = {"..4444..", ".4....4.", "4......4", "4......4",
                                            "4......4", "4......4", ".4....4.", "..4444.."};
// White, green, red, amber, grey, black, blue: 16-bit colours, low byte first (red in the low
// bits, blue in the high ones).
constexpr BYTE kIconPalette[14] = {0xFF, 0xFF, 0xE0, 0x07, 0x1F, 0x00, 0xFF,
                                   0x03, 0x10, 0x84, 0x00, 0x00, 0x00, 0xF8};

std::vector<BYTE> EncodeRuns(const char* const* rows, int width, int height) {
    return CInterface_KV2_HID::EncodePictureRuns(rows, width, height, kIconDepth);
}

struct Picture {
    const char* const* rows;
    int width;
    int height;
};

// The answer texts the poll review stores a page for, each once: the first question's options in
// their order, then those of later questions not seen before. A link set's pages each have their
// own options, so a later question's answer finds its own text, not the first question's option
// of the same number.
QStringList PollReviewTexts(const CRecordSet* set) {
    QStringList texts;
    QSet<QString> seen;
    const int questions = set->GetItemCount();
    for (int q = 0; q < questions; ++q)
        for (int option = 0; option < set->GetOptionCount(q); ++option)
            if (QString text = set->GetOptionText(q, option); !seen.contains(text)) {
                seen.insert(text);
                texts << text;
            }
    return texts;
}

// A stored page's first block: the cleared screen and its top bar.
void BeginReviewPage(CInterface_KV2_HID& driver, int block) {
    driver.BeginHandsetCommand(block);
    driver.EmitClearScreen();
    driver.EmitFillRect(1, 0, 0, 160, 14, 5, false);
}

// A page's title, centred in the top bar.
void EmitReviewTitle(CInterface_KV2_HID& driver, const QString& title) {
    driver.EmitText(kTitleObject, CInterface_KV2_HID::kFont12,
                    80 - driver.MeasureText(title, CInterface_KV2_HID::kFont12) / 2, 1, title, kDefaultColour,
                    false);
}

} // namespace

// ---- the review set and its queries ----

CRecordSet* CInterface_KV2_HID::GetReviewSet() const {
    // The set belongs to the session, which may have deleted it since the review began.
    if (!m_reviewSet || !m_session)
        return nullptr;
    for (int i = 0; i < m_session->GetResultSetCount(); ++i)
        if (m_session->GetResultSetAt(i) == m_reviewSet)
            return m_reviewSet;
    return nullptr;
}

int CInterface_KV2_HID::GetReviewAxisStep(int total, int* divisions) {
    int step = kAxisSteps[0];
    int n = 0;
    if (total > 0) {
        for (int candidate : kAxisSteps) {
            step = candidate;
            n = (total + step - 1) / step;
            if (kAxisHeight / n >= kMinDivision)
                break;
        }
    }
    if (divisions)
        *divisions = n;
    return step;
}

// ---- entry points ----

void CInterface_KV2_HID::SendReview(CChip* chip, CRecordSet* set, AnalysisGrouping grouping, int item,
                                    int detail) {
    if (!set || !m_session)
        return;
    m_reviewSet = set;
    m_reviewGrouping = grouping;
    m_reviewItem = item;
    m_reviewDetail = detail;
    const int kind = set->GetSetType();
    if (chip) {
        switch (kind) {
        case 1:
            SendPollReviewPage(chip);
            break;
        case 2:
            SendMedalReviewScreen(chip);
            break;
        case 3:
            SendScoreReviewScreen(chip);
            break;
        default:
            SendPupilIdentityScreen(chip);
            break;
        }
        return;
    }
    switch (kind) {
    case 1:
        SendPollReviewScreens();
        break;
    case 2:
        SendMedalReviewScreens();
        break;
    case 3:
        SendQuestionReviewScreens();
        break;
    default:
        // Sent once; a review that starts again clears the mark with its new handset session.
        SendPleaseWaitOnce();
        return;
    }
    // Every pupil starts again on his first page.
    for (int i = 0; i < m_session->GetChipCount(); ++i) {
        CChip* each = m_session->GetChip(i);
        if (!each)
            continue;
        each->m_screenState = -1;
        SendReview(each, set, grouping, item, detail);
    }
}

void CInterface_KV2_HID::ShowResultReview(CChip* chip, CRecordSet*, AnalysisGrouping, int, CDocument*) {
    // A handset joins, or every handset is refreshed, while the analysis window is active: the
    // review goes on with the set it was last given.
    if (CRecordSet* set = GetReviewSet()) {
        if (chip)
            chip->m_screenState = -1;
        SendReview(chip, set, m_reviewGrouping, m_reviewItem, m_reviewDetail);
        return;
    }
    if (!chip)
        SendPleaseWaitOnce();
}

// ---- shared blocks ----

bool CInterface_KV2_HID::StartReviewSession() {
    m_reviewPageFirst.clear();
    m_reviewPageCount.clear();
    m_reviewAnswerBlocks.clear();
    StartNewSession();
    return IsDeviceOpen();
}

void CInterface_KV2_HID::FinishReviewPages(int nextBlock) {
    SendProgressScreen(nextBlock, nextBlock, nextBlock);
    SendPendingGlyphs(GetGlyphLimit());
    for (int i = 0; i < m_session->GetChipCount(); ++i)
        if (CChip* chip = m_session->GetChip(i))
            chip->m_screenState = -1;
}

int CInterface_KV2_HID::StoreReviewSummary(int items, bool paging, const QString& leftLabel, int leftValueX) {
    BeginReviewPage(*this, kFrameBlock);
    CommitCommand();
    if (paging)
        StoreReviewArrows();
    StoreReviewIcons(paging ? kQuestionIconBlock : kMedalIconBlock);
    StoreReviewAxis(paging ? kQuestionAxisBlock : kMedalAxisBlock, items);
    const int labels = paging ? kQuestionLabelBlock : kMedalLabelBlock;
    BeginHandsetCommand(labels);
    EmitReviewTitle(*this, QStringLiteral("summary"));
    EmitText(kLabelObject, kFont12, 3, 21, leftLabel, 1, false);
    EmitText(kLeftValueObject, kFont16, leftValueX, 19, QString(), kDefaultColour, false);
    EmitText(kMarksLabelObject, kFont12, 79, 21, QStringLiteral("Marks"), 1, false);
    EmitText(kMarksValueObject, kFont16, 116, 19, QString(), kDefaultColour, false);
    CommitCommand();
    m_reviewPageFirst.push_back(kFrameBlock);
    m_reviewPageCount.push_back(labels + 1);
    return labels + 1;
}

void CInterface_KV2_HID::EmitReviewSummary(int labelBlock, const CReviewCounters& counters, int items,
                                           const QString& rank, const QString& leftValue) {
    EmitRegister(0, kFrameBlock, labelBlock + 1);
    // A rank too wide for the large font takes the marks beside it down to the middle one.
    const int marksFont = MeasureText(rank, kFont16) <= kLargeRankWidth ? kFont16 : kFont12;
    EmitFieldText(kMarksValueObject, QStringLiteral("%1/%2").arg(counters.correct).arg(items), marksFont);
    EmitFieldText(kLeftValueObject, leftValue, kFont16);
    EmitReviewBars(counters.correct, counters.wrong, counters.unanswered);
}

int CInterface_KV2_HID::StoreReviewLines(int block, const QStringList& lines, int x, int y, int pitch,
                                         int font, bool centred) {
    for (int i = 0; i < int(lines.size()) && block < kBroadcastSlots; ++i) {
        BeginHandsetCommand(block++);
        const int left = centred ? 80 - MeasureText(lines[i], font) / 2 : x;
        EmitText(kFirstLineObject + i, font, std::max(0, left), y + pitch * i, lines[i], kDefaultColour,
                 false);
        CommitCommand();
    }
    return block;
}

// The paging arrows of the review pages in the top bar, and the keys that page: cancel and left
// back, the exit key and right on.
void CInterface_KV2_HID::StoreReviewArrows() {
    const Picture arrows[2] = {{kLeftArrow, 9, 9}, {kRightArrow, 9, 9}};
    const int arrowX[2] = {35, 116};
    for (int i = 0; i < 2; ++i) {
        const std::vector<BYTE> runs = EncodeRuns(arrows[i].rows, arrows[i].width, arrows[i].height);
        BeginHandsetCommand(kArrowBlock + i);
        EmitBitmap(kLeftArrowObject + i, kIconDepth, arrowX[i], 2, arrows[i].width, arrows[i].height,
                   runs.data(), int(runs.size()));
        CommitCommand();
    }
    BeginHandsetCommand(kArrowBlock + 2);
    EmitPaletteAt(0, kIconPalette, int(sizeof kIconPalette));
    EmitObjectStyle(kLeftArrowObject, 0);
    EmitObjectStyle(kRightArrowObject, 0);
    EmitCommand61(kLeftArrowObject, 32);
    EmitCommand61(kLeftArrowObject, 19);
    EmitCommand61(kRightArrowObject, 35);
    EmitCommand61(kRightArrowObject, 3);
    CommitCommand();
}

void CInterface_KV2_HID::StoreReviewIcons(int first) {
    const Picture icons[3] = {{kRightIcon, 8, 8}, {kWrongIcon, 8, 8}, {kUnansweredIcon, 8, 8}};
    const int x[3] = {34, 80, 125};
    for (int i = 0; i < 3; ++i) {
        const std::vector<BYTE> runs = EncodeRuns(icons[i].rows, icons[i].width, icons[i].height);
        BeginHandsetCommand(first + i);
        EmitBitmap(kRightIconObject + i, kIconDepth, x[i], 115, icons[i].width, icons[i].height, runs.data(),
                   int(runs.size()));
        CommitCommand();
    }
}

void CInterface_KV2_HID::StoreReviewAxis(int first, int total) {
    int n = 0;
    const int step = GetReviewAxisStep(total, &n);
    m_reviewAxisMaximum = step * n;
    const int d = n > 0 ? kAxisHeight / n : 0;

    // The rules under the top bar, the axis, the base line and the ticks: a point list whose
    // second coordinate above 127 ends a line.
    BeginHandsetCommand(first);
    EmitSetColour(1);
    EmitRegisterShort(0);
    for (int y : {15, 39}) {
        EmitRawPair(0, y);
        EmitRawPair(159, y + 0x80);
    }
    EmitRegisterShort(1);
    for (int y : {14, 38}) {
        EmitRawPair(0, y);
        EmitRawPair(159, y + 0x80);
    }
    EmitRawPair(16, 50);
    EmitRawPair(16, 116 + 0x80);
    EmitRawPair(12, 112);
    EmitRawPair(156, 112 + 0x80);
    for (int k = 1; k <= n; ++k) {
        EmitRawPair(14, 112 - d * k);
        EmitRawPair(15, (112 - d * k) + 0x80);
    }
    EmitEndList();
    CommitCommand();

    // The labels 0, step, 2 x step, ... right-aligned on x 13.
    BeginHandsetCommand(first + 1);
    for (int k = 0; k <= n; ++k) {
        const QString label = QString::number(step * k);
        // A label wider than the margin starts at the screen's edge rather than wrapping round.
        EmitText(kFirstAxisLabel + k, kFont8, std::max(0, 13 - MeasureText(label, kFont8)), 110 - d * k,
                 label, kDefaultColour, false);
    }
    CommitCommand();

    // The counter icons under their bars, with their palette.
    BeginHandsetCommand(first + 2);
    EmitPaletteAt(0, kIconPalette, int(sizeof kIconPalette));
    const int x[3] = {34, 80, 125};
    for (int i = 0; i < 3; ++i) {
        EmitObjectStyle(kRightIconObject + i, 0);
        EmitMoveObject(kRightIconObject + i, x[i], 115, false);
    }
    CommitCommand();
}

void CInterface_KV2_HID::EmitReviewBars(int correct, int wrong, int unanswered) {
    // Without items there is no scale to draw against.
    if (m_reviewAxisMaximum <= 0)
        return;
    const struct {
        int value, left, right, colour;
    } bars[3] = {{correct, 19, 58, 14}, {wrong, 64, 103, 12}, {unanswered, 109, 149, 9}};
    for (int i = 0; i < 3; ++i) {
        if (bars[i].value <= 0)
            continue;
        const bool over = bars[i].value > m_reviewAxisMaximum;
        const int h = over ? kBarHeight : kBarHeight * bars[i].value / m_reviewAxisMaximum;
        // The top point carries the over-maximum flag; the bar ends on y 111.
        const int top = (kBarBottom - h) | (over ? 0x80 : 0);
        EmitFillRect(kFirstBarObject + i, bars[i].left, top, bars[i].right - bars[i].left + 1,
                     kBarBottom - top + 1, bars[i].colour, false);
    }
}

// ---- the poll review ----

void CInterface_KV2_HID::SendPollReviewScreens() {
    CRecordSet* set = GetReviewSet();
    if (!set || !StartReviewSession())
        return;

    // The arrows and the keys that page.
    StoreReviewArrows();

    // One page per answer text, no answer first.
    int block = kFirstPollPage;
    const QStringList answers = PollReviewTexts(set);
    const int options = int(answers.size());
    // Each page takes at most five blocks; one stays for the loading bar.
    for (int answer = -1; answer < options && block + 5 < kBroadcastSlots; ++answer) {
        const QString text = answer < 0 ? QStringLiteral("no answer") : answers[answer];
        QStringList lines;
        WrapText(text, lines, 150, kFont12, 0);
        const int first = block;
        BeginReviewPage(*this, block++);
        EmitText(kTitleObject, kFont12, 60, 1, QString(), kDefaultColour, false);
        const bool large = lines.size() <= 1 && MeasureText(text, kFont16) <= 159;
        if (large && !text.isEmpty())
            EmitText(kFirstLineObject, kFont16, std::max(0, 80 - MeasureText(text, kFont16) / 2), 64, text,
                     kDefaultColour, false);
        CommitCommand();
        if (!large) {
            const int count = std::min(int(lines.size()), 4);
            block = StoreReviewLines(block, lines.mid(0, count), 0, (112 - 13 * count) / 2 + 16, 13, kFont12,
                                     true);
        }
        m_reviewPageFirst.push_back(first);
        m_reviewPageCount.push_back(block - first);
    }
    FinishReviewPages(block);
}

void CInterface_KV2_HID::SendPollReviewPage(CChip* chip) {
    CRecordSet* set = GetReviewSet();
    if (!chip || !set)
        return;
    const int questions = set->GetItemCount();
    const bool fresh = chip->m_screenState < 0;
    if (fresh || chip->m_screenState >= questions)
        chip->m_screenState = 0;
    const int page = chip->m_screenState;
    const int answer = ReviewAnswer(*set, page, chip->GetStudent());
    // The page of the answer's text; an answer without a stored page shows none.
    const int answerPage =
        answer < 0 ? 0 : 1 + int(PollReviewTexts(set).indexOf(set->GetOptionText(page, answer)));
    BeginChipScreen(chip, fresh ? 0 : 1, true);
    if (answerPage >= 0 && answerPage < int(m_reviewPageFirst.size()))
        EmitRegister(0, m_reviewPageFirst[size_t(answerPage)], m_reviewPageCount[size_t(answerPage)]);
    EmitRegister(1, kArrowBlock, 3);
    EmitFieldText(kTitleObject, QStringLiteral("%1/%2").arg(page + 1).arg(questions), kFont12);
    EmitShowScreen();
    CommitCommand();
}

// ---- the medal review ----

void CInterface_KV2_HID::SendMedalReviewScreens() {
    CRecordSet* set = GetReviewSet();
    if (!set || !StartReviewSession())
        return;
    // One page without paging: the summary.
    FinishReviewPages(StoreReviewSummary(set->GetItemCount(), false, QStringLiteral("Rank"), 36));
}

void CInterface_KV2_HID::SendMedalReviewScreen(CChip* chip) {
    CRecordSet* set = GetReviewSet();
    if (!chip || !set)
        return;
    const bool fresh = chip->m_screenState < 0;
    chip->m_screenState = 0;
    CStudent* pupil = chip->GetStudent();
    const CReviewCounters counters = ReviewCounters(*set, pupil);
    const QString rank = ReviewRankText(pupil);
    BeginChipScreen(chip, fresh ? 0 : 1, true);
    EmitReviewSummary(kMedalLabelBlock, counters, set->GetItemCount(), rank, rank);
    EmitShowScreen();
    CommitCommand();
}

// ---- the question review ----

void CInterface_KV2_HID::SendQuestionReviewScreens() {
    CRecordSet* set = GetReviewSet();
    if (!set || !StartReviewSession())
        return;

    // The summary page, which pages on to the questions.
    int block = StoreReviewSummary(set->GetItemCount(), true, QStringLiteral("Score"), 40);
    m_reviewAnswerBlocks.emplace_back();

    // One page per question, and the blocks of each possible answer to it.
    const int questions = set->GetItemCount();
    for (int q = 0; q < questions; ++q) {
        const int options = set->GetOptionCount(q);
        QStringList lines;
        WrapText(set->GetItemText(q), lines, 150, kFont12, 4);
        // A page is stored whole or not at all, and the loading bar keeps the block after the
        // last page below the last stored number.
        const int needed = 1 + int(lines.size()) + 2 * (options + 1);
        if (block + needed >= kBroadcastSlots)
            break;
        const int first = block;
        BeginReviewPage(*this, block++);
        EmitReviewTitle(*this, QStringLiteral("Q %1/%2").arg(q + 1).arg(questions));
        CommitCommand();
        block = StoreReviewLines(block, lines, 5, 24, 13, kFont12, false);
        m_reviewPageFirst.push_back(first);
        m_reviewPageCount.push_back(block - first);

        const int correct = ReviewCorrectOption(*set, q);
        QString correctText = ReviewCorrectText(*set, q);
        FitText(correctText, 135, kFont12);
        // One line of an answer's blocks: its icon and its text, in a block of its own.
        auto storeAnswerLine = [&](int icon, int object, int y, const QString& text) {
            BeginHandsetCommand(block++);
            EmitMoveObject(icon, 5, y + 2, false);
            EmitText(object, kFont12, 20, y, text, kDefaultColour, false);
            CommitCommand();
        };
        std::vector<std::pair<int, int>> answers;
        for (int answer = -1; answer < options; ++answer) {
            const int answerFirst = block;
            if (answer >= 0 && answer == correct) {
                storeAnswerLine(kRightIconObject, kAnswerTextObject, 82, correctText);
            } else {
                QString text = answer < 0 ? QStringLiteral("no answer") : set->GetOptionText(q, answer);
                FitText(text, 135, kFont12);
                storeAnswerLine(kWrongIconObject, kAnswerTextObject, 82, text);
                storeAnswerLine(kRightIconObject, kCorrectTextObject, 98, correctText);
            }
            answers.emplace_back(answerFirst, block - answerFirst);
        }
        m_reviewAnswerBlocks.push_back(std::move(answers));
    }
    FinishReviewPages(block);
}

void CInterface_KV2_HID::SendScoreReviewScreen(CChip* chip) {
    CRecordSet* set = GetReviewSet();
    if (!chip || !set || m_reviewPageFirst.empty())
        return;
    const bool fresh = chip->m_screenState < 0;
    if (fresh || chip->m_screenState >= int(m_reviewPageFirst.size()))
        chip->m_screenState = 0;
    const int page = chip->m_screenState;
    CStudent* pupil = chip->GetStudent();
    BeginChipScreen(chip, fresh ? 0 : 1, true);
    if (page == 0) {
        const CReviewCounters counters = ReviewCounters(*set, pupil);
        // A pupil with nothing counted has no percentage.
        const int counted = counters.correct + counters.wrong + counters.unanswered;
        const QString score =
            counted > 0 ? QStringLiteral("%1%").arg(counters.correct * 100 / counted) : QStringLiteral("-");
        EmitReviewSummary(kQuestionLabelBlock, counters, set->GetItemCount(), ReviewRankText(pupil), score);
    } else {
        const int question = page - 1;
        EmitRegister(0, m_reviewPageFirst[size_t(page)], m_reviewPageCount[size_t(page)]);
        EmitRegister(1, kArrowBlock, 3);
        const int answer = ReviewAnswer(*set, question, pupil);
        const int correct = ReviewCorrectOption(*set, question);
        // The right answer shows its icon alone, any other both icons.
        EmitRegister(2, kQuestionIconBlock, answer >= 0 && answer == correct ? 1 : 2);
        const auto& answers = m_reviewAnswerBlocks[size_t(page)];
        const int index = answer + 1;
        if (index >= 0 && index < int(answers.size()))
            EmitRegister(3, answers[size_t(index)].first, answers[size_t(index)].second);
    }
    EmitShowScreen();
    CommitCommand();
}
