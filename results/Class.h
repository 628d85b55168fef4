#pragma once
// The class list: the application's one list of pupils. It always holds 500 pupil slots, in
// register order; the class register edits them and the handsets' sign-in screens bind them to
// chips and fill in their names.

#include "results/Student.h"

#include <memory>
#include <vector>

class CChip;
class CInteractive;

class CClass {
public:
    static constexpr int kPupilSlots = 500;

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
    CStudent* BindHandset(CChip* chip);
    // Unbinds every pupil's chip.
    void UnbindAll();
    void UpdateAllKeypadKeys();

    // Whether the register switches a sign-in name field off: 0 display name (off while the
    // name style makes it from the names), 1 forename, 2 surname, 3 code (the register's locks).
    bool IsSignInFieldOff(int field) const;

    void SetChanged() { m_changed = 1; }
    bool IsChanged() const { return m_changed != 0; }
    void ClearChanged() { m_changed = 0; }

    // The session whose options (identify pupils by code, bind by address) the class reads; null
    // while none is attached.
    CInteractive* GetSession() const { return m_session; }
    void SetSession(CInteractive* session) { m_session = session; }

    QString m_name;
    QString m_path;
    // 0 the display name is typed; 1..5 it is made from forename and surname.
    int32_t m_nameStyle = 2;
    int32_t m_changed = 0;
    int32_t m_forenameLock = 0;
    int32_t m_surnameLock = 0;
    int32_t m_codeLock = 1;

private:
    std::vector<std::unique_ptr<CStudent>> m_students;
    CInteractive* m_session = nullptr;
};

// The application's current class list (null before the application made one).
CClass* GetCurrentClass();
void SetCurrentClass(CClass* list);
