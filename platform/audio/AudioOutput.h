#pragma once
// Where the mixer's output goes: the default audio device through Qt Multimedia, or nowhere
// (an offline output whose owner renders the mixer itself).

#include <QString>
#include <functional>
#include <memory>

class CAudioMixer;

class CAudioOutput {
public:
    // What an output tells its owner after a successful Start, always on the owner's thread and
    // never from inside Start or Stop.
    struct Events {
        // The device went away (unplugged, the sound server ended): the output no longer pulls
        // from the mixer. May come more than once for one loss.
        std::function<void(const QString& why)> lost;
        // After a loss: the devices changed, or it is time to look again; a Start may succeed.
        std::function<void()> mayReopen;
    };

    virtual ~CAudioOutput() = default;
    // Starts feeding the device from the mixer; false with a reason when there is no device or it
    // refuses every format we can mix. May set the mixer's output rate. Called again after a loss.
    virtual bool Start(CAudioMixer& mixer, QString* error) = 0;
    virtual void Stop() = 0;

    void SetEvents(Events events) { m_events = std::move(events); }

protected:
    void ReportLost(const QString& why) {
        if (m_events.lost)
            m_events.lost(why);
    }
    void ReportMayReopen() {
        if (m_events.mayReopen)
            m_events.mayReopen();
    }

private:
    Events m_events;
};

// The default output device, pulled through a QAudioSink that mixes on demand, so starting a
// sound never waits for the device.
std::unique_ptr<CAudioOutput> CreateDeviceAudioOutput();

// An output that accepts the mixer without a device; whoever holds the mixer calls Render.
class COfflineAudioOutput : public CAudioOutput {
public:
    bool Start(CAudioMixer&, QString*) override { return true; }
    void Stop() override {}
};
