// Pictures of the world through `garrison play --script ... --screenshot-dir`: what a person
// would look for, measured. Each case writes a small scene that uses the shipped models, runs a
// script against the window, and compares the shots it saved.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "tests/desktop/window_fixture.h"

namespace {

using namespace window_test;

struct Picture {
    int width = 0, height = 0;
    std::vector<std::array<int, 3>> pixels;
    std::array<int, 3> at(int x, int y) const {
        return pixels[size_t(y) * size_t(width) + size_t(x)];
    }
    // the share of pixels burnt out to white: what a player sees as light with nothing in it
    double clipped() const {
        size_t n = 0;
        for (auto& p : pixels)
            n += p[0] >= 250 && p[1] >= 250 && p[2] >= 250;
        return pixels.empty() ? 0 : double(n) / double(pixels.size());
    }
    double brightness() const {
        double sum = 0;
        for (auto& p : pixels)
            sum += 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
        return pixels.empty() ? 0 : sum / double(pixels.size());
    }
};

Picture load(const fs::path& png) {
    Picture p;
    int channels = 0;
    unsigned char* data = stbi_load(png.c_str(), &p.width, &p.height, &channels, 3);
    if (!data)
        return p;
    for (int i = 0; i < p.width * p.height; ++i)
        p.pixels.push_back({data[3 * i], data[3 * i + 1], data[3 * i + 2]});
    stbi_image_free(data);
    return p;
}

// Where two pictures of the same size differ clearly: the pixels something was drawn on.
struct Difference {
    std::vector<char> mask;
    size_t count = 0;
    double x = 0, y = 0; // centroid, as fractions of the width and height
};

Difference difference(const Picture& a, const Picture& b, int threshold = 48) {
    Difference d;
    d.mask.assign(a.pixels.size(), 0);
    if (a.pixels.size() != b.pixels.size())
        return d;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        int s = 0;
        for (int k = 0; k < 3; ++k)
            s += std::abs(a.pixels[i][k] - b.pixels[i][k]);
        if (s > threshold) {
            d.mask[i] = 1;
            ++d.count;
            d.x += double(i % size_t(a.width));
            // NOLINTNEXTLINE(bugprone-integer-division): the pixel's row, a whole number
            d.y += double(i / size_t(a.width));
        }
    }
    if (d.count) {
        d.x /= double(d.count) * a.width;
        d.y /= double(d.count) * a.height;
    }
    return d;
}

class Pictures : public Desktop {
protected:
    void SetUp() override {
        Desktop::SetUp();
        fs::create_directories(dir / "content/scenes");
        // the shipped models, as an artist's export would sit beside the scenes
        fs::create_directory_symlink(fs::path(GARRISON_SOURCE_DIR) / "content/models",
                                     dir / "content/models");
        std::ofstream(dir / "content/scenes/build.json") << R"({ "scenes": ["Shot.json"] })";
    }

    // Runs `script` against the window over the scene `objects`; the shots land in dir/shots.
    Outcome runRaw(const std::string& objects, const std::string& script, int width = 480,
                   int height = 270) {
        std::ofstream(dir / "content/scenes/Shot.json")
            << R"({ "name": "Shot", "objects": [)" << objects << "] }";
        std::ofstream(dir / "shot.script") << script;
        return play("--profile :memory: --seed 1 --width " + std::to_string(width) + " --height " +
                        std::to_string(height) + " --script " + (dir / "shot.script").string() +
                        " --screenshot-dir " + (dir / "shots").string(),
                    "GARRISON_CONTENT=" + (dir / "content").string());
    }
    void run(const std::string& objects, const std::string& script) {
        Outcome r = runRaw(objects, script);
        ASSERT_EQ(r.status, 0) << r.err;
    }
    Picture shot(const char* name) {
        Picture p = load(dir / "shots" / (std::string(name) + ".png"));
        EXPECT_EQ(p.width, 480) << name;
        EXPECT_EQ(p.height, 270) << name;
        return p;
    }
};

// The garage: the selected gun, side on as the showroom shows it, fills the middle of the
// picture, and another gun shows another outline there.
TEST_F(Pictures, garage_shows_the_selected_gun_at_its_centre_and_another_gun_differently) {
    SKIP_WITHOUT_WINDOW();
    // a crate far off, out of sight, so that every shot is of a world with models in it
    run(R"({ "name": "Far", "position": [0, -50, 300], "components": [ { "type": "Model", "file": "props/crate.glb" } ] },
          { "name": "GunStand", "position": [0, 1, 0], "children": [
            { "name": "Gun0", "rotation": [0, 90, 0], "components": [ { "type": "GunRotationMenu" },
                { "type": "Model", "file": "guns/service_pistol.glb" } ] },
            { "name": "Gun1", "active": false, "rotation": [0, 90, 0], "components": [ { "type": "GunRotationMenu" },
                { "type": "Model", "file": "guns/pump_shotgun.glb" } ] } ] },
          { "name": "GarageView", "components": [
            { "type": "NEWMNU", "target": "GunStand", "distance": 0.9 } ] })",
        "frames 240\nshot first\ndeactivate Gun0\nactivate Gun1\nframes 1\nshot second\n"
        "deactivate Gun1\nframes 1\nshot empty\n");
    Picture first = shot("first"), second = shot("second"), empty = shot("empty");
    Difference a = difference(first, empty), b = difference(second, empty);
    size_t all = first.pixels.size();
    ASSERT_GT(a.count, all / 200) << "the selected gun is not in the picture";
    ASSERT_GT(b.count, all / 200) << "the other gun is not in the picture";
    EXPECT_NEAR(a.x, 0.5, 0.12);
    EXPECT_NEAR(a.y, 0.5, 0.15);
    size_t either = 0, both = 0;
    for (size_t i = 0; i < all; ++i) {
        either += a.mask[i] || b.mask[i];
        both += a.mask[i] && b.mask[i];
    }
    // outlines that share most of their pixels would be the same gun to a player
    EXPECT_LT(double(both) / double(either), 0.75)
        << a.count << " and " << b.count << " of " << all << " pixels";
}

