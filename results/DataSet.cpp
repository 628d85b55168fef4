/*
 * Keeps one text answer per pupil id and interprets it according to the set's kind. The
 * constructor that takes a kind prepares the options; the stepping methods look up the pupil's
 * present answer among them and store the neighbouring one as text. Statistics, register text and
 * thumbnail are worked out from those stored texts on demand, so a changed answer needs no further
 * update here. Answers stay plain strings whatever the kind, and an empty string stands for no
 * answer.
 */
#include "results/DataSet.h"

#include "results/Student.h"
#include "services/TextHelpers.h"
#include "wall/WordList.h"

CDataSet::CDataSet() {
    CDataSet::Reset(QString());
}

CDataSet::CDataSet(const QString& name) {
    CDataSet::Reset(name);
}

// Clears this class's own fields before the base takes the name. The constructors call it with the
// class name spelled out, since virtual dispatch would not reach a derived override during
// construction anyway.
void CDataSet::Reset(const QString& name) {
    m_lock = 0;
    m_maximum = 0;
    m_kind = 0;
    m_options.clear();
    m_answers.clear();
    CRecordSet::Reset(name);
}

CDataSet::CDataSet(const QString& name, bool confidential, int kind, int maximum, const QString& listText) {
    CDataSet::Reset(name);
    // Must come after Reset, which sets kind and maximum back to zero.
    m_kind = kind;
    m_maximum = maximum;
    m_confidential = confidential ? 1 : 0;
    switch (kind) {
    case Score:
        // The maximum itself is included: 10 gives the eleven options "0" to "10", so an option's
        // index equals its score.
        for (int v = 0; v <= maximum; ++v)
            m_options << QString::number(v);
        break;
    case YesNo:
        m_options << QStringLiteral("yes") << QStringLiteral("no");
        break;
    case TrueFalse:
        m_options << QStringLiteral("true") << QStringLiteral("false");
        break;
    case FromList:
        SplitWordList(listText, m_options);
        break;
    // Text, number and date questions get no options, which turns the stepping methods into no-ops
    // for them.
    default:
        break;
    }
}

int CDataSet::GetScreenKind() const {
    if (m_kind == Number)
        return Text;
    if (m_kind == TrueFalse)
        return YesNo;
    return m_kind;
}

// Looking up an answer can add an entry, so afterwards HasAnswer is true even for a pupil who
// entered nothing. Code that walks the answers has to expect empty strings. The statistics and the
// register text read with value() instead, which adds nothing.
QString CDataSet::GetAnswer(int pupilId) {
    auto it = m_answers.find(pupilId);
    if (it == m_answers.end())
        it = m_answers.insert(pupilId, QString());
    return *it;
}

void CDataSet::NextOption(int pupilId) {
    if (m_options.isEmpty())
        return;
    const int current = int(m_options.indexOf(GetAnswer(pupilId)));
    // An answer that is missing or not among the options gives -1 and starts at the first option;
    // the last one wraps round. With yes/no, an empty answer becomes "yes", then "no", then "yes"
    // again.
    const int next = (current < 0 || current + 1 >= m_options.size()) ? 0 : current + 1;
    SetAnswer(pupilId, m_options.at(next));
}

void CDataSet::PreviousOption(int pupilId) {
    if (m_options.isEmpty())
        return;
    const QString answer = GetAnswer(pupilId);
    // The first match from the second option on; the first option (or none) wraps to the last.
    int current = -1;
    for (int i = 1; i < m_options.size(); ++i)
        if (m_options.at(i) == answer) {
            current = i;
            break;
        }
    // With options A, B, C, the answer B has index 1 and steps to A, while A was not matched,
    // keeps -1 and goes to index 2, C.
    const int previous = current > 0 ? current - 1 : int(m_options.size()) - 1;
    SetAnswer(pupilId, m_options.at(previous));
}

void CDataSet::SelectOption(int pupilId, int index) {
    if (index >= 0 && index < m_options.size())
        SetAnswer(pupilId, m_options.at(index));
}

