#pragma once
// Opening a web address outside the game (the browser). The addresses come from settings files and from
// the remote settings service, so they are outside input: only a well-formed https address is handed to
// the platform's opener; anything else is refused with a log line and never leaves the game.
//
// The desktop window installs an opener; without one (headless runs, tests) an accepted address is only
// recorded and logged.
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "scene/World.h"

namespace vb {

class WebLink : public WorldService {
public:
    // The platform's opener; answers whether the address was opened.
    using Opener = std::function<bool(const std::string& url)>;
    static constexpr size_t kMaxUrlLength = 2048;
    static constexpr size_t kMaxRecord = 64;  // the newest accepted addresses

    // "https://" + host (letters, digits, dots, hyphens; an optional :port) + an optional path, query and
    // fragment of the characters an address may carry. No spaces, controls, user names or other schemes.
    static bool IsWellFormedHttps(std::string_view url);

    // Opens `url` when it is well formed; false when it was refused or the opener failed.
    static bool Open(std::string_view url);

    static void SetOpener(Opener opener);
    // The accepted addresses, oldest first.
    static const std::deque<std::string>& Opened();

private:
    static WebLink& Current();

    Opener m_opener;
    std::deque<std::string> m_opened;
};

}  // namespace vb
