// Synthesises the program's 21 built-in sound effects and writes them as WAVE files:
//   zk_soundgen <folder>
// 16-bit PCM at 22050 samples per second, stereo (the camera shutter mono). The output is
// deterministic, so running it again reproduces resources/sounds/ byte for byte.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Times in seconds become frame numbers by multiplying with this rate and truncating, and the WAVE
// header states the same rate.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// One effect in the making: two buffers of equal length that the helpers below mix into. Values
// may go beyond 1, since Write rescales the whole sound by its peak.
struct Sound {
    std::vector<float> left, right;
    // The buffers start as zeros, which Add relies on. Fractions of a frame are dropped: 0.25 s
    // gives 5512 frames, not 5512.5.
    explicit Sound(double seconds) : left(size_t(seconds * kRate)), right(size_t(seconds * kRate)) {}
    size_t Frames() const { return left.size(); }
    // Adds a mono signal placed by pan (-1 left .. 1 right).
    void Add(size_t frame, float value, float pan = 0.0f) {
        // Whatever runs past the end of the sound is cut off, so a helper need not check its
        // length against the effect's.
        if (frame >= left.size())
            return;
        // Only the side away from the pan gets quieter: 0.2 gives left 0.8 and right 1.0, while 0
        // leaves both at full level.
        left[frame] += value * std::min(1.0f, 1.0f - pan);
        right[frame] += value * std::min(1.0f, 1.0f + pan);
    }
};

// A small linear congruential generator, so the noise is the same on every run.
class Noise {
public:
    float Next() {
        // The unsigned product wraps modulo 2^32, which the generator depends on.
        m_state = m_state * 1664525u + 1013904223u;
        // Read as signed, the state spans both halves of the range, so the result lies between -1
        // and 1.
        return float(int32_t(m_state)) / 2147483648.0f;
    }

private:
    // The fixed seed makes runs repeatable. Each draw advances the state, so swapping two Hiss
    // calls within an effect changes its samples.
    uint32_t m_state = 0x2545F491u;
};

// Equal temperament: note 69 is 440 Hz and 12 notes double the frequency, so 81 gives 880 Hz.
double Midi(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// A decaying tone with a few harmonics; `bright` adds odd harmonics for a firmer beep.
void Tone(Sound& s, double start, double length, double freq, float amp, double decay, float pan = 0.0f,
          float bright = 0.0f, double attack = 0.004) {
    const size_t first = size_t(start * kRate);
    const size_t count = size_t(length * kRate);
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        // The level falls to about 37 % after `decay` seconds, so a large value such as 1.0 keeps
        // a short beep almost level.
        double env = std::exp(-t / decay);
        // The ramp up from zero avoids a click at the start. An attack of 0 skips it and so never
        // divides by zero.
        if (t < attack)
            env *= t / attack;
        // The last 10 ms fade out linearly, because the exponential alone would stop at an audible
        // step.
        const double release = length - t;
        if (release < 0.01)
            env *= std::max(0.0, release / 0.01);
        // The second harmonic is always there at a quarter of the level. The third and fifth are
        // weighted 1/3 and 1/5, as in a square wave.
        const double v = std::sin(phase) + 0.25 * std::sin(2 * phase) +
                         bright * (std::sin(3 * phase) / 3.0 + std::sin(5 * phase) / 5.0);
        s.Add(first + i, float(v * env) * amp, pan);
        phase += 2 * kPi * freq / kRate;
    }
}

