/*
 * Fits the panel behind the banner to the advert, driven by the ad network's events. Start looks
 * up the panel's image and subscribes. A load event picks a height in density units, turns it into
 * pixels by the screen's dpi, then into canvas units, and writes that to the RectTransform. A
 * failed load or HideBanner only switches the image off and leaves the height as it was.
 */
#include "ui/BannerCover.h"

#include <algorithm>
#include <cmath>

#include "log/Log.h"
#include "render/Screen.h"
#include "scene/SceneObject.h"
#include "sdk/AdMediation.h"
#include "services/OutTo.h"
#include "ui/RectTransform.h"

namespace vb {
namespace {

// Screens whose home indicator or rounded corners sit over the bottom edge: the panel grows by this much
// (canvas units) so the banner clears them. Short side, long side, extra height.
struct ScreenExtra {
    int shortSide, longSide;
    float extra;
};
constexpr ScreenExtra kScreenExtras[] = {{828, 1792, 30}, {1125, 2436, 80}, {1242, 2688, 107}};

}  // namespace

void BannerCover::Start() {
    m_img = Object().GetComponent<Image>();
    AdMediation::Instance().AddListener(this);
    m_listening = true;
}

void BannerCover::OnDestroyed() {
    // An object destroyed before its Start never subscribed.
    if (!m_listening) return;
    // Looked up instead of taken from Instance(), so a network that is already gone is simply
    // skipped.
    if (AdMediation* sdk = GetWorld().FindService<AdMediation>()) sdk->RemoveListener(this);
    m_listening = false;
}

void BannerCover::HideBanner() {
    if (Image* img = m_img.get()) img->SetEnabled(false);
}

float BannerCover::CalcBannerHeight(float height) const {
    // For example, 50 units at 320 dpi give 320 * 50 / 160 = 100 pixels.
    return std::round(Screen::Dpi() * height / kDensityBaseDpi);
}

int BannerCover::CalculateMaxBannerHeightPx() const {
    // A whole factor: 420 dpi gives round(2.625) = 3, so the tall banner needs 720 * 3 = 2160
    // pixels of height as well as the 7 inch diagonal.
    const float density = std::round(Screen::Dpi() / kDensityBaseDpi);
    const bool phone = static_cast<float>(Screen::Height()) < kTabletMinHeight * density ||
                       GetScreenSize() < kTabletMinInches;
    return phone ? kPhoneBannerHeight : kTabletBannerHeight;
}

float BannerCover::GetScreenSize() const {
    const auto w = static_cast<float>(Screen::Width());
    const auto h = static_cast<float>(Screen::Height());
    return std::sqrt(w * w + h * h) / Screen::Dpi();
}

void BannerCover::OnBannerAdLoadedEvent(const std::string& adUnitId) {
    BannerAdLoadedEvent(adUnitId, static_cast<float>(CalculateMaxBannerHeightPx()));
}

void BannerCover::BannerAdLoadedEvent(const std::string& /*adUnitId*/, float height) {
    const float pixels = CalcBannerHeight(height);
    const auto screenHeight = static_cast<float>(Screen::Height());
    float reference = screenHeight;
    if (const Canvas* canvas = m_canvas.get())
        reference = canvas->ReferenceResolution().y;
    else
        LogWarning("ui", "{}: BannerCover has no canvas (m_canvas); pixels are taken as canvas units",
                   Object().Path());
    // A canvas 1920 units high on a 2400 pixel screen gives 0.8, so 100 pixels become 80 units.
    const float ratio = reference / screenHeight;
    float units = pixels * ratio;
    OutTo::Out(
        fmt::format("COVER: {} {} {} / h= {} / BH= {}", screenHeight, reference, ratio, units, height));
    OutTo::Out(fmt::format("DPI: {} / {}", Screen::Dpi(), GetScreenSize()));
    if (Image* img = m_img.get()) img->SetEnabled(true);

    // Caps the panel at three times the density height, 150 units for a phone banner. The inner
    // max keeps the upper bound from dropping below the lower one, which std::clamp forbids.
    units = std::clamp(units, 0.0f, std::max(3 * height, 0.0f));
    // Matching short and long side makes the table work in either orientation. The extra is added
    // after the cap and may exceed it.
    const int shortSide = std::min(Screen::Width(), Screen::Height());
    const int longSide = std::max(Screen::Width(), Screen::Height());
    for (const ScreenExtra& e : kScreenExtras)
        if (shortSide == e.shortSide && longSide == e.longSide) units += e.extra;

    RectTransform* rect = Object().GetComponent<RectTransform>();
    if (!rect) {
        LogWarning("ui", "{}: BannerCover has no RectTransform; the panel keeps its height", Object().Path());
        return;
    }
    // The height at the current anchors: a panel stretched between its anchors gets the rest of the size.
    Vec2 size = rect->SizeDelta();
    // With equal anchors the second term is 0. Anchors from 0 to 0.1 in a parent 1920 high already
    // span 192 units, so a height of 80 needs a delta of -112.
    size.y = units - rect->ParentRect().Size().y * (rect->AnchorMax().y - rect->AnchorMin().y);
    rect->SetSizeDelta(size);
}

void BannerCover::OnBannerAdLoadFailedEvent(const std::string& /*adUnitId*/, int /*err*/) {
    if (Image* img = m_img.get()) img->SetEnabled(false);
}

}  // namespace vb
