#pragma once
// One entry of the web activity list shown in the welcome pane.

#include <QString>

class CWebWizLink {
public:
    void Clear() {
        m_title.clear();
        m_url.clear();
        m_dlg.clear();
        m_folder.clear();
        m_size = 0;
    }

    QString m_title;  // the text shown for the entry
    QString m_url;    // an activity file to download and open
    QString m_dlg;    // a web page to open in the web window
    QString m_folder; // a sub-folder whose list is fetched
    int m_size = 0;   // kB, shown after the title when not 0
};
