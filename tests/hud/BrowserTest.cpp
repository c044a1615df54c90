// The link opener takes addresses from settings files and remote settings: only plain web addresses go
// out to the browser.
#include <gtest/gtest.h>

#include "browser/Browser.h"
#include "log/Log.h"
#include "scene/World.h"

namespace vb {
namespace {

TEST(BrowserTest, OnlyPlainWebAddressesAreOpened) {
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"https://store.example/apps/details?id=org.voxburg.game", true},
        {"HTTP://example.org", true},
        {"", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"https://example.org/a b", false},             // a second argument for a launcher
        {"https://example.org/\n--new-window", false},  // a control character
        {"example.org", false},
    };
    World world;
    LogCapture log;
    for (const Case& c : cases) {
        Browser::Instance().Desktop()->Clear();
        EXPECT_EQ(Browser::OpenURL(c.url), c.opened) << c.url;
        EXPECT_EQ(Browser::Instance().Desktop()->Record().size(), c.opened ? 1u : 0u) << c.url;
    }
    EXPECT_TRUE(log.Contains("refused"));
    EXPECT_FALSE(Browser::OpenURL(std::string(Browser::kMaxUrlLength, 'a').insert(0, "https://")));
}

}  // namespace
}  // namespace vb
