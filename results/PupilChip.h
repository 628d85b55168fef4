#pragma once
// What the class list knows of a connected handset's chip: the handset's number and radio address,
// the pupil bound to it, whether that pupil's details were changed from the handset, and the keypad
// digits typed there to find a name. A pupil points at the chip of its handset and the chip back at
// the pupil. The session engine's chip derives from this and gives it the rest of its meaning, as it
// does with the wall's CWallChip.

#include <QString>

#include <cstdint>

class CStudent;

class CPupilChip {
public:
    int32_t m_handset = 0; // 1..250
    // The bound pupil (not owned; the pupil points back to the chip), null when none.
    CStudent* m_student = nullptr;
    // 24-bit on first-generation handsets, 32-bit on colour handsets.
    uint32_t m_radioAddress = 0;
    // The pupil's details were changed from the handset.
    int32_t m_changed = 0;
    // The keypad digits typed on the handset to search the class for a name.
    QString m_searchDigits;

protected:
    // Only the session's chips are pupils' chips.
    CPupilChip() = default;
    ~CPupilChip() = default;
    CPupilChip(const CPupilChip&) = default;
    CPupilChip& operator=(const CPupilChip&) = default;
};
