/*
 * Answers connections on loopback one after another with a fixed header and a body of filler
 * bytes. The constructor opens the listener and starts the worker thread if there is a reply to
 * give. The worker serves until the destructor raises the atomic stop flag and joins it, and the
 * listener is closed after that so that the thread does not poll a closed descriptor.
 */
#include "raw_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace promo_test {

RawHttpServer::RawHttpServer(std::optional<Reply> reply) : reply_(reply) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port was left at zero, so the system picks a free one and getsockname reports which.
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("raw HTTP server: cannot listen on loopback");
    port_ = ntohs(address.sin_port);
    // A silent server never accepts: the kernel completes the connection and nothing answers.
    if (reply_) thread_ = std::thread([this] { serve(); });
}

RawHttpServer::~RawHttpServer() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    close(listener_);
}

void RawHttpServer::serve() {
    while (!stopping_) {
        pollfd ready{listener_, POLLIN, 0};
        // The 20 ms timeout brings the loop back to the stop flag; a blocking accept would leave
        // the destructor waiting in join.
        if (poll(&ready, 1, 20) <= 0) continue;
        const int client = accept(listener_, nullptr, nullptr);
        if (client < 0) continue;
        std::string request;
        char buffer[4096];
        // A request may arrive in several pieces, so the blank line that ends its headers is
        // looked for in everything received so far.
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, static_cast<size_t>(n));
        }
        std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
        if (reply_->announce_length) head += "Content-Length: " + std::to_string(reply_->size) + "\r\n";
        head += "\r\n";
        // MSG_NOSIGNAL turns a client's hang-up into an error result instead of a signal that
        // would end the test process.
        bool open = send(client, head.data(), head.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(head.size());
        // The body goes out in pieces, so a huge one costs no memory here; it stops when the
        // client hangs up.
        const std::vector<char> piece(64 * 1024, 'x');
        for (size_t sent = 0; open && sent < reply_->size && !stopping_;) {
            const size_t n = std::min(piece.size(), reply_->size - sent);
            const ssize_t written = send(client, piece.data(), n, MSG_NOSIGNAL);
            open = written > 0;
            // send may take less than it was offered, so progress follows its result. A body of
            // 100000 bytes needs at least two sends, 65536 and then 34464.
            if (open) sent += static_cast<size_t>(written);
        }
        close(client);
    }
}

}  // namespace promo_test
