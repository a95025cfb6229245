// soundgen: writes every clip the game plays, as mono OGG Vorbis files, from nothing but maths.
//
//     soundgen OUTPUT_DIR
//
// Effects are short and punchy with a little room reverb; the music tracks are built from a
// chord progression, a bass line, drums and a lead, and loop without a seam (each is rendered
// twice through the reverb and the second pass kept, so the tail of the end rings into the
// start). Every random choice comes from a fixed-seed generator and every stream has the same
// serial number, so a run writes the same bytes every time: a test runs this into a temporary
// folder and compares it with content/sounds/.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<float>;

// xorshift64*: small, fast and the same everywhere
class Noise {
public:
    explicit Noise(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    double next() { // -1 to 1
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        uint64_t v = state_ * 0x2545F4914F6CDD1Dull;
        return static_cast<double>(v >> 11) / static_cast<double>(1ull << 52) - 1.0;
    }

private:
    uint64_t state_;
};

Samples silence(double seconds) {
    return Samples(static_cast<size_t>(seconds * kRate), 0.0f);
}

double env(double t, double attack, double decay) {
    if (t < 0)
        return 0;
    if (t < attack)
        return t / attack;
    return std::exp(-(t - attack) / decay);
}

// One-pole filters, run in place.
void lowPass(Samples& s, double cutoff) {
    double a = 1 - std::exp(-2 * kPi * cutoff / kRate), y = 0;
    for (float& x : s)
        x = static_cast<float>(y += a * (x - y));
}
void highPass(Samples& s, double cutoff) {
    double a = 1 - std::exp(-2 * kPi * cutoff / kRate), low = 0;
    for (float& x : s) {
        low += a * (x - low);
        x = static_cast<float>(x - low);
    }
}

// A small room: four combs in parallel, two all-passes in series (Schroeder's layout).
// `wrap` feeds the tail of the end back into the start, for clips that loop.
void reverb(Samples& s, double mix, double roomSeconds = 0.9, bool wrap = false) {
    const std::array<int, 4> combs{1116, 1188, 1277, 1356};
    const std::array<int, 2> allpasses{556, 341};
    double feedback = std::pow(10.0, -3.0 * 0.03 / roomSeconds); // about RT60 = roomSeconds
    size_t n = s.size();
    int passes = wrap ? 2 : 1;
    Samples wet(n, 0.0f);
    std::vector<Samples> combLines;
    combLines.reserve(combs.size());
    for (int d : combs)
        combLines.emplace_back(static_cast<size_t>(d / 2), 0.0f);
    std::vector<Samples> apLines;
    apLines.reserve(allpasses.size());
    for (int d : allpasses)
        apLines.emplace_back(static_cast<size_t>(d / 2), 0.0f);
    std::array<size_t, 4> ci{};
    std::array<size_t, 2> ai{};
    for (int pass = 0; pass < passes; ++pass) {
        for (size_t i = 0; i < n; ++i) {
            double in = s[i] * 0.25, out = 0;
            for (size_t c = 0; c < combLines.size(); ++c) {
                Samples& line = combLines[c];
                double y = line[ci[c]];
                line[ci[c]] = static_cast<float>(in + y * feedback);
                ci[c] = (ci[c] + 1) % line.size();
                out += y;
            }
            for (size_t a = 0; a < apLines.size(); ++a) {
                Samples& line = apLines[a];
                double b = line[ai[a]];
                line[ai[a]] = static_cast<float>(out + b * 0.5);
                ai[a] = (ai[a] + 1) % line.size();
                out = b - out * 0.5;
            }
            if (pass == passes - 1)
                wet[i] = static_cast<float>(out);
        }
    }
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<float>(s[i] * (1 - mix * 0.5) + wet[i] * mix);
}

void normalise(Samples& s, double peak) {
    float m = 0;
    for (float x : s)
        m = std::max(m, std::abs(x));
    if (m > 0)
        for (float& x : s)
            x = static_cast<float>(x / m * peak);
}

// Short fades at both ends so no clip starts or stops with a click.
void fadeEnds(Samples& s, double in = 0.002, double out = 0.02) {
    size_t fi = std::min(s.size(), static_cast<size_t>(in * kRate));
    size_t fo = std::min(s.size(), static_cast<size_t>(out * kRate));
    for (size_t i = 0; i < fi; ++i)
        s[i] *= static_cast<float>(i) / static_cast<float>(fi);
    for (size_t i = 0; i < fo; ++i)
        s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fo);
}

