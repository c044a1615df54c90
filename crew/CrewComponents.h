#pragma once

namespace vb {

// Registers the crew's component types (WorkersHeap, Worker, Truck) with the scene files.
void RegisterCrewComponents();

}  // namespace vb
