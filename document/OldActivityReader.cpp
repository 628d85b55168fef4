#include "document/OldActivityReader.h"

#include "document/OldWallConversion.h"
#include "document/StreamRecords.h"
#include "document/WizardSettingsRecord.h"
#include "wall/OldWall.h"
#include "wall/SketchArea.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/WizardMedia.h"
#include "wizard/WizardSettings.h"

#include <memory>
#include <vector>

namespace {

enum class Layout { V8, V9, V10 };

// Far above any activity; the bytes left bound the counts long before.
constexpr int32_t kMaxOldWalls = 100000;
constexpr int32_t kMaxOldMedia = 1000000;
constexpr int kOldGrid = COldWall::kStride;
// The group slots of the 009 and 008 group-sort block, and how many of them a record may use.
constexpr int kOldGroupSlots = 5;

// The smallest records, with every string empty and nothing optional.
constexpr int kSmallestString = 1;
constexpr int kSmallestCell10 = 3 + 2 * kSmallestString + 3 + 4 + kSmallestString + 2 * 4 + 4 +
                                kSmallestString + 2 + 4 + 4 + kSmallestString;
constexpr int kSmallestCell9 =
    3 + 2 * kSmallestString + 3 + 4 + 4 + kSmallestString + 4 + 4 + kSmallestString;
constexpr int kSmallestWall10 = 3 * 4 + (4 + kSmallestString + 3) + 7 * 4 + (4 + kSmallestString) +
                                (2 * 4 + kSmallestString) + kSmallestCell10;
constexpr int kSmallestWall9 =
    (4 + kSmallestString + 3) + (2 * 4 + kSmallestString) + 2 * 4 + 7 * 4 + 4 + kSmallestCell9;
constexpr int kSmallestOldQuestion =
    CQuestion::kAnswerCount * (kSmallestString + 1) + kSmallestString + 3 * 4 + kSmallestString + 2 * 4;
// What a quiz keeps of each old wall while the file is read, and what each question page it
// makes holds: the wall with its cell tables and layer, and its tiles (at most 16) with theirs.
constexpr int64_t kQuestionCellsMemory = int64_t(sizeof(OldQuestionCells)) + 256;
constexpr int64_t kQuestionPageMemory =
    int64_t(sizeof(CWall) + sizeof(CWall::ChipCells) + sizeof(CSketchArea)) +
    16 * int64_t(sizeof(tile) + 3 * sizeof(CSketchArea)) + 4096;

// The name rule of the older layouts' picture names. What it gives is used only when it is one of
// the document's own media names; anything else (a path, "..") gives no picture.
QString OldPictureName(const QString& read) {
    if (read.isEmpty())
        return read;
    QString name = read;
    const qsizetype dash = name.indexOf(u'-');
    if (dash >= 0)
        name = QStringLiteral("~zk") + name.mid(dash + 1);
    if (!name.contains(u'.'))
        name += QStringLiteral(".dat");
    if (!name.startsWith(QLatin1String("~zk")))
        name = QStringLiteral("~zk") + name.mid(1);
    return IsOwnMediaName(name) ? name : QString();
}

// A span that leaves the old grid is damage: nothing may reach outside its table.
bool CheckSpan(CArchive& ar, int64_t span, int at) {
    if (span < 1 || span > kOldGrid - at) {
        ar.Fail(kArchiveGeneric);
        return false;
    }
    return true;
}

class OldActivityReader {
public:
    OldActivityReader(CArchive& ar, Layout layout, ActivityContent& content, ActivityStreamHost& host)
        : m_ar(ar), m_layout(layout), m_content(content), m_host(host), m_settings(content.wizard) {}

    void Read();

private:
    bool CheckWallCount(int32_t walls, int32_t media);
    void ReadSettings10();
    void ReadSettings9();
    void ReadBlock10();
    void ReadBlock9();
    void ReadOldQuestion(CQuestion& q);
    bool ReadWalls(int32_t count);
    bool ReadWall(int index);
    bool ReadGrid(int32_t rows, int32_t columns);
    bool ReadCell(COldCell& cell, int column, int row);
    void SkipWallValues(COldWall* keep);

