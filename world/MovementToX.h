#pragma once
// Shuttle along world x, a leg every 1/3 s; its phase is shared by every MovementToX.
#include "world/AxisShuttle.h"

class MovementToX : public AxisShuttle<MovementToX, 0, 3> {};