void addAt(Samples& into, const Samples& what, double at, double gain = 1) {
    size_t start = static_cast<size_t>(at * kRate);
    for (size_t i = 0; i < what.size() && start + i < into.size(); ++i)
        into[start + i] += static_cast<float>(what[i] * gain);
}

// ---------------------------------------------------------------------------------------------
// Effects

// A gunshot: a crack of bright noise, a body of filtered noise and a low thump, then the room.
Samples gunshot(uint64_t seed, double length, double body, double crack, double thumpHz,
                double thumpGain, double roomMix) {
    Noise rng(seed);
    Samples s = silence(length);
    Samples n(s.size());
    for (float& x : n)
        x = static_cast<float>(rng.next());
    Samples bright = n, dark = n;
    highPass(bright, 2500);
    lowPass(dark, 1400);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double thump = std::sin(2 * kPi * thumpHz * t * (1 - 0.4 * std::min(t / 0.15, 1.0))) *
                       env(t, 0.001, 0.06) * thumpGain;
        s[i] = static_cast<float>(bright[i] * env(t, 0.0005, crack) +
                                  dark[i] * env(t, 0.002, body) + thump);
    }
    reverb(s, roomMix);
    normalise(s, 0.9);
    fadeEnds(s, 0.0005);
    return s;
}

Samples click(uint64_t seed, double freq, double decay, double length = 0.12) {
    Noise rng(seed);
    Samples s = silence(length);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        s[i] = static_cast<float>((std::sin(2 * kPi * freq * t) * 0.7 + rng.next() * 0.3) *
                                  env(t, 0.0005, decay));
    }
    highPass(s, 400);
    reverb(s, 0.12);
    normalise(s, 0.7);
    fadeEnds(s, 0.0005);
    return s;
}

// Metal on metal: a few clicks in a row (a magazine out, in, the slide).
Samples mechanism(uint64_t seed, const std::vector<std::pair<double, double>>& clicks,
                  double length) {
    Samples s = silence(length);
    uint64_t k = seed;
    for (auto [at, freq] : clicks)
        addAt(s, click(++k, freq, 0.018), at);
    reverb(s, 0.15);
    normalise(s, 0.75);
    fadeEnds(s);
    return s;
}

Samples footstep(uint64_t seed) {
    Noise rng(seed);
    Samples s = silence(0.22);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        s[i] = static_cast<float>(rng.next() *
                                  (env(t, 0.003, 0.025) + 0.5 * env(t - 0.045, 0.004, 0.03)));
    }
    lowPass(s, 900);
    reverb(s, 0.1);
    normalise(s, 0.5);
    fadeEnds(s, 0.001);
    return s;
}

// A voice-like grunt: a buzzy source at pitch `f0` sliding by `slide`, through two formants.
Samples grunt(uint64_t seed, double f0, double slide, double length, double formant1,
              double formant2, double noisiness) {
    Noise rng(seed);
    Samples s = silence(length);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / kRate, u = t / length;
        phase += (f0 * (1 + slide * u) + 3 * std::sin(2 * kPi * 6 * t)) / kRate;
        double saw = 2 * (phase - std::floor(phase)) - 1;
        double shape = std::sin(kPi * std::min(u * 4, 1.0)) * (1 - u * 0.6);
        s[i] = static_cast<float>((saw * (1 - noisiness) + rng.next() * noisiness) * shape);
    }
    Samples a = s, b = s;
    lowPass(a, formant1);
    highPass(b, formant2 * 0.6);
    lowPass(b, formant2);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = a[i] + b[i] * 0.6f;
    reverb(s, 0.18);
    normalise(s, 0.8);
    fadeEnds(s);
    return s;
}

