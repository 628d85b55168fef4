#include "results/DataSet.h"

#include "wall/WordList.h"

CDataSet::CDataSet() {
    CDataSet::Reset(QString());
}

CDataSet::CDataSet(const QString& name) {
    CDataSet::Reset(name);
}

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
    m_kind = kind;
    m_maximum = maximum;
    m_confidential = confidential ? 1 : 0;
    switch (kind) {
    case Score:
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
    const int previous = current > 0 ? current - 1 : int(m_options.size()) - 1;
    SetAnswer(pupilId, m_options.at(previous));
}

void CDataSet::SelectOption(int pupilId, int index) {
    if (index >= 0 && index < m_options.size())
        SetAnswer(pupilId, m_options.at(index));
}

// ===== the data set's own answers to the set operations
bool CDataSet::SupportsDisplay(int mode) const {
    return mode == 0;
}

bool CDataSet::HasThumbnail() const {
    return false;
}

void CDataSet::DrawThumbnail(QPainter& dc) {
    CRecordSet::DrawThumbnail(dc);
}

void CDataSet::ComputePupilStats(CStudent&) {}

QString CDataSet::FormatPupilAnswers(CStudent&) {
    return {};
}
// ===== end of the data set's own answers
