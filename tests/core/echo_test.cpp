// Outside text repeated in errors and log lines: one line, at most 80 characters.
#include <gtest/gtest.h>

#include "platform/core/echo.h"
#include "tests/support/fixture.h"

namespace garrison {
namespace {

TEST(Echo, a_value_is_escaped_and_cut_to_eighty_characters) {
    struct Case {
        const char* what;
        std::string value, echoed;
    } cases[] = {
        {"plain text stays", "https://example.com/a", "https://example.com/a"},
        {"control characters escape", std::string("a\nb\tc\rd\0e\x1b\x7f", 11),
         "a\\nb\\tc\\rd\\x00e\\x1b\\x7f"},
        {"exactly eighty stays whole", std::string(80, 'x'), std::string(80, 'x')},
        {"eighty-one is cut", std::string(81, 'x'), std::string(77, 'x') + "..."},
        // NOLINTNEXTLINE(bugprone-string-constructor): that size is the point
        {"a huge value is cut", std::string(10'000'000, 'y'), std::string(77, 'y') + "..."},
        // escapes count as the characters they print, and the cut never splits one
        {"escapes up to eighty", std::string(76, 'x') + "\n\n", std::string(76, 'x') + "\\n\\n"},
        {"escapes past eighty", std::string(76, 'x') + "\n\n\n", std::string(76, 'x') + "..."},
        // a UTF-8 character counts once and is never cut in half
        {"UTF-8 counts by character", std::string(79, 'x') + "\xC3\xA9",
         std::string(79, 'x') + "\xC3\xA9"},
        {"UTF-8 cut whole",
         std::string(76, 'x') + "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC",
         std::string(76, 'x') + "\xE2\x82\xAC" + "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string echoed = echo(c.value);
        EXPECT_EQ(echoed, c.echoed);
        EXPECT_EQ(echoed.find('\n'), std::string::npos);
    }
}

// A line break in a link, or in anything else a caller logs, cannot forge a second log line.
TEST(Echo, a_log_line_stays_one_line) {
    testing::World w;
    w.log.clear();
    EXPECT_FALSE(w.engine->openLink("javascript:x\nprofile deleted"));
    w.engine->log("mark with a\nbreak");
    ASSERT_EQ(w.log.size(), 2u);
    EXPECT_EQ(
        w.log[0],
        "refused to open the link \"javascript:x\\nprofile deleted\": only http and https links are opened");
    EXPECT_EQ(w.log[1], "mark with a\\nbreak");
    w.log.clear();
    w.engine->openLink("ftp://" + std::string(1000, 'a'));
    ASSERT_EQ(w.log.size(), 1u);
    EXPECT_EQ(w.log[0], "refused to open the link \"ftp://" + std::string(71, 'a') +
                            "...\": only http and https links are opened");
}

} // namespace
} // namespace garrison
