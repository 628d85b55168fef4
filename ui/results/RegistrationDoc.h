#pragma once
// The class register: the document of class-record files (".zcr"). It shows and edits the
// application's class list together with the session's result sets and the connected handsets,
// and drives the handsets' sign-in screens. It holds none of that data itself: it keeps only its
// view state (column layout, sort column and direction, sign-in mode, the column of the last
// context menu) and writes the class list to and from its file.
//
// Columns of the names and results: 0 display name, 1 forename, 2 surname, 3 code, 4 handset address, 5 + n
// the session's result set n.

#include "document/VoteDoc.h"
#include "session/SignInMode.h"
#include "ui/framework/KeptPopup.h"
#include "ui/results/RegisterLayout.h"

#include <QString>

#include <memory>

class CClass;
class CDocTemplate;
class CInteractive;
class CRecordSet;
class CResultSetList;
class CRegistrationView;
class CStudent;
class QMenu;

class CRegistrationDoc : public CVoteDoc {
public:
    explicit CRegistrationDoc(const CDocHosts& hosts);
    ~CRegistrationDoc() override;

    // The register documents open in the template, oldest first; none without a template.
    static QList<CRegistrationDoc*> OpenIn(const CDocTemplate* made);
    // Those of the application's register template.
    static QList<CRegistrationDoc*> LiveDocuments();

    // --- the framework's steps ---
    bool OnNewDocument() override;
    // Refuses (false, no message) a path not ending in ".zcr" in any case; text 139 for a file
    // that cannot be read.
    bool OnOpenDocument(const QString& path) override;
    bool ReadDocument(QIODevice& device) override;
    bool WriteDocument(QIODevice& device) override;
    bool SaveModified() override;
    void OnCloseDocument() override;

    // --- CVoteDoc ---
    void OnRecordSetDeleted(CRecordSet*) override {}
    bool IsResultsDocument() const override { return true; }
    bool IsActivityDoc() const override { return false; }
    bool IsRegistrationDoc() const override { return true; }
    bool IsAnalysisDoc() const override { return false; }
    bool StopGame(int) override { return false; }
    void OnSessionTick() override { UpdateSession(); }
    void UpdateReceiver() override { RefreshResults(); }

    // A new register's title: text 1753 lower-cased without spaces, a running number, ".zcr";
    // the class gets the same name without the extension.
    void MakeDefaultTitle();
    // Save and Save As of the class-record file.
    void OnFileSave();
    void OnFileSaveAs();
    // Appends ".zcr" to the path when it does not end in exactly ".zcr".
    void EnsureRegisterExtension();
    // The register leaves its file (a new class): a new register's title, no path, so that the
    // next Save asks for a name instead of overwriting the earlier class.
    void ForgetFile();

    // Activates the frame of the first view and hides its header popup.
    void ActivateView();
    void RebuildView();
    void RebuildViewAs(RegisterLayout layout);
    // Ends a cell's edit that is still open, keeping what was typed.
    void EndCellEdit();
    // The handsets' sign-in screens of a mode; choosing the current mode again does nothing,
    // except picking a name and data entry on the colour receiver.
    void SetSignInMode(SignInMode mode);
    // One poll tick: the sign-in exchange advances and at most one changed row of the ten pupils
    // looked at is refreshed.
    void UpdateSession();
    // The receiver shows the register's screens again; every row is refreshed.
    void RefreshResults();
    // Sorts the class's pupils by the sort column and direction (vacant pupils last).
    void SortPupils();
    // -1, 0 or 1 for two pupils in a layout's column; vacant pupils sort last in both directions.
    // A set's column compares the answers in the set of the pupils' class's session, else in the
    // sets given (the register's session's).
    static int ComparePupilRows(CStudent* a, CStudent* b, RegisterLayout layout, int column, bool ascending,
                                const CResultSetList* sessionSets = nullptr);

    // The column's context menu at a screen point (names and results only).
    void ShowColumnMenu(int column, int x, int y);
    // Reads a pupil list text file (at most 500,000 bytes) into out; its length in bytes, or 0
    // after text 139.
    static qint64 ReadTextFile(const QString& path, QString& out);

    // --- state for the view and the header ---
    RegisterLayout GetColumnLayout() const { return m_layout; }
    void SetColumnLayout(RegisterLayout layout) { m_layout = layout; }
    int GetSortColumn() const { return m_nSortColumn; }
    void SetSortColumn(int column) { m_nSortColumn = column; }
    bool GetSortAscending() const { return m_bSortAscending != 0; }
    void SetSortAscending(bool ascending) { m_bSortAscending = ascending ? 1 : 0; }
    SignInMode GetSignInMode() const { return m_signInMode; }
    int GetMenuColumn() const { return m_nMenuColumn; }
    void SetMenuColumn(int column) { m_nMenuColumn = column; }
    // The session's result set at menu column - 5, or null.
    CRecordSet* GetMenuSet() const;

    // The document's register view, or null.
    CRegistrationView* GetRegistrationView() const;
    // The application's session engine and class list (null without them).
    CInteractive* Session() const;
    CClass* Class() const;

private:
    // The commands of the document, registered with the router (RegistrationDocCommands.cpp).
    void RegisterCommands();
    // Save and Save As of the class-record file.
    void RegisterFileCommands();
    // Copy of the pupil list and paste of pupils.
    void RegisterClipboardCommands();
    // Imports and exports of the pupil list and of the result sets, and the ribbon's boxes they read.
    void RegisterImportExportCommands();
    // The check marks of the column layouts the view switches.
    void RegisterLayoutCommands();
    // The handsets' sign-in modes and the collecting of data.
    void RegisterSignInCommands();
    // Identify-by-code and the second register option of a first-generation receiver.
    void RegisterReceiverOptionCommands();
    // Teams made from the number in the ribbon's teams box.
    void RegisterTeamCommands();
    // Edits of the whole class: new class, delete a pupil, close gaps, clear handsets.
    void RegisterClassCommands();
    // The styles the pupils' names are shown in.
    void RegisterNameStyleCommands();
    // A column's context menu: clear, lock and the confidential flag of the column.
    void RegisterColumnCommands();
    // A column's context menu on a result set: delete, rename, analyse, game results, exports.
    void RegisterMenuSetCommands();
    // A column's context menu: how the result set's answers are shown.
    void RegisterDisplayCommands();
    // The session's receiver, as the commands' update rules ask about it.
    bool ReceiverConnected() const;
    bool FirstGenerationReceiver() const;
    bool ColourReceiver() const;
    // Every row of the register view made again, or its list and header repainted.
    void RefreshAllRows() const;
    void RedrawList() const;
    // Writes the class-record file at path; false after a message.
    bool SaveTo(const QString& path);

    std::unique_ptr<QMenu> m_exportMenu;
    // The column menu shown last, kept past the command its entry runs.
    CKeptPopup<QMenu> m_columnMenu;
    int m_bSortAscending = 1;
    int m_nSortColumn = -1;
    SignInMode m_signInMode = SignInMode::Idle;
    int m_nMenuColumn = 0;
    RegisterLayout m_layout = RegisterLayout::NamesAndResults;
    // Set once the register was made new or opened a file: a register given up before that (a
    // file that could not be read) leaves the class alone when it closes.
    bool m_bInUse = false;
    // The pupil the ticks looked at last: each tick goes on from here through the class, a round
    // at a time.
    int m_refreshCursor = 0;
};
