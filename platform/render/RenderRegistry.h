#pragma once
// The renderers, cameras and lights that are live (active and enabled) in the running game, in the order
// they went live: what a drawing backend walks each frame instead of searching the scene.
#include <algorithm>
#include <vector>

#include "scene/World.h"

namespace vb {

class Camera;
class DirectionalLight;
class MeshRenderer;
class SpriteRenderer;

class RenderRegistry : public WorldService {
public:
    static RenderRegistry& Get() { return World::Current().Service<RenderRegistry>(); }

    const std::vector<Camera*>& Cameras() const { return m_cameras; }
    const std::vector<DirectionalLight*>& Lights() const { return m_lights; }
    const std::vector<MeshRenderer*>& MeshRenderers() const { return m_meshRenderers; }
    const std::vector<SpriteRenderer*>& SpriteRenderers() const { return m_spriteRenderers; }

    template <typename T>
    void Add(T* item) {
        List<T>().push_back(item);
    }
    template <typename T>
    void Remove(T* item) {
        std::erase(List<T>(), item);
    }

private:
    template <typename T>
    std::vector<T*>& List() {
        if constexpr (std::is_same_v<T, Camera>)
            return m_cameras;
        else if constexpr (std::is_same_v<T, DirectionalLight>)
            return m_lights;
        else if constexpr (std::is_same_v<T, MeshRenderer>)
            return m_meshRenderers;
        else
            return m_spriteRenderers;
    }

    std::vector<Camera*> m_cameras;
    std::vector<DirectionalLight*> m_lights;
    std::vector<MeshRenderer*> m_meshRenderers;
    std::vector<SpriteRenderer*> m_spriteRenderers;
};

}  // namespace vb