// A tone whose pitch glides from f0 to f1 (exponentially), with an optional vibrato.
void Glide(Sound& s, double start, double length, double f0, double f1, float amp, double decay,
           double vibrato = 0.0, float pan = 0.0f) {
    const size_t first = size_t(start * kRate);
    const size_t count = size_t(length * kRate);
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        const double k = t / length;
        // Equal times give equal pitch ratios: 500 to 1500 Hz passes 866 Hz halfway, not 1000.
        // Both frequencies must be above zero.
        double f = f0 * std::pow(f1 / f0, k);
        // The vibrato swings six times a second; a depth of 0.015 moves the pitch by 1.5 % either
        // way.
        f *= 1.0 + vibrato * std::sin(2 * kPi * 6.0 * t);
        // Decay, a 5 ms fade-in and a 20 ms fade-out multiplied together; the caps at 1 keep both
        // fades from amplifying the middle.
        double env = std::exp(-t / decay) * std::min(1.0, t / 0.005) * std::min(1.0, (length - t) / 0.02);
        s.Add(first + i, float(std::sin(phase) * env) * amp, pan);
        // The phase is summed step by step because the frequency changes with each sample;
        // computing it from t and the current f would distort the pitch.
        phase += 2 * kPi * f / kRate;
    }
}

// Noise through a one-pole low-pass whose cut-off glides from c0 to c1 (0..1).
void Hiss(Sound& s, Noise& noise, double start, double length, float amp, double decay, double c0, double c1,
          float pan = 0.0f) {
    const size_t first = size_t(start * kRate);
    const size_t count = size_t(length * kRate);
    float y = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        const float c = float(c0 + (c1 - c0) * t / length);
        // Each step moves y the fraction c towards new noise. At 1 the noise passes unchanged; a
        // small c makes it duller and also quieter.
        y += c * (noise.Next() - y);
        const double env =
            std::exp(-t / decay) * std::min(1.0, t / 0.002) * std::min(1.0, (length - t) / 0.01);
        s.Add(first + i, float(y * env) * amp, pan);
    }
}

// Plays the notes `step` seconds apart, with a longer final note. The others last 1.6 steps and so
// overlap the next one: 0.144 s at a step of 0.09.
void Sequence(Sound& s, const std::vector<int>& notes, double step, double last, float bright = 0.2f) {
    for (size_t i = 0; i < notes.size(); ++i) {
        const bool final = i + 1 == notes.size();
        // The notes wander from left to right, three of them at -0.2, 0 and 0.2. A single note
        // stays centred, which also avoids a division by zero.
        const float pan = notes.size() > 1 ? float(i) / float(notes.size() - 1) * 0.4f - 0.2f : 0.0f;
        Tone(s, double(i) * step, final ? last : step * 1.6, Midi(notes[i]), 0.5f, final ? last / 3 : step,
             pan, bright);
    }
}

// One row of the effect table: `name` becomes the file name, `seconds` fixes the buffer length and
// `make` mixes the sound into it.
struct Effect {
    const char* name;
    double seconds;
    bool mono;
    std::function<void(Sound&, Noise&)> make;
};

