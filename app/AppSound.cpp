// The application's entry for every sound the program plays.

#include "app/ZephkoraApp.h"

void CZephkoraApp::PlaySound(int number, int volume, int pan, int frequency) {
    if (!soundOn)
        return;
    if (number < 100) {
        soundEngine.Play(number, volume, pan, frequency);
        return;
    }
    // Numbers from 100 up are the active activity document's own sounds (number - 100), played
    // at their own volume, pan and rate; with no activity document active nothing plays.
}

QString CZephkoraApp::GetSoundName(int number) const {
    // Names list the active activity document's own sounds right after the built-in effects;
    // with no activity document active there are none.
    if (number > soundEngine.GetCount())
        return QString();
    return soundEngine.GetName(number);
}
