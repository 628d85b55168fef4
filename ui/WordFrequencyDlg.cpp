/*
 * Shows a two-column list of the texts found in a set of answers and how many answers count for
 * each. OnInitDialog has BuildFrequencies fill m_entries and then adds one row per entry in that
 * order. BuildFrequencies works in three passes: it collects the distinct candidates, counts them
 * over the answers, and sorts them.
 */
#include "ui/WordFrequencyDlg.h"

#include "results/TextSet.h"
#include "services/TextHelpers.h"
#include "wall/WordList.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace {
DlgTemplate FrequencyTemplate() {
    DlgTemplate t;
    t.cx = 201;
    t.cy = 238;
    t.fontName = QStringLiteral("MS Shell Dlg");
    t.pointSize = 8;
    return t;
}

bool Contains(const QList<CTextFreq>& list, const QString& text) {
    for (const CTextFreq& entry : list) {
        if (entry.text == text)
            return true;
    }
    return false;
}

void Collect(QList<CTextFreq>& list, const QString& text) {
    // An empty entry would be found at the start of any answer and count for blank ones, so it is
    // kept out.
    if (!text.isEmpty() && !Contains(list, text))
        list.append({text, 0, 0});
}
} // namespace

CTextFreqDlg::CTextFreqDlg(const CTextSet* textSet, QWidget* parent)
    : CDialog(FrequencyTemplate(), parent), m_textSet(textSet) {
    // A report list: one row per entry, its text and its count.
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("frequencyList"));
    // In dialog units: 7 + 187 leaves a margin of 7 in the width of 201, as 7 + 224 does in the
    // height of 238.
    const CRect r = MapDialogRect(CRect(7, 7, 7 + 187, 7 + 224));
    m_list->setGeometry(r.left, r.top, r.Width(), r.Height());
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(2);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setAllColumnsShowFocus(true);
    // Otherwise the last column would fill the spare width and ignore the size OnInitDialog gives
    // it.
    m_list->header()->setStretchLastSection(false);
}

bool CTextFreqDlg::OnInitDialog() {
    setWindowTitle(GetText(1141));
    m_list->setHeaderLabels({GetText(1702), GetText(130)});
    m_list->header()->resizeSection(0, 150);
    m_list->header()->resizeSection(1, 100);
    if (!m_textSet)
        return true;
    BuildFrequencies(m_textSet, m_entries);
    for (const CTextFreq& entry : m_entries)
        m_list->addTopLevelItem(new QTreeWidgetItem({entry.text, QString::number(entry.count)}));
    return true;
}

void CTextFreqDlg::BuildFrequencies(const CTextSet* textSet, QList<CTextFreq>& list) {
    list.clear();
    if (!textSet)
        return;
    const CTextSet::AnswerMap& answers = textSet->Answers();
    // The candidates: each whole answer, then the words of an answer of several words.
    for (const QStringList& answerList : answers) {
        for (const QString& answer : answerList) {
            const QString whole = answer.trimmed().toLower();
            Collect(list, whole);
            // Without a space inside, the answer is a single entry and is already collected.
            if (!whole.contains(u' '))
                continue;
            QStringList words;
            SplitWordList(whole, words);
            for (const QString& word : words)
                Collect(list, word);
        }
    }
    // An answer counts once for an entry whose first occurrence in it ends the answer or a word.
    for (const QStringList& answerList : answers) {
        for (const QString& answer : answerList) {
            const QString lower = answer.toLower();
            for (CTextFreq& entry : list) {
                // Just the first occurrence is tested, and just its end: for the entry "cat", the
                // answer "bobcat" counts and "cats" does not.
                const qsizetype at = lower.indexOf(entry.text);
                if (at < 0)
                    continue;
                const qsizetype end = at + entry.text.size();
                if (end == lower.size() || lower[end] == u' ')
                    ++entry.count;
            }
        }
    }
    // Neighbour exchanges only when the earlier count is smaller: equal counts keep their order.
    for (bool exchanged = true; exchanged;) {
        exchanged = false;
        for (qsizetype i = 0; i + 1 < list.size(); ++i) {
            if (list[i].count < list[i + 1].count) {
                list.swapItemsAt(i, i + 1);
                exchanged = true;
            }
        }
    }
}
