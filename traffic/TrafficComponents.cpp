/*
 * Hands the street component types to the shared registry, which has to happen before a scene file
 * naming one of them is loaded.
 */
#include "traffic/TrafficComponents.h"

#include "scenefile/ComponentRegistry.h"
#include "traffic/Car.h"
#include "traffic/CarShop.h"
#include "traffic/CarSpawner.h"
#include "traffic/Crossroad.h"
#include "traffic/RoadManager.h"
#include "traffic/RoadProc.h"
#include "traffic/Rotator.h"
#include "traffic/StopPoint.h"
#include "traffic/TrafficHandler.h"

namespace vb {

void RegisterTrafficComponents() {
    ComponentRegistry& r = ComponentRegistry::Instance();
    r.Register<Crossroad>();
    r.Register<StopPoint>();
    r.Register<Car>();
    r.Register<RoadManager>();
    r.Register<TrafficHandler>();
    r.Register<CarShop>();
    r.Register<CarSpawner>();
    r.Register<RoadProc>();
    r.Register<Rotator>();
    // Billboard has no include of its own here; its declaration arrives through one of the headers
    // above.
    r.Register<Billboard>();
}

}  // namespace vb