// A showroom gun whose look is a model on a child (as the garage turns and scales it there) is
// that model alone: with the model hidden, nothing stands in for the gun.
TEST_F(Pictures, a_showroom_gun_drawn_by_a_child_model_has_no_stand_in) {
    SKIP_WITHOUT_WINDOW();
    run(R"({ "name": "Far", "position": [0, -50, 300], "components": [ { "type": "Model", "file": "props/crate.glb" } ] },
          { "name": "GunStand", "position": [0, 1, 0], "children": [
            { "name": "Gun0", "components": [ { "type": "GunRotationMenu" } ], "children": [
              { "name": "Gun0Model", "rotation": [0, 90, 0], "scale": 2, "components": [
                { "type": "Model", "file": "guns/service_pistol.glb" } ] } ] } ] },
          { "name": "GarageView", "components": [
            { "type": "NEWMNU", "target": "GunStand", "distance": 0.9 } ] })",
        "frames 240\nshot gun\ndeactivate Gun0Model\nframes 1\nshot model_hidden\n"
        "deactivate Gun0\nframes 1\nshot empty\n");
    Picture gun = shot("gun"), hidden = shot("model_hidden"), empty = shot("empty");
    ASSERT_GT(difference(gun, empty).count, gun.pixels.size() / 200) << "the gun is not drawn";
    EXPECT_EQ(difference(hidden, empty).count, 0u) << "something stands in for the hidden model";
}

// An enemy ahead and to the right is drawn there, at its feet's place on the ground; hidden, it
// leaves no trace (the picture is the one without it in view).
TEST_F(Pictures, an_enemy_in_front_is_drawn_where_it_stands_and_nothing_once_hidden) {
    SKIP_WITHOUT_WINDOW();
    run(R"({ "name": "Player", "position": [0, 1.6, 0], "components": [ { "type": "PlayerVitals" } ] },
          { "name": "Ground", "components": [ { "type": "Model", "file": "props/crate.glb" } ],
            "position": [0, -50, 200] },
          { "name": "Soldier", "position": [2, 0, 8], "layer": 13, "components": [
            { "type": "KitEnemy" }, { "type": "Model", "file": "characters/soldier.glb" } ] })",
        // frozen game time: the soldier stays where it was put
        "timescale 0\nframes 2\nshot shown\nplace Soldier 0 0 -300\nframes 1\nshot away\n"
        "place Soldier 2 0 8\ndeactivate Soldier\nframes 1\nshot hidden\n");
    Picture shown = shot("shown"), away = shot("away"), hidden = shot("hidden");
    Difference s = difference(shown, away);
    ASSERT_GT(s.count, shown.pixels.size() / 200) << "the soldier is not in the picture";
    // 2 m right at 8 m ahead: right of the centre; a figure from the ground up to above the eye
    EXPECT_GT(s.x, 0.55);
    EXPECT_LT(s.x, 0.85);
    EXPECT_GT(s.y, 0.4);
    EXPECT_EQ(difference(hidden, away).count, 0u);
}

// A soldier far off is drawn in its simpler form, still where it stands: small, ahead and to the
// left, its feet on the ground below the horizon's middle.
TEST_F(Pictures, a_far_enemy_is_drawn_in_its_simpler_form_where_it_stands) {
    SKIP_WITHOUT_WINDOW();
    run(R"({ "name": "Player", "position": [0, 1.6, 0], "components": [ { "type": "PlayerVitals" } ] },
          { "name": "Ground", "components": [ { "type": "Model", "file": "props/crate.glb" } ],
            "position": [0, -50, 200] },
          { "name": "Soldier", "position": [-5, 0, 22], "layer": 13, "components": [
            { "type": "KitEnemy" }, { "type": "Model", "file": "characters/soldier.glb" } ] })",
        "timescale 0\nframes 2\nshot far\nplace Soldier 0 0 -300\nframes 1\nshot away\n");
    Picture far = shot("far"), away = shot("away");
    Difference s = difference(far, away);
    // some 18 pixels tall in a picture 270 high: a small figure, but a figure
    ASSERT_GT(s.count, 30u) << "the far soldier is not in the picture";
    EXPECT_LT(s.count, far.pixels.size() / 60) << "the far soldier is drawn too large";
    EXPECT_GT(s.x, 0.25);
    EXPECT_LT(s.x, 0.45);
    EXPECT_GT(s.y, 0.42);
    EXPECT_LT(s.y, 0.62);
}

