#pragma once
// Shuttle along world z, a leg every 1/2 s; its phase is shared by every MovementToZ2.
#include "world/AxisShuttle.h"

class MovementToZ2 : public AxisShuttle<MovementToZ2, 2, 2> {};
