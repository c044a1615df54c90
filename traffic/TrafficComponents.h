#pragma once
// The component types of the streets that scene files can name.
namespace vb {

void RegisterTrafficComponents();

}  // namespace vb