// Built on the first call and kept for the whole run. Rows can be reordered without changing a
// file's contents, as main gives each effect a fresh sound and generator.
const std::vector<Effect>& Effects() {
    static const std::vector<Effect> effects = {
        {"WAV_CLICK1", 0.04, false,
         [](Sound& s, Noise& n) {
             Hiss(s, n, 0, 0.03, 0.9f, 0.003, 0.9, 0.6);
             // The attack is cut to 0.5 ms because the tone decays within 4 ms; the default attack
             // would swallow most of it.
             Tone(s, 0, 0.03, 2200, 0.4f, 0.004, 0, 0, 0.0005);
         }},
        {"WAV_MARK1", 0.45, false,
         [](Sound& s, Noise&) {
             Tone(s, 0, 0.15, Midi(88), 0.45f, 0.08);
             Tone(s, 0.08, 0.37, Midi(93), 0.5f, 0.12);
         }},
        {"WAV_MARK2", 0.45, false,
         [](Sound& s, Noise&) {
             Tone(s, 0, 0.15, Midi(81), 0.45f, 0.08);
             Tone(s, 0.08, 0.37, Midi(76), 0.5f, 0.12);
         }},
        {"WAV_HIDE1", 0.3, false,
         [](Sound& s, Noise& n) {
             Hiss(s, n, 0, 0.3, 0.5f, 0.12, 0.5, 0.05);
             Glide(s, 0, 0.3, 900, 300, 0.3f, 0.1);
         }},
        {"WAV_PEEK1", 0.16, false,
         [](Sound& s, Noise&) {
             Glide(s, 0, 0.08, 600, 1200, 0.5f, 1.0);
             // Starts at the time and pitch where the first glide ends, so the two are heard as
             // one rise and fall.
             Glide(s, 0.08, 0.08, 1200, 700, 0.4f, 0.05);
         }},
        {"WAV_BEEP1", 0.18, false, [](Sound& s, Noise&) { Tone(s, 0, 0.18, 880, 0.5f, 1.0, 0, 0.6f); }},
        {"WAV_BEEP2", 0.18, false, [](Sound& s, Noise&) { Tone(s, 0, 0.18, 1175, 0.5f, 1.0, 0, 0.6f); }},
        {"WAV_BEEP3", 0.18, false, [](Sound& s, Noise&) { Tone(s, 0, 0.18, 1568, 0.5f, 1.0, 0, 0.6f); }},
        {"WAV_SEQ1", 0.55, false,
         [](Sound& s, Noise&) {
             Sequence(s, {72, 76, 79}, 0.09, 0.35);
         }},
        {"WAV_SEQ2", 0.55, false,
         [](Sound& s, Noise&) {
             Sequence(s, {79, 76, 72}, 0.09, 0.35);
         }},
        {"WAV_SEQ3", 0.85, false,
         [](Sound& s, Noise&) {
             Sequence(s, {72, 76, 79, 84}, 0.11, 0.5, 0.4f);
         }},
        {"WAV_SEQ4", 0.5, false,
         [](Sound& s, Noise&) {
             Tone(s, 0, 0.2, 220, 0.5f, 0.3, 0, 1.0f);
             Tone(s, 0.22, 0.28, 185, 0.5f, 0.3, 0, 1.0f);
         }},
        {"WAV_SEQ5", 0.6, false,
         [](Sound& s, Noise&) {
             // The eighth note starts at 0.35 s and lasts 0.25 s, which just fills the 0.6 s.
             Sequence(s, {88, 91, 88, 91, 88, 91, 88, 91}, 0.05, 0.25, 0.0f);
         }},
        {"WAV_DRUM1", 0.3, false, [](Sound& s, Noise&) { Glide(s, 0, 0.3, 150, 45, 0.9f, 0.12); }},
        {"WAV_DRUM2", 0.25, false,
         [](Sound& s, Noise& n) {
             Hiss(s, n, 0, 0.25, 0.8f, 0.06, 0.8, 0.5);
             Tone(s, 0, 0.12, 190, 0.5f, 0.04, 0, 0, 0.001);
         }},
        {"WAV_DRUM3", 0.4, false,
         [](Sound& s, Noise& n) {
             Glide(s, 0, 0.4, 210, 120, 0.8f, 0.15);
             Hiss(s, n, 0, 0.05, 0.2f, 0.01, 0.6, 0.3);
         }},
        {"WAV_PEEK2", 0.09, false,
         [](Sound& s, Noise& n) {
             Glide(s, 0, 0.07, 400, 950, 0.6f, 0.04);
             Hiss(s, n, 0, 0.01, 0.3f, 0.002, 0.9, 0.9);
         }},
        {"WAV_SLIDE1", 0.5, false, [](Sound& s, Noise&) { Glide(s, 0, 0.5, 500, 1500, 0.5f, 2.0, 0.015); }},
        {"WAV_SEQ6", 1.0, false,
         [](Sound& s, Noise&) {
             const int notes[] = {67, 72, 76, 79, 76, 79};
             // Uneven starts, with a gap before the fifth note, are why this effect doesn't use
             // Sequence.
             const double starts[] = {0, 0.1, 0.2, 0.3, 0.5, 0.6};
             for (int i = 0; i < 6; ++i)
                 Tone(s, starts[i], i == 5 ? 0.4 : 0.15, Midi(notes[i]), 0.45f, i == 5 ? 0.15 : 0.08,
                      (i % 2) ? 0.15f : -0.15f, 0.4f);
         }},
        {"WAV_SEQ7", 1.0, false,
         [](Sound& s, Noise& n) {
             for (int i = 0; i < 4; ++i) {
                 // Even ticks are 1000 Hz and to the left, odd ones 750 Hz and to the right.
                 Tone(s, i * 0.25, 0.06, i % 2 ? 750 : 1000, 0.5f, 0.015, i % 2 ? 0.2f : -0.2f, 0.3f, 0.0005);
                 Hiss(s, n, i * 0.25, 0.01, 0.2f, 0.002, 0.9, 0.9);
             }
         }},
        {"WAV_CAMERA", 0.25, true,
         [](Sound& s, Noise& n) {
             Hiss(s, n, 0, 0.025, 1.0f, 0.005, 0.95, 0.7);
             // A quiet, steady noise links the sharp bursts at 0 and 0.12 s.
             Hiss(s, n, 0.02, 0.09, 0.25f, 1.0, 0.3, 0.3);
             Glide(s, 0.02, 0.09, 120, 100, 0.15f, 1.0);
             Hiss(s, n, 0.12, 0.03, 0.9f, 0.006, 0.9, 0.6);
         }},
    };
    return effects;
}

