// The session's side of the pupils and their chips: the class list binds joining handsets' chips to
// pupils and reads the session's register options (results/ClassSession.h); the session answers it
// with its receiver and its chips, and lets the handsets join afresh when the pupils are unbound.

#include "results/Class.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "session/Interface.h"

bool CInteractive::HasCurrentReceiver() const {
    return GetCurrentReceiver() != nullptr;
}

CPupilChip* CInteractive::GetPupilChip(int index) const {
    return GetChip(index);
}

void CInteractive::RejoinHandsets() {
    RemoveAllChips();
    if (CInterface* receiver = GetCurrentReceiver())
        receiver->ClearHandsets();
    ReactivateReceivers();
    ShowConnectionStatus();
}

// The session's option lives with the class whose pupils it binds.
void CInteractive::ToggleSecondRegisterOption() {
    SetSecondRegisterOption(!GetSecondRegisterOption());
    // A session without a class list holds no pupils' handsets to settle.
    if (GetSecondRegisterOption() && m_classList)
        m_classList->ResolveDuplicateHandsets();
}
