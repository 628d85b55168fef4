#pragma once
// How the receivers open the buzzer window, which belongs to the main window: they run it through
// this hook once the tick that read the buzz is over (they queue it) and do their own steps after
// it closes. The window's code installs the runner; without one nothing opens.

#include <functional>
#include <utility>

class CChip;

class CBuzzerWindow {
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