// WAVE stores the low byte first; writing bytes singly makes the result independent of the host's
// byte order.
void Put16(std::string& out, uint16_t v) {
    out += char(v & 0xFF);
    out += char(v >> 8);
}
void Put32(std::string& out, uint32_t v) {
    Put16(out, uint16_t(v & 0xFFFF));
    Put16(out, uint16_t(v >> 16));
}

// Scales the sound to a common peak and writes it as a canonical PCM file.
bool Write(const std::string& path, const Sound& s, bool mono) {
    // The tiny starting value keeps a silent sound from dividing by zero below.
    float peak = 1e-6f;
    for (size_t i = 0; i < s.Frames(); ++i)
        peak = std::max({peak, std::fabs(s.left[i]), std::fabs(s.right[i])});
    // The loudest sample of either channel lands near 26214, 80 % of full scale. One factor for
    // both channels preserves the panning, and amplitudes matter only relative to others in the
    // same effect.
    const float scale = 0.8f * 32767.0f / peak;
    const int channels = mono ? 1 : 2;
    std::string data;
    for (size_t i = 0; i < s.Frames(); ++i) {
        const float l = s.left[i] * scale, r = s.right[i] * scale;
        if (mono) {
            // Going through int16_t keeps the two's complement bits of negative samples: -1 is
            // stored as FFFF.
            Put16(data, uint16_t(int16_t(std::nearbyint((l + r) / 2))));
        } else {
            Put16(data, uint16_t(int16_t(std::nearbyint(l))));
            Put16(data, uint16_t(int16_t(std::nearbyint(r))));
        }
    }
    std::string out = "RIFF";
    // Counts everything after this field: "WAVE", the format chunk with its 8-byte header, the
    // data header and the samples, so 36 plus the data.
    Put32(out, uint32_t(4 + 8 + 16 + 8 + data.size()));
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, uint16_t(channels));
    Put32(out, kRate);
    // Bytes per second, 88200 for stereo; the next field is the bytes per frame, 4 for stereo.
    Put32(out, uint32_t(kRate * channels * 2));
    Put16(out, uint16_t(channels * 2));
    Put16(out, 16);
    out += "data";
    Put32(out, uint32_t(data.size()));
    out += data;

    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // The file is closed even after a failed write, and a failing close counts too, since buffered
    // data may only be written then.
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    for (const Effect& e : Effects()) {
        Sound sound(e.seconds);
        Noise noise;
        e.make(sound, noise);
        const std::string path = std::string(argv[1]) + "/" + e.name + ".wav";
        // The first failure ends the run; files already written stay. The folder must exist, as
        // fopen doesn't create it.
        if (!Write(path, sound, e.mono)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
