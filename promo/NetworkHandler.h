#pragma once
// Fetches one promotion document and tells its listener the outcome, exactly once. Made by the
// loader for each request and never reused; kept alive by its own waiting task.
#include <memory>
#include <string>
#include <string_view>

#include "engine/http.h"
#include "engine/ref.h"
#include "engine/tasks.h"
#include "promo/BriskoNetworkHandlerDelegate.h"

namespace BriskoAdSdk {

class NetworkHandler : public std::enable_shared_from_this<NetworkHandler> {
public:
    explicit NetworkHandler(BriskoNetworkHandlerDelegate& listener);

    std::string url;
    // Cleared after the one callback.
    engine::Ref<BriskoNetworkHandlerDelegate> networkDelegate;

    // The endpoint of the current stage: UR in Global, AUR in AGlobal; unchanged in Local.
    void seturl();
    // Setting the package sends the request when the network is reachable; the value is unused.
    void Package(std::string_view value);
    void SendRequest();

private:
    static engine::Task WaitForRequest(std::shared_ptr<NetworkHandler> self, std::shared_ptr<engine::HttpRequest> request);
};

}  // namespace BriskoAdSdk
