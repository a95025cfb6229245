/*
 * Plays the engine's AudioSource components through a fixed pool of OpenAL sources, one per Voice,
 * using clips loaded once into buffers. The open function builds the device, context, voices and
 * clips in that order, or returns null and the game runs silent. After that update is the heart:
 * each call places the listener, matches voices to the components that are playing, and starts,
 * adjusts or silences them. In capture mode it then mixes the elapsed time into memory, which the
 * destructor writes out as a WAV file.
 */
#include "app/desktop/audio/sound_mixer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <sndfile.h>

#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "platform/core/object.h"
#include "platform/kit/kit.h"

namespace garrison {

namespace {

ALCdevice* deviceOf(void* p) { return static_cast<ALCdevice*>(p); }

// The engine's frame turns +Z towards +X (left-handed); OpenAL's is right-handed. Mirroring Z
// keeps left on the left.
ALfloat ax(double v) { return static_cast<ALfloat>(v); }
// Positions and directions both pass through here, so the listener and the sources are mirrored
// alike: (1, 2, 3) becomes (1, 2, -3).
void toAl(const glm::dvec3& v, ALfloat out[3]) {
    out[0] = ax(v.x);
    out[1] = ax(v.y);
    out[2] = ax(-v.z);
}

// Distances in metres: full volume within a few metres, half at twice that, quiet far off.
constexpr ALfloat kReferenceDistance = 3.0f;
// With the clamped inverse model and a rolloff of 1 the gain is 3 divided by the distance: 1 at 3
// m, 0.5 at 6 m, about 0.03 at 90 m. Beyond that it stays there and does not reach silence.
constexpr ALfloat kMaxDistance = 90.0f;

} // namespace

// The listener stands where the player's object stands. When the type is not registered or no such
// component is found, the default pose is returned.
ListenerPose listenerPose(const Engine& engine) {
    ListenerPose pose;
    if (const TypeInfo* type = typeInfoOf<PlayerVitals>())
        if (const Component* player = engine.findOne(*type, true)) {
            pose.position = player->object().position();
            pose.rotation = player->object().rotation();
        }
    return pose;
}

std::unique_ptr<SoundMixer> SoundMixer::open(MixerOptions options) {
    // a copy: `options` moves into the mixer before its last failures are said
    auto say = [log = options.log](const std::string& line) {
        if (log)
            log(line);
    };
    std::unique_ptr<SoundMixer> m(new SoundMixer());
    ALCdevice* device = nullptr;
    if (options.capture) {
        device = alcLoopbackOpenDeviceSOFT(nullptr);
        // The context below asks for this same format, 16-bit stereo at kCaptureRate. The mixer
        // does not own the device yet, so a refusal must close it here.
        if (device && !alcIsRenderFormatSupportedSOFT(device, kCaptureRate, ALC_STEREO_SOFT, ALC_SHORT_SOFT)) {
            alcCloseDevice(device);
            device = nullptr;
        }
    } else {
        device = alcOpenDevice(nullptr);
    }
    if (!device) {
        say(options.capture ? "sound: OpenAL cannot mix into memory here; the game plays silent"
                            : "sound: no sound device; the game plays silent");
        return nullptr;
    }
    // Handed over before the context is tried, so that every later return leaves the closing to
    // the destructor.
    m->device_ = device;
    const ALCint loopbackAttributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                         ALC_SHORT_SOFT, ALC_FREQUENCY, kCaptureRate, 0};
    ALCcontext* context = alcCreateContext(device, options.capture ? loopbackAttributes : nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        // The mixer's context_ is still null here and its destructor would pass this context by,
        // so it is destroyed on the spot.
        if (context)
            alcDestroyContext(context);
        say("sound: OpenAL gives no context; the game plays silent");
        return nullptr; // the destructor closes the device
    }
    m->context_ = context;
    // From here on the settings must be read from m->options_, since the parameter has been moved
    // from.
    m->options_ = std::move(options);
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    m->voices_.resize(kVoices);
    for (Voice& v : m->voices_) {
        ALuint s = 0;
        alGenSources(1, &s);
        v.source = s;
    }
    // One check after the loop is enough, because OpenAL keeps its first error until it is read.
    if (alGetError() != AL_NO_ERROR) {
        say("sound: OpenAL cannot give " + std::to_string(kVoices) + " voices; the game plays silent");
        return nullptr;
    }
    // Needs the current context, as it creates buffers. It logs its own reason when it fails.
    if (!m->loadClips_(m->options_.soundsDir))
        return nullptr;
    if (m->options_.capture) {
        // Room for one minute of stereo samples, so the capture does not reallocate while it stays
        // within that.
        m->captured_.reserve(static_cast<size_t>(kCaptureRate) * 2 * 60);
        m->scratch_.resize(static_cast<size_t>(kCaptureRate) * 2); // one second: longer than any frame
    }
    return m;
}

