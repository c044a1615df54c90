#pragma once
// The tap target of a building, as the game flow sees it. Until the building upgrade window lands it keeps
// its index and counts what it was asked to do; whether it can be upgraded is set in the scene.
#include "scene/Component.h"

namespace vb {

class BuildClick : public Component {
public:
    static constexpr const char* kTypeName = "BuildClick";

    bool m_canUpgrade = false;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_canUpgrade", m_canUpgrade);
    }

    // The building's 0-based position in the flow controller's list.
    void Init(int index) { m_index = index; }
    bool IsCanUpgrade() const { return m_canUpgrade; }
    void ShowWnd() { ++m_shown; }
    // The marker refresh; also the by-name message "UpdateState".
    void UpdateState() { ++m_updates; }

    int Index() const { return m_index; }
    int ShownCount() const { return m_shown; }
    int UpdateCount() const { return m_updates; }

private:
    int m_index = -1;
    int m_shown = 0;
    int m_updates = 0;
};

}  // namespace vb