// The soldiers' three kinds read apart at a glance: drawn one at a time on the same spot, each
// covers its own area (the heavy broadest, the scout slightest) in its own colours.
TEST_F(Pictures, the_soldiers_kinds_differ_in_colour_and_build) {
    SKIP_WITHOUT_WINDOW();
    std::string objects =
        R"({ "name": "Player", "position": [0, 1.2, 0], "components": [ { "type": "PlayerVitals" } ] },
          { "name": "Ground", "components": [ { "type": "Model", "file": "props/crate.glb" } ],
            "position": [0, -50, 200] })";
    const char* kinds[] = {"soldier", "soldier_heavy", "soldier_scout"};
    for (const char* k : kinds)
        objects += std::string(R"(, { "name": ")") + k +
                   R"(", "active": false, "position": [0, 0, 3.2],
            "rotation": [0, 180, 0], "layer": 13, "components": [ { "type": "KitEnemy" },
            { "type": "Model", "file": "characters/)" +
                   k + R"(.glb" } ] })";
    std::string script = "timescale 0\nframes 2\nshot none\n";
    for (const char* k : kinds)
        script +=
            std::string("activate ") + k + "\nframes 1\nshot " + k + "\ndeactivate " + k + "\n";
    run(objects, script);
    Picture none = shot("none");
    struct Seen {
        size_t count;
        std::array<double, 3> colour; // mean over the torso's pixels
    };
    std::vector<Seen> seen;
    for (const char* k : kinds) {
        Picture p = shot(k);
        Difference d = difference(p, none);
        ASSERT_GT(d.count, p.pixels.size() / 50) << k << " is not in the picture";
        // the torso: the band from a fifth to half way down the figure
        size_t top = p.pixels.size(), bottom = 0;
        for (size_t i = 0; i < p.pixels.size(); ++i)
            if (d.mask[i]) {
                top = std::min(top, i / size_t(p.width));
                bottom = std::max(bottom, i / size_t(p.width));
            }
        const size_t from = top + (bottom - top) / 5, to = top + (bottom - top) / 2;
        std::array<double, 3> sum{};
        size_t torso = 0;
        for (size_t i = 0; i < p.pixels.size(); ++i)
            if (size_t row = i / size_t(p.width); d.mask[i] && row >= from && row <= to) {
                ++torso;
                for (int c = 0; c < 3; ++c)
                    sum[size_t(c)] += p.pixels[i][size_t(c)];
            }
        ASSERT_GT(torso, 0u) << k;
        for (double& c : sum)
            c /= double(torso);
        seen.push_back({d.count, sum});
    }
    auto apart = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    };
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = i + 1; j < 3; ++j)
            EXPECT_GT(apart(seen[i].colour, seen[j].colour), 35)
                << kinds[i] << " and " << kinds[j] << " look alike";
    EXPECT_GT(seen[1].count, seen[0].count * 11 / 10) << "the heavy is no broader";
    EXPECT_LT(seen[2].count, seen[0].count * 19 / 20) << "the scout is no slighter";
}

// The level's light on is the lightning: the frame it comes on is brighter than the one before.
TEST_F(Pictures, a_lightning_frame_is_brighter_than_the_frame_before) {
    SKIP_WITHOUT_WINDOW();
    run(R"({ "name": "Player", "position": [0, 1.6, 0], "components": [ { "type": "PlayerVitals" } ] },
          { "name": "Soldier", "position": [0, 0, 6], "components": [
            { "type": "Model", "file": "characters/soldier.glb" } ] },
          { "name": "Lightning", "active": false, "position": [0, 60, 0], "components": [ { "type": "Light", "intensity": 4 } ] })",
        "frames 2\nshot before\nactivate Lightning\nframes 1\nshot flash\ndeactivate Lightning\n"
        "frames 1\nshot after\n");
    Picture before = shot("before"), flash = shot("flash"), after = shot("after");
    EXPECT_GT(flash.brightness(), before.brightness() + 12);
    // a flash, not a white-out: the picture keeps its colours and nothing burns out
    EXPECT_LT(flash.brightness(), before.brightness() + 28) << before.brightness();
    EXPECT_LT(flash.clipped(), 0.01);
    // and the flash goes with the light
    EXPECT_NEAR(after.brightness(), before.brightness(), 1.0);
}

