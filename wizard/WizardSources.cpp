#include "wizard/WizardSources.h"

#include "wall/SchemeLibrary.h"

const CWizardSources& CWizardSources::Plain() {
    static const CWizardSources plain;
    return plain;
}

const CScheme* CWizardSources::Scheme(int group) const {
    // The same built-in presets the program's lists start from, built once.
    static CSchemeLibrary* library = [] {
        auto* made = new CSchemeLibrary;
        made->BuildSchemes(nullptr);
        return made;
    }();
    return group == 2   ? library->GetRandomScheme2()
           : group == 3 ? library->GetRandomScheme3()
                        : library->GetRandomScheme();
}
