// Handing addresses to the system's browser: only web and store addresses ever leave the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log/Log.h"
#include "scene/World.h"
#include "services/Browser.h"

namespace vb {
namespace {

TEST(BrowserTest, OnlyWebAndStoreAddressesAreHandedOn) {
    World world;
    LogCapture log;
    std::vector<std::string> handed;
    // The opener only records the address and reports success, so no browser starts during the
    // test.
    Browser::SetOpener([&](const std::string& url) {
        handed.push_back(url);
        return true;
    });
    // The scheme is matched without regard to case, as the upper-case address shows.
    for (const char* url : {"https://example.org/app", "HTTP://example.org", "market://details?id=x"})
        EXPECT_TRUE(Browser::OpenURL(url)) << url;
    // Refused are an empty address, a scheme with nothing after it, other schemes, a space or
    // newline inside, and a leading dash.
    for (const char* url : {"", "https://", "file:///etc/passwd", "javascript:alert(1)", "https://a b",
                            "https://a\nb", "-https://x"})
        EXPECT_FALSE(Browser::OpenURL(url)) << url;
    EXPECT_EQ(handed.size(), 3u);
    // Each of the seven refusals logs exactly one warning.
    EXPECT_EQ(log.Count(LogLevel::Warning), 7);
}

// With no opener set, the call still returns true.
TEST(BrowserTest, WithoutAnOpenerAnAddressIsLoggedAndRemembered) {
    World world;
    LogCapture log;
    EXPECT_TRUE(Browser::OpenURL("https://example.org/app"));
    EXPECT_TRUE(log.Contains("https://example.org/app"));
    ASSERT_EQ(Browser::Opened().size(), 1u);
}

}  // namespace
}  // namespace vb