// A swing or a lunge: a noise whoosh rising then falling.
Samples whoosh(uint64_t seed, double length, double from, double to) {
    Noise rng(seed);
    Samples s = silence(length);
    double low = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / kRate, u = t / length;
        double cutoff = from + (to - from) * std::sin(kPi * u);
        double a = 1 - std::exp(-2 * kPi * cutoff / kRate);
        low += a * (rng.next() - low);
        s[i] = static_cast<float>(low * std::sin(kPi * u));
    }
    reverb(s, 0.12);
    normalise(s, 0.7);
    fadeEnds(s);
    return s;
}

Samples explosion(uint64_t seed) {
    Noise rng(seed);
    Samples s = silence(2.6);
    double low = 0, rumble = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double n = rng.next();
        low += 0.08 * (n - low);
        rumble += 0.01 * (n - rumble);
        double boom =
            std::sin(2 * kPi * 48 * t * (1 - 0.5 * std::min(t / 0.8, 1.0))) * env(t, 0.004, 0.35);
        s[i] = static_cast<float>(n * env(t, 0.001, 0.05) * 0.6 + low * env(t, 0.005, 0.4) * 3 +
                                  rumble * env(t, 0.05, 0.9) * 12 + boom * 0.9);
    }
    reverb(s, 0.35, 1.6);
    normalise(s, 0.95);
    fadeEnds(s, 0.001, 0.2);
    return s;
}

Samples thunder(uint64_t seed) {
    Noise rng(seed);
    Samples s = silence(4.5);
    double rumble = 0, crackle = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double n = rng.next();
        rumble += 0.006 * (n - rumble);
        crackle += 0.12 * (n - crackle);
        // rolls: slow swells of the rumble
        double roll = 0.6 + 0.4 * std::sin(2 * kPi * 0.9 * t + 1.3) * std::sin(2 * kPi * 0.37 * t);
        s[i] = static_cast<float>(crackle * env(t - 0.05, 0.01, 0.25) * 1.5 +
                                  rumble * env(t, 0.2, 1.6) * roll * 30);
    }
    reverb(s, 0.4, 2.2);
    normalise(s, 0.9);
    fadeEnds(s, 0.05, 0.4);
    return s;
}

// Steady noise beds that loop: the tail is cross-faded into the head.
Samples loopBed(uint64_t seed, double length, double lowCut, double highCut, double patter) {
    Noise rng(seed);
    double fade = 0.5;
    Samples s = silence(length + fade);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double drops = rng.next() > 1 - 2 * patter ? rng.next() : 0;
        s[i] = static_cast<float>(rng.next() * 0.5 * (0.8 + 0.2 * std::sin(2 * kPi * 0.13 * t)) +
                                  drops * 2);
    }
    highPass(s, lowCut);
    lowPass(s, highCut);
    size_t n = static_cast<size_t>(length * kRate), f = s.size() - n;
    for (size_t i = 0; i < f; ++i) {
        double w = static_cast<double>(i) / static_cast<double>(f);
        s[i] = static_cast<float>(s[i] * w + s[n + i] * (1 - w));
    }
    s.resize(n);
    normalise(s, 0.5);
    return s;
}

Samples chime(const std::vector<double>& notes, double step, double decay, double length) {
    Samples s = silence(length);
    for (size_t k = 0; k < notes.size(); ++k) {
        double at = static_cast<double>(k) * step;
        for (size_t i = 0; i < s.size(); ++i) {
            double t = static_cast<double>(i) / kRate - at;
            if (t < 0)
                continue;
            double f = notes[k];
            s[i] += static_cast<float>((std::sin(2 * kPi * f * t) +
                                        0.3 * std::sin(2 * kPi * 2 * f * t) +
                                        0.12 * std::sin(2 * kPi * 3.01 * f * t)) *
                                       env(t, 0.002, decay));
        }
    }
    reverb(s, 0.25);
    normalise(s, 0.7);
    fadeEnds(s);
    return s;
}