// The blast as the level sets it off (the drum thrown up and its flash), between two barrels:
// a fireball with only its core burnt out, the barrels still seen through it, and its smoke
// still standing after both objects have gone.
TEST_F(Pictures, a_blast_is_a_fireball_that_leaves_the_barrels_beside_it_in_view) {
    SKIP_WITHOUT_WINDOW();
    run(R"({ "name": "Player", "position": [0, 1.6, 0], "components": [ { "type": "PlayerVitals" } ] },
          { "name": "Ground", "components": [ { "type": "Model", "file": "props/crate.glb" } ],
            "position": [0, -50, 200] },
          { "name": "BarrelL", "position": [-1, 0, 9.5], "components": [ { "type": "Model", "file": "props/barrel.glb" } ] },
          { "name": "BarrelR", "position": [1, 0, 9.5], "components": [ { "type": "Model", "file": "props/barrel.glb" } ] },
          { "name": "Explosion", "active": false, "position": [0, 0, 8.5], "components": [
            { "type": "Rigidbody", "mass": 20 }, { "type": "expolsion" },
            { "type": "Model", "file": "effects/explosion.glb" } ] },
          { "name": "ExplosionFlash", "active": false, "position": [0, 0, 8.5], "components": [
            { "type": "ParticleSystem", "look": "fireball", "radius": 1.2, "loop": false, "duration": 0.7, "playOnStart": true },
            { "type": "EXp" }, { "type": "Model", "file": "effects/flash.glb" } ] })",
        "frames 2\nshot barrels\nplace BarrelL 0 -50 -300\nplace BarrelR 0 -50 -300\nframes 1\n"
        "shot empty\nplace BarrelL -1 0 9.5\nplace BarrelR 1 0 9.5\n"
        "activate Explosion\nactivate ExplosionFlash\nframes 8\ntimescale 0\nframes 1\nshot blast\n"
        "place BarrelL 0 -50 -300\nplace BarrelR 0 -50 -300\nframes 1\nshot blast_alone\n"
        "place BarrelL -1 0 9.5\nplace BarrelR 1 0 9.5\ntimescale 1\nframes 80\nshot smoke\n");
    Picture barrels = shot("barrels"), empty = shot("empty"), blast = shot("blast"),
            alone = shot("blast_alone"), smoke = shot("smoke");
    Difference where = difference(barrels, empty);
    ASSERT_GT(where.count, 400u) << "the barrels are not in the picture";
    Difference fire = difference(blast, barrels);
    ASSERT_GT(fire.count, blast.pixels.size() / 100) << "no fireball";
    // fire, not a white ball: warm on average, and only its core burnt out
    double red = 0, blue = 0;
    for (size_t i = 0; i < blast.pixels.size(); ++i)
        if (fire.mask[i]) {
            red += blast.pixels[i][0];
            blue += blast.pixels[i][2];
        }
    EXPECT_GT(red / double(fire.count), blue / double(fire.count) + 60);
    EXPECT_LT(blast.clipped(), 0.004) << "the blast burns out to white";
    // the barrels show through it: most of their pixels change when they are taken away
    Difference seen = difference(blast, alone);
    size_t kept = 0;
    for (size_t i = 0; i < where.mask.size(); ++i)
        kept += where.mask[i] && seen.mask[i];
    EXPECT_GT(double(kept) / double(where.count), 0.6) << kept << " of " << where.count;
    // a second and a half on, the objects are gone and the smoke still stands over the place
    Difference after = difference(smoke, barrels);
    EXPECT_GT(after.count, smoke.pixels.size() / 200) << "no smoke after the blast";
    EXPECT_NEAR(after.x, 0.5, 0.15);
    EXPECT_LT(after.y, 0.55);
}

// A blast's smoke belongs to its scene: the scene loaded again, the sky over the place is clear.
TEST_F(Pictures, a_blasts_smoke_does_not_outlive_its_scene) {
    SKIP_WITHOUT_WINDOW();
    run(R"({ "name": "Player", "position": [0, 1.6, 0], "components": [ { "type": "PlayerVitals" } ] },
          { "name": "Ground", "components": [ { "type": "Model", "file": "props/crate.glb" } ],
            "position": [0, -50, 200] },
          { "name": "Explosion", "active": false, "position": [0, 0, 8.5], "components": [
            { "type": "Rigidbody", "mass": 20 }, { "type": "expolsion" },
            { "type": "Model", "file": "effects/explosion.glb" } ] })",
        "frames 2\nshot clear\nactivate Explosion\nframes 60\nshot smoke\nload Shot\nframes 3\n"
        "shot reloaded\n");
    Picture clear = shot("clear"), smoke = shot("smoke"), reloaded = shot("reloaded");
    ASSERT_GT(difference(smoke, clear).count, smoke.pixels.size() / 200)
        << "no smoke to begin with";
    EXPECT_EQ(difference(reloaded, clear).count, 0u) << "the smoke followed into the new scene";
}

// One shot from each of two kinds of gun, the same gun model in hand and fired in the same
// moment: the flashes have their own shapes, and neither burns out more than its core.
TEST_F(Pictures, each_kind_of_gun_has_its_own_muzzle_flash) {
    SKIP_WITHOUT_WINDOW();
    auto flashOf = [&](const char* sound) {
        run(std::string(
                R"({ "name": "Player", "position": [0, 1.6, 0], "components": [ { "type": "PlayerVitals" } ], "children": [
              { "name": "Rack", "position": [0.3, -0.2, 0.5], "components": [ { "type": "WeaponRack", "weapons": ["Gun"] } ], "children": [
                { "name": "Gun", "components": [ { "type": "RackWeapon", "owned": true, "magazine": 5,
                    "ammo": 0, "shotSound": ")") +
                sound + R"(" }, { "type": "Model", "file": "guns/carbine.glb" } ] } ] } ] },
              { "name": ")" +
                sound + R"(", "components": [ { "type": "AudioSource",
                  "clip": { "name": "shot", "length": 0.3 } } ] })",
            "frames 30\nshot before\nkit fire\nframes 1\nshot flash\n");
        Picture before = shot("before"), flash = shot("flash");
        EXPECT_LT(flash.clipped(), 0.002) << sound;
        EXPECT_GT(difference(flash, before, 150).count, 60u) << "no flash for " << sound;
        return flash;
    };
    Picture pistol = flashOf("ShotPistol"), shotgun = flashOf("ShotShotgun");
    // the gun and its recoil are the same in both: what differs clearly is the flame
    Difference d = difference(pistol, shotgun, 150);
    EXPECT_GT(d.count, 150u) << "the two flashes look the same";
    EXPECT_GT(d.x, 0.5);
    EXPECT_GT(d.y, 0.4);
}

