/*
 * Keeps the settings as integers in Stats and copies the text size, as a factor, into the current
 * World's TextScale service. Storing a size does not change the drawing until Apply runs.
 */
#include "game/Accessibility.h"

#include <algorithm>
#include <iterator>

#include "game/Stats.h"
#include "ui/TextScale.h"

namespace vb {

int Accessibility::TextSizePercent() {
    const int stored = Stats::Instance().GetParamInt(kTextSizeParam, kTextSizes[0]);
    return std::find(std::begin(kTextSizes), std::end(kTextSizes), stored) != std::end(kTextSizes)
               ? stored
               : kTextSizes[0];
}

int Accessibility::NextTextSize() {
    // TextSizePercent returns only listed sizes, so the search succeeds and at + 1 is at most the
    // end pointer.
    const int* at = std::find(std::begin(kTextSizes), std::end(kTextSizes), TextSizePercent());
    const int next = at + 1 != std::end(kTextSizes) ? *(at + 1) : kTextSizes[0];
    Stats::Instance().SetParam(kTextSizeParam, next);
    Apply();
    return next;
}

bool Accessibility::ReduceMotion() {
    return Stats::Instance().GetParamInt(kReduceMotionParam, 0) != 0;
}

void Accessibility::SetReduceMotion(bool on) {
    Stats::Instance().SetParam(kReduceMotionParam, on ? 1 : 0);
}

void Accessibility::Apply() {
    // 125 percent becomes a factor of 1.25.
    World::Current().Service<TextScale>().factor = static_cast<float>(TextSizePercent()) / 100.0f;
}

}  // namespace vb
