/*
 * Lets an address through by its form alone, remembers it and passes it to the installed opener.
 * The opener and the remembered addresses live in a service of the current World, so both are
 * separate for each World.
 */
#include "services/Browser.h"

#include <algorithm>
#include <cctype>

#include "log/Log.h"

namespace vb {

namespace {

BrowserState& State() {
    return World::Current().Service<BrowserState>();
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    // The length test must come first: std::equal reads as many characters of text as the prefix
    // has.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

bool Browser::IsOpenableURL(std::string_view url) {
    constexpr std::string_view kSchemes[] = {"https://", "http://", "market://"};
    const bool control = std::any_of(url.begin(), url.end(), [](char c) {
        return std::iscntrl(static_cast<unsigned char>(c)) || c == ' ';
    });
    if (control) return false;
    return std::any_of(std::begin(kSchemes), std::end(kSchemes), [&](std::string_view scheme) {
        return url.size() > scheme.size() && StartsWithNoCase(url, scheme);
    });
}

bool Browser::OpenURL(const std::string& url) {
    if (!IsOpenableURL(url)) {
        // Not echoed: a refused address may hold anything, line breaks included.
        LogWarning("services", "an address that is not a web or store address was not opened");
        return false;
    }
    BrowserState& s = State();
    // Recorded before the opener runs, so the list also holds addresses the system then failed to
    // open.
    s.opened.push_back(url);
    if (!s.opener) {
        LogInfo("services", "open address {}", url);
        return true;
    }
    const bool ok = s.opener(url);
    if (!ok) LogWarning("services", "the system did not open {}", url);
    return ok;
}

void Browser::SetOpener(Opener opener) {
    State().opener = std::move(opener);
}

// This is the live list, not a copy: a later OpenURL can extend it and invalidate iterators into
// it.
const std::vector<std::string>& Browser::Opened() {
    return State().opened;
}

}  // namespace vb