// A rocket is seen on its way: a third of a second after the shot it and its trail are in the
// middle of the picture, where a rifle's tracer is long gone; and once it has landed its smoke
// hangs there.
TEST_F(Pictures, a_rocket_flies_with_its_trail_where_a_bullet_is_long_gone) {
    SKIP_WITHOUT_WINDOW();
    auto shots = [&](const char* sound, const char* model) {
        run(std::string(
                R"({ "name": "Player", "position": [0, 1.6, 0], "components": [ { "type": "PlayerVitals" } ], "children": [
              { "name": "Rack", "position": [0.3, -0.2, 0.5], "components": [ { "type": "WeaponRack", "weapons": ["Gun"] } ], "children": [
                { "name": "Gun", "components": [ { "type": "RackWeapon", "owned": true, "magazine": 5,
                    "ammo": 0, "shotSound": ")") +
                sound + R"(" }, { "type": "Model", "file": ")" + model + R"(" } ] } ] } ] },
              { "name": ")" +
                sound + R"(", "components": [ { "type": "AudioSource",
                  "clip": { "name": "shot", "length": 0.3 } } ] })",
            "frames 30\nshot before\nkit fire\nframes 20\nshot flying\nframes 60\nshot landed\n");
        return std::array<Picture, 3>{shot("before"), shot("flying"), shot("landed")};
    };
    // the pixels that changed in the middle of the picture, away from the gun in hand
    auto middle = [](const Difference& d, int width, int height) {
        size_t n = 0;
        for (size_t i = 0; i < d.mask.size(); ++i) {
            // NOLINTNEXTLINE(bugprone-integer-division): the pixel's row, a whole number
            double x = double(i % size_t(width)) / width, y = double(i / size_t(width)) / height;
            n += d.mask[i] && x > 0.4 && x < 0.72 && y > 0.35 && y < 0.7;
        }
        return n;
    };
    auto rocket = shots("ShotLauncher", "guns/rocket_launcher.glb");
    auto rifle = shots("ShotRifle", "guns/carbine.glb");
    EXPECT_GT(middle(difference(rocket[1], rocket[0]), 480, 270), 40u) << "no rocket in flight";
    EXPECT_EQ(middle(difference(rifle[1], rifle[0]), 480, 270), 0u) << "the rifle's shot lingers";
    EXPECT_GT(middle(difference(rocket[2], rocket[0]), 480, 270), 20u) << "nothing where it landed";
}

// The crosshair reads on the pale sky and on something dark alike: over the sky its outline
// makes a clear dark edge round the strokes, over a dark gun its strokes stand out light.
TEST_F(Pictures, the_crosshair_stands_out_on_the_pale_sky_and_on_dark_ground) {
    SKIP_WITHOUT_WINDOW();
    // a pistol twenty times its size fills the middle of the view with dark steel
    run(R"({ "name": "Player", "position": [0, 1.6, 0], "components": [ { "type": "PlayerVitals" } ] },
          { "name": "Far", "position": [0, -50, 300], "components": [ { "type": "Model", "file": "props/crate.glb" } ] },
          { "name": "Dark", "active": false, "position": [-1.5, 1.2, 2.5], "rotation": [0, 90, 0], "scale": 20,
            "components": [ { "type": "Model", "file": "guns/service_pistol.glb" } ] })",
        "frames 2\nshot sky\nactivate Dark\nframes 1\nshot dark\n");
    auto luma = [](const std::array<int, 3>& p) {
        return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
    };
    struct Around {
        double background = 0;          // mean brightness of a ring well clear of the crosshair
        size_t darker = 0, lighter = 0; // pixels of the crosshair's square that stand out
    };
    auto around = [&](const Picture& p) {
        Around a;
        const int cx = p.width / 2, cy = p.height / 2;
        size_t ring = 0;
        for (int y = cy - 30; y <= cy + 30; ++y)
            for (int x = cx - 30; x <= cx + 30; ++x)
                if (std::max(std::abs(x - cx), std::abs(y - cy)) >= 24) {
                    a.background += luma(p.at(x, y));
                    ++ring;
                }
        a.background /= double(ring);
        for (int y = cy - 20; y <= cy + 20; ++y)
            for (int x = cx - 20; x <= cx + 20; ++x) {
                double l = luma(p.at(x, y));
                a.darker += l < a.background - 90;
                a.lighter += l > a.background + 90;
            }
        return a;
    };
    Around sky = around(shot("sky")), dark = around(shot("dark"));
    ASSERT_GT(sky.background, 170) << "the sky behind the crosshair is not pale";
    ASSERT_LT(dark.background, 70) << "the gun behind the crosshair is not dark";
    // the outline: some two pixels wide down both sides of the four strokes and round their ends
    EXPECT_GT(sky.darker, 150u) << "the crosshair has no dark edge against the sky";
    EXPECT_GT(dark.lighter, 72u) << "the crosshair's strokes do not stand out on dark ground";
}

