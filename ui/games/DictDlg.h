#pragma once
// "Predictive Text": the teacher switches predictive text entry on the handsets on or off, chooses
// whether a text game starts the handsets in predictive mode, and picks the word list (one of the
// ".dic" files of the data folder's "texting" folder, listed by title). The caller fills the three
// members before the dialog runs and reads them back after OK; RunPredictiveTextOptions does the
// whole round with the application's settings.

#include "platform/framework/Dialog.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class QListWidget;

class CDictDlg : public CDialog {
    Q_OBJECT
public:
    enum {
        IDD = 374,
        IDC_DICTIONARY_GROUP = 1040,
        IDC_OPTIONS_GROUP = 1041,
        IDC_DICTIONARIES = 1219,
        IDC_ENABLE = 1220,
        IDC_DEFAULT = 1221,
    };

    explicit CDictDlg(QWidget* parent = nullptr);

    // The chosen word list's title (as stored, with or without ".dic").
    QString m_strName;
    // Predictive text on; predictive mode as the default of text games. Exchanged with the two
    // check boxes.
    int32_t m_bEnable = 0;
    int32_t m_bDefault = 0;

    bool OnInitDialog() override;
    void OnOK() override;

    // The titles of the texting folder's word lists, sorted.
    static QStringList DictionaryTitles();

private:
    // The list and the default check box are only of use while predictive text is on.
    void EnableChoices();
    QListWidget* m_list = nullptr;
};

// The predictive-text options with the application's settings: the dialog shows them, and OK
// stores them, reads the dictionary again when predictive text is on (telling the teacher), and
// saves the settings. True when the dialog ended with OK.
bool RunPredictiveTextOptions(QWidget* parent);
