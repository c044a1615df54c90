#include <SDL.h>

#include <chrono>
#include <thread>

#include "browser/Browser.h"
#include "host/Host.h"
#include "log/Log.h"

namespace vb {
namespace {

// Web addresses open in the desktop's browser.
class SdlBrowser : public BrowserBackend {
public:
    void Open(const std::string& url) override {
        if (SDL_OpenURL(url.c_str()) != 0)
            LogWarning("browser", "the desktop did not open {}: {}", url, SDL_GetError());
    }
};

}  // namespace

void RunFrameLoop(FrameLoop loop) {
    using Wall = std::chrono::steady_clock;
    auto next = Wall::now();
    while (loop.frame()) {
        // The cap holds the frame rate when vsync is off or refused (virtual displays refuse it).
        next +=
            std::chrono::duration_cast<Wall::duration>(std::chrono::duration<double>(loop.frameSeconds()));
        if (next < Wall::now()) next = Wall::now();
        std::this_thread::sleep_until(next);
    }
}

// The save folder is on disk: every save already lasts.
void PrepareSaveStorage() {}

std::unique_ptr<BrowserBackend> MakeLinkOpener() {
    return std::make_unique<SdlBrowser>();
}

// Nobody outside the process asks: the desktop reports at the end of a headless run instead.
void SetReportSource(std::function<std::string()>) {}

}  // namespace vb
