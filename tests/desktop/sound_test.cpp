// What the player hears, measured on the mix itself: the mixer renders into memory through
// OpenAL's loopback device, one frame's worth of samples per frame, so no sound card is needed
// and the samples line up with the game's frames.
#ifdef GARRISON_DESKTOP

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/sound/sound_mixer.h"
#include "platform/audio/audio.h"
#include "platform/core/codecs.h"
#include "platform/fx/fx.h"
#include "platform/kit/kit.h"
#include "platform/profile/profile_store.h"
#include "platform/ui/ui.h"
#include "tests/support/fixture.h"

namespace garrison {
namespace {

using testing::World;

constexpr double kFrame = 1.0 / 60.0;
constexpr double kHeard = 300; // RMS in 16-bit steps: about -40 dB below full scale
constexpr double kSilent = 1;  // what the mix of nothing at all gives

// One looping source, Hum, playing `clip` from the start at the listener (or where it stands,
// when spatial).
std::string humScene(const std::string& clip = "wind", bool spatial = false) {
    std::string source = R"({"type": "AudioSource", "clip": {"name": ")" + clip +
                         R"(", "length": 10}, "loop": true, "playOnStart": true)" +
                         (spatial ? R"(, "spatial": true})" : "}");
    return R"({"name": "S", "objects": [{"name": "Hum", "components": [)" + source + "]}]}";
}

class SoundTest : public ::testing::Test {
protected:
    World world{GARRISON_SOURCE_DIR "/content"};
    std::unique_ptr<SoundMixer> mixer;

    void SetUp() override {
        MixerOptions o;
        o.soundsDir = GARRISON_SOURCE_DIR "/content/sounds";
        o.capture = true;
        o.log = [this](std::string_view line) { world.log.emplace_back(line); };
        mixer = SoundMixer::open(std::move(o));
        ASSERT_TRUE(mixer) << (world.log.empty() ? "" : world.log.back());
    }

    // Runs `frames` frames, each heard through the mixer as the window does it.
    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            world.engine->runFrame(kFrame);
            mixer->update(*world.engine, listenerPose(*world.engine), kFrame);
        }
    }
    // The mix's loudness (RMS) over the next `frames` frames.
    double loudness(int frames) {
        size_t from = mixer->captured().size();
        run(frames);
        return rms(from, mixer->captured().size());
    }
    double rms(size_t from, size_t to) const {
        const auto& s = mixer->captured();
        double sum = 0;
        for (size_t i = from; i < to; ++i)
            sum += double(s[i]) * s[i];
        return to > from ? std::sqrt(sum / double(to - from)) : 0;
    }
    // Frames until the mix gets loud, up to `limit` (then -1).
    int framesUntilHeard(int limit) {
        for (int f = 0; f < limit; ++f)
            if (loudness(1) > kHeard)
                return f;
        return -1;
    }
    // The mix was loud, or as quiet as nothing at all, as `heard` expects.
    static void expectHeard(double level, bool heard) {
        if (heard)
            EXPECT_GT(level, kHeard);
        else
            EXPECT_LT(level, kSilent);
    }
    AudioSource& source(const std::string& name) {
        Object* o = world.engine->find(name);
        EXPECT_TRUE(o) << name;
        return *o->get<AudioSource>();
    }
    void callOp(const std::string& type, const std::string& op) {
        const TypeInfo* t = world.engine->registry().find(type);
        ASSERT_TRUE(t) << type;
        Component* target = world.engine->findOne(*t, false);
        ASSERT_TRUE(target) << type;
        struct NoRefs : Resolver {
            Object* resolve(std::string_view) const override { return nullptr; }
        } none;
        t->op(op)->call(target, {}, none);
    }
};

TEST_F(SoundTest, every_clip_under_content_sounds_is_loaded) {
    EXPECT_GE(mixer->clipCount(), 30u);
}

