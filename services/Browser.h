#pragma once
// Opening a web or store address outside the game (the store page, the social profile). The platform
// installs the opener of its system browser; without one (headless runs, tests) the address is only
// logged and remembered. Only web and store addresses are handed on: an address read from a settings file
// must never make the system start anything else.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "scene/World.h"

namespace vb {

class Browser {
public:
    // True when the system took the address.
    using Opener = std::function<bool(const std::string& url)>;

    // False when the address is refused (not http, https or market) or the opener failed.
    static bool OpenURL(const std::string& url);
    static void SetOpener(Opener opener);
    static bool IsOpenableURL(std::string_view url);
    // The addresses handed on so far, oldest first.
    static const std::vector<std::string>& Opened();
};

// The browser seam of the running game.
struct BrowserState : WorldService {
    Browser::Opener opener;
    std::vector<std::string> opened;
};

}  // namespace vb
