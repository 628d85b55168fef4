#pragma once
// Which words and phrases the pupils used in their free text answers, and how often: every whole
// answer and every word of a longer answer, counted once per answer that contains it at the end of
// a word, most frequent first.

#include "platform/framework/Dialog.h"

#include <QList>
#include <QString>

class CTextSet;
class QTreeWidget;

struct CTextFreq {
    QString text;
    BYTE flag = 0;
    int count = 0;
};

class CTextFreqDlg : public CDialog {
    Q_OBJECT
public:
    enum : int { IDD = 267, IDC_LIST = 1080 };

    // The set is not owned; without one the list stays empty.
    explicit CTextFreqDlg(const CTextSet* textSet, QWidget* parent = nullptr);

    bool OnInitDialog() override;

    static void BuildFrequencies(const CTextSet* textSet, QList<CTextFreq>& list);

    QTreeWidget* List() const { return m_list; }
    const QList<CTextFreq>& Entries() const { return m_entries; }

private:
    const CTextSet* m_textSet;
    QTreeWidget* m_list = nullptr;
    QList<CTextFreq> m_entries;
};
