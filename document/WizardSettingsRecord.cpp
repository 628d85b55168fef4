#include "document/WizardSettingsRecord.h"

#include "document/StreamRecords.h"
#include "wizard/WizardMedia.h"
#include "wizard/WizardSettings.h"

#include <algorithm>

namespace {

// The smallest stored string (an 8-bit empty one) and question record.
constexpr int kSmallestString = 1;
constexpr int kSmallestQuestion = CQuestion::kAnswerCount * (1 + 1 + 4) + 1 + 4 * 3 + 1 + 4 * 3;

// The activity stream moves values in both directions with the same field list; these keep the
// field lists of the head and of the blocks written once.
struct Mover {
    CArchive& ar;
    void Int(int32_t& v) {
        if (ar.IsStoring())
            ar.WriteInt(v);
        else
            v = ar.ReadInt();
    }
    void Byte(BYTE& v) {
        if (ar.IsStoring())
            ar.WriteByte(v);
        else
            v = ar.ReadByte();
    }
    void Bool(BYTE& v) {
        if (ar.IsStoring())
            ar.WriteBool(v != 0);
        else
            v = ar.ReadBool() ? 1 : 0;
    }
    void Double(double& v) {
        if (ar.IsStoring())
            ar.WriteDouble(v);
        else
            v = ar.ReadDouble();
    }
    void String(QString& v) {
        if (ar.IsStoring())
            ar.WriteString(v);
        else
            v = ar.ReadString();
    }
    // Bytes written as 0 and skipped on reading.
    void Unused(int n) {
        for (int i = 0; i < n; ++i) {
            if (ar.IsStoring())
                ar.WriteByte(0);
            else
                (void)ar.ReadByte();
        }
    }
};

void MoveHead(Mover& m, CWizardSettings& s) {
    int32_t kind = StoredValue(s.kind);
    m.Int(kind);
    s.kind = WizardKindFromStored(kind);
    m.String(s.notes);
    m.String(s.subject);
    m.String(s.target);
    m.Int(s.rows);
    m.Int(s.columns);
    m.String(s.entryText);
    m.String(s.entryText2);
    m.Bool(s.rowMajor);
    for (QString& text : s.extraText)
        m.String(text);
    m.Unused(3);
    m.Bool(s.extraFlag[0]);
    m.Bool(s.extraFlag[1]);
    m.Byte(s.extraFlag[2]);
    m.Unused(2);
}

// A count read from the stream, checked against the record's table; false when it must not be used.
bool MoveCount(Mover& m, int32_t& n, int32_t limit, int minBytes) {
    m.Int(n);
    return m.ar.IsStoring() || CheckStreamCount(m.ar, n, limit, minBytes);
}

void MoveBlock(Mover& m, CWizardSettings& s) {
    CArchive& ar = m.ar;
    switch (s.kind) {
    case WizardKind::RegionBoard:
        for (int r = 0; r < CWizardSettings::kGridUsed; ++r)
            for (int c = 0; c < CWizardSettings::kGridUsed; ++c)
                m.Byte(s.RegionCell(c, r));
        break;
    case WizardKind::WordSearch:
        m.Bool(s.allowBackwards);
        m.Bool(s.upperCase);
        break;
    case WizardKind::GroupSort: {
        // Never more strings than the record's tables hold, in either direction.
        int32_t n = ar.IsStoring() ? std::clamp(s.groupCount, 0, int32_t(CWizardSettings::kMaxGroups)) : 0;
        if (!MoveCount(m, n, CWizardSettings::kMaxGroups, kSmallestString))
            return;
        if (ar.IsLoading())
            s.groupCount = n;
        m.Byte(s.groupMarkMode);
        m.String(s.groupLines);
        for (int i = 0; i < n; ++i)
            m.String(s.groupTexts[i]);
        break;
    }
    case WizardKind::Columns: {
        int32_t n =
            ar.IsStoring() ? std::clamp(s.columnCount, 0, int32_t(CWizardSettings::kColumnTitleCount)) : 0;
        if (!MoveCount(m, n, CWizardSettings::kColumnTitleCount, kSmallestString))
            return;
        if (ar.IsLoading())
            s.columnCount = n;
        for (int i = 0; i < n; ++i)
            m.String(s.columnTitles[i]);
        break;
    }
    case WizardKind::MatchPairs:
        m.Int(s.pairLayout);
        break;
    case WizardKind::Quiz: {
        int32_t q = int32_t(s.questions.size());
        if (!MoveCount(m, q, kMaxWizardQuestions, kSmallestQuestion))
            return;
        if (ar.IsStoring()) {
            for (CQuestion& question : s.questions)
                SerializeQuestion(ar, question);
            break;
        }
        s.questions.clear();
        for (int i = 0; i < q && !ar.Failed(); ++i) {
            CQuestion question;
            SerializeQuestion(ar, question);
            if (!ar.Failed())
                s.questions.append(question);
        }
        break;
    }
    case WizardKind::Crossword:
        m.Int(s.crosswordNumbers);
        m.Int(s.crosswordClues);
        break;
    case WizardKind::Track: {
        m.String(s.trackEndText);
        m.Int(s.trackSide);
        int32_t n = int32_t(s.trackTexts.size());
        if (!MoveCount(m, n, kMaxWizardListTexts, kSmallestString))
            return;
        if (ar.IsStoring()) {
            for (const QString& text : s.trackTexts)
                ar.WriteString(text);
            break;
        }
        // Appended after what the record already holds.
        for (int i = 0; i < n && !ar.Failed(); ++i) {
            QString text = ar.ReadString();
            if (!ar.Failed())
                s.trackTexts.append(text);
        }
        break;
    }
    case WizardKind::HiddenLetters:
        m.Int(s.letterLabels);
        break;
    case WizardKind::Sequence:
        for (int32_t& term : s.sequenceTerms)
            m.Int(term);
        for (BYTE& flag : s.sequenceFlags)
            m.Bool(flag);
        break;
    case WizardKind::Sums:
        for (BYTE& level : s.sumLevels)
            m.Bool(level);
        for (BYTE& operation : s.sumOperations)
            m.Bool(operation);
        break;
    case WizardKind::RandomNumbers:
        m.String(s.numberList);
        m.Int(s.numberMode);
        m.Int(s.intMinimum);
        m.Int(s.intMaximum);
        m.Int(s.decimalPlaces);
        m.Double(s.decimalMinimum);
        m.Double(s.decimalMaximum);
        m.Double(s.mean);
        m.Double(s.spread);
        break;
    case WizardKind::PictureGrid:
        m.String(s.picturePath);
        m.Bool(s.pictureFrame);
        m.Bool(s.pictureShuffle);
        break;
    case WizardKind::Table:
        m.Int(s.headerColumn);
        m.Int(s.headerRow);
        break;
    case WizardKind::OpinionBoard:
        m.String(s.colourText1);
        m.String(s.colourText2);
        m.Int(s.colourCount);
        break;
    case WizardKind::StyledGrid:
        m.Int(s.gridStyle);
        break;
    default:
        break; // the plain wall, the blank and word grids, the passage and unknown kinds have no block
    }
}

} // namespace

