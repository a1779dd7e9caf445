#pragma once
// Shuttle along world x, a leg every 1/3 s; its phase is shared by every MovementToX1.
#include "world/AxisShuttle.h"

class MovementToX1 : public AxisShuttle<MovementToX1, 0, 3> {};
