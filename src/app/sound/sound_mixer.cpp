/*
 * Plays the engine's AudioSource components on a fixed set of OpenAL voices. SoundMixer::open
 * chooses the speakers or a device that mixes into memory, makes the context and voices and
 * decodes the clips, and gives null when one of these stages fails. After that, each update
 * matches voices to sources by owner and play count, then moves, starts or silences them. When
 * capturing, update also renders the time that passed into captured_, which saveCapture writes out
 * as a WAV file, from the destructor at the latest.
 */
#include "app/sound/sound_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include <AL/al.h>
#include <AL/alc.h>
// OpenAL Soft's loopback device mixes into memory (the capture); emscripten's OpenAL over Web
// Audio has no such extension, so a browser build plays to the speakers only.
#if __has_include(<AL/alext.h>)
#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>
#define GARRISON_SOUND_LOOPBACK 1
#else
#define GARRISON_SOUND_LOOPBACK 0
#endif
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "profile/sound_settings.h"

#include "platform/audio/audio.h"
#include "platform/core/object.h"
#include "platform/engine/engine.h"
#include "platform/kit/kit.h"

namespace garrison {

namespace {

ALCdevice* deviceOf(void* p) {
    return static_cast<ALCdevice*>(p);
}

// The engine's frame turns +Z towards +X (left-handed); OpenAL's is right-handed. Mirroring Z
// keeps left on the left.
ALfloat ax(double v) {
    return static_cast<ALfloat>(v);
}
// Turns (1, 2, 3) into (1, 2, -3). Positions and the listener's directions both pass through here,
// so they stay in one frame.
void toAl(const glm::dvec3& v, ALfloat out[3]) {
    out[0] = ax(v.x);
    out[1] = ax(v.y);
    out[2] = ax(-v.z);
}

// Distances in metres: full volume within a few metres, half at twice that, quiet far off.
constexpr ALfloat kReferenceDistance = 3.0f;
// Past this the gain stops falling: with the clamped inverse model it is 3 / distance, so 0.5 at 6
// m and about 0.03 from 90 m on.
constexpr ALfloat kMaxDistance = 90.0f;

// The captured mix as a 16-bit stereo PCM WAV file: the 44-byte header every player reads,
// then the samples, little-endian.
bool writeWav(const std::string& path, const std::vector<int16_t>& samples) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    std::vector<unsigned char> out;
    out.reserve(44 + samples.size() * 2);
    auto bytes = [&](const char* s) { out.insert(out.end(), s, s + 4); };
    // Appends the low `n` bytes of `v`, lowest first: le(16, 4) adds 16, 0, 0, 0.
    auto le = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    const uint32_t channels = 2, bits = 16, rate = SoundMixer::kCaptureRate;
    const auto data = static_cast<uint32_t>(samples.size() * 2);
    bytes("RIFF");
    // The RIFF size leaves out its own 8 bytes of tag and length: 44 - 8 = 36, plus the samples.
    le(36 + data, 4);
    bytes("WAVE");
    bytes("fmt ");
    le(16, 4);
    le(1, 2); // PCM
    le(channels, 2);
    le(rate, 4);
    le(rate * channels * bits / 8, 4);
    le(channels * bits / 8, 2);
    le(bits, 2);
    bytes("data");
    le(data, 4);
    for (int16_t s : samples)
        le(static_cast<uint16_t>(s), 2);
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose stands first so the file is closed even after a short write; it can also fail itself
    // when buffered bytes do not reach the disk.
    return std::fclose(f) == 0 && ok;
}

} // namespace

// The ears are where the PlayerVitals object is. When none is found, the pose keeps its default
// values.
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
    // Held by the pointer from the start, so each early return below runs the destructor, which
    // releases whatever has been stored in the mixer by then.
    std::unique_ptr<SoundMixer> m(new SoundMixer());
    ALCdevice* device = nullptr;
    if (options.capture) {
#if GARRISON_SOUND_LOOPBACK
        device = alcLoopbackOpenDeviceSOFT(nullptr);
        // A device that cannot render 16-bit stereo at the capture rate counts as no device. The
        // same null, and the same log line, results when the loopback extension was not compiled
        // in.
        if (device && !alcIsRenderFormatSupportedSOFT(device, kCaptureRate, ALC_STEREO_SOFT,
                                                      ALC_SHORT_SOFT)) {
            alcCloseDevice(device);
            device = nullptr;
        }
#endif
    } else {
        device = alcOpenDevice(nullptr);
    }
    if (!device) {
        say(options.capture ? "sound: OpenAL cannot mix into memory here; the game plays silent"
                            : "sound: no sound device; the game plays silent");
        return nullptr;
    }
    m->device_ = device;
