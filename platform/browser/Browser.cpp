/*
 * Hands an address to a replaceable backend only if it passes a strict syntax check. OpenURL runs
 * that check first and looks up the current world's Browser only afterwards, so a refused address
 * needs no world. The check strips the scheme, then tests host, port and the rest in turn; it does
 * not look at where the address leads.
 */
#include "browser/Browser.h"

#include <algorithm>
#include <cctype>

#include "log/Log.h"

namespace vb {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // tolower is undefined for most negative values, which a plain char can hold, hence
               // the casts.
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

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

// Host (letters, digits, dots, hyphens; no user name, which would hide the real host), an optional port
// and then only the characters an address may carry, with valid percent escapes.
bool IsAddressAfterScheme(std::string_view rest) {
    // '@' is not among the end marks, so a lone user name stays in the host and fails IsHostChar;
    // with a password, the text after ':' fails the port check.
    const size_t hostEnd = rest.find_first_of(":/?#");
    const std::string_view host = rest.substr(0, hostEnd);
    if (host.empty() || host.front() == '.' || host.front() == '-' ||
        host.find("..") != std::string_view::npos)
        return false;
    for (char c : host)
        if (!IsHostChar(c)) return false;
    std::string_view tail = hostEnd == std::string_view::npos ? std::string_view{} : rest.substr(hostEnd);
    if (!tail.empty() && tail.front() == ':') {
        const size_t portEnd = tail.find_first_of("/?#", 1);
        // For ":8080/a" portEnd is 5, and the port is the 4 characters from index 1.
        const std::string_view port =
            tail.substr(1, portEnd == std::string_view::npos ? tail.size() : portEnd - 1);
        // At most five digits keep the number below 100000, so the sum cannot overflow an int.
        if (port.empty() || port.size() > 5) return false;
        int number = 0;
        for (char c : port) {
            if (c < '0' || c > '9') return false;
            number = number * 10 + (c - '0');
        }
        if (number < 1 || number > 65535) return false;
        tail = portEnd == std::string_view::npos ? std::string_view{} : tail.substr(portEnd);
    }
    for (size_t i = 0; i < tail.size(); ++i) {
        if (!IsRestChar(tail[i])) return false;
        // The size test comes first, so the two digits are read only when they exist: "%4" at the
        // very end is refused.
        if (tail[i] == '%' && (i + 2 >= tail.size() || !IsHex(tail[i + 1]) || !IsHex(tail[i + 2])))
            return false;
    }
    return true;
}

}  // namespace

void DesktopBrowser::Open(const std::string& url) {
    LogInfo("browser", "open {}", url);
    m_record.push_back(url);
    if (m_record.size() > kMaxRecord) m_record.pop_front();
}

Browser::Browser() : m_backend(std::make_unique<DesktopBrowser>()) {}

Browser& Browser::Instance() {
    return World::Current().Service<Browser>();
}

bool Browser::IsWebAddress(std::string_view url) {
    if (url.size() > kMaxUrlLength) return false;
    if (StartsWithNoCase(url, "https://")) return IsAddressAfterScheme(url.substr(8));
    if (StartsWithNoCase(url, "http://")) return IsAddressAfterScheme(url.substr(7));
    return false;
}

bool Browser::IsHttpsAddress(std::string_view url) {
    return url.substr(0, 8) == "https://" && IsWebAddress(url);
}

bool Browser::OpenURL(std::string_view url) {
    if (!IsWebAddress(url)) {
        LogWarning("browser", "refused to open an address that is not a plain web address ({} characters)",
                   url.size());
        return false;
    }
    Browser& browser = Instance();
    // SetBackend accepts a null pointer, so there may be nothing to open with.
    if (!browser.m_backend) return false;
    browser.m_backend->Open(std::string(url));
    return true;
}

}  // namespace vb
