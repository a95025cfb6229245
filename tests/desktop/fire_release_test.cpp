// Letting go of the fire control stops an automatic weapon, for every device that can hold it:
// device events go onto SDL's own queue in a scripted window (`device ...`), and the window's
// events step reads them through its one table of controls, as a person's would arrive.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/desktop/window_fixture.h"

namespace fs = std::filesystem;

namespace {

using namespace window_test;

// A player holding an automatic at 10 rounds a second, and the on-screen fire control over the
// right half of the screen.
const char* kRange = R"({ "name": "Range", "objects": [
  { "name": "Player", "position": [0, 1.6, 0], "components": [ { "type": "PlayerVitals" } ], "children": [
    { "name": "Rack", "components": [ { "type": "WeaponRack", "weapons": ["Gun"] } ], "children": [
      { "name": "Gun", "components": [ { "type": "RackWeapon", "owned": true, "automatic": true,
          "roundsPerSecond": 10, "magazine": 200, "magazineSize": 200, "ammo": 0 } ] } ] } ] },
  { "name": "Canvas", "children": [
    { "name": "FireButton", "components": [ { "type": "Button", "onClick": "WeaponRack.Fire" },
        { "type": "Layout", "anchorMin": [0.5, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
          "position": [0, 0], "size": [0, 0] } ] } ] } ] })";

TEST_F(Desktop, letting_go_of_every_fire_control_stops_automatic_fire) {
    SKIP_WITHOUT_WINDOW();
    fs::path content = dir / "content";
    fs::create_directories(content / "scenes");
    std::ofstream(content / "scenes/build.json") << R"({ "scenes": ["Range.json"] })";
    std::ofstream(content / "scenes/Range.json") << kRange;
    struct Device {
        const char* name;
        const char* down;
        const char* up;
    } devices[] = {
        {"mouse", "device button left down", "device button left up"},
        {"Space", "device key Space down", "device key Space up"},
        {"trigger", "device trigger 32767", "device trigger 0"},
        {"finger", "device finger 5 down 0.9 0.5", "device finger 5 up 0.9 0.5"},
    };
    std::ofstream script(dir / "fire.script");
    script << "frames 3\n"; // drawn once, the level has the mouse
    for (auto& d : devices)
        script << "field Gun:RackWeapon.magazine\n"
               << d.down << "\nframes 30\nfield Gun:RackWeapon.magazine\n"
               << d.up << "\nframes 30\nfield Gun:RackWeapon.magazine\n";
    script.close();
    fs::path answers = dir / "answers.txt";
    Outcome r = play("--profile :memory: --width 640 --height 360 --script " +
                         (dir / "fire.script").string() + " >" + answers.string(),
                     "GARRISON_CONTENT=" + content.string());
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(answers);
    std::vector<int> magazine;
    for (int n; in >> n;)
        magazine.push_back(n);
    ASSERT_EQ(magazine.size(), 3 * std::size(devices)) << r.err;
    for (size_t i = 0; i < std::size(devices); ++i) {
        SCOPED_TRACE(devices[i].name);
        int before = magazine[3 * i], held = magazine[3 * i + 1], after = magazine[3 * i + 2];
        EXPECT_GE(before - held, 3) << "half a second held at 10 rounds a second";
        EXPECT_EQ(after, held) << "let go, the weapon stops";
    }
}

} // namespace
