#pragma once
// Shuttle along world z, a leg every 1/2 s; its phase is shared by every MovementToZ.
#include "world/AxisShuttle.h"

class MovementToZ : public AxisShuttle<MovementToZ, 2, 2> {};
