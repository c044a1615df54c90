#pragma once
// The player's accessibility settings, stored with the save: the text size (100, 125 or 150 %) and
// reduce motion (the camera cuts instead of flying, buildings and labels do not bounce or rise).
namespace vb {

struct Accessibility {
    static constexpr const char* kTextSizeParam = "text_size";  // percent
    static constexpr const char* kReduceMotionParam = "reduce_motion";
    static constexpr int kTextSizes[] = {100, 125, 150};

    // The stored text size; anything but one of kTextSizes reads 100.
    static int TextSizePercent();
    // Stores the next text size (150 is followed by 100), applies it and returns it.
    static int NextTextSize();
    static bool ReduceMotion();
    static void SetReduceMotion(bool on);
    // Puts the stored text size into the running game's drawing.
    static void Apply();
};

}  // namespace vb
