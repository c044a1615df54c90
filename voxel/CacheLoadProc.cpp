#include "voxel/CacheLoadProc.h"

namespace vb {

CacheLoadProc& CacheLoadProc::Instance() {
    return World::Current().Service<CacheLoadProc>();
}

void CacheLoadProc::StartCache(IVoxObject* next) {
    if (!next) return;
    const std::vector<IVoxObject*> list = Buildings();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] != next) continue;
        m_lastIndex = static_cast<int>(i);
        // Only a load that really started restarts the chain: marking it running for a building that was
        // loading already would leave nobody to move it on, and UseUnit could never restart it.
        if (next->LoadCache(Callback())) m_stopped = false;
    }
}

bool CacheLoadProc::LoadNext() {
    while (true) {
        const std::vector<IVoxObject*> list = Buildings();
        if (m_lastIndex + 1 >= static_cast<int>(list.size())) return false;  // the chain ends; not stopped
        ++m_lastIndex;
        IVoxObject* building = list[static_cast<size_t>(m_lastIndex)];
        if (building && building->LoadCache(Callback())) return true;  // its callback moves the chain on
    }
}

void CacheLoadProc::onLoadCompl() {
    if (++m_loadedUnits <= kMaxLoadedAhead)
        LoadNext();
    else
        m_stopped = true;
}

void CacheLoadProc::UseUnit() {
    --m_loadedUnits;
    if (m_stopped) {
        m_stopped = false;
        LoadNext();
    }
}

}  // namespace vb
