#pragma once
// A class list installed as the application's while this lives, as app/ installs its own at
// start-up; the class installed before (or the plain class, when none was) comes back when it goes.

#include "results/Class.h"

class CInstalledClass {
public:
    explicit CInstalledClass(CClass& list) : m_previous(CClass::HasCurrent() ? &CClass::Current() : nullptr) {
        CClass::SetCurrent(&list);
    }
    ~CInstalledClass() { CClass::SetCurrent(m_previous); }
    CInstalledClass(const CInstalledClass&) = delete;
    CInstalledClass& operator=(const CInstalledClass&) = delete;

private:
    CClass* m_previous;
};
