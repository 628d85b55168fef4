// The quiz on the colour handsets. The question data of every page go out once per game as stored
// blocks; a pupil's screen is then a short command whose registers pick the blocks of the chip's
// page, the shared frame, the picture and the chip's colours.
//
// Stored blocks: 0..5 the introduction, 6..13 the team colours, 14..16 the exit icon, 17 the frame
// shared by every question, 18..19 the quiz picture, 20 the message frame, from 21 each page's
// option numbers and texts.
//
// The keys that carry the digits 1..6 answer directly, once the handset has left the introduction.

#include "handsets/KV2Receiver.h"

#include "document/GameType.h"
#include "results/RecordSet.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QStringList>

#include <algorithm>
#include <mutex>

namespace {

constexpr int kDefaultColour = 255;
constexpr int kMaxOptions = 6;
constexpr int kFirstRole = 10;
constexpr int kOptionWidth = 140;
constexpr int kRowHeight = 14;

// Stored block numbers.
constexpr int kFrameBlock = 17;
constexpr int kPictureBlock = 18;
constexpr int kMessageBlock = 20;
constexpr int kFirstPageBlock = 21;
constexpr int kExitBlock = 14;

// Object numbers.
constexpr int kHeaderObject = 7;
constexpr int kNumberObject = 8;
constexpr int kOptionObject = 18;
constexpr int kPictureObject = 6;
constexpr int kShowPictureCommand = 7;
constexpr int kHidePictureCommand = 8;

// The quiz picture in the top right corner (8 x 8, 2-bit indexes; '.' is the background): a
// question mark in a box.
constexpr const char* kQuizPicture[8] = {"33333333", "3..11..3", "3.1..1.3", "3....1.3",
                                         "3...1..3", "3...1..3", "3......3", "33333333"};
constexpr int kPictureDepth = 2;
// Three 16-bit colours, low byte first: white, blue, grey.
constexpr BYTE kPicturePalette[6] = {0xFF, 0xFF, 0x1F, 0x00, 0x10, 0x84};

// The option texts of a page: the answer tiles with roles 10, 11, ... up to the first role the
// page lacks.
QStringList OptionTexts(const CWall* wall) {
    QStringList texts;
    if (!wall)
        return texts;
    for (int role = kFirstRole; role < kFirstRole + kMaxOptions; ++role) {
        const tile* t = wall->FindTileByCode(role);
        if (!t)
            break;
        texts << t->m_faceText;
    }
    return texts;
}

// Answer tiles carry role codes 10..15: answer n has role n + 9.
constexpr int kAnswerRoleBase = 9;
// The colour handset's keys that carry the digits 1..6, in that order.
constexpr int kColourAnswerKeys[6] = {1, 9, 17, 25, 33, 39};

// The first tile with the role code, -1 when none.
int FindTileWithRole(const CWall& wall, int role) {
    for (int i = 0; i < wall.GetTileCount(); ++i)
        if (const tile* t = wall.GetTile(i); t && t->m_code == role)
            return i;
    return -1;
}

} // namespace

// ---- the pages ----

QList<CWall*> CInterface_KV2_HID::QuizPages() const {
    if (m_pageList && !m_pageList->isEmpty())
        return *m_pageList;
    return m_currentWall ? QList<CWall*>{m_currentWall} : QList<CWall*>();
}

int CInterface_KV2_HID::GetPageIndex(const CWall* wall) const {
    const QList<CWall*> pages = QuizPages();
    for (int i = 0; i < int(pages.size()); ++i)
        if (pages[i] == wall)
            return i;
    return -1;
}

std::vector<int> CInterface_KV2_HID::GetQuizPending() const {
    std::lock_guard<std::mutex> lock(m_outgoingMutex);
    return m_quizPending;
}

void CInterface_KV2_HID::BuildQuizPage(CWall* wall) {
    const int first = m_quizNextBlock;
    QStringList texts = OptionTexts(wall);
    const int count = int(texts.size());
    int widest = 0;
    for (QString& text : texts) {
        const int length = int(text.size());
        FitText(text, kOptionWidth, kFont12);
        // The rows line up on the widest text as it is shown, without the dots.
        widest = std::max(widest, MeasureText(text, kFont12));
        // A text cut at a line break or at the width shows that it goes on.
        if (int(text.size()) < length)
            text += QStringLiteral("...");
    }
    const int x0 = (145 - widest) / 2;
    const int y0 = (110 - kRowHeight * count) / 2 + 6;

    int block = first;
    BeginHandsetCommand(block++);
    if (count == 0) {
        const QString none = QStringLiteral("NO QUESTION DATA");
        EmitText(kNumberObject, kFont12, (160 - MeasureText(none, kFont12)) / 2, 55, none, kDefaultColour,
                 false);
    }
    for (int i = 0; i < count; ++i)
        EmitText(kNumberObject + i, kFont12, x0 + 2, y0 + kRowHeight * i, QString::number(i + 1), 9, false);
    for (int i = 0; i < count; ++i) {
        if (GetCommandSpace() < int(texts[i].size()) + 8) {
            CommitCommand();
            BeginHandsetCommand(block++);
        }
        EmitText(kOptionObject + i, kFont12, x0 + 15, y0 + kRowHeight * i, texts[i], 2, false);
    }
    EmitShowScreen();
    CommitCommand();
    m_quizFirstBlocks.push_back(first);
    m_quizBlockCounts.push_back(block - first);
    m_quizOptionCounts.push_back(count);
    m_quizLastOptionCount = count;
    m_quizNextBlock = block;
}

