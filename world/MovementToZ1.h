#pragma once
// Shuttle along world z, a leg every 1/2 s; its phase is shared by every MovementToZ1.
#include "world/AxisShuttle.h"

class MovementToZ1 : public AxisShuttle<MovementToZ1, 2, 2> {};
