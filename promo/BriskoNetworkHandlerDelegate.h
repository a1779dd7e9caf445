#pragma once
// The listener of a NetworkHandler: told once how its request ended. The handler's waiting task
// runs on this component, so a listener destroyed before the response never hears of it.
#include <string>

#include "engine/object.h"
#include "engine/registry.h"

namespace BriskoAdSdk {

class BriskoNetworkHandlerDelegate : public engine::Component {
public:
    virtual void NetworkCallFailure(std::string errorMsg) = 0;
    virtual void NetworkCallSuccess(std::string data) = 0;
};

}  // namespace BriskoAdSdk
