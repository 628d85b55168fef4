#pragma once
// What the creation wizard's dialog takes from the program around it: the colour schemes its
// kinds draw from, whether a language has help pages, and the character picker its text boxes and
// word lists insert symbols through. The main window's owner hands the program's to the main
// window, which gives them to the dialog it opens; the dialog hands them on to its boxes and lists.
// These plain ones draw from the dialog's own built-in presets, take every language and pick no
// symbol.

#include "platform/Types.h"

class CScheme;
class QString;
class QWidget;

class CWizardSources {
public:
    CWizardSources() = default;
    virtual ~CWizardSources() = default;
    CWizardSources(const CWizardSources&) = delete;
    CWizardSources& operator=(const CWizardSources&) = delete;

    // The plain sources, for a dialog, a box or a list made without the program's.
    static const CWizardSources& Plain();

    // A scheme of the group (1 the main list, 2 the region boards', 3 the column games').
    virtual const CScheme* Scheme(int group) const;
    // Whether help pages may be named by the language code.
    virtual bool HasLanguage(const QString& code) const { return true; }
    // Shows the character picker over parent; the chosen character (a code point), or 0 when the
    // teacher chose none.
    virtual uint PickSymbol(QWidget* parent) const { return 0; }
};