// ---------------------------------------------------------------------------------------------
// Music

double midiHz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

struct Track {
    double seconds; // the clip's length, as the scene files give it
    double bpm;
    int root;                               // MIDI note of the key's root
    std::vector<std::array<int, 3>> chords; // intervals above the root, one chord a bar
    double drive;                           // 0 calm .. 1 driving
    uint64_t seed;
};

// Adds one note of a soft square-ish synth.
void synthNote(Samples& s, double at, double length, double hz, double gain, double brightness) {
    size_t start = static_cast<size_t>(at * kRate);
    size_t count = static_cast<size_t>((length + 0.3) * kRate);
    for (size_t i = 0; i < count && start + i < s.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double release = t > length ? std::exp(-(t - length) / 0.08) : 1;
        double v = 0;
        for (int h = 1; h <= 7; h += 2)
            v += std::sin(2 * kPi * hz * h * t) / h * std::pow(brightness, (h - 1) / 2.0);
        s[start + i] += static_cast<float>(v * gain * env(t, 0.01, 0.9) * release);
    }
}

Samples music(const Track& track) {
    Noise rng(track.seed);
    double beat = 60.0 / track.bpm;
    double bar = beat * 4;
    Samples s = silence(track.seconds);
    Samples drums = silence(track.seconds);
    // Whole bars fill the clip; a last partial bar rests, which the reverb's wrap smooths over.
    int bars = static_cast<int>(track.seconds / bar);
    for (int b = 0; b < bars; ++b) {
        const auto& chord = track.chords[static_cast<size_t>(b) % track.chords.size()];
        double t0 = b * bar;
        int section = (b / 8) % 4; // quiet, build, full, break
        // pads: the chord held for the bar
        for (int iv : chord)
            synthNote(s, t0, bar * 0.95, midiHz(track.root + iv), 0.05, 0.25);
        // bass: root on the beats, fifth on the off-beats in the fuller sections
        for (int q = 0; q < 4; ++q) {
            int note = track.root - 12 + chord[0] + ((q % 2 && section >= 1) ? 7 : 0);
            synthNote(s, t0 + q * beat, beat * 0.8, midiHz(note), 0.12, 0.5);
        }
        // lead: an arpeggio through the chord, rests drawn from the generator
        if (section == 2 || (section == 1 && b % 2)) {
            for (int e = 0; e < 8; ++e) {
                if (rng.next() < -0.4)
                    continue;
                int iv = chord[static_cast<size_t>(e) % 3] + 12 * (e >= 4 ? 1 : 0);
                synthNote(s, t0 + e * beat / 2, beat * 0.4, midiHz(track.root + 12 + iv), 0.045,
                          0.6);
            }
        }
        // drums
        for (int q = 0; q < 4; ++q) {
            double t = t0 + q * beat;
            bool kick = q % 2 == 0 || (track.drive > 0.6 && section == 2);
            if (section != 3 && kick) {
                Samples k = silence(0.3);
                for (size_t i = 0; i < k.size(); ++i) {
                    double u = static_cast<double>(i) / kRate;
                    k[i] =
                        static_cast<float>(std::sin(2 * kPi * (110 * std::exp(-u * 18) + 45) * u) *
                                           env(u, 0.001, 0.12));
                }
                addAt(drums, k, t, 0.55);
            }
            if (section >= 1 && q % 2 == 1) {
                Samples sn = silence(0.25);
                for (size_t i = 0; i < sn.size(); ++i) {
                    double u = static_cast<double>(i) / kRate;
                    sn[i] =
                        static_cast<float>((rng.next() * 0.8 + std::sin(2 * kPi * 190 * u) * 0.4) *
                                           env(u, 0.001, 0.07));
                }
                highPass(sn, 300);
                addAt(drums, sn, t, 0.3 * (0.5 + track.drive * 0.5));
            }
            for (int h = 0; h < 2; ++h) {
                Samples hat = silence(0.06);
                for (size_t i = 0; i < hat.size(); ++i)
                    hat[i] = static_cast<float>(rng.next() *
                                                env(static_cast<double>(i) / kRate, 0.0005, 0.012));
                highPass(hat, 6000);
                addAt(drums, hat, t + h * beat / 2, 0.12 * track.drive + 0.03);
            }
        }
    }
    for (size_t i = 0; i < s.size(); ++i)
        s[i] += drums[i];
    reverb(s, 0.28, 1.4, true);
    // a soft clip keeps the mix's peaks round
    for (float& x : s)
        x = static_cast<float>(std::tanh(x * 1.6));
    normalise(s, 0.8);
    return s;
}