// The order matters: OpenAL will not delete a buffer that a source still holds, so sources are
// stopped, detached and deleted first. The context is released before it is destroyed, and the
// device closes last. The captured samples are plain memory and can be written after all that.
SoundMixer::~SoundMixer() {
    if (context_) {
        for (Voice& v : voices_) {
            alSourceStop(v.source);
            alSourcei(v.source, AL_BUFFER, 0);
            alDeleteSources(1, &v.source);
        }
        for (Clip& c : clips_)
            alDeleteBuffers(1, &c.buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(context_));
    }
    if (device_)
        alcCloseDevice(deviceOf(device_));
    if (options_.capture && !options_.capturePath.empty()) {
        SF_INFO info{};
        info.samplerate = kCaptureRate;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* f = sf_open(options_.capturePath.c_str(), SFM_WRITE, &info);
        bool ok = f && sf_write_short(f, captured_.data(), static_cast<sf_count_t>(captured_.size())) ==
                           static_cast<sf_count_t>(captured_.size());
        // sf_close stands first in the condition so that it runs even after a short write, and its
        // own failure counts too.
        if (f)
            ok = sf_close(f) == 0 && ok;
        if (!ok && options_.log)
            options_.log("sound: cannot write the captured mix to " + options_.capturePath);
    }
}

// Returns false when the folder cannot be opened. A clip that cannot be read or uploaded is logged
// and skipped, and a folder with no clips still succeeds.
bool SoundMixer::loadClips_(const std::string& dir) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".wav" || ext == ".ogg"))
            files.push_back(entry.path());
    }
    if (ec) {
        if (options_.log)
            options_.log("sound: " + dir + ": " + ec.message() + "; the game plays silent");
        return false;
    }
    std::sort(files.begin(), files.end()); // a .wav and an .ogg of one name: the .ogg wins, last
    std::vector<int16_t> pcm;
    for (const auto& path : files) {
        SF_INFO info{};
        SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
        if (!f || info.channels < 1 || info.channels > 2 || info.frames <= 0) {
            if (options_.log)
                options_.log("sound: " + path.string() + ": " +
                             (f ? std::string("not a mono or stereo clip") : sf_strerror(nullptr)));
            if (f)
                sf_close(f);
            continue;
        }
        pcm.resize(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
        // Fewer frames than the header promised may arrive, so the size and the duration below use
        // what was read. For example, 1000 stereo frames are 1000 * 2 * 2 = 4000 bytes.
        sf_count_t got = sf_readf_short(f, pcm.data(), info.frames);
        sf_close(f);
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        alBufferData(buffer, info.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                     static_cast<ALsizei>(got * info.channels * static_cast<sf_count_t>(sizeof(int16_t))),
                     info.samplerate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            if (options_.log)
                options_.log("sound: " + path.string() + ": OpenAL refuses its samples");
            continue;
        }
        std::string name = path.stem().string();
        // The index stored is the one push_back below will fill, so nothing may be added to clips_
        // in between. A second file with the same stem puts its buffer in the existing slot; the
        // old one can be deleted because no voice has played yet.
        auto [it, fresh] = clipByName_.try_emplace(name, static_cast<int>(clips_.size()));
        if (!fresh) {
            alDeleteBuffers(1, &clips_[static_cast<size_t>(it->second)].buffer);
            clips_[static_cast<size_t>(it->second)].buffer = buffer;
            continue;
        }
        clips_.push_back({name, buffer, static_cast<double>(got) / info.samplerate});
    }
    return true;
}

