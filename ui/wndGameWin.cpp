#include "ui/wndGameWin.h"

#include "scene/World.h"

namespace vb {

void wndGameWin::ShowWhenCan(int level) {
    if (wndGameWin* wnd = Instance()) wnd->m_shown.push_back(level);
}

wndGameWin* wndGameWin::Instance() {
    World* world = World::CurrentOrNull();
    return world ? world->GetInstance<wndGameWin>() : nullptr;
}

void wndGameWin::OnCreated() {
    GetWorld().SetInstance<wndGameWin>(this);
}

void wndGameWin::OnDestroyed() {
    GetWorld().ClearInstance<wndGameWin>(this);
}

}  // namespace vb