    CArchive& m_ar;
    Layout m_layout;
    ActivityContent& m_content;
    ActivityStreamHost& m_host;
    CWizardSettings& m_settings;
    std::unique_ptr<COldWall> m_first;
    COldCell m_scratch;
    bool m_keepQuestions = false;
    std::vector<OldQuestionCells> m_quiz;
};

void OldActivityReader::Read() {
    CArchive& ar = m_ar;
    int32_t walls = 0;
    int32_t media = 0;
    QString texts[3];
    if (m_layout == Layout::V10) {
        m_content.title = ar.ReadString();
        m_content.activityId = ar.ReadString();
        m_content.shareDenied = ar.ReadInt();
        (void)ar.ReadInt(); // the interaction mode: the open sets it from the settings afterwards
        media = ar.ReadInt();
        walls = ar.ReadInt();
        if (!CheckWallCount(walls, media))
            return;
        ReadSettings10();
    } else {
        // These layouts store no sharing permission: like a new activity, the file is not offered
        // to the web service until the teacher allows it at Save As.
        m_content.shareDenied = 1;
        m_content.title = ar.ReadString();
        for (QString& text : texts)
            text = ar.ReadString();
        walls = ar.ReadInt();
        (void)ar.ReadInt(); // the interaction mode, as above
        media = ar.ReadInt();
        if (!CheckWallCount(walls, media))
            return;
        ReadSettings9();
        // The record was reset before it was read; the 008 layout keeps only the third text.
        if (m_layout == Layout::V9) {
            m_settings.notes = texts[0];
            m_settings.subject = texts[1];
        }
        m_settings.target = texts[2];
    }
    if (ar.Failed())
        return;

    m_content.pages.clear();
    if (!ReadWalls(walls) || !ReadMediaBlocks(ar, m_host, media))
        return;
    // A quiz makes a page of every question: a small file of many small walls must not make the
    // program hold more pages than an activity may.
    if (m_keepQuestions) {
        const int64_t pages =
            m_settings.questions.isEmpty() ? int64_t(m_quiz.size()) : m_settings.questions.size();
        if (!ar.Charge(pages, kQuestionPageMemory, "question pages"))
            return;
    }
    ConvertOldWalls(*m_first, m_quiz, m_settings, m_host.RandomScheme(), m_content.pages);
    m_first.reset();
    m_quiz.clear();

    if (m_layout == Layout::V10)
        ReadSoundBlocks(ar, m_content, m_host);
    else
        m_content.activityId = ar.ReadString();
}

bool OldActivityReader::CheckWallCount(int32_t walls, int32_t media) {
    if (m_ar.Failed())
        return false;
    // These layouts cannot convert a file without a page. The media count is checked against the
    // bytes left again where its blocks begin.
    if (walls < 1) {
        m_ar.Fail(kArchiveGeneric);
        return false;
    }
    const int smallest = m_layout == Layout::V10 ? kSmallestWall10 : kSmallestWall9;
    return CheckStreamCount(m_ar, walls, kMaxOldWalls, smallest) &&
           CheckStreamCount(m_ar, media, kMaxOldMedia, 0);
}

void OldActivityReader::ReadSettings10() {
    CArchive& ar = m_ar;
    CWizardSettings& s = m_settings;
    s.SetDefaults();
    s.kind = WizardKindFromStored(ar.ReadInt());
    s.notes = ar.ReadString();
    s.subject = ar.ReadString();
    s.target = ar.ReadString();
    s.spare2 = ar.ReadInt();
    s.rows = ar.ReadInt();
    s.columns = ar.ReadInt();
    (void)ar.ReadByte();
    s.spare3 = ar.ReadBool() ? 1 : 0;
    s.entryText = ar.ReadString();
    s.entryText2 = ar.ReadString();
    s.rowMajor = ar.ReadBool() ? 1 : 0;
    s.fontName = ar.ReadString();
    s.spare7 = ar.ReadInt();
    s.spare6[0] = ar.ReadBool() ? 1 : 0;
    s.spare6[1] = ar.ReadBool() ? 1 : 0;
    for (QString& text : s.extraText)
        text = ar.ReadString();
    ar.Skip(3);
    s.extraFlag[0] = ar.ReadBool() ? 1 : 0;
    ar.Skip(2 + 2);
    // A kind this version does not know has no block; it is kept as read.
    if (!ar.Failed())
        ReadBlock10();
}

void OldActivityReader::ReadBlock10() {
    CArchive& ar = m_ar;
    CWizardSettings& s = m_settings;
    switch (s.kind) {
    case WizardKind::RegionBoard:
        // The region values of this layout count from other bases.
        for (int r = 0; r < CWizardSettings::kGridUsed; ++r)
            for (int c = 0; c < CWizardSettings::kGridUsed; ++c) {
                BYTE b = ar.ReadByte();
                if (b >= 100)
                    b -= 100;
                if (b >= 4)
                    b -= 2;
                s.RegionCell(c, r) = b;
            }
        break;
    case WizardKind::Quiz: {
        const int32_t count = ar.ReadInt();
        if (!CheckStreamCount(ar, count, kMaxWizardQuestions, kSmallestOldQuestion))
            return;
        s.questions.clear();
        for (int32_t i = 0; i < count && !ar.Failed(); ++i) {
            CQuestion q;
            ReadOldQuestion(q);
            if (!ar.Failed())
                s.questions.append(q);
        }
        break;
    }
    case WizardKind::Table:
        s.spareText[0] = ar.ReadString();
        s.spareText[1] = ar.ReadString();
        break;
    case WizardKind::Track:
        s.trackTexts.clear();
        ReadWizardSettingsBlock(ar, s);
        break;
    default:
        ReadWizardSettingsBlock(ar, s);
        break;
    }
}

void OldActivityReader::ReadOldQuestion(CQuestion& q) {
    CArchive& ar = m_ar;
    for (int i = 0; i < CQuestion::kAnswerCount; ++i) {
        q.answers[i] = ar.ReadString();
        q.correct[i] = ar.ReadBool() ? 1 : 0;
    }
    q.picturePath = ar.ReadString();
    q.pictureMode = ar.ReadInt();
    q.valueC = ar.ReadInt();
    q.answerCount = ar.ReadInt();
    q.question = ar.ReadString();
    q.valueD = ar.ReadInt();
    q.type = ar.ReadInt();
}

void OldActivityReader::ReadSettings9() {
    CArchive& ar = m_ar;
    CWizardSettings& s = m_settings;
    s.SetDefaults();
    s.kind = WizardKindFromStored(ar.ReadInt());
    s.spare2 = ar.ReadInt();
    s.rows = ar.ReadInt();
    s.columns = ar.ReadInt();
    (void)ar.ReadByte();
    s.spare3 = ar.ReadBool() ? 1 : 0;
    s.entryText = ar.ReadString();
    s.entryText2 = ar.ReadString();
    s.rowMajor = ar.ReadBool() ? 1 : 0;
    if (m_layout == Layout::V9) {
        s.fontName = ar.ReadString();
        s.spare7 = ar.ReadInt();
        s.spare6[0] = ar.ReadBool() ? 1 : 0;
        s.spare6[1] = ar.ReadBool() ? 1 : 0;
    }
    for (QString& text : s.extraText)
        text = ar.ReadString();
    ar.Skip(3);
    s.extraFlag[0] = ar.ReadBool() ? 1 : 0;
    ar.Skip(4);
    // A kind this version does not know has no block; it is kept as read.
    if (!ar.Failed())
        ReadBlock9();
}

void OldActivityReader::ReadBlock9() {
    CArchive& ar = m_ar;
    CWizardSettings& s = m_settings;
    switch (s.kind) {
    case WizardKind::GroupSort: {
        BYTE options[kOldGroupSlots] = {};
        QString names[kOldGroupSlots];
        QString texts[kOldGroupSlots];
        for (int i = 0; i < kOldGroupSlots; ++i) {
            options[i] = ar.ReadByte();
            (void)ar.ReadInt();
            names[i] = ar.ReadString();
            texts[i] = ar.ReadString();
        }
        const int32_t n = ar.ReadInt();
        if (!CheckStreamCount(ar, n, kOldGroupSlots, 0))
            return;
        s.groupCount = n;
        s.groupMarkMode = options[0];
        s.groupLines.clear();
        for (int i = 0; i < n; ++i) {
            s.groupLines += names[i] + QStringLiteral("\r\n");
            s.groupTexts[i] = texts[i];
        }
        break;
    }
    case WizardKind::Columns: {
        (void)ar.ReadInt();
        (void)ar.ReadInt();
        const int32_t n = ar.ReadInt();
        if (!CheckStreamCount(ar, n, CWizardSettings::kColumnTitleCount, kSmallestString))
            return;
        s.columnCount = n;
        for (int i = 0; i < n; ++i)
            s.columnTitles[i] = ar.ReadString();
        break;
    }
    case WizardKind::RegionBoard:
        for (int r = 0; r < CWizardSettings::kGridUsed; ++r)
            for (int c = 0; c < CWizardSettings::kGridUsed; ++c)
                s.RegionCell(c, r) = ar.ReadByte();
        break;
    case WizardKind::WordSearch:
        s.allowBackwards = ar.ReadBool() ? 1 : 0;
        s.upperCase = ar.ReadBool() ? 1 : 0;
        break;
    case WizardKind::Crossword:
        s.crosswordNumbers = ar.ReadInt();
        s.crosswordClues = ar.ReadInt();
        break;
    case WizardKind::MatchPairs:
        s.pairLayout = ar.ReadInt();
        break;
    case WizardKind::Quiz:
        s.entryText2 = ar.ReadString();
        for (int i = 0; i < 4; ++i)
            (void)ar.ReadString();
        break;
    default:
        break; // no block
    }
}

bool OldActivityReader::ReadWalls(int32_t count) {
    m_first = std::make_unique<COldWall>();
    m_first->m_folder = m_host.TempFolder();
    for (int32_t i = 0; i < count; ++i)
        if (!ReadWall(i))
            return false;
    return !m_ar.Failed();
}

bool OldActivityReader::ReadGrid(int32_t rows, int32_t columns) {
    if (m_ar.Failed())
        return false;
    if (rows < 1 || rows > kOldGrid || columns < 1 || columns > kOldGrid) {
        m_ar.Fail(kArchiveGeneric);
        return false;
    }
    const int smallest = m_layout == Layout::V10 ? kSmallestCell10 : kSmallestCell9;
    return CheckStreamCount(m_ar, int64_t(rows) * columns, COldWall::kCellCount, smallest);
}

bool OldActivityReader::ReadWall(int index) {
    CArchive& ar = m_ar;
    // The first wall is kept whole; of the others only what a quiz takes from them.
    COldWall* keep = index == 0 ? m_first.get() : nullptr;
    int32_t type = StoredValue(m_settings.kind);
    int32_t rows = 0;
    int32_t columns = 0;
    int32_t backgroundAspect = 0;
    QString backgroundName;
    if (m_layout == Layout::V10) {
        type = ar.ReadInt();
        rows = ar.ReadInt();
        columns = ar.ReadInt();
        if (!ReadGrid(rows, columns))
            return false;
        SkipWallValues(keep);
        for (int i = 0; i < 7; ++i) {
            const int32_t value = ar.ReadInt();
            if (keep)
                keep->m_unusedValues[i] = value;
        }
        const int32_t value = ar.ReadInt();
        QString text = ar.ReadString();
        if (keep) {
            keep->m_value = value;
            keep->m_text = std::move(text);
        }
        backgroundAspect = ar.ReadInt();
        (void)ar.ReadInt();
        backgroundName = OldPictureName(ar.ReadString());
    } else {
        SkipWallValues(keep);
        backgroundAspect = ar.ReadInt();
        (void)ar.ReadInt();
        backgroundName = OldPictureName(ar.ReadString());
        rows = ar.ReadInt();
        columns = ar.ReadInt();
        if (!ReadGrid(rows, columns))
            return false;
        for (int i = 0; i < 7; ++i) {
            const int32_t value = ar.ReadInt();
            if (keep)
                keep->m_unusedValues[i] = value;
        }
        if (ar.ReadInt() != 0)
            (void)ar.ReadString();
    }
    if (ar.Failed())
        return false;

    if (keep) {
        keep->m_type = type;
        keep->m_rows = rows;
        keep->m_columns = columns;
        keep->m_backgroundAspect = backgroundAspect;
        keep->m_backgroundName = backgroundName;
        m_keepQuestions = WizardKindFromStored(type) == WizardKind::Quiz;
    }
    // A quiz whose settings hold questions takes pictures from as many walls as there are
    // questions; one without takes a question from every wall.
    OldQuestionCells* question = nullptr;
    if (m_keepQuestions && (m_settings.questions.isEmpty() || index < m_settings.questions.size())) {
        if (!ar.Charge(1, kQuestionCellsMemory, "pages"))
            return false;
        question = &m_quiz.emplace_back();
        question->backgroundAspect = backgroundAspect;
        question->backgroundName = backgroundName;
    }

    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            COldCell* cell = keep ? keep->Cell(c, r) : &m_scratch;
            if (!keep)
                m_scratch = COldCell();
            if (!ReadCell(*cell, c, r))
                return false;
            if (question)
                question->TakeCell(c, r, *cell);
        }
    }
    return !ar.Failed();
}

