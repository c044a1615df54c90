#include "browser/Browser.h"

#include <algorithm>
#include <cctype>

#include "log/Log.h"

namespace vb {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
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
    std::string_view rest;
    if (StartsWithNoCase(url, "https://"))
        rest = url.substr(8);
    else if (StartsWithNoCase(url, "http://"))
        rest = url.substr(7);
    else
        return false;
    // A host is needed, and nothing that a shell or an intent parser could read as a second argument.
    if (rest.empty() || rest.front() == '/') return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

bool Browser::OpenURL(std::string_view url) {
    if (!IsWebAddress(url)) {
        LogWarning("browser", "refused to open an address that is not a plain web address ({} characters)",
                   url.size());
        return false;
    }
    Browser& browser = Instance();
    if (!browser.m_backend) return false;
    browser.m_backend->Open(std::string(url));
    return true;
}

}  // namespace vb