void CInterface_KV2_HID::QuizScreenAll(int privateFlag) {
    if (!m_session)
        return;
    if (m_quizDataSent) {
        for (int i = 0; i < m_session->GetChipCount(); ++i)
            if (CChip* chip = m_session->GetChip(i))
                QuizScreenOne(chip, privateFlag);
        return;
    }

    for (int i = 0; i < m_session->GetChipCount(); ++i)
        if (CChip* chip = m_session->GetChip(i))
            chip->m_screenShown = 0;
    {
        std::lock_guard<std::mutex> lock(m_outgoingMutex);
        m_quizPending.clear();
    }
    StartNewSession();
    // A receiver that never answered has had its link shut down: nothing more goes out.
    if (!IsDeviceOpen())
        return;
    DrawExitIcon(2, 74, 112);
    ResetRowSlots(2);
    const std::vector<BYTE> picture = EncodePictureRuns(kQuizPicture, 8, 8, kPictureDepth);
    EmitPicture(kPictureBlock, kPictureObject, kPictureDepth, 150, 0, 8, 8, picture.data(),
                int(picture.size()), kPicturePalette, int(sizeof kPicturePalette), 255);
    m_quizFirstBlocks.clear();
    m_quizBlockCounts.clear();
    m_quizOptionCounts.clear();
    SendMessageScreen(kMessageBlock, 0, QString(), QString(), QString(), 0);

    const QList<CWall*> pages = QuizPages();
    BeginHandsetCommand(kFrameBlock);
    for (int object : {23, 9, 6, 4, 5})
        EmitSelectObject(object);
    EmitText(kHeaderObject, kFont8, 159, 0, QStringLiteral("1 of %1").arg(pages.size()), kDefaultColour,
             false);
    EmitSelectObject(3);
    EmitBeginObject(kShowPictureCommand);
    EmitShowObject(kPictureObject, true, false);
    EmitEndObject();
    EmitBeginObject(kHidePictureCommand);
    EmitShowObject(kPictureObject, false, false);
    EmitEndObject();
    EmitSelectObject(kHidePictureCommand);
    EmitShowScreen();
    CommitCommand();

    m_quizNextBlock = kFirstPageBlock;
    for (CWall* page : pages)
        BuildQuizPage(page);

    SendQuizIntro(privateFlag ? GameType::PrivateQuiz : GameType::PublicQuiz);

    // Handsets that asked for their question while it was being built get it now.
    std::vector<int> waiting;
    {
        std::lock_guard<std::mutex> lock(m_outgoingMutex);
        waiting.swap(m_quizPending);
    }
    m_quizDataSent = true;
    for (int handset : waiting)
        if (CChip* chip = m_session->FindChip(handset))
            QuizScreenOne(chip, privateFlag);
    SendPendingGlyphs(GetGlyphLimit());
}

// ---- the introduction ----

void CInterface_KV2_HID::SendQuizIntro(GameType gameType) {
    const QString title =
        gameType == GameType::PrivateQuiz ? QStringLiteral("Private Quiz") : QStringLiteral("Public Quiz");
    BeginHandsetCommand(0);
    EmitSignalOn();
    EmitText(0, kFont16, 159, 18, title, kDefaultColour, false);
    EmitFillRect(1, 8, 38, 143, 7, 0, false);
    EmitShowScreen();
    EmitGauge(2, 10, 40, 148, 42, 8, true, 0, 16, 0, 2);
    CommitCommand();

    QStringList lines;
    WrapText(QStringLiteral("press a number key to indicate your answer"), lines, 104, kFont12, 0);
    const int firstHalf = (int(lines.size()) + 1) / 2;
    BeginHandsetCommand(1);
    for (int i = 0; i < int(lines.size()); ++i) {
        if (i == firstHalf) {
            CommitCommand();
            BeginHandsetCommand(2);
        }
        const QString line = lines[i].trimmed();
        EmitText(7 + i, kFont12, 100 - MeasureText(line, kFont12), 65 + 13 * i, line, 1, false);
    }
    if (firstHalf >= int(lines.size())) {
        CommitCommand();
        BeginHandsetCommand(2);
    }
    EmitObjectState(2, 15);
    EmitGauge(2, 10, 40, 148, 42, 8, true, 17, std::max(m_quizNextBlock - 1, 17), 0, 2);
    CommitCommand();

    BeginHandsetCommand(3);
    for (int i = 0; i < 3; ++i) {
        EmitText(11 + i, kFont8, 108, 70 + 9 * i, QString::number(i + 1), 9, false);
        EmitText(15 + i, kFont8, 118, 70 + 9 * i, QStringLiteral("answer"), kDefaultColour, false);
    }
    CommitCommand();

    // Each step lights one row of the example and hands on to the next after 30 ticks.
    BeginHandsetCommand(4);
    for (int step = 0; step < 3; ++step) {
        EmitBeginObject(6 + step);
        for (int row = 0; row < 3; ++row)
            EmitSetColours(15 + row, row == step ? 5 : 1, row == step ? 6 : 15, 1, 0, 255);
        EmitSetTimer(30, 6 + (step + 1) % 3);
        EmitEndObject();
    }
    EmitSelectObject(6);
    CommitCommand();

    BeginHandsetCommand(5);
    EmitShowObject(3, false, false);
    EmitShowObject(1, false, false);
    EmitText(4, kFont8, 159, 38, QStringLiteral("PRESS ANY KEY"), kDefaultColour, false);
    EmitSignalOff();
    EmitSetColours(4, 1, 15, 1, 0, 255);
    CommitCommand();
}

