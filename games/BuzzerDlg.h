#pragma once
// The buzzer window: shown modally, with the chip of the handset that pressed its buzzer key first,
// while the class register is in buzzer mode. The window itself lives with the main window's
// dialogs; the receivers reach it through Run, which the window's code installs at start-up.

#include <functional>
#include <utility>

class CChip;

class CBuzzerDlg {
public:
    using Runner = std::function<void(CChip* chip)>;

    // Shows the window for the chip and returns when it closes; nothing when none is installed.
    static void Run(CChip* chip) {
        if (Installed())
            Installed()(chip);
    }
    // The window's code installs its runner (an empty one removes it).
    static void Install(Runner runner) { Installed() = std::move(runner); }

private:
    static Runner& Installed() {
        static Runner runner;
        return runner;
    }
};