// One looping source at the listener, then one thing changed: heard or not.
TEST_F(SoundTest, a_playing_source_is_heard_at_its_volume_times_the_listener_volume) {
    struct Case {
        const char* what;
        float volume, listener;
        bool deactivate;
        bool heard;
    };
    const Case cases[] = {
        {"full volume", 1, 1, false, true},
        {"source volume 0", 0, 1, false, false},
        {"listener volume 0", 1, 0, false, false},
        {"its object hidden", 1, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.open(humScene());
        source("Hum").volume = c.volume;
        world.engine->setListenerVolume(c.listener);
        if (c.deactivate)
            world.engine->find("Hum")->setActive(false);
        run(5); // OpenAL ramps a new voice's gain in
        expectHeard(loudness(30), c.heard);
    }
}

// A sound already playing follows its volume (and the listener's) as the game changes it: the
// same clip over the same stretch of time, once changed mid-clip and once left alone, differs by
// the ratio of the volumes.
TEST_F(SoundTest, a_volume_changed_while_it_plays_is_heard_at_the_new_level) {
    struct Case {
        const char* what;
        bool listener; // the engine's listener volume, else the source's own
        float from, to;
    };
    const Case cases[] = {
        {"source turned down", false, 1.0f, 0.25f},
        {"source turned up", false, 0.2f, 1.0f},
        {"source muted", false, 1.0f, 0.0f},
        {"listener turned down", true, 1.0f, 0.3f},
    };
    auto levelAfter = [&](const Case& c, bool change) {
        world.open(humScene());
        auto setVolume = [&](float v) {
            if (c.listener)
                world.engine->setListenerVolume(v);
            else
                source("Hum").volume = v;
        };
        setVolume(c.from);
        run(40); // well into the clip
        EXPECT_TRUE(source("Hum").isPlaying());
        if (change)
            setVolume(c.to);
        run(5); // OpenAL ramps a gain change over a few milliseconds
        return loudness(30);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double unchanged = levelAfter(c, false);
        double changed = levelAfter(c, true);
        ASSERT_GT(unchanged, kHeard);
        if (c.to == 0) {
            EXPECT_LT(changed, kSilent);
            continue;
        }
        double want = c.to / c.from;
        EXPECT_NEAR(changed / unchanged, want, want * 0.15);
    }
}

TEST_F(SoundTest, a_spatial_source_fades_with_distance) {
    auto levelAt = [&](double z) {
        world.open(humScene("wind", true));
        world.engine->find("Hum")->setPosition({0, 0, z});
        run(5);
        return loudness(30);
    };
    double near = levelAt(2), far = levelAt(60);
    EXPECT_GT(near, kHeard);
    EXPECT_LT(far, near / 8); // 1/r beyond three metres: about a twentieth at sixty
}

constexpr const char* kArmedPlayer = R"({"name": "S", "objects": [
  {"name": "Player", "components": [{"type": "PlayerVitals"}], "children": [
    {"name": "Rack", "components": [{"type": "WeaponRack", "weapons": ["Gun"], "emptySound": "Click"}],
     "children": [{"name": "Gun", "components": [
       {"type": "RackWeapon", "owned": true, "magazine": 1, "ammo": 0, "shotSound": "Shot"}]}]}]},
  {"name": "Shot", "components": [{"type": "AudioSource", "clip": {"name": "shot-rifle", "length": 0.6}}]},
  {"name": "Click", "components": [{"type": "AudioSource", "clip": {"name": "empty-click", "length": 0.1}}]}]})";

TEST_F(SoundTest, a_shot_is_heard_after_the_trigger_and_an_empty_gun_clicks) {
    world.open(kArmedPlayer);
    EXPECT_LT(loudness(10), kSilent);
    auto* rack = world.engine->findOne<WeaponRack>();
    ASSERT_TRUE(rack);
    rack->Fire();
    EXPECT_EQ(framesUntilHeard(3), 0);
    EXPECT_TRUE(source("Shot").isPlaying());
    run(60);
    EXPECT_LT(loudness(5), kSilent); // the clip is over
    rack->Fire();                    // nothing left: the click, no shot
    EXPECT_FALSE(source("Shot").isPlaying());
    EXPECT_TRUE(source("Click").isPlaying());
    EXPECT_EQ(framesUntilHeard(3), 0);
}

