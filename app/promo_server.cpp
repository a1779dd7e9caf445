#include "app/promo_server.h"

#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace brawl {

struct PromoServer::Impl {
    httplib::Server server;
    std::thread thread;
    std::atomic<bool> finished{false};
};

PromoServer::PromoServer(const std::string& folder) : impl_(std::make_unique<Impl>()) {
    if (!std::filesystem::is_directory(folder)) throw std::runtime_error("promotion server: no folder " + folder);
    // The mount point refuses paths that climb out of the folder.
    if (!impl_->server.set_mount_point("/", folder)) throw std::runtime_error("promotion server: cannot serve " + folder);
    // Replies are small: sent at once rather than held back until the last one is acknowledged.
    impl_->server.set_tcp_nodelay(true);
    // Binding also listens, so requests sent before the thread runs wait in the backlog.
    port_ = impl_->server.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("promotion server: cannot bind a loopback port");
    impl_->thread = std::thread([impl = impl_.get()] {
        impl->server.listen_after_bind();
        impl->finished = true;
    });
}

PromoServer::~PromoServer() {
    // A stop that comes before the server loop runs would be lost, and the join would wait forever.
    while (!impl_->server.is_running() && !impl_->finished) std::this_thread::yield();
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

std::string PromoServer::base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

}  // namespace brawl
