#pragma once
// The class list: a list of pupils. It always holds 500 pupil slots, in register order; the class
// register edits them and the handsets' sign-in screens bind them to chips and fill in their names.
// The application owns the program's one and makes its session with it; whatever works with the
// class reaches it through its owner (the session, the set's list, the register's document), never
// through a run-wide slot.

#include "results/Student.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class CArchive;
class CClassSession;
class CPupilChip;
class CResultSetList;

class CClass {
public:
    static constexpr int kPupilSlots = 500;
    // Pupil ids start at 0 and grow by one with each deleted pupil; answers are kept under them.
    // The bound leaves room for a billion deletions and keeps "one above the highest" in range.
    static constexpr int32_t kMaxPupilId = 999999999;
    static constexpr bool IsPupilIdInRange(int32_t id) { return id >= 0 && id <= kMaxPupilId; }

    CClass();
    ~CClass();
    CClass(const CClass&) = delete;
    CClass& operator=(const CClass&) = delete;

    // Null out of range.
    CStudent* GetStudent(int index) const;
    int GetStudentCount() const { return int(m_students.size()); }
    // The index of a pupil in register order, -1 when it is not in this class.
    int IndexOf(const CStudent* student) const;
    CStudent* FindStudentById(int id) const;
    // The first slot without a chip whose empty flag is set; null when none.
    CStudent* FindVacant() const;
    // Binds a joining handset's chip to a pupil (the pupil that last had its address when the
    // session binds by address, else the first vacant slot); null when none can take it.
    CStudent* BindHandset(CPupilChip* chip);
    // Unbinds every pupil's chip.
    void UnbindAll();
    void UpdateAllKeypadKeys();
    // ===== the class register's operations on the pupils (results/Class.cpp)
    // The pupils in use (a name, a code, a bound handset or an answer in a set), in register
    // order; rebuilt by RebuildListed, which also tells the main window.
    CStudent* GetListedStudent(int index) const;
    int GetListedCount() const { return int(m_listed.size()); }
    void RebuildListed();
    // Frees every pupil and makes 500 new ones (ids 0..499), pupil i bound to the session's chip
    // i; then the session's result sets are removed.
    void RecreatePupils();
    // Named pupils first, then empty pupils with a handset, then vacant slots, each group in its
    // previous order.
    void SortPupils();
    // Exchanges the pupils at two indexes (the register's column sort); nothing out of range.
    void SwapStudents(int first, int second);
    // Removes the pupil at index; a new pupil with an id above every id of the class and of any
    // set's answers is appended, and the first vacant pupil takes over the removed one's handset.
    void DeletePupil(int index);
    // An empty pupil holding a handset gives it to the pupil who last had that handset's address,
    // when that pupil holds none.
    void ResolveDuplicateHandsets();
    // With a name style other than 0, every display name is made again.
    void UpdateAllDisplayNames();
    // What a name list import did: the lines (0-based, of the whole text) that filled a pupil, and
    // those that could not be placed (no vacant pupil left, or nothing in the chosen columns).
    struct ImportReport {
        QList<int> filled;
        QList<int> unplaced;
    };
    // Fills vacant pupils from a tab-separated name list, one pupil per line; a column index
    // below 0 is not read. False when the text has no line or its first line no column.
    bool ImportNameList(const QString& text, int forenameColumn, int surnameColumn, int codeColumn,
                        bool skipFirstLine, ImportReport* report = nullptr);
    // ===== end of the class register's operations

    // Whether the register switches a sign-in name field off: 0 display name (off while the
    // name style makes it from the names), 1 forename, 2 surname, 3 code (the register's locks).
    bool IsSignInFieldOff(int field) const;

    void SetChanged() { m_changed = 1; }
    bool IsChanged() const { return m_changed != 0; }
    void ClearChanged() { m_changed = 0; }

    // The session whose options (identify pupils by code, bind by address) the class reads; null
    // while none is attached. A session made with the class attaches itself, and lets go as it
    // ends.
    CClassSession* GetSession() const { return m_session; }
    void SetSession(CClassSession* session);
    // The result sets of the attached session; null while none is attached.
    CResultSetList* GetResultSets() const { return m_resultSets; }

    // --- stored with the class record (results/ResultsSerialize.cpp)
    // The whole class record with the session's result sets. Reading is all or nothing: the
    // record is read completely first and only then replaces the pupils and the sets; an unknown
    // tag shows its message, damage fails the archive and changes nothing.
    void Serialize(CArchive& ar);
    // Puts the pupils (read from a class record) in the place of the class's own, which must be
    // unbound; the listed pupils are rebuilt.
    void TakePupils(std::vector<std::unique_ptr<CStudent>> pupils);
    // Asks (text 149) whether a changed class is saved, Yes/No and Cancel when mayCancel, and saves
    // it to the file chosen in the save dialog (results/ClassRecordFile.cpp). False when the
    // teacher cancelled or the save failed; true when unchanged, answered No, or saved.
    bool SaveModified(bool mayCancel);

    QString m_name;
    QString m_path;
    // 0 the display name is typed; 1..5 it is made from forename and surname.
    int32_t m_nameStyle = 2;
    int32_t m_changed = 0;
    int32_t m_forenameLock = 0;
    int32_t m_surnameLock = 0;
    int32_t m_codeLock = 1;

private:
    // One above every pupil id the class and the session's sets hold.
    int NextFreePupilId() const;

    std::vector<std::unique_ptr<CStudent>> m_students;
    std::vector<CStudent*> m_listed;
    CClassSession* m_session = nullptr;
    CResultSetList* m_resultSets = nullptr;
};
