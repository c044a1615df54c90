// The browser page: the page's script (web/shell.js) owns the save folder's database and the page's
// events; this side calls into it and is called from it.
#include <emscripten.h>

#include "browser/Browser.h"
#include "host/Host.h"
#include "log/Log.h"
#include "prefs/PrefStore.h"

namespace vb {
namespace {

// The page's side is JavaScript: formatting it as C++ would break it.
// clang-format off

// Copies the save folder to the page's database (one copy at a time; a save during a copy is copied
// after it).
EM_JS(void, FlushSaveFolder, (), { if (Module.voxburgFlushSaves) Module.voxburgFlushSaves(); });

// True when the page's database opened and the save folder was read from it.
EM_JS(int, SaveStorageReady, (), { return Module.voxburgStorageReady ? 1 : 0; });

// A new tab with no way back into the game's page.
EM_JS(void, OpenInNewTab, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
});

EM_JS(void, ListenToPage, (), {
    var hidden = function() { Module._voxburg_page_hidden(); };
    document.addEventListener("visibilitychange", function() {
        if (document.visibilityState == "hidden") hidden();
    });
    window.addEventListener("pagehide", hidden);
});

// The loading screen gives way to the game once its first frame is drawn.
EM_JS(void, FirstFrameDrawn, (), { if (Module.voxburgFirstFrame) Module.voxburgFirstFrame(); });

// clang-format on

class TabOpener : public BrowserBackend {
public:
    // Browser::OpenURL has checked the address before it reaches here.
    void Open(const std::string& url) override { OpenInNewTab(url.c_str()); }
};

FrameLoop& Loop() {
    static FrameLoop loop;
    return loop;
}

std::function<std::string()>& Report() {
    static std::function<std::string()> report;
    return report;
}

void OneFrame() {
    static bool drawn = false;
    if (!Loop().frame()) {
        emscripten_cancel_main_loop();
        return;
    }
    if (!drawn) FirstFrameDrawn();
    drawn = true;
}

}  // namespace

void RunFrameLoop(FrameLoop loop) {
    Loop() = std::move(loop);
    ListenToPage();
    // 0: the browser's own frame rate; true: nothing after this call runs (the caller's stack unwinds
    // without its destructors, so what the loop uses is on the heap).
    emscripten_set_main_loop(&OneFrame, 0, true);
}

void PrepareSaveStorage() {
    if (!SaveStorageReady())
        LogWarning("prefs",
                   "the browser keeps no saves here (private window or no room): progress lasts "
                   "until the page is closed");
    PrefStore::SetSavedHook(&FlushSaveFolder);
}

std::unique_ptr<BrowserBackend> MakeLinkOpener() {
    return std::make_unique<TabOpener>();
}

void SetReportSource(std::function<std::string()> report) {
    Report() = std::move(report);
}

}  // namespace vb

extern "C" {

// The page is hidden or left: what the game keeps on leaving is saved and copied at once.
EMSCRIPTEN_KEEPALIVE void voxburg_page_hidden() {
    if (vb::Loop().pageHidden) vb::Loop().pageHidden();
    vb::FlushSaveFolder();
}

// The running game's report as JSON text; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* voxburg_report() {
    static std::string text;
    text = vb::Report() ? vb::Report()() : std::string("{}");
    return text.c_str();
}
}
