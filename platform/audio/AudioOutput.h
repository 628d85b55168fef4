#pragma once
// Where the mixer's output goes: the default audio device through Qt Multimedia, or nowhere
// (an offline output whose owner renders the mixer itself).

#include <QString>
#include <memory>

class CAudioMixer;

class CAudioOutput {
public:
    virtual ~CAudioOutput() = default;
    // Starts feeding the device from the mixer; false with a reason when there is no device or it
    // refuses every format we can mix. May set the mixer's output rate.
    virtual bool Start(CAudioMixer& mixer, QString* error) = 0;
    virtual void Stop() = 0;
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
