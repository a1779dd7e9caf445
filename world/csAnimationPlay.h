#pragma once
// Placed on animated props in the scenes; it has no behaviour of its own.
#include "engine/object.h"
#include "engine/registry.h"

class csAnimationPlay : public engine::Component {};