// The rumble arrives distance / 343 m/s after the flash: a second for a strike 343 m off.
TEST_F(SoundTest, thunder_follows_a_flash_later_the_farther_it_strikes) {
    auto delayFor = [&](double distance) {
        world.open(R"({"name": "S", "objects": [
          {"name": "Player", "components": [{"type": "PlayerVitals"}]},
          {"name": "Lightning", "components": [{"type": "Light", "enabled": false},
                                               {"type": "Thunder", "audioSource": "Boom"}]},
          {"name": "Boom", "components": [{"type": "AudioSource", "clip": {"name": "thunder", "length": 4.5}}]}]})");
        world.engine->find("Lightning")->setPosition({0, 0, distance});
        run(5);
        world.engine->find("Lightning")->get<Light>()->setEnabled(true);
        return framesUntilHeard(120);
    };
    int nearFrames = delayFor(34.3), farFrames = delayFor(343);
    EXPECT_GE(nearFrames, 4);
    EXPECT_LE(nearFrames, 10);
    EXPECT_GE(farFrames, 58);
    EXPECT_LE(farFrames, 66);
}

// A source whose object goes away mid-clip: a one-shot rings to the end of its clip, as the
// blast's 2.6 s sound must after its object removes itself at half a second; a looping one, or
// one whose object is only hidden, stops there.
TEST_F(SoundTest, a_one_shot_rings_to_its_end_when_its_object_is_removed) {
    struct Case {
        const char* what;
        bool loop;
        bool destroy; // else hidden
        bool heardAfter;
    };
    const Case cases[] = {
        {"one-shot, object destroyed", false, true, true},
        {"looping, object destroyed", true, true, false},
        {"one-shot, object hidden", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.open(std::string(R"({"name": "S", "objects": [{"name": "Blast", "components": [
          {"type": "AudioSource", "clip": {"name": "explosion", "length": 2.6}, "playOnStart": true,
           "loop": )") +
                   (c.loop ? "true" : "false") + "}]}]}");
        run(31); // 0.52 s, where the blast's object goes
        Object* blast = world.engine->find("Blast");
        ASSERT_TRUE(blast);
        if (c.destroy)
            world.engine->destroy(*blast);
        else
            blast->setActive(false);
        run(6);
        if (c.destroy) {
            ASSERT_FALSE(world.engine->find("Blast"));
        }
        expectHeard(loudness(30), c.heardAfter); // 0.6 to 1.1 s
        expectHeard(loudness(60), c.heardAfter); // 1.1 to 2.1 s: the rumble's tail
        if (!c.loop) {
            run(40); // past the clip's 2.6 s
            EXPECT_LT(loudness(30), kSilent);
            EXPECT_EQ(mixer->voicesPlaying(), 0);
        }
    }
}

constexpr const char* kStorm = R"({"name": "S", "objects": [
  {"name": "Lightning", "components": [{"type": "Light", "enabled": false},
                                       {"type": "Thunder", "audioSource": "Boom"}]},
  {"name": "Boom", "components": [{"type": "AudioSource", "clip": {"name": "thunder", "length": 4.5}}]}]})";