#if GARRISON_SOUND_LOOPBACK
    const ALCint loopbackAttributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                         ALC_STEREO_SOFT,
                                         ALC_FORMAT_TYPE_SOFT,
                                         ALC_SHORT_SOFT,
                                         ALC_FREQUENCY,
                                         kCaptureRate,
                                         0};
    ALCcontext* context = alcCreateContext(device, options.capture ? loopbackAttributes : nullptr);
#else
    ALCcontext* context = alcCreateContext(device, nullptr);
#endif
    // context_ is set only once the context is current, so on failure the destructor does not know
    // of it and it has to be destroyed here.
    if (!context || !alcMakeContextCurrent(context)) {
        if (context)
            alcDestroyContext(context);
        say("sound: OpenAL gives no context; the game plays silent");
        return nullptr; // the destructor closes the device
    }
    m->context_ = context;
    m->options_ = std::move(options);
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    m->voices_.resize(kVoices);
    for (Voice& v : m->voices_) {
        ALuint s = 0;
        alGenSources(1, &s);
        v.source = s;
    }
    // One check covers the whole loop, since OpenAL keeps the first error until it is read.
    if (alGetError() != AL_NO_ERROR) {
        say("sound: OpenAL cannot give " + std::to_string(kVoices) +
            " voices; the game plays silent");
        return nullptr;
    }
    if (!m->loadClips_(m->options_.soundsDir))
        return nullptr;
    if (m->options_.capture) {
        // Room for a minute of stereo, so the capture seldom has to move while it grows.
        m->captured_.reserve(static_cast<size_t>(kCaptureRate) * 2 * 60);
        m->scratch_.resize(static_cast<size_t>(kCaptureRate) *
                           2); // one second: longer than any frame
    }
    return m;
}

// The order matters. OpenAL will not delete a buffer that a source still holds, so the sources let
// go first; the context has to be gone before its device closes. Saving the capture needs only
// memory, so it can come last.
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
    saveCapture();
}

bool SoundMixer::saveCapture() {
    if (!options_.capture || options_.capturePath.empty() || captureSaved_)
        return true;
    // Set before writing, so there is one attempt at most: after a failure, later calls, the
    // destructor's among them, return true without trying again. Samples rendered after the first
    // call are not saved.
    captureSaved_ = true;
    const bool ok = writeWav(options_.capturePath, captured_);
    if (!ok && options_.log)
        options_.log("sound: cannot write the captured mix to " + options_.capturePath);
    return ok;
}

