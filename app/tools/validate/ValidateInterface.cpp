// The interface's wiring: every button and switch sends its message to an object that answers it, and
// every building's tap target opens the window its kind needs.
#include "ValidateContext.h"
#include "scene/ComponentType.h"
#include "scene/SceneObject.h"
#include "ui/BuildClick.h"
#include "ui/Selectable.h"
#include "voxel/UpgradableBuilding.h"
#include "voxel/VoxObjectHub.h"

namespace vb::validate {
namespace {

// Whether a component of `target` answers the message (with a number when the call carries one).
bool Answers(const SceneObject& target, const UiCall& call) {
    // One component that answers is enough, so the search stops at the first match. A component
    // without type information cannot be asked and is passed over.
    for (const auto& c : target.Components()) {
        const ComponentType* type = c->Type();
        if (!type) continue;
        // The two tables are not interchangeable: a call that carries a number is looked up in
        // intMessages only, so a method registered just in messages does not count as an answer to
        // it, nor the other way round.
        if (call.m_intArg ? type->intMessages.count(call.m_method) != 0
                          : type->messages.count(call.m_method) != 0)
            return true;
    }
    return false;
}

// Inactive controls are included, since a window may be closed when the scene loads. Each call
// gets at most one problem, the first that applies, while the control's other calls are still
// examined.
void CheckControls(Context& cx) {
    for (Selectable* control : cx.world.FindObjectsOfType<Selectable>(true)) {
        const std::vector<UiCall>& calls = control->SceneCalls();
        for (size_t i = 0; i < calls.size(); ++i) {
            const UiCall& call = calls[i];
            // The index is the call's place in SceneCalls, counted from 0: the third call of a
            // control gives "handlers[2]" after the type's name, or after nothing when the control
            // has no type.
            const std::string field =
                fmt::format("{}.handlers[{}]", control->Type() ? control->Type()->name : "", i);
            // The null test has to come first in the chain below, because Answers takes the target
            // by reference.
            const SceneObject* target = call.m_target.get();
            if (!target)
                cx.Problem(control->Object().Path(), field, "has no target object");
            else if (call.m_method.empty())
                cx.Problem(control->Object().Path(), field, "names no message");
            else if (!Answers(*target, call))
                cx.Problem(control->Object().Path(), field,
                           fmt::format("nothing on {} answers \"{}\"{}", target->Path(), call.m_method,
                                       call.m_intArg ? " with a number" : ""));
        }
    }
}

bool HasUpgradableParts(const BuildClick& click) {
    return !click.GetUB().empty();
}

// A building without upgradable parts needs only the BuildClick itself; the window and the level
// are asked for when GetUB lists something. The two are tested separately, so one building can
// report both.
void CheckTapTargets(Context& cx) {
    for (IVoxObject* building : cx.buildings) {
        const SceneObject& o = building->Object();
        const BuildClick* click = o.GetComponent<BuildClick>();
        if (!click) {
            cx.Problem(o.Path(), "BuildClick", "the building has no tap target");
            continue;
        }
        if (HasUpgradableParts(*click)) {
            if (!click->m_window)
                cx.Problem(o.Path(), "BuildClick.m_window", "an upgradable building opens no upgrade window");
            if (click->m_targetLevel.empty())
                cx.Problem(o.Path(), "BuildClick.m_targetLevel",
                           "no level is given for its upgrades: it never upgrades");
        }
    }
}

}  // namespace

void CheckInterface(Context& cx) {
    CheckControls(cx);
    CheckTapTargets(cx);
}

}  // namespace vb::validate