// Lightning flickers: the light goes on and off several times within a flash. The rumble starts
// at the flash and rolls on untouched by its later flickers, so the mix over the next four
// seconds is the same as that of a single flicker; a flash after a longer darkness rumbles anew.
TEST_F(SoundTest, thunder_rumbles_once_per_flash_not_once_per_flicker) {
    auto storm = [&](const std::vector<int>& darkFrames, std::vector<double>& levels) {
        world.open(kStorm);
        run(3);
        Light* light = world.engine->find("Lightning")->get<Light>();
        size_t from = mixer->captured().size();
        int frames = 0;
        light->setEnabled(true);
        for (int dark : darkFrames) {
            run(12); // a flicker of a fifth of a second
            light->setEnabled(false);
            run(dark);
            light->setEnabled(true);
            frames += 12 + dark;
        }
        run(12);
        light->setEnabled(false);
        run(270 - frames); // four and a half seconds from the first flicker
        levels.clear();
        const size_t step = SoundMixer::kCaptureRate / 4 * 2;
        for (size_t at = from; at + step <= mixer->captured().size(); at += step)
            levels.push_back(rms(at, at + step));
        return source("Boom").playCount();
    };
    std::vector<double> single, flickers, twoFlashes;
    EXPECT_EQ(storm({}, single), 1u);
    EXPECT_EQ(storm({6, 18, 9}, flickers), 1u); // dark for 0.1, 0.3 and 0.15 s between flickers
    EXPECT_EQ(storm({150}, twoFlashes), 2u);    // dark for 2.5 s: a second flash
    ASSERT_EQ(single.size(), flickers.size());
    ASSERT_GT(single[0], kHeard);
    for (size_t i = 0; i < single.size(); ++i) {
        SCOPED_TRACE("quarter " + std::to_string(i));
        EXPECT_NEAR(flickers[i], single[i], single[i] * 0.05 + kSilent);
    }
    // the second flash, 2.7 s after the first, starts its rumble over the first one's tail
    ASSERT_EQ(twoFlashes.size(), single.size());
    EXPECT_GT(twoFlashes[12], single[12] * 1.5);
}

// The storm is background: at its loudest a rumble stays below the level's music at its
// quietest opening, with the volumes the level's scene gives them.
TEST_F(SoundTest, the_level_thunder_sits_under_its_music) {
    world.engine->openScene(world.engine->buildIndexOf("VovOvo"));
    run(5);
    Object* sky = world.engine->find("Lightning");
    ASSERT_TRUE(sky);
    const TypeInfo* lightning = world.engine->registry().find("thunderscript");
    ASSERT_TRUE(lightning);
    for (Component* c : world.engine->all(*lightning))
        c->setEnabled(false); // the flashes come when the test says
    sky->get<Light>()->setEnabled(false);
    // only the music is heard, then only the thunder, each at the volume the scene gives it
    const float thunderVolume = source("ThunderSound").volume;
    ASSERT_GT(thunderVolume, 0.0f);
    const TypeInfo* sources = typeInfoOf<AudioSource>();
    ASSERT_TRUE(sources);
    for (Component* c : world.engine->all(*sources))
        if (c->object().name() != "Music")
            static_cast<AudioSource*>(c)->volume = 0;
    run(60);
    ASSERT_TRUE(source("Music").isPlaying());
    double music = loudness(240); // four seconds of the track's quiet opening
    ASSERT_GT(music, kHeard);
    source("Music").volume = 0;
    source("ThunderSound").volume = thunderVolume;
    sky->get<Light>()->setEnabled(true);
    run(12);
    sky->get<Light>()->setEnabled(false);
    double loudest = 0;
    for (int i = 0; i < 16; ++i) // half-second windows over the rumble
        loudest = std::max(loudest, loudness(15));
    EXPECT_GT(loudest, kHeard);
    EXPECT_LT(loudest, music) << "thunder " << loudest << ", music " << music;
}

TEST_F(SoundTest, the_menu_music_stops_when_toggled_off_and_comes_back_on) {
    world.engine->openScene(1);
    run(10);
    EXPECT_GT(loudness(30), kHeard);
    callOp("MainMenu", "MusicOn"); // the face that mutes: the listener volume goes to 0
    run(2);
    EXPECT_LT(loudness(30), kSilent);
    callOp("MainMenu", "MusicOff");
    run(5);
    EXPECT_GT(loudness(30), kHeard);
}