// The main menu's panel stands over the war zone: right of the panel the picture is full of
// edges and colours (ground, road, buildings, barrels), where the sky and ground alone are a
// smooth gradient; and the slow camera has moved on a few seconds later.
TEST_F(Pictures, the_main_menu_shows_the_war_zone_behind_its_panel) {
    SKIP_WITHOUT_WINDOW();
    std::ofstream(dir / "menu.script")
        << "frames 130\nshot menu\nadvance 3\nshot later\n"
           "deactivate MenuBackdrop\ndeactivate BackdropView\nframes 1\nshot bare\n";
    Outcome r =
        play("--profile :memory: --seed 1 --width 480 --height 270 --script " +
             (dir / "menu.script").string() + " --screenshot-dir " + (dir / "shots").string());
    ASSERT_EQ(r.status, 0) << r.err;
    // right of the panel, below the top bar and above the banner
    struct Seen {
        size_t edges = 0, colours = 0;
    };
    auto look = [](const Picture& p) {
        Seen s;
        std::vector<char> bins(16 * 16 * 16, 0);
        auto luma = [&](int x, int y) {
            auto c = p.at(x, y);
            return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
        };
        for (int y = p.height * 12 / 100; y < p.height * 88 / 100; ++y)
            for (int x = p.width * 42 / 100; x < p.width - 1; ++x) {
                s.edges += std::abs(luma(x + 1, y) - luma(x, y)) > 12 ||
                           std::abs(luma(x, y + 1) - luma(x, y)) > 12;
                auto c = p.at(x, y);
                char& bin =
                    bins[size_t(c[0] / 16) * 256 + size_t(c[1] / 16) * 16 + size_t(c[2] / 16)];
                s.colours += !bin;
                bin = 1;
            }
        return s;
    };
    Picture menu = shot("menu"), later = shot("later"), bare = shot("bare");
    Seen zone = look(menu), plain = look(bare);
    EXPECT_GT(zone.edges, 1200u) << "no scenery behind the menu's panel";
    EXPECT_GT(zone.colours, 50u) << "the backdrop is of few colours";
    // the measure tells the two apart: the bare sky and ground have next to no edges
    EXPECT_LT(plain.edges, zone.edges / 4) << plain.edges;
    EXPECT_LT(plain.colours, zone.colours / 2) << plain.colours;
    EXPECT_GT(difference(menu, later).count, menu.pixels.size() / 50)
        << "the backdrop's camera stands still";
}