void SerializeQuestion(CArchive& ar, CQuestion& q) {
    Mover m{ar};
    for (int i = 0; i < CQuestion::kAnswerCount; ++i) {
        m.String(q.answers[i]);
        m.Bool(q.correct[i]);
        m.Int(q.answerSettings[i]);
    }
    m.String(q.picturePath);
    m.Int(q.pictureMode);
    m.Int(q.valueC);
    m.Int(q.answerCount);
    m.String(q.question);
    m.Int(q.valueD);
    m.Int(q.type);
    m.Int(q.layout);
}

void WriteWizardSettings(CArchive& ar, const CWizardSettings& settings) {
    if (!ar.IsStoring())
        return;
    // The mover writes from its references without changing them.
    auto& s = const_cast<CWizardSettings&>(settings);
    Mover m{ar};
    MoveHead(m, s);
    MoveBlock(m, s);
}

namespace {

// Reads the kind's block. A picture path the block held, whichever of the record's pictures it
// names, is opened later only when it is one of the document's own media names; any other is kept
// as read but never opened.
void ReadBlock(Mover& m, CWizardSettings& settings) {
    MoveBlock(m, settings);
    settings.ForEachPicturePath([&settings](QString& path, int) {
        if (!path.isEmpty() && !IsOwnMediaName(path) && !settings.unopenedPictures.contains(path))
            settings.unopenedPictures.append(path);
    });
}

} // namespace

void ReadWizardSettings(CArchive& ar, CWizardSettings& settings) {
    if (!ar.IsLoading())
        return;
    // A kind this version does not know (a newer version's, or a changed byte) has no block: the
    // record is its head, and the kind is kept so that a save writes the same record back.
    Mover m{ar};
    MoveHead(m, settings);
    if (ar.Failed())
        return;
    ReadBlock(m, settings);
}

void ReadWizardSettingsBlock(CArchive& ar, CWizardSettings& settings) {
    if (!ar.IsLoading() || ar.Failed())
        return;
    Mover m{ar};
    ReadBlock(m, settings);
}
