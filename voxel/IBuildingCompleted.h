#pragma once
// The contract of a completion reaction: a component on a building's object (or a descendant) that
// changes the city when the building is finished, found finished, or switched off by an upgrade.
namespace vb {

class IBuildingCompleted {
public:
    virtual ~IBuildingCompleted() = default;
    // The building has just been completed while playing.
    virtual void Execute() = 0;
    // The building was found complete at start-up, or has just become the shown variant of an
    // upgradable building.
    virtual void ExecuteComplited() = 0;
    // The building (a variant) is being switched off in favour of the next variant.
    virtual void Disable() = 0;
};

}  // namespace vb