// In the level the player's own arms hold the gun: with the weapon in hand the lower part of
// the picture shows the sleeves' green (a long gun's left arm reaching along it) and, for a
// pistol, the hand round its grip; with nothing in hand, neither.
TEST_F(Pictures, the_players_arms_hold_the_gun_in_the_level) {
    SKIP_WITHOUT_WINDOW();
    std::ofstream(dir / "arms.script")
        << "profile set-int Gun5 1\nload VovOvo\nframes 60\nshot pistol\nkit switch 4\n"
           "frames 40\nshot rifle\ndeactivate WeaponRack\nframes 1\nshot unarmed\n";
    Outcome r =
        play("--profile :memory: --seed 1 --width 480 --height 270 --script " +
             (dir / "arms.script").string() + " --screenshot-dir " + (dir / "shots").string());
    ASSERT_EQ(r.status, 0) << r.err;
    Picture pistol = shot("pistol"), rifle = shot("rifle"), unarmed = shot("unarmed");
    // the lower half's pixels that changed from the unarmed picture and pass `test`
    auto count = [&](const Picture& p, auto&& test) {
        Difference d = difference(p, unarmed);
        size_t n = 0;
        for (int y = p.height / 2; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (size_t i = size_t(y) * size_t(p.width) + size_t(x); d.mask[i])
                    n += test(p.pixels[i]) ? 1 : 0;
        return n;
    };
    auto sleeve = [](const std::array<int, 3>& c) { return c[1] > c[0] + 15 && c[1] > c[2] + 15; };
    auto skin = [](const std::array<int, 3>& c) { return c[0] > c[1] + 25 && c[1] > c[2] + 10; };
    EXPECT_GT(count(rifle, sleeve), 900u) << "no sleeve along the rifle";
    EXPECT_GT(count(pistol, [&](auto& c) { return skin(c) || sleeve(c); }), 120u)
        << "no hand round the pistol's grip";
    EXPECT_GT(count(pistol, sleeve), 60u) << "the pistol's hand has no arm";
}

// A popup hides what lies under it: the leaderboard over the main menu's panel looks the same
// with that panel taken away.
TEST_F(Pictures, a_popup_over_the_menu_hides_the_panel_under_it) {
    SKIP_WITHOUT_WINDOW();
    std::ofstream(dir / "board.script") << "frames 130\npress ShowBoard\nframes 2\nshot over\n"
                                           "deactivate MainPanel\nframes 1\nshot alone\n";
    Outcome r =
        play("--profile :memory: --seed 1 --width 480 --height 270 --script " +
             (dir / "board.script").string() + " --screenshot-dir " + (dir / "shots").string());
    ASSERT_EQ(r.status, 0) << r.err;
    Picture over = shot("over"), alone = shot("alone");
    // the board's left part, where the main panel's buttons lie beneath it
    Difference d = difference(over, alone, 6);
    size_t seen = 0;
    for (int y = over.height * 35 / 100; y < over.height * 75 / 100; ++y)
        for (int x = over.width * 27 / 100; x < over.width * 37 / 100; ++x)
            seen += d.mask[size_t(y) * size_t(over.width) + size_t(x)] ? 1 : 0;
    EXPECT_EQ(seen, 0u) << "the panel under the popup shows through it";
}

// A script's `shot` names a file in the screenshot folder and nothing else: a name that would
// climb out of it, or a bad command, stops the run with the script's line and the reason.
TEST_F(Pictures, a_bad_shot_or_command_stops_the_script_with_its_line) {
    SKIP_WITHOUT_WINDOW();
    const std::string player =
        R"({ "name": "Player", "position": [0, 1.6, 0], "components": [ { "type": "PlayerVitals" } ] })";
    struct Case {
        std::string script;
        const char* says;
    } cases[] = {
        {"frames 1\nshot ../outside\n",
         "shot.script:2: shot: \"../outside\" is not a plain file name"},
        {"frames 1\nshot /tmp/outside\n",
         "shot.script:2: shot: \"/tmp/outside\" is not a plain file name"},
        {"frames 1\nshot\n", "shot.script:2: shot: expected one NAME"},
        // a NUL is shown, not taken for the end of the line
        {std::string("frames 1\nshot a") + '\0' + "b\n",
         "shot.script:2: shot: \"a\\x00b\" is not a plain file name (letters, digits, - _ . only)"},
        {"frames 1\nfly away\n", "shot.script:2:"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.script);
        Outcome r = runRaw(player, c.script);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir / "outside.png"));
    EXPECT_FALSE(fs::exists("/tmp/outside.png"));
}

} // namespace

// The garage's showroom, turntable and gun stay on screen through a purchase: once the purchase
// panel's OK is pressed, the middle of the picture (where the stand turns) is the one from before
// the purchase, and far from the picture without the garage's 3D part.
TEST_F(Pictures, the_showroom_stays_on_screen_after_a_purchase) {
    SKIP_WITHOUT_WINDOW();
    std::ofstream(dir / "buy.script")
        << "frames 130\nprofile set-int coins 500\npress Garage\nframes 1\npress GunNumer1\nframes 240\n"
           "shot before\npress Buy\nframes 2\npress PurchasedOk\nframes 2\nshot after\n"
           "deactivate GarageTD\nframes 1\nshot without\n";
    Outcome r =
        play("--profile :memory: --seed 1 --width 480 --height 270 --script " +
             (dir / "buy.script").string() + " --screenshot-dir " + (dir / "shots").string());
    ASSERT_EQ(r.status, 0) << r.err;
    Picture before = shot("before"), after = shot("after"), without = shot("without");
    // the stand's column, between the gun list and the gun's information
    auto middle = [](const Difference& d, const Picture& p) {
        size_t n = 0, all = 0;
        for (int y = p.height / 4; y < p.height * 17 / 20; ++y)
            for (int x = p.width * 32 / 100; x < p.width * 62 / 100; ++x, ++all)
                n += d.mask[size_t(y) * size_t(p.width) + size_t(x)] ? 1 : 0;
        return double(n) / double(all);
    };
    ASSERT_GT(middle(difference(before, without), before), 0.3)
        << "no showroom in the garage's picture";
    EXPECT_LT(middle(difference(before, after), before), 0.05)
        << "the showroom is gone after the purchase";
}

// On a tall phone the garage's gun list stands above the turntable and its information below:
// the selected gun turns between them, not behind the list. Time stands still for the four
// pictures, so the gun shows one outline: with and without the screens, with and without it.
TEST_F(Pictures, a_tall_garage_shows_the_selected_gun_whole_between_its_panels) {
    SKIP_WITHOUT_WINDOW();
    std::ofstream(dir / "tall.script")
        << "frames 130\npress Garage\nframes 1\npress GunNumer2\nframes 240\ntimescale 0\n"
           "frames 1\nshot screens\ndeactivate Canvas\nframes 1\nshot bare\n"
           "deactivate Gun2Model\nframes 1\nshot empty\nactivate Canvas\nframes 1\n"
           "shot screensEmpty\n";
    Outcome r =
        play("--profile :memory: --seed 1 --width 360 --height 640 --script " +
             (dir / "tall.script").string() + " --screenshot-dir " + (dir / "shots").string());
    ASSERT_EQ(r.status, 0) << r.err;
    auto tall = [&](const char* name) {
        Picture p = load(dir / "shots" / (std::string(name) + ".png"));
        EXPECT_EQ(p.width, 360) << name;
        EXPECT_EQ(p.height, 640) << name;
        return p;
    };
    Picture screens = tall("screens"), bare = tall("bare"), empty = tall("empty"),
            screensEmpty = tall("screensEmpty");
    Difference gun = difference(bare, empty), seen = difference(screens, screensEmpty);
    ASSERT_GT(gun.count, bare.pixels.size() / 200) << "the selected gun is not in the picture";
    EXPECT_GT(double(seen.count) / double(gun.count), 0.9)
        << seen.count << " of the gun's " << gun.count << " pixels are in sight";
}