// ---- one pupil's screen ----

void CInterface_KV2_HID::QuizScreenOne(CChip* chip, int) {
    if (!chip || !m_session)
        return;
    if (!chip->m_screenShown) {
        BeginChipScreen(chip, 0, true);
        EmitIntroductionRegisters();
        CommitCommand();
        chip->m_screenDirty = 1;
        return;
    }
    if (!m_quizDataSent) {
        std::lock_guard<std::mutex> lock(m_outgoingMutex);
        if (std::find(m_quizPending.begin(), m_quizPending.end(), chip->m_handset) == m_quizPending.end())
            m_quizPending.push_back(chip->m_handset);
        return;
    }
    const int index = chip->m_wall ? GetPageIndex(chip->m_wall) : 0;
    // A page the data were not built for has nothing to show.
    if (index < 0 || index >= int(m_quizFirstBlocks.size()))
        return;
    const int pages = int(m_quizFirstBlocks.size());
    BeginChipScreen(chip, 0, true);
    EmitRegister(23, kMessageBlock, 1);
    EmitRegister(0, kFrameBlock, 1);
    EmitRegister(9, m_quizFirstBlocks[size_t(index)], m_quizBlockCounts[size_t(index)]);
    if (CRecordSet* set = m_session->GetResultSet(); set && set->SupportsAnalysis())
        EmitRegister(6, kPictureBlock, 2);
    EmitBeginObject(3);
    EmitFieldText(kHeaderObject, QStringLiteral("%1 of %2").arg(index + 1).arg(pages), kFont8);
    const QString number = chip->GetNumberText();
    EmitText(17, kFont8, 80 - MeasureText(number, kFont8) / 2, 115, number, chip->m_colour == 6 ? 2 : 15,
             false);
    EmitEndObject();
    EmitRegister(4, kExitBlock, 3);
    EmitRegister(5, chip->m_colour + 6, 1);
    CommitCommand();
}

// ---- the chosen answer ----

void CInterface_KV2_HID::ShowQuizChoice(CChip* chip) {
    if (!chip || !chip->HasChoice())
        return;
    CWall* wall = chip->m_wall ? chip->m_wall : m_currentWall;
    const tile* chosen = wall ? wall->GetTile(chip->GetChoice()) : nullptr;
    if (!chosen || chosen->m_code < 10 || chosen->m_code > 16)
        return;
    // The rows of the chip's own page: pages differ in how many answers they offer.
    const int index = GetPageIndex(wall);
    const int rows = index >= 0 && index < int(m_quizOptionCounts.size()) ? m_quizOptionCounts[size_t(index)]
                                                                          : m_quizLastOptionCount;
    const int chosenObject = chosen->m_code + 8;
    BeginChipFrameDefault(chip);
    for (int i = 0; i < rows; ++i)
        if (kOptionObject + i != chosenObject)
            EmitObjectState(kOptionObject + i, 2);
    EmitSetColours(chosenObject, 5, 6, 5, 6, 255);
    CommitCommand();
}

void CInterface_KV2_HID::OnQuizKey(CChip* chip, const CKeyCom& key, int privateFlag) {
    if (!chip || !m_session)
        return;
    // The first key only takes the handset from the introduction to the question.
    if (!chip->m_screenShown) {
        chip->m_screenShown = 1;
        QuizScreenOne(chip, privateFlag);
        return;
    }
    if (privateFlag && m_session->GetGameMode() != GameDisplay::Hidden)
        return;
    int answer = 0;
    for (int k = 0; k < 6; ++k)
        if (key.m_key == kColourAnswerKeys[k])
            answer = k + 1;
    CWall* wall = chip->m_wall ? chip->m_wall : m_currentWall;
    if (answer == 0 || !wall)
        return;
    const int index = FindTileWithRole(*wall, answer + kAnswerRoleBase);
    if (index < 0 || index == chip->GetChoice())
        return;
    chip->SetChoice(index);
    ShowQuizChoice(chip);
    chip->JumpToStack();
    m_session->SetResultsChanged();
}
