#pragma once
// Opening a web address outside the game: the app's store page, a social profile. A phone build swaps the
// backend for the system's link opener; the desktop backend records the addresses (tests read the record)
// and writes them to the log.
//
// Addresses come from settings files and remote settings, so only plain web addresses are handed on:
// an address that is not a well-formed http:// or https:// address is refused with a log line that does not
// repeat it.
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "scene/World.h"

namespace vb {

class BrowserBackend {
public:
    virtual ~BrowserBackend() = default;
    virtual void Open(const std::string& url) = 0;
};

class DesktopBrowser : public BrowserBackend {
public:
    static constexpr size_t kMaxRecord = 256;  // the newest addresses

    void Open(const std::string& url) override;
    const std::deque<std::string>& Record() const { return m_record; }
    void Clear() { m_record.clear(); }

private:
    std::deque<std::string> m_record;
};

class Browser : public WorldService {
public:
    static constexpr size_t kMaxUrlLength = 2048;

    Browser();  // with the desktop backend

    // The opener of the current World.
    static Browser& Instance();
    // Opens `url` in the browser or the store; false (logged) when the address is refused.
    static bool OpenURL(std::string_view url);
    // Whether `url` is an address the opener hands on: http or https, a plain host (no user name), an
    // optional port, and only the characters an address may carry.
    static bool IsWebAddress(std::string_view url);
    // The same, and https in lower case: for addresses that remote settings can change.
    static bool IsHttpsAddress(std::string_view url);

    void SetBackend(std::unique_ptr<BrowserBackend> backend) { m_backend = std::move(backend); }
    // The desktop backend when it is the one in use.
    DesktopBrowser* Desktop() const { return dynamic_cast<DesktopBrowser*>(m_backend.get()); }

private:
    std::unique_ptr<BrowserBackend> m_backend;
};

}  // namespace vb
