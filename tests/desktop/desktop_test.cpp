// The desktop window, driven as a person starts it: `garrison play` under a virtual X server.
// Without Xvfb the window tests skip; the fall-back without a display runs everywhere.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/desktop/desktop.h"
#include "platform/profile/profile_store.h"
#include "tests/desktop/window_fixture.h"
#include "tests/support/write_lock.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace fs = std::filesystem;

namespace {

using namespace window_test;

TEST_F(Desktop, screenshot_is_the_window_and_shows_a_picture) {
    SKIP_WITHOUT_WINDOW();
    garrison::DesktopOptions defaults;
    struct Case {
        const char* what;
        std::string args;
        int width, height;
    } cases[] = {
        {"default size, the splash", "--frames 30", defaults.width, defaults.height},
        {"another size, the main menu after the splash's two seconds",
         "--frames 150 --width 800 --height 600", 800, 600},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path png = dir / "shot.png";
        fs::remove(png);
        Outcome r = play("--profile :memory: --seed 1 --screenshot " + png.string() + " " + c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        int w = 0, h = 0, channels = 0;
        unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &channels, 4);
        ASSERT_NE(pixels, nullptr) << "no PNG at " << png;
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        std::set<uint32_t> colours;
        for (int i = 0; i < w * h && colours.size() < 64; ++i) {
            const unsigned char* p = pixels + 4 * i;
            colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
        stbi_image_free(pixels);
        // the sky, the ground and the interface's windows and text: far more than one colour
        EXPECT_GT(colours.size(), 8u);
    }
}

// The view looks through the player: a crate to its right changes the right half of the
// picture where it stands and leaves the mirrored place on the left as it was without the crate.
// The engine's frame is left-handed, OpenGL's is not, so a missed flip shows here.
TEST_F(Desktop, view_looks_through_the_player_and_right_is_right) {
    SKIP_WITHOUT_WINDOW();
    auto picture = [&](bool crate) {
        fs::path content = dir / (crate ? "with" : "without") / "content";
        fs::create_directories(content / "scenes");
        std::ofstream(content / "scenes/build.json") << R"({ "scenes": ["View.json"] })";
        std::ofstream(content / "scenes/View.json")
            << R"({ "name": "View", "objects": [
            { "name": "Player", "position": [0, 1.6, 0], "components": [ { "type": "PlayerVitals" } ] })"
            << (crate ? R"(, { "name": "Crate", "position": [3, 1.6, 6],
              "components": [ { "type": "Collider", "size": [2, 2, 2] } ] })"
                      : "")
            << "] }";
        fs::path png = dir / (crate ? "with.png" : "without.png");
        Outcome r = play("--profile :memory: --width 640 --height 360 --frames 2 --screenshot " +
                             png.string(),
                         "GARRISON_CONTENT=" + content.string());
        EXPECT_EQ(r.status, 0) << r.err;
        int w = 0, h = 0, channels = 0;
        unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &channels, 3);
        std::vector<std::array<int, 3>> out;
        if (pixels && w == 640 && h == 360)
            for (int i = 0; i < w * h; ++i)
                out.push_back({pixels[3 * i], pixels[3 * i + 1], pixels[3 * i + 2]});
        stbi_image_free(pixels);
        return out;
    };
    auto with = picture(true), without = picture(false);
    ASSERT_EQ(with.size(), 640u * 360u);
    ASSERT_EQ(without.size(), with.size());
    auto differ = [](std::array<int, 3> a, std::array<int, 3> b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 40;
    };
    // the crate's near face spans about x 445 to 570 at the eye's height (y 180)
    size_t crate = 180 * 640 + 505, mirror = 180 * 640 + (640 - 505);
    EXPECT_TRUE(differ(with[crate], without[crate]));
    EXPECT_FALSE(differ(with[mirror], without[mirror]));
}

TEST_F(Desktop, bad_scene_file_is_an_error_naming_it_and_no_picture) {
    SKIP_WITHOUT_WINDOW();
    fs::create_directories(dir / "content/scenes");
    std::ofstream(dir / "content/scenes/build.json") << R"({ "scenes": ["Broken.json"] })";
    std::ofstream(dir / "content/scenes/Broken.json")
        << R"({ "name": "Broken", "objects": [ { "name": "A", "components": [ { "type": "NoSuchThing" } ] } ] })";
    fs::path png = dir / "shot.png";
    Outcome r = play("--profile :memory: --screenshot " + png.string(),
                     "GARRISON_CONTENT=" + (dir / "content").string());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Broken.json"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("NoSuchThing"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(png));
}