void OldActivityReader::SkipWallValues(COldWall* keep) {
    // int, string, bool, bool, byte: kept with the first wall, used by nothing.
    CArchive& ar = m_ar;
    (void)ar.ReadInt();
    (void)ar.ReadString();
    const BYTE first = ar.ReadBool() ? 1 : 0;
    const BYTE second = ar.ReadBool() ? 1 : 0;
    const BYTE byte = ar.ReadByte();
    if (keep) {
        keep->m_unusedBytes[0] = first;
        keep->m_unusedBytes[1] = second;
        keep->m_unusedByte = byte;
    }
}

bool OldActivityReader::ReadCell(COldCell& cell, int column, int row) {
    CArchive& ar = m_ar;
    cell.m_shown = ar.ReadBool() ? 1 : 0;
    cell.m_marked = ar.ReadBool() ? 1 : 0;
    cell.m_unused1 = ar.ReadBool() ? 1 : 0;
    cell.m_faceText = ar.ReadString();
    cell.m_markedText = ar.ReadString();
    cell.m_markSound = ar.ReadByte();
    cell.m_showSound = ar.ReadByte();
    cell.m_clickSound = ar.ReadByte();
    cell.m_code = ar.ReadInt();
    int64_t columnSpan = 1;
    int64_t rowSpan = 1;
    if (m_layout == Layout::V10) {
        cell.m_coverText = ar.ReadString();
        columnSpan = ar.ReadInt();
        rowSpan = ar.ReadInt();
        cell.m_unused2 = ar.ReadInt();
        cell.m_unusedText = ar.ReadString();
        cell.m_unused3 = ar.ReadBool() ? 1 : 0;
        cell.m_unused4 = ar.ReadBool() ? 1 : 0;
    } else {
        if (cell.m_code != 0)
            cell.m_coverText = ar.ReadString();
        cell.m_unused2 = ar.ReadInt();
        cell.m_unusedText = ar.ReadString();
        if (cell.m_unused2 != -1) {
            cell.m_unused3 = ar.ReadBool() ? 1 : 0;
            cell.m_unused4 = ar.ReadBool() ? 1 : 0;
        }
        // This layout keeps the spans in the cell code.
        if (cell.m_code >= 1000) {
            const int64_t code = int64_t(cell.m_code) - 1000;
            columnSpan = code % 10 + 1;
            rowSpan = code / 10 + 1;
        }
    }
    cell.m_pictureAspect = ar.ReadInt();
    (void)ar.ReadInt();
    cell.m_pictureName = OldPictureName(ar.ReadString());
    if (ar.Failed() || !CheckSpan(ar, columnSpan, column) || !CheckSpan(ar, rowSpan, row))
        return false;
    cell.m_columnSpan = int32_t(columnSpan);
    cell.m_rowSpan = int32_t(rowSpan);
    return true;
}

} // namespace

bool IsOlderActivityTag(const QString& tag) {
    return tag == QLatin1String("ZEPHKORADATA010") || tag == QLatin1String("ZKF009") ||
           tag == QLatin1String("ZEPHKORADATA009") || tag == QLatin1String("ZEPHKORADATA008");
}

void ReadOlderActivity(const QString& tag, CArchive& ar, ActivityContent& content, ActivityStreamHost& host) {
    Layout layout = Layout::V9;
    if (tag == QLatin1String("ZEPHKORADATA010"))
        layout = Layout::V10;
    else if (tag == QLatin1String("ZEPHKORADATA008"))
        layout = Layout::V8;
    else if (!IsOlderActivityTag(tag))
        return;
    OldActivityReader(ar, layout, content, host).Read();
}
