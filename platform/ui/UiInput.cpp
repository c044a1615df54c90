#include "ui/UiInput.h"

#include <algorithm>

#include "input/Input.h"
#include "scene/SceneObject.h"
#include "ui/Canvas.h"
#include "ui/CanvasGroup.h"
#include "ui/Graphic.h"
#include "ui/RectTransform.h"
#include "ui/Selectable.h"
#include "ui/UiNode.h"

namespace vb {

namespace {

// Topmost first: children (last first) over the object's own graphic.
Graphic* HitNode(const SceneObject& o, const UiNode& n, const Affine2& m, const Rect2& rect, Vec2 p) {
    if (n.group && n.group->IsActiveAndEnabled() && !n.group->BlocksRaycasts()) return nullptr;
    const auto& children = o.Children();
    for (size_t i = children.size(); i-- > 0;) {
        const SceneObject& child = *children[i];
        if (!child.ActiveSelf() || child.IsDestroyed()) continue;
        const UiNode cn = InspectNode(child);
        const Affine2 cm =
            m * Affine2::FromPose(child.LocalPosition(), child.LocalRotation(), child.LocalScale());
        const Rect2 cr = cn.rect ? cn.rect->RectIn(rect) : Rect2{};
        if (Graphic* g = HitNode(child, cn, cm, cr, p)) return g;
    }
    if (!n.graphic || !n.graphic->RaycastTarget() || !n.graphic->Enabled()) return nullptr;
    Vec2 local;
    if (!m.InverseApply(p, local)) return nullptr;
    return rect.Contains(local) ? n.graphic : nullptr;
}

}  // namespace

UiInput::UiInput() : m_world(&World::Current()) {
    // The touches must be updated before the interface reads them: the input model goes first.
    m_input = &m_world->Service<Input>();
    m_world->AddSystem(this);
}

UiInput::~UiInput() {
    m_world->RemoveSystem(this);
}

void UiInput::AddCanvas(Canvas* canvas) {
    if (std::find(m_canvases.begin(), m_canvases.end(), canvas) == m_canvases.end())
        m_canvases.push_back(canvas);
}

void UiInput::RemoveCanvas(Canvas* canvas) {
    std::erase(m_canvases, canvas);
}

std::vector<Canvas*> UiInput::CanvasesInDrawOrder() const {
    std::vector<Canvas*> out;
    for (Canvas* c : m_canvases)
        if (c->IsRootCanvas()) out.push_back(c);
    // Equal sorting orders keep the order they went live: the later one draws on top.
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->SortingOrder() < b->SortingOrder(); });
    return out;
}

void UiInput::LayoutAll() {
    // Each root canvas lays out only its own widgets, so the order does not matter (and a canvas inside
    // another is laid out by the outer one).
    for (Canvas* c : m_canvases) c->Layout();
}

Graphic* UiInput::HitTest(Vec2 screen) const {
    const std::vector<Canvas*> canvases = CanvasesInDrawOrder();
    for (size_t i = canvases.size(); i-- > 0;) {
        const Canvas& c = *canvases[i];
        if (Graphic* g =
                HitNode(c.Object(), InspectNode(c.Object()), c.ScreenTransform(), c.CanvasRect(), screen))
            return g;
    }
    return nullptr;
}

bool UiInput::IsPointerOverWidget() const {
    for (const Touch& t : m_input->Touches())
        if (t.claimed) return true;
    return HitTest(m_input->PointerPosition()) != nullptr;
}

bool UiInput::IsTouchOverWidget(int fingerId) const {
    return m_input->IsClaimed(fingerId);
}

void UiInput::OnInput() {
    LayoutAll();
    for (const Touch& t : m_input->Touches()) {
        switch (t.phase) {
            case TouchPhase::Began:
                if (Graphic* g = HitTest(t.position)) {
                    m_input->Claim(t.fingerId);
                    m_presses.push_back({t.fingerId, FindSelectable(g->Object())});
                }
                break;
            case TouchPhase::Ended: {
                auto it = std::find_if(m_presses.begin(), m_presses.end(),
                                       [&](const Press& p) { return p.fingerId == t.fingerId; });
                if (it == m_presses.end()) break;
                Selectable* control = it->control.get();
                m_presses.erase(it);
                if (!control) break;
                // Released over the control it began on (or one of its parts): that is a press.
                Graphic* g = HitTest(t.position);
                if (g && FindSelectable(g->Object()) == control) control->Click();
                break;
            }
            case TouchPhase::Canceled:
                std::erase_if(m_presses, [&](const Press& p) { return p.fingerId == t.fingerId; });
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                break;
        }
    }
}

}  // namespace vb