// The interface keeps its arrangement at every window size: a button placed at (100, 100) in
// reference pixels, 200 by 100, shows its olive face where the window's scale puts it, and a
// popup over it dims it.
TEST_F(Desktop, interface_keeps_its_arrangement_at_three_sizes_and_a_popup_dims_it) {
    SKIP_WITHOUT_WINDOW();
    fs::create_directories(dir / "content/scenes");
    std::ofstream(dir / "content/scenes/build.json") << R"({ "scenes": ["Ui.json"] })";
    auto scene = [&](bool popup) {
        std::ofstream(dir / "content/scenes/Ui.json") << R"({ "name": "Ui", "objects": [
          { "name": "Canvas", "children": [
            { "name": "PlayButton", "components": [ { "type": "Button" }, { "type": "Text", "text": "Play" },
                { "type": "Layout", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                  "position": [100, 100], "size": [200, 100] } ] },
            { "name": "Question", "active": )" + std::string(popup ? "true" : "false") +
                                                             R"(,
              "components": [ { "type": "Layout", "style": "popup", "anchorMin": [1, 1], "anchorMax": [1, 1],
                                "pivot": [1, 1], "size": [100, 100] } ] } ] } ] })";
    };
    struct Case {
        int width, height;
        float scale;
        bool popup;
    } cases[] = {{1280, 720, 1.0f, false},
                 {1920, 1080, 1.5f, false},
                 {720, 1280, 1.0f, false}, // tall: the 720x1280 reference
                 {1280, 720, 1.0f, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) +
                     (c.popup ? " popup" : ""));
        scene(c.popup);
        fs::path png = dir / "ui.png";
        fs::remove(png);
        Outcome r =
            play("--profile :memory: --frames 2 --width " + std::to_string(c.width) + " --height " +
                     std::to_string(c.height) + " --screenshot " + png.string(),
                 "GARRISON_CONTENT=" + (dir / "content").string());
        ASSERT_EQ(r.status, 0) << r.err;
        int w = 0, h = 0, channels = 0;
        // owned, so that a failed assertion below does not leak it
        std::unique_ptr<unsigned char, void (*)(void*)> pixels(
            stbi_load(png.c_str(), &w, &h, &channels, 3), stbi_image_free);
        ASSERT_NE(pixels, nullptr);
        ASSERT_EQ(w, c.width);
        auto at = [&](float x, float y) { // reference pixels
            int px = static_cast<int>(x * c.scale), py = static_cast<int>(y * c.scale);
            const unsigned char* p = pixels.get() + 3 * (py * w + px);
            return std::array<int, 3>{p[0], p[1], p[2]};
        };
        // the button's upper half near its right end, clear of its words; and beside it
        auto face = at(285, 115), beside = at(320, 115);
        auto olive = [](std::array<int, 3> p, int r, int g, int b) {
            return std::abs(p[0] - r) < 14 && std::abs(p[1] - g) < 14 && std::abs(p[2] - b) < 14;
        };
        if (!c.popup) {
            EXPECT_TRUE(olive(face, 98, 118, 62)) << face[0] << " " << face[1] << " " << face[2];
            EXPECT_FALSE(olive(beside, 98, 118, 62)) << "the button is no wider than its layout";
        } else {
            // the screen behind a popup is dimmed to about 40 % of its light
            EXPECT_TRUE(olive(face, 39, 47, 25)) << face[0] << " " << face[1] << " " << face[2];
        }
    }
}

