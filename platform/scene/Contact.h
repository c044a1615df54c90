#pragma once
// What a component hears about a physics contact (begin, stay, end).
namespace vb {

class Collider;
class SceneObject;

struct Contact {
    Collider* collider = nullptr;      // the collider of the receiving object
    Collider* other = nullptr;         // the collider it touches
    SceneObject* otherObject = nullptr;
};

}  // namespace vb