namespace {

// stb_vorbis's reasons, for the log line of a clip that does not decode
const char* vorbisError(int code) {
    switch (code) {
    case VORBIS_outofmem:
        return "out of memory";
    case VORBIS_unexpected_eof:
        return "the file ends early";
    case VORBIS_invalid_setup:
    case VORBIS_invalid_first_page:
    case VORBIS_invalid_stream:
    case VORBIS_invalid_stream_structure_version:
    case VORBIS_continued_packet_flag_invalid:
    case VORBIS_incorrect_stream_serial_number:
    case VORBIS_bad_packet_type:
    case VORBIS_cant_find_last_page:
    case VORBIS_seek_failed:
    case VORBIS_ogg_skeleton_not_supported:
    case VORBIS_missing_capture_pattern:
        return "not an OGG Vorbis stream";
    case VORBIS_file_open_failure:
        return "cannot open it";
    default:
        return "its OGG Vorbis data is damaged";
    }
}

struct DecodedClip {
    int channels = 0;
    int rate = 0;
    std::vector<int16_t> pcm; // interleaved
};

// The whole clip, or an empty `pcm` with `error` said.
DecodedClip decodeOgg(const std::filesystem::path& path, std::string& error) {
    DecodedClip clip;
    int code = VORBIS__no_error;
    stb_vorbis* v = stb_vorbis_open_filename(path.c_str(), &code, nullptr);
    if (!v) {
        error = vorbisError(code);
        return clip;
    }
    stb_vorbis_info info = stb_vorbis_get_info(v);
    clip.channels = info.channels;
    clip.rate = static_cast<int>(info.sample_rate);
    if (clip.channels < 1 || clip.channels > 2 || clip.rate <= 0) {
        stb_vorbis_close(v);
        error = "not a mono or stereo clip";
        return clip;
    }
    // the length the last page gives, when there is one; read on to the stream's end either way
    const size_t channels = static_cast<size_t>(clip.channels);
    // An unknown length is given as 0, so the buffer starts with room for at least 4096 frames.
    clip.pcm.resize(std::max<size_t>(stb_vorbis_stream_length_in_samples(v), 4096) * channels);
    size_t got = 0; // frames
    for (;;) {
        // A full buffer would make the next read return 0 and pass for the end of the stream. A
        // stereo clip of 4096 frames fills its 8192 values; the buffer then doubles to 16384, and
        // the following read returns 0 because the stream is really over.
        if (clip.pcm.size() - got * channels < 4096 * channels)
            clip.pcm.resize(clip.pcm.size() * 2);
        // The last argument counts 16-bit values over all channels, while the result counts
        // frames, hence the factor of `channels` wherever `got` is used as an offset.
        int n = stb_vorbis_get_samples_short_interleaved(
            v, clip.channels, clip.pcm.data() + got * channels,
            static_cast<int>(clip.pcm.size() - got * channels));
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    // Read before the close, which frees the decoder.
    int last = stb_vorbis_get_error(v);
    stb_vorbis_close(v);
    // Running out of data is the normal end. Any other error throws the whole clip away, even if
    // some frames were decoded.
    if (got == 0 || (last != VORBIS__no_error && last != VORBIS_need_more_data)) {
        error = got == 0 ? "no samples" : vorbisError(last);
        clip.pcm.clear();
        return clip;
    }
    clip.pcm.resize(got * channels);
    return clip;
}

} // namespace

// Returns false only when the folder cannot be opened. A file that does not decode or that OpenAL
// refuses is logged and left out, and a folder without clips still counts as a success.
bool SoundMixer::loadClips_(const std::string& dir) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file())
            continue;
        if (ext == ".ogg")
            files.push_back(entry.path());
        else if ((ext == ".wav" || ext == ".flac" || ext == ".mp3") && options_.log)
            options_.log("sound: " + entry.path().string() +
                         ": clips are OGG Vorbis files (NAME.ogg); this one is not played");
    }
    if (ec) {
        if (options_.log)
            options_.log("sound: " + dir + ": " + ec.message() + "; the game plays silent");
        return false;
    }
    // Directory order is unspecified; sorting makes clip indices and log lines come out the same
    // on each run.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::string error;
        DecodedClip decoded = decodeOgg(path, error);
        if (decoded.pcm.empty()) {
            if (options_.log)
                options_.log("sound: " + path.string() + ": " + error);
            continue;
        }
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        // OpenAL copies the samples, so `decoded` may go at the end of the loop body. The size is
        // in bytes, not samples.
        alBufferData(buffer, decoded.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
                     decoded.pcm.data(), static_cast<ALsizei>(decoded.pcm.size() * sizeof(int16_t)),
                     decoded.rate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            if (options_.log)
                options_.log("sound: " + path.string() + ": OpenAL refuses its samples");
            continue;
        }
        // `pcm` holds one value per channel: 88200 values of a stereo clip at 44100 Hz are 44100
        // frames, so one second.
        size_t frames = decoded.pcm.size() / static_cast<size_t>(decoded.channels);
        // The size before push_back is the index the new clip is about to get, so the name goes in
        // first.
        clipByName_.emplace(path.stem().string(), static_cast<int>(clips_.size()));
        clips_.push_back(
            {path.stem().string(), buffer, static_cast<double>(frames) / decoded.rate});
    }
    return true;
}

// Voices handed out during a pause are set up by start_ but not played; being busy, they begin
// here when the pause ends.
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

// Asks OpenAL instead of reading `busy`, so paused voices and clips that have run out are not
// counted.
int SoundMixer::voicesPlaying() const {
    int n = 0;
    for (const Voice& v : voices_) {
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        n += state == AL_PLAYING;
    }
    return n;
}

// Clearing the owner keeps update from matching this voice to its former source. The buffer stays
// attached until start_ or the destructor replaces it.
void SoundMixer::silence_(Voice& v) {
    alSourceStop(v.source);
    v.owner = {};
    v.busy = false;
    v.clip = -1;
}

// A voice left behind by a destroyed source: a one-shot clip still sounding (or held by a pause)
// goes on to its end; OpenAL stops it there and the next update frees the voice.
bool SoundMixer::playsOut_(const Voice& v, bool sceneLeft) const {
    // After a scene change nothing rings on, a loop would never end by itself, and a living owner
    // means the sound was stopped or hidden on purpose.
    if (sceneLeft || v.loop || v.owner.get())
        return false;
    ALint state = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || (paused_ && state == AL_PAUSED);
}

// Takes the first idle voice, or cuts off the one started longest ago; among voices started in the
// same update the first in the list goes.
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

