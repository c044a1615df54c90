/*
 * Checks a web address and hands an accepted one to the installed opener. Open validates first,
 * then records the address, then calls the opener, so the record also holds addresses the opener
 * failed to open. The opener and the record live in the current world's service, so SetOpener has
 * to be called in the world where Open will run.
 */
#include "services/WebLink.h"

#include "log/Log.h"

namespace vb {
namespace {

bool IsHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Unreserved, sub-delimiters, ':', '@', '/', '?', '#' and '%' (a percent escape is checked apart).
bool IsRestChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("-._~!$&'()*+,;=:@/?#%").find(c) != std::string_view::npos;
}

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

WebLink& WebLink::Current() {
    return World::Current().Service<WebLink>();
}

bool WebLink::IsWellFormedHttps(std::string_view url) {
    constexpr std::string_view kScheme = "https://";
    // The scheme is compared exactly, so one in capitals is refused.
    if (url.size() > kMaxUrlLength || url.substr(0, kScheme.size()) != kScheme) return false;
    const std::string_view rest = url.substr(kScheme.size());
    // The host ends at the first of these characters or at the end of the text: "host:8080/a"
    // splits into "host" and the tail ":8080/a".
    const size_t hostEnd = rest.find_first_of(":/?#");
    const std::string_view host = rest.substr(0, hostEnd);
    if (host.empty() || host.front() == '.' || host.front() == '-' ||
        host.find("..") != std::string_view::npos)
        return false;
    for (char c : host)
        if (!IsHostChar(c)) return false;  // also refuses "user@host", which hides the real host
    std::string_view tail = hostEnd == std::string_view::npos ? std::string_view{} : rest.substr(hostEnd);
    if (!tail.empty() && tail.front() == ':') {
        const size_t portEnd = tail.find_first_of("/?#", 1);
        const std::string_view port =
            tail.substr(1, portEnd == std::string_view::npos ? tail.size() : portEnd - 1);
        // Five digits at most keep the number at 99999 or below, so the sum cannot overflow before
        // the range check.
        if (port.empty() || port.size() > 5) return false;
        int number = 0;
        for (char c : port) {
            if (c < '0' || c > '9') return false;
            number = number * 10 + (c - '0');
        }
        if (number < 1 || number > 65535) return false;
        // Drops the port, leaving a tail that is empty or starts with '/', '?' or '#'.
        tail = portEnd == std::string_view::npos ? std::string_view{} : tail.substr(portEnd);
    }
    for (size_t i = 0; i < tail.size(); ++i) {
        if (!IsRestChar(tail[i])) return false;
        // The length test comes first, so the digits are not read past the end: in "/%4" the '%'
        // is at 1, 1 + 2 reaches the size 3, and the address is refused.
        if (tail[i] == '%' && (i + 2 >= tail.size() || !IsHex(tail[i + 1]) || !IsHex(tail[i + 2])))
            return false;
    }
    return true;
}

bool WebLink::Open(std::string_view url) {
    if (!IsWellFormedHttps(url)) {
        // The address itself is not written: a broken one may hold anything.
        LogWarning("ui",
                   "a web address that is not a well-formed https address was not opened ({} characters)",
                   url.size());
        return false;
    }
    WebLink& self = Current();
    self.m_opened.emplace_back(url);
    // One address is added per call, so removing one is enough to hold the limit: the 65th pushes
    // out the oldest.
    if (self.m_opened.size() > kMaxRecord) self.m_opened.pop_front();
    if (!self.m_opener) {
        LogInfo("ui", "open in the browser: {}", url);
        return true;
    }
    const bool opened = self.m_opener(std::string(url));
    if (!opened) LogWarning("ui", "the browser did not open {}", url);
    return opened;
}

void WebLink::SetOpener(Opener opener) {
    Current().m_opener = std::move(opener);
}

const std::deque<std::string>& WebLink::Opened() {
    return Current().m_opened;
}

}  // namespace vb
