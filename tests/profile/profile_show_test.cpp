#include "platform/profile/profile_show.h"

#include "profile_fixture.h"

#include <sstream>

namespace garrison::testing {
namespace {

using ProfileShowTest = ProfileFolder;

TEST_F(ProfileShowTest, lists_keys_sorted_with_strings_quoted) {
    {
        auto store = open();
        store->setInt("coins", 1500);
        store->setInt("Gun4", 1);
        store->setString("RewardType", "CoinReward");
        store->setString("NoAds", " true");
        store->setString("note", "say \"hi\"\n");
        store->setString("empty", "");
        store->setInt("two words", -3);
    }
    std::ostringstream out, err;
    EXPECT_EQ(showProfile(path, out, err), 0);
    EXPECT_EQ(out.str(), "Gun4 1\n"
                         "NoAds \" true\"\n"
                         "RewardType \"CoinReward\"\n"
                         "coins 1500\n"
                         "empty \"\"\n"
                         "note \"say \\\"hi\\\"\\n\"\n"
                         "\"two words\" -3\n");
    EXPECT_EQ(err.str(), "");
}

TEST_F(ProfileShowTest, an_empty_profile_prints_nothing) {
    open();
    for (const std::string& where : {path, std::string(":memory:")}) {
        std::ostringstream out, err;
        EXPECT_EQ(showProfile(where, out, err), 0) << where;
        EXPECT_EQ(out.str(), "") << where;
    }
}

// Showing is read-only: a missing file is not created and a damaged one is left where it is.
TEST_F(ProfileShowTest, missing_or_damaged_profile_fails_and_is_left_alone) {
    std::ostringstream out, err;
    EXPECT_EQ(showProfile(path, out, err), 1);
    EXPECT_NE(err.str().find(path), std::string::npos) << err.str();
    EXPECT_FALSE(exists(path));

    write(path, "definitely not a database, just some text that is long enough to matter");
    std::ostringstream out2, err2;
    EXPECT_EQ(showProfile(path, out2, err2), 1);
    EXPECT_EQ(out2.str(), "");
    EXPECT_NE(err2.str().find(path), std::string::npos) << err2.str();
    EXPECT_EQ(read(path),
              "definitely not a database, just some text that is long enough to matter");
    EXPECT_FALSE(exists(path + ".damaged"));
}

} // namespace
} // namespace garrison::testing