// ---------------------------------------------------------------------------------------------

// Vorbis's variable bit rate quality, -0.1 (smallest) to 1: 0.3 is about 40 kbit/s for a mono
// clip at 22.05 kHz, which keeps gunshots' cracks and the music's cymbals clean.
constexpr float kQuality = 0.3f;
// Ogg streams carry a serial number meant to tell chained streams apart, usually random; a
// fixed one keeps the files reproducible (each file holds one stream).
constexpr int kStreamSerial = 0x47524E31;

class OggFile {
public:
    explicit OggFile(const std::filesystem::path& path) : f_(std::fopen(path.c_str(), "wb")) {}
    ~OggFile() {
        if (f_)
            std::fclose(f_);
    }
    OggFile(const OggFile&) = delete;
    OggFile& operator=(const OggFile&) = delete;
    bool open() const { return f_ != nullptr; }
    void write(const ogg_page& page) {
        ok_ = ok_ && std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), f_) ==
                         static_cast<size_t>(page.header_len);
        ok_ = ok_ && std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), f_) ==
                         static_cast<size_t>(page.body_len);
    }
    bool close() {
        bool closed = std::fclose(f_) == 0;
        f_ = nullptr;
        return ok_ && closed;
    }

private:
    std::FILE* f_;
    bool ok_ = true;
};

bool writeOgg(const std::filesystem::path& path, const Samples& s) {
    OggFile file(path);
    if (!file.open()) {
        std::fprintf(stderr, "soundgen: %s: cannot write it\n", path.c_str());
        return false;
    }
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, kRate, kQuality) != 0) {
        std::fprintf(stderr, "soundgen: %s: libvorbis refuses mono at %d Hz\n", path.c_str(),
                     kRate);
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", path.stem().c_str());
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, kStreamSerial);

    ogg_packet id, comments, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &id, &comments, &codebooks);
    ogg_stream_packetin(&stream, &id);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &codebooks);
    ogg_page page;
    // the headers on pages of their own, as players expect the audio to start on a fresh page
    while (ogg_stream_flush(&stream, &page) != 0)
        file.write(page);

    constexpr size_t kChunk = 4096;
    for (size_t at = 0;;) {
        size_t n = std::min(kChunk, s.size() - at);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i)
                buffer[0][i] = std::clamp(s[at + i], -1.0f, 1.0f);
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(n)); // 0 says the clip ends here
        at += n;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    file.write(page);
            }
        }
        if (n == 0)
            break;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        file.write(page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    if (!file.close()) {
        std::fprintf(stderr, "soundgen: %s: the write failed\n", path.c_str());
        return false;
    }
    return true;
}