// Voices that start_ prepares during a pause are loaded but not played; resuming sets them going
// too.
void SoundMixer::setPaused(bool paused) {
    if (paused == paused_)
        return;
    paused_ = paused;
    for (Voice& v : voices_) {
        if (!v.busy)
            continue;
        if (paused)
            alSourcePause(v.source);
        else
            alSourcePlay(v.source); // a paused source goes on from where it stood
    }
}

// Asks OpenAL rather than the busy flag, which stays set for a paused voice and for a clip that
// has run out while its component still counts as playing.
int SoundMixer::voicesPlaying() const {
    int n = 0;
    for (const Voice& v : voices_) {
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        n += state == AL_PLAYING;
    }
    return n;
}

// The clip's buffer stays attached to the source; start_ replaces it, or the destructor detaches
// it.
void SoundMixer::silence_(Voice& v) {
    alSourceStop(v.source);
    v.owner = {};
    v.busy = false;
    v.clip = -1;
}

// Takes the first idle voice, or else cuts off the one started longest ago. Voices started in
// updates 40, 12 and 12 give up the second, since a tie keeps the earlier in the list. A component
// that loses its voice but still plays gets one again when update next reaches it, resuming at its
// playhead.
SoundMixer::Voice* SoundMixer::freeVoice_() {
    Voice* oldest = nullptr;
    for (Voice& v : voices_) {
        if (!v.busy)
            return &v;
        if (!oldest || v.started < oldest->started)
            oldest = &v;
    }
    // voices_ holds kVoices voices from create() on, so one of them is the oldest
    // NOLINTNEXTLINE(clang-analyzer-core.NonNullParamChecker)
    silence_(*oldest);
    return oldest;
}

// Holds what may change while a clip plays, so update calls it for running voices as well. OpenAL
// rejects a negative gain, hence the floor at zero. A source that is not spatial keeps the origin
// set by start_.
void SoundMixer::place_(Voice& v, const AudioSource& a) {
    alSourcef(v.source, AL_GAIN, std::max(0.0f, a.volume));
    if (a.spatial) {
        ALfloat p[3];
        toAl(a.object().position(), p);
        alSourcefv(v.source, AL_POSITION, p);
    }
}

void SoundMixer::start_(Voice& v, AudioSource& a, int clip) {
    const Clip& c = clips_[static_cast<size_t>(clip)];
    v.owner = &a;
    v.busy = true;
    v.clip = clip;
    // Remembered so that update can tell a fresh play of the same clip from the one already
    // running.
    v.plays = a.playCount();
    v.started = updates_;
    // OpenAL refuses a new buffer on a source that is playing or paused, so the stop comes first.
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(c.buffer));
    alSourcei(v.source, AL_LOOPING, a.loop ? AL_TRUE : AL_FALSE);
    // A source that is not spatial sits on the listener: relative, at the origin, with no rolloff.
    // The origin is set each time because a reused voice may still hold its last owner's position.
    alSourcei(v.source, AL_SOURCE_RELATIVE, a.spatial ? AL_FALSE : AL_TRUE);
    const ALfloat origin[3] = {0, 0, 0};
    alSourcefv(v.source, AL_POSITION, origin);
    alSourcef(v.source, AL_REFERENCE_DISTANCE, kReferenceDistance);
    alSourcef(v.source, AL_MAX_DISTANCE, kMaxDistance);
    alSourcef(v.source, AL_ROLLOFF_FACTOR, a.spatial ? 1.0f : 0.0f);
    place_(v, a);
    // a source the runtime started earlier (while the scene loaded, say) is heard from where
    // its playhead stands
    double at = a.playhead();
    // A looping clip of 2.5 s with its playhead at 6 s starts at 1 s; one that does not loop is
    // held to the clip's length. The check keeps fmod from dividing by zero.
    if (c.seconds > 0)
        at = a.loop ? std::fmod(at, c.seconds) : std::min(at, c.seconds);
    alSourcef(v.source, AL_SEC_OFFSET, static_cast<ALfloat>(at));
    if (!paused_)
        alSourcePlay(v.source);
}

