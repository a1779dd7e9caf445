#pragma once
// Shuttle along world x, a leg every 1/3 s; its phase is shared by every MovementToX3.
#include "world/AxisShuttle.h"

class MovementToX3 : public AxisShuttle<MovementToX3, 0, 3> {};
