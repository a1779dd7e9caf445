/*
 * Holds only the component's BRAWL_COMPONENT line, since the class body is empty.
 */
#include "world/csAnimationPlay.h"

BRAWL_COMPONENT(csAnimationPlay)
