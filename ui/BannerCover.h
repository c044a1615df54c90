#pragma once
// The panel behind the banner advert: when a banner has loaded, the panel's image is switched on and the
// panel takes the banner's height, so the interface above it leaves room for the banner; when the banner
// fails to load the image goes off again.
//
// A banner is 50 density units tall on phones and 90 on tablets (7 inches and up with enough pixels);
// density units become pixels at 160 dots per inch, and pixels become canvas units through the canvas's
// reference height. The scene supplies the canvas (m_canvas) and the panel's layout.
#include <string>

#include "scene/Component.h"
#include "scene/Ref.h"
#include "sdk/AdListener.h"
#include "ui/Canvas.h"
#include "ui/Image.h"

namespace vb {

class BannerCover : public Component, public AdListener {
public:
    static constexpr const char* kTypeName = "BannerCover";
    static constexpr int kPhoneBannerHeight = 50;   // density units
    static constexpr int kTabletBannerHeight = 90;  // density units
    static constexpr float kTabletMinHeight = 720;  // density units of screen height for the tall banner
    static constexpr float kTabletMinInches = 7;    // screen diagonal for the tall banner
    static constexpr float kDensityBaseDpi = 160;   // one density unit is one pixel at this density

    Ref<Canvas> m_canvas;
    Ref<Image> m_img;  // the panel's own image, looked up when the object starts

    template <typename V>
    void Visit(V& v) {
        v.Field("m_canvas", m_canvas);
    }

    void HideBanner();
    // Density units to pixels on this screen, rounded to whole pixels.
    float CalcBannerHeight(float height) const;
    // The banner's height in density units for this screen.
    int CalculateMaxBannerHeightPx() const;
    // The screen's diagonal in inches.
    float GetScreenSize() const;

    void OnBannerAdLoadedEvent(const std::string& adUnitId);
    void BannerAdLoadedEvent(const std::string& adUnitId, float height);
    void OnBannerAdLoadFailedEvent(const std::string& adUnitId, int err);

    void Start() override;
    void OnDestroyed() override;

    void OnBannerLoaded(const std::string& adUnitId) override { OnBannerAdLoadedEvent(adUnitId); }
    void OnBannerLoadFailed(const std::string& adUnitId, int errorCode) override {
        OnBannerAdLoadFailedEvent(adUnitId, errorCode);
    }

private:
    bool m_listening = false;
};

}  // namespace vb
