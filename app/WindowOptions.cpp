/*
 * Takes the window and screenshot options out of the command line before the game's own parser
 * sees it, and supplies their help text. Each argument is either consumed here, with its value, or
 * passed on untouched in its original order. The first bad value prints a message and ends the
 * scan with exit code 2, so the options may then be partly filled.
 */
#include "WindowOptions.h"

#include <charconv>
#include <string_view>

#include "log/Log.h"

namespace vb {

namespace {

constexpr int kMaxWindowSide = 16384;  // points; more than any screen, less than any overflow
constexpr int kMaxScreenshotFrames = 100000;

// The whole text must be a number: "12" passes, while "", "12a", "+12" and a value too large for
// int fail. After "12a" out already holds 12, so callers must go by the result.
bool ParseInt(std::string_view s, int& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

bool ParseSize(std::string_view s, int& w, int& h) {
    // "540x960" splits at index 3 into 540 and 960. Only the first x splits, so "5x6x7" leaves
    // "6x7" for the height and fails.
    const size_t x = s.find_first_of("xX");
    return x != std::string_view::npos && ParseInt(s.substr(0, x), w) && ParseInt(s.substr(x + 1), h) &&
           w >= 1 && h >= 1 && w <= kMaxWindowSide && h <= kMaxWindowSide;
}

}  // namespace

std::string WindowOptionsHelp() {
    return fmt::format(
        "Window:\n"
        "  --window WxH        window size in points (default {}x{})\n"
        "  --fullscreen        fill the screen\n"
        "  --screenshot FILE   draw frames (after --simulate SECONDS, if given), save the last as PNG, exit\n"
        "  --frames N          frames drawn for --screenshot (default 1)\n",
        kDefaultWindowWidth, kDefaultWindowHeight);
}

std::optional<int> TakeWindowOptions(int argc, char** argv, WindowRunOptions& options,
                                     std::vector<char*>& rest) {
    rest.clear();
    // Starts at 0 so that the program name stays first in rest, where the next parser expects it.
    for (int i = 0; i < argc; ++i) {
        // "--window 540x960" and "--window=540x960" alike.
        std::string_view arg = argv[i];
        std::optional<std::string_view> inlineValue;
        // Only arguments starting with "--" are split, at the first "=", so a file name may itself
        // contain one.
        if (const size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        // The flag takes no value; "--fullscreen=1" is passed on to rest.
        if (arg == "--fullscreen" && !inlineValue) {
            options.window.fullscreen = true;
        } else if (arg == "--window" || arg == "--screenshot" || arg == "--frames") {
            // An empty inline value, as in "--frames=", counts as given and is judged by the
            // option's own check below.
            if (!inlineValue && i + 1 >= argc) {
                fmt::print(stderr, "{} needs a value\n", arg);
                return 2;
            }
            // The increment consumes the next argument, whatever it looks like, so it is not
            // scanned as an option.
            const std::string_view value = inlineValue ? *inlineValue : std::string_view(argv[++i]);
            if (arg == "--window" && !ParseSize(value, options.window.width, options.window.height)) {
                fmt::print(stderr, "--window: \"{}\" is not a size like 540x960 (1 to {} points a side)\n",
                           value, kMaxWindowSide);
                return 2;
            }
            if (arg == "--frames" &&
                (!ParseInt(value, options.screenshotFrames) || options.screenshotFrames < 1 ||
                 options.screenshotFrames > kMaxScreenshotFrames)) {
                fmt::print(stderr, "--frames: \"{}\" is not a number of frames from 1 to {}\n", value,
                           kMaxScreenshotFrames);
                return 2;
            }
            if (arg == "--screenshot") {
                if (value.empty()) {
                    fmt::print(stderr, "--screenshot needs a file name\n");
                    return 2;
                }
                options.screenshotFile = value;
            }
        } else {
            // Passes on the original pointer, not arg, which may have lost its "=value". The
            // pointers belong to argv, which must outlive rest.
            rest.push_back(argv[i]);
        }
    }
    return std::nullopt;
}

}  // namespace vb