// A display that refuses OpenGL (GLX over an indirect connection) is no window either: one line
// of ours and status 3, not Xlib's raw report and status 1.
TEST_F(Desktop, display_refusing_opengl_is_no_window_in_one_line_of_ours) {
    SKIP_WITHOUT_WINDOW();
    fs::path profile = dir / "profile.db";
    Outcome r = play("--profile " + profile.string() + " --frames 2 --screenshot " +
                         (dir / "x.png").string(),
                     "LIBGL_ALWAYS_INDIRECT=1");
    EXPECT_EQ(r.status, garrison::kDesktopNoWindow) << r.err;
    EXPECT_NE(r.err.find("garrison play: "), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("X Error"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(profile));
}

// OpenAL giving fewer voices than the mixer needs (here a configuration capping them at 8):
// the game says why it is silent and plays on.
TEST_F(Desktop, a_mixer_short_of_voices_says_so_and_the_game_plays_silent) {
    SKIP_WITHOUT_WINDOW();
    std::ofstream(dir / "alsoft.conf") << "[general]\nsources = 8\n";
    fs::path png = dir / "shot.png";
    Outcome r = play("--profile :memory: --frames 2 --screenshot " + png.string() +
                         " --capture-audio " + (dir / "mix.wav").string(),
                     "ALSOFT_CONF=" + (dir / "alsoft.conf").string());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("sound: OpenAL cannot give 48 voices; the game plays silent"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(fs::exists(png));
}

// A capture that cannot be written fails the run, as a screenshot that cannot be written does.
TEST_F(Desktop, a_capture_that_cannot_be_written_fails_the_run) {
    SKIP_WITHOUT_WINDOW();
    const fs::path wav = dir / "no-such-folder" / "mix.wav";
    Outcome r = play("--profile :memory: --frames 2 --screenshot " + (dir / "shot.png").string() +
                     " --capture-audio " + wav.string());
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(wav.string() + ": cannot write the captured sound\n"), std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(wav));
}

TEST_F(Desktop, no_display_means_no_window_and_the_profile_untouched) {
    // status 3 tells `make play` to fall back to the headless demo
    fs::path profile = dir / "profile.db";
    Outcome r =
        sh("cd " GARRISON_SOURCE_DIR " && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "
           "XDG_RUNTIME_DIR=/nonexistent " GARRISON_BINARY " play --profile " +
           profile.string());
    EXPECT_EQ(r.status, garrison::kDesktopNoWindow) << r.err;
    EXPECT_FALSE(fs::exists(profile));
}

// The player clicks Buy in the window while another program holds the profile's write lock: the
// garage says it was not saved, the window plays on to the end of the script and quits with 0,
// and the file holds what it held.
TEST_F(Desktop, a_buy_the_profile_refuses_is_shown_and_the_window_plays_on) {
    SKIP_WITHOUT_WINDOW();
    const std::string profile = (dir / "profile.db").string();
    garrison::ProfileStore::open(profile, nullptr)->setInt("coins", 5000);
    std::ofstream(dir / "buy.script")
        << "frames 121\npress Garage\nframes 1\npress GunNumer4\nframes 1\npress Buy\nframes 1\n"
           "expect shown GarageNotSaved = true\n"
           "expect label GarageNotSaved = Could not save, so nothing changed. Try again in a "
           "moment.\n"
           "expect profile int Gun4 = 0\nexpect shown PurchasedPanel = false\n"
           "frames 30\nexpect shown BuyButton = true\nshot refused\n";
    Outcome r;
    {
        garrison::testing::HeldWriteLock other(profile);
        r = play("--profile " + profile + " --seed 1 --width 640 --height 360 --script " +
                 (dir / "buy.script").string() + " --screenshot-dir " + (dir / "shots").string());
    }
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("buying a gun not saved: "), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(dir / "shots" / "refused.png"));
    auto after = garrison::ProfileStore::openReadOnly(profile);
    EXPECT_EQ(after->getInt("coins"), 5000);
    EXPECT_FALSE(after->has("Gun4"));
}

// The window's own mix, captured as a player would hear it: the splash is quiet, the main menu
// that follows plays its music, and the file holds one frame's worth of samples per frame.
TEST_F(Desktop, captured_audio_is_quiet_on_the_splash_and_plays_the_menu_music) {
    SKIP_WITHOUT_WINDOW();
    fs::path png = dir / "shot.png", wav = dir / "mix.wav";
    const int frames = 240; // the splash's two seconds, then the menu
    Outcome r = play("--profile :memory: --seed 1 --frames " + std::to_string(frames) +
                     " --screenshot " + png.string() + " --capture-audio " + wav.string());
    ASSERT_EQ(r.status, 0) << r.err;
    Wav w = readWav(wav);
    ASSERT_TRUE(w.ok) << wav << ": " << w.error;
    EXPECT_EQ(w.channels, 2);
    EXPECT_NEAR(w.seconds(), frames / 60.0, 0.05);
    auto rms = [&](double from, double to) { return w.rms(from, to); };
    EXPECT_LT(rms(0.1, 1.5), 1.0);   // the splash makes no sound
    EXPECT_GT(rms(2.8, 3.9), 300.0); // the menu's music
}

// The game turning a sound down while it plays, as a script's `set` does, is heard at the new
// level in the window's own mix: the same stretch, once turned down and once left alone.
TEST_F(Desktop, a_sound_turned_down_while_it_plays_is_heard_lower_in_the_mix) {
    SKIP_WITHOUT_WINDOW();
    fs::create_directories(dir / "content/scenes");
    fs::create_directory_symlink(fs::path(GARRISON_SOURCE_DIR) / "content/sounds",
                                 dir / "content/sounds");
    std::ofstream(dir / "content/scenes/build.json") << R"({ "scenes": ["Hum.json"] })";
    std::ofstream(dir / "content/scenes/Hum.json")
        << R"({ "name": "Hum", "objects": [ { "name": "Hum", "components": [
             { "type": "AudioSource", "clip": { "name": "wind", "length": 10 },
               "loop": true, "playOnStart": true } ] } ] })";
    auto levelAfter = [&](const std::string& change) {
        fs::path script = dir / "hum.script", wav = dir / "mix.wav";
        std::ofstream(script) << "frames 60\n" << change << "frames 60\n";
        Outcome r = play("--profile :memory: --seed 1 --width 320 --height 180 --script " +
                             script.string() + " --capture-audio " + wav.string(),
                         "GARRISON_CONTENT=" + (dir / "content").string());
        EXPECT_EQ(r.status, 0) << r.err;
        Wav w = readWav(wav);
        EXPECT_TRUE(w.ok) << wav << ": " << w.error;
        EXPECT_GE(w.seconds(), 1.9);
        return std::pair(w.rms(0.5, 0.95), w.rms(1.2, 1.9)); // before the change, well after it
    };
    auto [before, left] = levelAfter("");
    auto [same, turned] = levelAfter("set Hum:AudioSource.volume 0.25\n");
    ASSERT_GT(left, 300.0) << "the hum is not heard at all";
    EXPECT_NEAR(same / before, 1.0, 0.1); // the two runs agree up to the change
    EXPECT_NEAR(turned / left, 0.25, 0.05);
}