// Runs at the start of a clip and again on each update while it plays, so changes of volume and
// position are followed. OpenAL rejects a negative gain, hence the floor of 0. A source that is
// not spatial keeps the origin start_ gave it.
void SoundMixer::place_(Voice& v, const AudioSource& a) {
    alSourcef(v.source, AL_GAIN,
              std::max(0.0f, a.volume * (a.music ? musicShare_ : effectsShare_)));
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
    v.loop = a.loop;
    v.clip = clip;
    // Remembered so that update can tell a fresh play of the same source from the one already
    // sounding.
    v.plays = a.playCount();
    v.started = updates_;
    // OpenAL refuses a new buffer on a source that is playing or paused, and this voice may come
    // straight from another clip. For the same reason the properties below are set each time, not
    // only when they differ from the defaults.
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(c.buffer));
    alSourcei(v.source, AL_LOOPING, a.loop ? AL_TRUE : AL_FALSE);
    // A source that is not spatial is placed relative to the listener, at the origin and with no
    // rolloff, so neither distance nor direction changes how it sounds.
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
    // With a 2 s clip and a playhead at 5 s, a loop enters at 1 s and a one-shot is held to its
    // end at 2 s. The guard keeps fmod from dividing by a zero length.
    if (c.seconds > 0)
        at = a.loop ? std::fmod(at, c.seconds) : std::min(at, c.seconds);
    // Set before playing, so the first sample heard is already the right one.
    alSourcef(v.source, AL_SEC_OFFSET, static_cast<ALfloat>(at));
    if (!paused_)
        alSourcePlay(v.source);
}

void SoundMixer::update(Engine& engine, const ListenerPose& listener, double seconds) {
    // Serves as the clock for `started`, by which freeVoice_ finds the oldest voice.
    ++updates_;
    alListenerf(AL_GAIN, std::max(0.0f, engine.listenerVolume()));
    // the player's volumes, on top of the listener volume the Sound and Music toggles set
    musicShare_ = mixVolume(engine.profile(), true);
    effectsShare_ = mixVolume(engine.profile(), false);
    ALfloat p[3];
    toAl(listener.position, p);
    alListenerfv(AL_POSITION, p);
    ALfloat at[3], up[3];
    toAl(listener.rotation * glm::dvec3(0, 0, 1), at);
    toAl(listener.rotation * glm::dvec3(0, 1, 0), up);
    // OpenAL wants forward, then up. Without rotation the engine's +Z forward becomes (0, 0, -1),
    // which is OpenAL's own default.
    const ALfloat orientation[6] = {at[0], at[1], at[2], up[0], up[1], up[2]};
    alListenerfv(AL_ORIENTATION, orientation);

    // Voices whose source still plays are marked again in the loop below; the sweep at the end
    // looks at those left unmarked.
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
            // Same play and same clip: only volume and position need refreshing. If the source was
            // played again or its clip name changed, it falls through and start_ reuses the same
            // voice.
            if (voice && voice->plays == a->playCount() &&
                clips_[static_cast<size_t>(voice->clip)].name == a->clip.name) {
                place_(*voice, *a);
                voice->seen = true;
                continue;
            }
            auto found = clipByName_.find(a->clip.name);
            if (found == clipByName_.end()) {
                // The source asks again on every update, so each missing name is remembered and
                // logged once.
                if (std::find(missing_.begin(), missing_.end(), a->clip.name) == missing_.end()) {
                    missing_.push_back(a->clip.name);
                    if (options_.log)
                        options_.log("sound: no clip \"" + a->clip.name + "\" under " +
                                     options_.soundsDir + " for " + a->object().name());
                }
                // The voice still holds the source's previous clip, which must not go on under the
                // new name.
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
    // What the runtime stopped or hid falls silent; a destroyed one-shot rings to its end. The
    // next scene is made while the last still stands, so a new scene is never at the old address.
    const void* scene = engine.currentScene();
    const bool sceneLeft = scene != scene_;
    scene_ = scene;
    for (Voice& v : voices_)
        if (v.busy && !v.seen && !playsOut_(v, sceneLeft))
            silence_(v);
    // Comes last, so the rendered stretch already has this update's starts, stops and moves in it.
    if (options_.capture)
        render_(seconds);
}

void SoundMixer::render_(double seconds) {
    // Counts stereo frames, and the fraction carries over so the capture does not drift from game
    // time: with 800.4 owed, 800 are rendered and 0.4 is added to the next call. A negative time
    // counts as none.
    owedSamples_ += std::max(0.0, seconds) * kCaptureRate;
    auto frames = static_cast<size_t>(owedSamples_);
    owedSamples_ -= static_cast<double>(frames);
#if GARRISON_SOUND_LOOPBACK
    while (frames > 0) {
        // scratch_ holds two values a frame, so half its size is the most one pass can take; a
        // longer stretch is rendered in several passes.
        size_t n = std::min(frames, scratch_.size() / 2);
        alcRenderSamplesSOFT(deviceOf(device_), scratch_.data(), static_cast<ALCsizei>(n));
        captured_.insert(captured_.end(), scratch_.begin(),
                         scratch_.begin() + static_cast<long>(n * 2));
        frames -= n;
    }
#endif
}

} // namespace garrison