bool CDataSet::SupportsDisplay(ResultDisplay mode) const {
    switch (m_kind) {
    case YesNo:
    case TrueFalse:
    case FromList:
        return mode == ResultDisplay::Text || mode == ResultDisplay::Number;
    case Score:
        return mode == ResultDisplay::Score || mode == ResultDisplay::Percentage;
    default:
        return mode == ResultDisplay::Text;
    }
}

// These are the kinds DrawThumbnail has a drawing for; a kind added here needs a branch there too.
bool CDataSet::HasThumbnail() const {
    return m_kind == Number || m_kind == YesNo || m_kind == TrueFalse;
}

int CDataSet::GetYesNoChoice(const QString& answer) const {
    // The handsets store the fixed option words, the register may hold the words of the language
    // the teacher typed them in: both count, in any letter case.
    const auto is = [&answer](const QString& word) {
        // The check for an empty word keeps a text that is empty in the language from matching an
        // empty answer and counting it as a choice.
        return !word.isEmpty() && answer.compare(word, Qt::CaseInsensitive) == 0;
    };
    if (m_kind == YesNo) {
        if (is(QStringLiteral("yes")) || is(GetText(1623)))
            return 1;
        if (is(QStringLiteral("no")) || is(GetText(1624)))
            return 2;
    } else if (m_kind == TrueFalse) {
        if (is(QStringLiteral("true")) || is(GetText(121)))
            return 1;
        if (is(QStringLiteral("false")) || is(GetText(122)))
            return 2;
    }
    return 0;
}

// All counters are cleared first, so that nothing from a previously computed set remains in the
// pupil. Kinds other than score leave them at zero.
void CDataSet::ComputePupilStats(CStudent& pupil) {
    pupil.m_correct = 0;
    pupil.m_wrong = 0;
    pupil.m_unanswered = 0;
    pupil.m_totalTime = 0;
    pupil.m_timedCount = 0;
    pupil.m_valueSum = 0;
    pupil.m_valueCount = 0;
    if (m_kind == Score) {
        // The points count as correct and the rest up to the maximum as wrong: 7 of 10 gives 7 and
        // 3.
        pupil.m_correct = StringToInt(m_answers.value(pupil.m_id));
        pupil.m_wrong = m_maximum - pupil.m_correct;
    }
}

QString CDataSet::FormatPupilAnswers(CStudent& pupil) {
    const QString answer = m_answers.value(pupil.m_id);
    // Comes before the display mode, so no mode reveals a confidential answer; the question mark
    // still shows who has answered.
    if (IsConfidential())
        return answer.isEmpty() ? QString() : QStringLiteral("?");
    switch (m_displayMode) {
    case ResultDisplay::Number:
        if (m_kind == YesNo || m_kind == TrueFalse) {
            const int choice = GetYesNoChoice(answer);
            return choice ? QString::number(choice) : QString();
        }
        if (m_kind == FromList) {
            // Numbers count from 1 in option order: B in A, B, C shows as 2. An answer not in the
            // list shows as nothing.
            const int index = int(m_options.indexOf(answer));
            return index < 0 ? QString() : QString::number(index + 1);
        }
        return answer;
    case ResultDisplay::Percentage:
        // Avoids dividing by a zero maximum. Otherwise 7 of 10 becomes 70 percent.
        if (m_maximum < 1)
            return QStringLiteral("-");
        return FormatFixedPoint(StringToInt(answer) * 100.0 / m_maximum, 1) + QLatin1Char('%');
    default:
        return answer;
    }
}

QString CDataSet::GetKindName(int kind) {
    switch (kind) {
    case Text:
        return GetText(1702);
    case Number:
        return GetText(1636);
    case Score:
        return GetText(161);
    case Date:
        return GetText(322);
    case YesNo:
        return GetText(1623) + QLatin1Char('/') + GetText(1624);
    case TrueFalse:
        return GetText(121) + QLatin1Char('/') + GetText(122);
    case FromList:
        return GetText(1635);
    default:
        return {};
    }
}

QString CDataSet::GetDescription() const {
    if (m_kind == FromList)
        return m_options.join(QLatin1Char('/'));
    if (m_kind == Score)
        return GetKindName(m_kind) + QStringLiteral(" (") + QString::number(m_maximum) + QLatin1Char(')');
    return GetKindName(m_kind);
}
