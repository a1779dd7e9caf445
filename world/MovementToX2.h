#pragma once
// Shuttle along world x, a leg every 1/3 s; its phase is shared by every MovementToX2.
#include "world/AxisShuttle.h"

class MovementToX2 : public AxisShuttle<MovementToX2, 0, 3> {};
