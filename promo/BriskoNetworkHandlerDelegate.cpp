/*
 * Registers the abstract listener component, whose callbacks are left to derived classes.
 */
#include "promo/BriskoNetworkHandlerDelegate.h"

BRAWL_COMPONENT(BriskoAdSdk::BriskoNetworkHandlerDelegate)
