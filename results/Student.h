#pragma once
// One pupil of the class list. A slot of the class becomes a pupil when it gets a name or a code,
// or when a handset is bound to it; every answer in every result set is keyed by the pupil's id.
// The handsets' sign-in screens edit the names and the code in place and bind pupils to chips.

#include "platform/Types.h"

#include <QString>

#include <cstdint>

class CArchive;
class CClass;
class CPupilChip;

class CStudent {
public:
    explicit CStudent(int id = 0, CClass* owner = nullptr);

    // --- fields ---
    CPupilChip* m_chip = nullptr; // not owned; the chip points back to the pupil
    int32_t m_id = 0;
    // The bound handset's radio address (copied from its chip), 0 when unbound.
    uint32_t m_handsetAddress = 0;
    QString m_code;
    // Set while the slot holds no code and no names: the status flag of the sign-in screens.
    BYTE m_empty = 1;
    BYTE m_changed = 1;
    // ===== the result counters the current set's ComputePupilStats writes
    int32_t m_correct = 0;
    int32_t m_unanswered = 0;
    int32_t m_wrong = 0;
    int32_t m_totalTime = 0; // milliseconds
    int32_t m_timedCount = 0;
    int32_t m_valueSum = 0;
    int32_t m_valueCount = 0;
    // ===== end of the result counters
    QString m_rankText;
    // The keypad digits a pupil keys on a handset to find their own name.
    QString m_keypadKey;
    // The short name shown for the pupil (the "third name" of the sign-in screens).
    QString m_displayName;
    QString m_forename;
    QString m_surname;
    CClass* m_class = nullptr;

    int GetNumber() const { return m_id; }
    QString GetForename() const { return m_forename; }
    QString GetSurname() const { return m_surname; }
    QString GetCode() const { return m_code; }
    QString GetDisplayName() const { return m_displayName; }
    bool IsForenameEmpty() const { return m_forename.isEmpty(); }
    bool IsSurnameEmpty() const { return m_surname.isEmpty(); }
    bool IsCodeEmpty() const { return m_code.isEmpty(); }
    bool IsDisplayNameEmpty() const { return m_displayName.isEmpty(); }
    // The strings themselves, edited in place by handset text entry; the editor marks the pupil
    // changed afterwards.
    QString& GetForenameBuffer() { return m_forename; }
    QString& GetSurnameBuffer() { return m_surname; }
    QString& GetCodeBuffer() { return m_code; }
    QString& GetDisplayNameBuffer() { return m_displayName; }
    // Forename and surname separated by one space (either may be missing).
    QString GetForenameSurname() const;
    int GetStatusFlag() const { return m_empty; }

    void SetForename(const QString& text);
    void SetSurname(const QString& text);
    void SetCode(const QString& text);
    // Marks the pupil changed, refreshes the empty flag and tells the class.
    void SetModified();
    void UpdateEmptyFlag();
    // Binds the pupil to a chip (the chip's pupil becomes this one and the address is copied from
    // it) or, with none, unbinds it; the pupil is marked changed.
    void SetHandset(CPupilChip* chip);
    int GetHandsetId() const;
    // Unbinds the chip from a pupil that is about to be freed (the pupil is not marked changed).
    void ReleaseChip();
    // Upper-cases each letter a..z that starts the display name or follows a space.
    void CapitaliseAltName();
    void CapitaliseDisplayName() { CapitaliseAltName(); }
    // Cuts the display name to at most length characters.
    void TruncateAltName(int length);
    // No handset bound and the slot not in use: the pick list does not step onto it.
    bool IsUnavailableForPicking() const { return m_chip == nullptr && m_empty != 0; }
    // The pupil's changed flag, or the bound chip's.
    bool IsChanged() const;
    void ClearChanged();
    // Rebuilds the keypad key from the code when the session identifies pupils by code, otherwise
    // from the surname, else the forename, else the display name; marks the pupil changed.
    void UpdateKeypadKey();
    // Empties the bound chip's typed search digits, then rebuilds the key.
    void ResetKeypadKey();
    // ===== the register's pupil operations (results/Student.cpp)
    // Vacant: no handset and the empty flag set.
    bool IsVacant() const { return m_chip == nullptr && m_empty != 0; }
    // Reads "aa.bb.cc.dd" (hexadecimal parts of at most two digits) as the handset address;
    // empty gives 0. Refused (false, the address kept) while a handset is bound.
    bool SetAddressFromText(const QString& text);
    // Makes the display name by the name style (1..5; 0 leaves it); a new one rebuilds the keypad
    // key and marks the pupil changed.
    void UpdateDisplayName(int style);
    void ClearNames();
    void ClearDisplayName();
    void ClearForename();
    void ClearSurname();
    // Zeroes the correct, unanswered and wrong counters and the total time.
    void ClearCounters();
    // The mean response time, "m:ss.t"; empty without timed answers.
    QString GetAverageTimeText() const;
    // The mean value with two decimals; empty without valued answers.
    QString GetAverageValueText() const;
    void SetRankText(const QString& text) { m_rankText = text; }
    QString GetRankText() const { return m_rankText; }
    bool HasRankText() const { return !m_rankText.isEmpty(); }
    int GetWrongCount() const { return m_wrong; }
    int GetUnansweredCount() const { return m_unanswered; }
    // ===== end of the register's pupil operations
    bool KeypadKeyStartsWith(const QString& digits) const { return m_keypadKey.startsWith(digits); }

    // --- stored with the class record (results/ResultsSerialize.cpp)
    // Id, the address's three low bytes (high first), display name, forename, surname, code;
    // a read pupil is changed.
    void Serialize(CArchive& ar);
};
