/*
 * Ties one sale button to its shop window and leaves the purchase to that window. SetData has to
 * come first: without a window BuyCar does nothing.
 */
#include "ui/BtnCarShop.h"

#include <string>

#include "scene/SceneObject.h"
#include "ui/Text.h"
#include "ui/WndCarBuy.h"

namespace vb {

void BtnCarShop::SetData(WndCarBuy* wndCarBuy) {
    m_wndCarBuy = wndCarBuy;
    if (Text* txt = m_txtPrice.get()) txt->SetText(std::to_string(m_price));
    EnableHighlight(false);
}

void BtnCarShop::BuyCar() {
    if (WndCarBuy* wnd = m_wndCarBuy.get()) wnd->BuyFromButton(*this);
}

void BtnCarShop::EnableHighlight(bool isEnable) {
    if (SceneObject* frame = m_btnHighlight.get()) frame->SetActive(isEnable);
}

bool BtnCarShop::IsHighlighted() const {
    const SceneObject* frame = m_btnHighlight.get();
    // The frame's active state is the only record of the highlight, so a button without a frame
    // never counts as highlighted.
    return frame && frame->ActiveSelf();
}

}  // namespace vb
