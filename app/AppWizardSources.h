#pragma once
// The program's wizard sources: the application's three scheme lists, its installed languages and
// the character picker, handed to the main window by the application, which owns them.

#include "wizard/WizardSources.h"

class CZephkoraApp;

class CAppWizardSources : public CWizardSources {
public:
    explicit CAppWizardSources(const CZephkoraApp& app) : m_app(app) {}

    const CScheme* Scheme(int group) const override;
    bool HasLanguage(const QString& code) const override;
    uint PickSymbol(QWidget* parent) const override;

private:
    const CZephkoraApp& m_app;
};