// The level on a desktop: the touch controls (Fire, Reload, Switch) are not drawn over the lower
// right of the view and the gun until a finger touches the screen, and go again after a key.
TEST_F(Pictures, the_touch_controls_wait_for_a_finger_on_a_desktop) {
    SKIP_WITHOUT_WINDOW();
    // time stands still once the level is on, so only what the devices change is drawn anew;
    // the finger rests on the top middle (a look without motion), the key is one nothing binds
    std::ofstream(dir / "touch.script")
        << "load VovOvo\nframes 30\nexpect shown gameControls = true\ntimescale 0\nframes 2\n"
           "expect input = none\nexpect shown FireButton = false\nshot desktop\n"
           "device finger 9 down 0.5 0.1\ndevice finger 9 up 0.5 0.1\nframes 2\n"
           "expect input = finger\nexpect shown FireButton = true\nshot touched\n"
           "device key F2 down\ndevice key F2 up\nframes 2\n"
           "expect input = keyboard\nshot keyed\n";
    Outcome r =
        play("--profile :memory: --seed 1 --width 480 --height 270 --script " +
             (dir / "touch.script").string() + " --screenshot-dir " + (dir / "shots").string());
    ASSERT_EQ(r.status, 0) << r.err;
    Picture desktop = shot("desktop"), touched = shot("touched"), keyed = shot("keyed");
    // the share of the lower right quarter that changed
    auto lowerRight = [](const Difference& d, const Picture& p) {
        size_t n = 0, all = 0;
        for (int y = p.height / 2; y < p.height; ++y)
            for (int x = p.width / 2; x < p.width; ++x, ++all)
                n += d.mask[size_t(y) * size_t(p.width) + size_t(x)] ? 1 : 0;
        return all ? double(n) / double(all) : 0;
    };
    Difference shown = difference(touched, desktop), gone = difference(keyed, desktop);
    EXPECT_GT(lowerRight(shown, desktop), 0.05) << "a finger brings the controls";
    EXPECT_GT(shown.x, 0.5) << "where they stand: on the right";
    EXPECT_GT(shown.y, 0.5) << "and low";
    EXPECT_LT(lowerRight(gone, desktop), 0.002) << "a key takes them away again";
}

// The gun in hand stays in view at every shape of screen a phone or a monitor has, from a phone
// held upright (9:16) to an ultra-wide monitor (21:9): the pixels it covers (the difference with
// the same frame without it) are a good share of the picture, nearly all in its lower half and
// to the right, and it leaves the picture only where a held gun does, at the right and bottom.
TEST_F(Pictures, the_gun_in_hand_stays_in_view_from_a_tall_phone_to_an_ultra_wide_screen) {
    SKIP_WITHOUT_WINDOW();
    const std::string scene =
        R"({ "name": "Player", "position": [0, 1.6, 0], "components": [ { "type": "PlayerVitals" } ], "children": [
              { "name": "Rack", "position": [0.3, -0.2, 0.5], "components": [ { "type": "WeaponRack", "weapons": ["Gun"] } ], "children": [
                { "name": "Gun", "components": [ { "type": "RackWeapon", "owned": true },
                    { "type": "Model", "file": "guns/carbine.glb" } ] } ] } ] })";
    struct Case {
        int width, height;
    } cases[] = {{720, 1280}, {1280, 720}, {2520, 1080}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Outcome r = runRaw(scene, "frames 30\nshot gun\ndeactivate Gun\nframes 1\nshot bare\n",
                           c.width, c.height);
        ASSERT_EQ(r.status, 0) << r.err;
        Picture gun = load(dir / "shots/gun.png"), bare = load(dir / "shots/bare.png");
        ASSERT_EQ(gun.width, c.width);
        Difference d = difference(gun, bare);
        size_t lower = 0, atLeftOrTop = 0;
        for (int y = 0; y < gun.height; ++y)
            for (int x = 0; x < gun.width; ++x)
                if (d.mask[size_t(y) * size_t(gun.width) + size_t(x)]) {
                    lower += y >= gun.height / 2;
                    atLeftOrTop += x == 0 || y == 0;
                }
        double share = double(d.count) / double(gun.pixels.size());
        EXPECT_GT(share, 0.02) << "the gun is hardly in the picture";
        EXPECT_GT(double(lower), 0.9 * double(d.count)) << "the gun is not held low";
        EXPECT_GT(d.x, 0.5) << "the gun is not held to the right";
        EXPECT_EQ(atLeftOrTop, 0u) << "the gun's front runs off the screen";
    }
}
