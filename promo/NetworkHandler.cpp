/*
 * Carries one request from the current stage's endpoint to a single callback. seturl must come
 * before Package, since Package sends at once to whatever url holds. The wait runs as a task on
 * the listener, while the task's own arguments keep the handler and the request alive.
 */
#include "promo/NetworkHandler.h"

#include "engine/log.h"
#include "promo/KorvaneAds.h"
#include "promo/UtilsSdk.h"
#include "promo/config_stage.h"
#include "promo/fetch.h"

namespace BriskoAdSdk {

NetworkHandler::NetworkHandler(BriskoNetworkHandlerDelegate& listener) : networkDelegate(listener) {}

void NetworkHandler::seturl() {
    if (promo::config_stage == XML::Global) url = KorvaneAds::UR;
    else if (promo::config_stage == XML::AGlobal) url = KorvaneAds::AUR;
}

void NetworkHandler::Package(std::string_view) {
    if (UtilsSdk::isInternetConnected()) SendRequest();
    else engine::log::info("Internet Not Available...");
}

void NetworkHandler::SendRequest() {
    BriskoNetworkHandlerDelegate* listener = networkDelegate.get();
    if (!listener) return;
    auto request = promo::fetch_document(url);
    UtilsSdk::Log("URL is: " + url);
    engine::start_task(*listener, WaitForRequest(shared_from_this(), std::move(request)));
}

// Static, with the owner passed by value, so the coroutine holds a shared_ptr; a member coroutine
// would hold only a bare this.
engine::Task NetworkHandler::WaitForRequest(std::shared_ptr<NetworkHandler> self, std::shared_ptr<engine::HttpRequest> request) {
    co_await engine::wait_for(*request);
    // The task runs on the listener, so it is alive here; a second request of this handler
    // finds it already cleared.
    BriskoNetworkHandlerDelegate* listener = self->networkDelegate.get();
    if (!listener) co_return;
    // Cleared before the callback, so nothing the listener does in it can lead to a second one.
    self->networkDelegate = nullptr;
    if (!request->error().empty()) {
        // A transfer that succeeded can still be a failure: a body containing "site-info" is
        // reported as no ad file and never reaches the parser.
        UtilsSdk::Log(request->error());
        listener->NetworkCallFailure(request->error());
    } else if (std::string body = request->text(); body.find("site-info") != std::string::npos) {
        UtilsSdk::Log("URL is: " + self->url);
        listener->NetworkCallFailure("No Ad File Found");
    } else {
        UtilsSdk::Log(body);
        listener->NetworkCallSuccess(std::move(body));
    }
}

}  // namespace BriskoAdSdk
