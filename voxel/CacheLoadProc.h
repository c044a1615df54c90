#pragma once
// The background loader: keeps the caches of the buildings after the current one loaded, one building at
// a time, at most about five ahead of the crew. It follows the flow controller's building list, which the
// flow controller hands over with SetBuildingList.
#include <functional>
#include <vector>

#include "scene/World.h"
#include "voxel/IVoxObject.h"

namespace vb {

class CacheLoadProc : public WorldService {
public:
    // Once more than this many buildings are loaded ahead of the crew, the chain rests until UseUnit.
    static constexpr int kMaxLoadedAhead = 4;

    // The instance of the running game, made on first use.
    static CacheLoadProc& Instance();

    // The building list in flow order; read afresh every time the chain moves on.
    void SetBuildingList(std::function<std::vector<IVoxObject*>()> list) { m_list = std::move(list); }

    // Begins background loading with `next` (at its place in the list).
    void StartCache(IVoxObject* next);
    // The crew has started a building.
    void UseUnit();
    // Asks the buildings after m_lastIndex in turn until one starts a load; false at the end of the list.
    bool LoadNext();
    void onLoadCompl();

    int m_loadedUnits = 0;  // buildings loaded ahead, minus buildings the crew has started since
    int m_lastIndex = 0;    // list position of the building last asked to load
    bool m_stopped = true;  // idle: only UseUnit restarts the chain

private:
    std::vector<IVoxObject*> Buildings() const { return m_list ? m_list() : std::vector<IVoxObject*>{}; }
    std::function<void()> Callback() {
        return [this] { onLoadCompl(); };
    }

    std::function<std::vector<IVoxObject*>()> m_list;
};

}  // namespace vb
