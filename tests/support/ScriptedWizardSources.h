#pragma once
// Wizard sources for a test: the symbol picker answers the symbol the test sets (0: none chosen);
// the schemes and languages are the plain ones. The sources must outlive what is made with them.

#include "wizard/WizardSources.h"

class ScriptedWizardSources : public CWizardSources {
public:
    uint symbol = 0;
    uint PickSymbol(QWidget*) const override { return symbol; }
};