struct Clip {
    const char* name;
    std::function<Samples()> make;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: soundgen OUTPUT_DIR\n", stderr);
        return 2;
    }
    std::filesystem::path out = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "soundgen: %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }

    const std::vector<Clip> clips = {
        // guns, one voice per class: length, body decay, crack decay, thump pitch and weight, room
        {"shot-pistol", [] { return gunshot(1, 0.5, 0.05, 0.012, 140, 0.5, 0.22); }},
        {"shot-revolver", [] { return gunshot(2, 0.7, 0.08, 0.015, 110, 0.8, 0.26); }},
        {"shot-smg", [] { return gunshot(3, 0.35, 0.03, 0.008, 170, 0.35, 0.16); }},
        {"shot-rifle", [] { return gunshot(4, 0.6, 0.06, 0.01, 120, 0.7, 0.24); }},
        {"shot-shotgun", [] { return gunshot(5, 0.9, 0.12, 0.02, 80, 1.0, 0.3); }},
        {"shot-sniper", [] { return gunshot(6, 1.3, 0.1, 0.009, 70, 1.0, 0.4); }},
        {"shot-heavy", [] { return gunshot(7, 0.5, 0.05, 0.01, 95, 0.9, 0.2); }},
        {"shot-launcher", [] { return gunshot(8, 1.0, 0.25, 0.03, 55, 1.2, 0.3); }},
        {"empty-click", [] { return click(20, 2400, 0.012, 0.1); }},
        {"reload",
         [] {
             return mechanism(30, {{0.0, 900}, {0.35, 1300}, {0.62, 700}, {0.8, 1800}}, 1.1);
         }},
        {"weapon-switch",
         [] {
             return mechanism(40, {{0.0, 1100}, {0.12, 1600}}, 0.35);
         }},
        {"footstep", [] { return footstep(50); }},
        // the kit's soldier and the war zone's creature
        {"soldier-attack", [] { return whoosh(60, 0.35, 500, 3200); }},
        {"soldier-hurt", [] { return grunt(61, 150, -0.15, 0.35, 900, 2200, 0.2); }},
        {"soldier-death", [] { return grunt(62, 130, -0.45, 0.9, 800, 2000, 0.25); }},
        {"creature-attack", [] { return grunt(70, 75, 0.6, 0.5, 600, 1500, 0.55); }},
        {"creature-hurt", [] { return grunt(71, 210, 0.3, 0.3, 1200, 3000, 0.45); }},
        {"creature-death", [] { return grunt(72, 90, -0.6, 1.2, 500, 1400, 0.6); }},
        {"explosion", [] { return explosion(80); }},
        {"thunder", [] { return thunder(90); }},
        {"rain", [] { return loopBed(100, 8.0, 600, 7000, 0.004); }},
        {"wind", [] { return loopBed(101, 10.0, 80, 700, 0.0); }},
        // the interface
        {"ui-click", [] { return click(110, 1500, 0.01, 0.08); }},
        {"coins",
         [] {
             return chime({1568, 2093, 2637}, 0.06, 0.12, 0.6);
         }},
        {"purchase",
         [] {
             return chime({784, 988, 1175, 1568}, 0.08, 0.2, 0.9);
         }},
        {"reward",
         [] {
             return chime({523, 659, 784, 1047, 1319}, 0.11, 0.35, 1.4);
         }},
        {"denied",
         [] {
             return chime({330, 262}, 0.12, 0.15, 0.5);
         }},
        // music, at the lengths the scene files give
        {"menu-theme",
         [] {
             return music(
                 {95, 96, 57, {{0, 4, 7}, {-3, 0, 4}, {5, 9, 12}, {7, 11, 14}}, 0.35, 200});
         }},
        {"war-drums",
         [] {
             return music(
                 {94, 120, 50, {{0, 3, 7}, {-2, 2, 5}, {-4, 0, 3}, {-5, -1, 2}}, 0.9, 201});
         }},
        {"desert-patrol",
         [] {
             return music(
                 {121, 104, 52, {{0, 3, 7}, {5, 8, 12}, {3, 7, 10}, {-2, 2, 5}}, 0.6, 202});
         }},
        {"last-stand",
         [] {
             return music(
                 {138, 132, 45, {{0, 3, 7}, {1, 5, 8}, {-4, 0, 3}, {-5, -1, 2}}, 1.0, 203});
         }},
    };

    for (const Clip& clip : clips) {
        std::filesystem::path path = out / (std::string(clip.name) + ".ogg");
        if (!writeOgg(path, clip.make()))
            return 1;
    }
    std::printf("soundgen: %zu clips in %s\n", clips.size(), out.c_str());
    return 0;
}
