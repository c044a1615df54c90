#pragma once
// The component types of the camera rig that scene files can name.
namespace vb {

void RegisterCameraComponents();

}  // namespace vb
