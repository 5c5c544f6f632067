// The answers the dimension robot needs from the dimension unit and the board outline: which
// reference of a dimension names a primitive, freezing a reference at its last point,
// refreshing a dimension, and the stored area of the board's outline.
#pragma once

namespace trazelle {

// Installs them as the structural robots' services (module start-up; tests).
void InstallDimensionRobotServices();
// Puts the robots' default answers back (no dimension refers to anything, no outline).
void ResetDimensionRobotServices();

}  // namespace trazelle
