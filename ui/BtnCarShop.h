#pragma once
// One car on sale in the car shop window: which of the shop's car templates it sells, its price in
// diamonds, the frame that lights up while the free-car spin passes over it, and the car's picture, which
// the window fills from the shop it opened for.
#include "scene/Component.h"
#include "scene/Ref.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace vb {

class SceneObject;
class WndCarBuy;

class BtnCarShop : public Component {
public:
    static constexpr const char* kTypeName = "BtnCarShop";

    int m_index = 0;  // the car template in the shop
    int m_price = 0;  // diamonds
    Ref<Text> m_txtPrice;
    Ref<Button> m_button;
    Ref<SceneObject> m_btnHighlight;
    Ref<Image> m_picture;        // optional
    Ref<WndCarBuy> m_wndCarBuy;  // set by SetData

    template <typename V>
    void Visit(V& v) {
        v.Field("m_index", m_index);
        v.Field("m_price", m_price);
        v.Field("m_txtPrice", m_txtPrice);
        v.Field("m_button", m_button);
        v.Field("m_btnHighlight", m_btnHighlight);
        v.Field("m_picture", m_picture);
    }

    Button* GetButton() const { return m_button.get(); }
    int Price() const { return m_price; }

    // Binds the button to its window: the label shows the price and the highlight goes off.
    void SetData(WndCarBuy* wndCarBuy);
    // The button's handler (the by-name message "BuyCar").
    void BuyCar();
    void EnableHighlight(bool isEnable);
    bool IsHighlighted() const;
};

}  // namespace vb