void SoundMixer::update(Engine& engine, const ListenerPose& listener, double seconds) {
    ++updates_;
    alListenerf(AL_GAIN, std::max(0.0f, engine.listenerVolume()));
    ALfloat p[3];
    toAl(listener.position, p);
    alListenerfv(AL_POSITION, p);
    ALfloat at[3], up[3];
    // Forward is +Z and up is +Y in the engine. Without rotation they become (0, 0, -1) and (0, 1,
    // 0), which is OpenAL's own default orientation.
    toAl(listener.rotation * glm::dvec3(0, 0, 1), at);
    toAl(listener.rotation * glm::dvec3(0, 1, 0), up);
    const ALfloat orientation[6] = {at[0], at[1], at[2], up[0], up[1], up[2]};
    alListenerfv(AL_ORIENTATION, orientation);

    // Each voice must be claimed again in this update; the sweep after the loop silences busy ones
    // that were not.
    for (Voice& v : voices_)
        v.seen = false;
    if (const TypeInfo* type = typeInfoOf<AudioSource>()) {
        for (Component* c : engine.all(*type)) {
            auto* a = static_cast<AudioSource*>(c);
            if (!a->isPlaying() || !a->isActiveAndEnabled())
                continue;
            Voice* voice = nullptr;
            for (Voice& v : voices_)
                if (v.owner.get() == a) {
                    voice = &v;
                    break;
                }
            // The same play of the same clip only needs its volume and position refreshed. A
            // higher play count or another clip name falls through and restarts on the same voice.
            // The index is valid here because silence_ clears owner and clip together.
            if (voice && voice->plays == a->playCount() &&
                clips_[static_cast<size_t>(voice->clip)].name == a->clip.name) {
                place_(*voice, *a);
                voice->seen = true;
                continue;
            }
            auto found = clipByName_.find(a->clip.name);
            if (found == clipByName_.end()) {
                // Each missing name is logged once, with the first object that asked for it,
                // instead of on every update.
                if (std::find(missing_.begin(), missing_.end(), a->clip.name) == missing_.end()) {
                    missing_.push_back(a->clip.name);
                    if (options_.log)
                        options_.log("sound: no clip \"" + a->clip.name + "\" under " + options_.soundsDir +
                                     " for " + a->object().name());
                }
                // Stops the clip this component played before, and frees the voice for components
                // later in the same loop.
                if (voice)
                    silence_(*voice);
                continue;
            }
            if (!voice)
                voice = freeVoice_();
            start_(*voice, *a, found->second);
            voice->seen = true;
        }
    }
    // what the runtime stopped, hid or destroyed falls silent
    for (Voice& v : voices_)
        if (v.busy && !v.seen)
            silence_(v);
    // Comes last, so the captured stretch already holds this update's starts, stops and positions.
    if (options_.capture)
        render_(seconds);
}

void SoundMixer::render_(double seconds) {
    // The fraction of a frame is carried over so the capture does not drift from game time: when
    // 735.6 are owed, 735 are rendered and 0.6 waits for the next call.
    owedSamples_ += std::max(0.0, seconds) * kCaptureRate;
    auto frames = static_cast<size_t>(owedSamples_);
    owedSamples_ -= static_cast<double>(frames);
    // Longer times are rendered in pieces of at most one second, so 2.5 s takes three passes. Call
    // this only in capture mode: scratch_ is empty otherwise, n would be 0 and the loop would not
    // end.
    while (frames > 0) {
        size_t n = std::min(frames, scratch_.size() / 2);
        // The count is in stereo frames, while scratch_ and captured_ count single samples, hence
        // the n * 2 below.
        alcRenderSamplesSOFT(deviceOf(device_), scratch_.data(), static_cast<ALCsizei>(n));
        captured_.insert(captured_.end(), scratch_.begin(), scratch_.begin() + static_cast<long>(n * 2));
        frames -= n;
    }
}

} // namespace garrison