// The level's opening blast in the window's own mix: its object removes itself at half a second,
// and its 2.6 s sound still rolls on to its end (the level's other sounds turned down).
TEST_F(Desktop, the_opening_blast_is_heard_to_its_end_after_its_object_is_gone) {
    SKIP_WITHOUT_WINDOW();
    fs::path script = dir / "blast.script", wav = dir / "mix.wav";
    std::ofstream(script) << "load VovOvo\nframes 1\n"
                             "set Rain:AudioSource.volume 0\n"
                             "set Music:AudioSource.volume 0\n"
                             "set ThunderSound:AudioSource.volume 0\n"
                             "frames 45\n"
                             "expect count expolsion = 0\n" // the blast's object is gone
                             "frames 165\n";
    Outcome r = play("--profile :memory: --seed 1 --width 320 --height 180 --script " +
                     script.string() + " --capture-audio " + wav.string());
    ASSERT_EQ(r.status, 0) << r.err;
    Wav w = readWav(wav);
    ASSERT_TRUE(w.ok) << wav << ": " << w.error;
    EXPECT_GT(w.rms(0.1, 0.4), 300.0); // the bang
    EXPECT_GT(w.rms(0.7, 1.5), 150.0); // its roll, after the object went
    EXPECT_GT(w.rms(1.8, 2.4), 30.0);  // the tail
    EXPECT_LT(w.rms(2.8, 3.4), 1.0);   // and silence once the clip is over
}

// The player's volumes from the settings are heard in the window's mix: master × music for a
// music source, master × effects for every other, and neither touches the other kind.
TEST_F(Desktop, the_players_volumes_scale_music_and_effects_in_the_mix) {
    SKIP_WITHOUT_WINDOW();
    fs::create_directories(dir / "content/scenes");
    fs::create_directory_symlink(fs::path(GARRISON_SOURCE_DIR) / "content/sounds",
                                 dir / "content/sounds");
    std::ofstream(dir / "content/scenes/build.json") << R"({ "scenes": ["Hum.json"] })";
    auto loudness = [&](bool music, const std::string& volumes) {
        std::ofstream(dir / "content/scenes/Hum.json")
            << R"({ "name": "Hum", "objects": [ { "name": "Hum", "components": [
                 { "type": "AudioSource", "clip": { "name": "wind", "length": 10 }, "music": )"
            << (music ? "true" : "false") << R"(, "loop": true, "playOnStart": true } ] } ] })";
        fs::path script = dir / "hum.script", wav = dir / "mix.wav";
        std::ofstream(script) << volumes << "frames 60\n";
        Outcome r = play("--profile :memory: --seed 1 --width 320 --height 180 --script " +
                             script.string() + " --capture-audio " + wav.string(),
                         "GARRISON_CONTENT=" + (dir / "content").string());
        EXPECT_EQ(r.status, 0) << r.err;
        Wav w = readWav(wav);
        EXPECT_TRUE(w.ok) << wav << ": " << w.error;
        return w.rms(0.4, 0.95);
    };
    const double music = loudness(true, ""), effect = loudness(false, "");
    ASSERT_GT(music, 300.0) << "the music is not heard at all";
    ASSERT_GT(effect, 300.0) << "the effect is not heard at all";
    struct Case {
        bool music;
        const char* volumes;
        double share;
    } const cases[] = {
        {true, "profile set-int MasterVolume 50\nprofile set-int MusicVolume 50\n", 0.25},
        {true, "profile set-int EffectsVolume 0\n", 1.0},
        {false, "profile set-int EffectsVolume 50\n", 0.5},
        {false, "profile set-int MusicVolume 0\nprofile set-int MasterVolume 80\n", 0.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volumes);
        EXPECT_NEAR(loudness(c.music, c.volumes) / (c.music ? music : effect), c.share, 0.05);
    }
}

} // namespace
