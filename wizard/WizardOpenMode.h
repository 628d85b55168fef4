#pragma once
// How an activity document opens the creation wizard.

#include <cstdint>

enum class WizardOpenMode : uint8_t {
    // A new activity: the teacher picks any kind, or the one the caller names.
    New,
    // Return to Wizard: the page's own kind, its look kept.
    Reopen,
    // Convert: the kinds the activity's entries can become.
    Convert,
};
