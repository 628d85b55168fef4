// The application's entry for every sound the program plays.

#include "app/ZephkoraApp.h"
#include "document/ZephkoraDoc.h"
#include "platform/framework/MDIFrameWnd.h"

namespace {

// The activity document in front in the application's main window (the window it registered with
// the framework as it made it), if any.
CZephkoraDoc* ActivityInFront() {
    CMDIFrameWnd* main = AfxGetMainWnd();
    return main ? dynamic_cast<CZephkoraDoc*>(main->GetActiveDocument()) : nullptr;
}

} // namespace

void CZephkoraApp::PlaySound(int number, int volume, int pan, int frequency) {
    if (!m_soundOn)
        return;
    if (number < 100) {
        m_soundEngine.Play(number, volume, pan, frequency);
        return;
    }
    // Numbers from 100 up are the active activity document's own sounds (number - 100), played
    // at their own volume, pan and rate; with no activity document active nothing plays.
    if (CZephkoraDoc* document = ActivityInFront())
        document->PlayCustomSound(number - 100);
}

QString CZephkoraApp::GetSoundName(int number) const {
    // Names list the active activity document's own sounds right after the built-in effects;
    // with no activity document active there are none.
    const int count = m_soundEngine.GetCount();
    if (number > count) {
        const CZephkoraDoc* document = ActivityInFront();
        return document ? document->GetSoundName(number - count - 1) : QString();
    }
    return m_soundEngine.GetName(number);
}
