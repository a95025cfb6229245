/*
 * Runs small scenes with a music player and an audio source, and checks that a finished clip is
 * followed by a randomly drawn one. The player starts the source, the source plays to its end and
 * stops, and the player sees that on its next frame and draws again. The tests step frame by frame
 * to catch the silent frame between clips.
 */
#include "level/music_player.h"

#include "platform/core/random.h"
#include "props_fixture.h"

namespace garrison::testing {
namespace {

// The player comes before its source, so a clip that ends in a frame is replaced in the next.
std::string musicScene(const std::string& clips) {
    // The source loops in the scene on purpose: the player has to clear the flag, since a looping
    // source would never stop and no new clip would be drawn.
    return R"({"name": "T", "objects": [{"name": "Music", "components": [
        {"type": "MusicPlayer", "audioSource": "Music", "clips": )" +
           clips + R"(},
        {"type": "AudioSource", "loop": true}]}]})";
}

TEST(MusicPlayer, one_clip_plays_over_and_over_with_the_loop_flag_off) {
    PropsWorld w;
    w.open(musicScene(R"([{"name": "march", "length": 0.5}])"));
    auto& source = w.get<AudioSource>("Music");
    w.run(kFrame);
    EXPECT_FALSE(source.loop);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.clip.name, "march");
    // Starts at 1 for the clip already playing. A clip of 0.5 s lasts 32 frames, so 640 passes
    // give about 20 starts; the frame run inside the branch comes on top of the 640, hence the
    // range checked at the end.
    int starts = 1, gaps = 0;
    for (int f = 0; f < 64 * 10; ++f) {
        w.run(kFrame);
        if (!source.isPlaying()) {
            ++gaps;
            w.run(kFrame); // picked again on the very next frame
            ASSERT_TRUE(source.isPlaying()) << "frame " << f;
            EXPECT_LE(source.playhead(), kFrame); // from the start, advanced by this frame only
            ++starts;
        }
    }
    EXPECT_EQ(gaps, starts - 1);
    EXPECT_GE(starts, 19);
    EXPECT_LE(starts, 21);
}

TEST(MusicPlayer, picks_the_next_clip_while_game_time_is_frozen_too) {
    PropsWorld w;
    w.open(musicScene(
        R"([{"name": "a", "length": 1}, {"name": "b", "length": 1}, {"name": "c", "length": 1}])"));
    auto& source = w.get<AudioSource>("Music");
    w.engine->setTimeScale(0);
    // Draws must be taken here in the same number and order as in the player, one for each clip
    // started, or the two sequences drift apart.
    Random replay(1); // the world's seed; nothing else in this scene draws
    const char* names[] = {"a", "b", "c"};
    std::string expected, heard;
    w.run(kFrame);
    expected += names[replay.range(0, 3)];
    heard += source.clip.name;
    for (int i = 0; i < 12; ++i) {
        // Ends because the source plays on in unscaled time; if it followed the frozen clock, this
        // loop would never finish.
        while (source.isPlaying())
            w.run(kFrame);
        w.run(kFrame);
        ASSERT_TRUE(source.isPlaying());
        expected += names[replay.range(0, 3)];
        heard += source.clip.name;
    }
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(w.engine->timeScale(), 0.0f);
}

TEST(MusicPlayer, without_clips_or_a_source_it_says_so_once) {
    PropsWorld w;
    w.open(R"({"name": "T", "objects": [
        {"name": "Quiet", "components": [{"type": "MusicPlayer", "audioSource": "Quiet", "clips": []},
                                         {"type": "AudioSource"}]},
        {"name": "Deaf", "components": [{"type": "MusicPlayer"}]}]})");
    // 320 frames give the player that many chances to repeat its complaint, and the count must
    // still be one.
    w.run(5);
    EXPECT_EQ(w.countLog("MusicPlayer on Quiet: clips is empty; no music"), 1);
    EXPECT_EQ(w.countLog("MusicPlayer on Deaf: audioSource is empty; no music"), 1);
    EXPECT_FALSE(w.get<AudioSource>("Quiet").isPlaying());
}

} // namespace
} // namespace garrison::testing
