#pragma once
// What the program's surroundings do differently: a desktop process or a browser page. The windowed
// game runs through these, so the game itself is the same everywhere.
//
// The desktop runs the frame loop itself and paces it; the browser calls one frame per display frame
// and never returns to the caller (the page lives until it is closed). The caller's stack is gone then:
// what the frame loop uses must live on the heap. A page that is hidden or left
// (switching apps, closing the tab) runs no more frames and may be killed without a word, so it is told
// at once, outside the frame loop, and the save is written and copied to lasting storage then.
#include <functional>
#include <memory>
#include <string>

namespace vb {

class BrowserBackend;

struct FrameLoop {
    std::function<bool()> frame;           // one frame; false ends the loop
    std::function<double()> frameSeconds;  // the frame time asked for (the desktop paces to it)
    std::function<void()> pageHidden;      // the page was hidden or left (the browser only)
};

// Runs `loop` until its frame returns false (the desktop), or for the life of the page (the browser).
void RunFrameLoop(FrameLoop loop);

// Prepares the save folder's lasting storage once the save is open: the browser copies every save to
// its database. Says why in one line when saves cannot last.
void PrepareSaveStorage();

// How web addresses leave the game: the desktop's browser, or a new tab of the page.
std::unique_ptr<BrowserBackend> MakeLinkOpener();

// Where the city stands, for whoever asks from outside the game (the page's scripts and tests).
void SetReportSource(std::function<std::string()> report);

}  // namespace vb
