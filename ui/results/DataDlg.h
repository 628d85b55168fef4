#pragma once
// The Collect Data dialog: the session's data-collection questions (their names, kinds and
// options) that handsets answer in sign-in mode 6.

#include "platform/framework/Dialog.h"

#include <QString>

class CInteractive;
struct CDataQuestionChoices;
class CMFCListCtrl;
class QPushButton;

class CDataDlg : public CDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 259,
        IDC_NAME_LABEL = 1071,
        IDC_NAME = 1087,
        IDC_CONFIDENTIAL = 1097,
        IDC_KIND_TEXT = 1085,
        IDC_KIND_NUMBER = 1048,
        IDC_KIND_SCORE = 1093,
        IDC_KIND_DATE = 1055,
        IDC_KIND_YES_NO = 1052,
        IDC_KIND_TRUE_FALSE = 1053,
        IDC_KIND_LIST = 1049,
        IDC_MAXIMUM = 1092,
        IDC_LIST_TEXT = 1051,
        IDC_QUESTIONS = 1080,
        IDC_ADD = 12005,
        IDC_MOVE_UP = 12006,
        IDC_MOVE_DOWN = 12007,
        IDC_DELETE = 11999,
    };
    // The kind radio buttons, kinds 0 to 6 in this order.
    static constexpr int kKindButtons[7] = {IDC_KIND_TEXT, IDC_KIND_NUMBER, IDC_KIND_SCORE,
                                            IDC_KIND_DATE, IDC_KIND_YES_NO, IDC_KIND_TRUE_FALSE,
                                            IDC_KIND_LIST};

    explicit CDataDlg(CInteractive& session, QWidget* parent = nullptr);
    ~CDataDlg() override;

    // True when the dialog changed the session's data-collection sets.
    bool IsChanged() const { return m_changed; }

    bool OnInitDialog() override;
    // One row per data-collection set of the session; nothing selected.
    void FillList();
    void UpdateButtons();
    void OnKind(int kind);
    void OnConfidential();
    void OnAdd();
    void OnDelete();
    void OnMoveUp();
    void OnMoveDown();

    CMFCListCtrl* GetList() const { return m_list; }
    // The image button of an id (add, move up, move down, delete), null for others.
    QPushButton* GetImageButton(int id) const;
    int GetSelected() const { return m_selected; }

    QString m_name;

private:
    void SelectRow(int row);
    // What the dialog offers when it opens next: the last kind chosen, maximum entered,
    // confidential flag and value list, kept by the session for the whole run.
    CDataQuestionChoices& Last();

    CInteractive& m_session;
    CMFCListCtrl* m_list = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QPushButton* m_delete = nullptr;
    int m_selected = -1;
    bool m_changed = false;
};