TEST_F(SoundTest, the_level_is_silent_when_the_stored_sound_setting_is_not_zero) {
    struct Case {
        int sound;
        bool heard;
    };
    for (Case c : {Case{0, true}, Case{1, false}, Case{2, false}}) {
        SCOPED_TRACE("Sound = " + std::to_string(c.sound));
        world.engine->profile().setInt("Sound", c.sound);
        world.engine->openScene(world.engine->buildIndexOf("VovOvo"));
        run(30); // the level's rain and music start
        expectHeard(loudness(60), c.heard);
    }
}

// Coins earned chime; coins spent, or a label that shows no number, do not.
TEST_F(SoundTest, a_label_whose_number_goes_up_plays_its_sound) {
    struct Case {
        const char* from;
        const char* to;
        bool heard;
    };
    const Case cases[] = {
        {"12", "13", true},  {"Coins: 1,250", "Coins: 2,250", true},
        {"500", "0", false}, {"", "40", false},
        {"7", "7", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        world.open(R"({"name": "S", "objects": [
          {"name": "Coins", "components": [{"type": "Text"}]},
          {"name": "Chime", "components": [{"type": "AudioSource", "clip": {"name": "coins", "length": 0.6}}]},
          {"name": "Ears", "components": [{"type": "RiseSound", "label": "Coins", "sound": "Chime"}]}]})");
        world.get<Text>("Coins").text = c.from;
        run(3);
        world.get<Text>("Coins").text = c.to;
        expectHeard(loudness(10), c.heard);
    }
}

TEST_F(SoundTest, a_paused_mix_holds_its_sound_and_goes_on_where_it_stood) {
    world.open(humScene());
    run(5);
    EXPECT_GT(loudness(20), kHeard);
    mixer->setPaused(true);
    run(2);
    EXPECT_LT(loudness(30), kSilent);
    mixer->setPaused(false);
    run(2);
    EXPECT_GT(loudness(20), kHeard);
}

TEST_F(SoundTest, a_clip_that_is_not_there_is_reported_once_and_plays_nothing) {
    world.open(humScene("no-such-clip"));
    EXPECT_LT(loudness(20), kSilent);
    int said = 0;
    for (const std::string& line : world.log)
        said += line.find("no clip \"no-such-clip\"") != std::string::npos;
    EXPECT_EQ(said, 1);
}

// A clips folder a designer got wrong: what does not decode is named with its reason, and the
// clips that do still play.
TEST(SoundClipsTest, a_clip_that_does_not_decode_is_named_and_the_others_load) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("garrison-clips-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy_file(GARRISON_SOURCE_DIR "/content/sounds/wind.ogg", dir / "wind.ogg");
    std::ofstream(dir / "broken.ogg") << "not a sound at all";
    std::ofstream(dir / "old.wav") << "RIFF";
    { std::ofstream empty(dir / "empty.ogg"); } // an empty file
    std::vector<std::string> log;
    {
        MixerOptions o;
        o.soundsDir = dir.string();
        o.capture = true;
        o.log = [&](std::string_view line) { log.emplace_back(line); };
        auto mixer = SoundMixer::open(std::move(o));
        ASSERT_TRUE(mixer);
        EXPECT_EQ(mixer->clipCount(), 1u);
    }
    fs::remove_all(dir);
    auto said = [&](const std::string& file, const std::string& reason) {
        for (const std::string& line : log)
            if (line.find(file) != std::string::npos && line.find(reason) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(said("broken.ogg", "not an OGG Vorbis stream")) << ::testing::PrintToString(log);
    EXPECT_TRUE(said("empty.ogg", ": ")) << ::testing::PrintToString(log);
    EXPECT_TRUE(said("old.wav", "OGG Vorbis files")) << ::testing::PrintToString(log);
    EXPECT_FALSE(said("wind.ogg", "")) << ::testing::PrintToString(log);
}

} // namespace
} // namespace garrison

#endif
