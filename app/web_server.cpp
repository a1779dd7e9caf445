// Boost.Beast lives in this file only: it takes long to compile and the rest never needs it.
#include <utility>  // before Asio: Boost 1.74's awaitable.hpp needs std::exchange under C++20

#include "app/web_server.h"

#include <openssl/crypto.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <cctype>
#include <cerrno>
#include <deque>
#include <iostream>
#include <map>
#include <stdexcept>

#include "app/http_headers.h"
#include "app/static_files.h"

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace brawl {
namespace {

// A message over the protocol's 4 KiB is refused with an error and the socket stays; far
// bigger ones close it.
constexpr size_t max_frame_bytes = 64 * 1024;
// Counted from the call to close(), and only when a write is still under way then.
constexpr auto close_grace = std::chrono::seconds(5);
// While the process is out of file descriptors, accepting again waits this long, then twice as long.
constexpr auto accept_backoff_first = std::chrono::milliseconds(50), accept_backoff_most = std::chrono::milliseconds(1000);

// A Sec-WebSocket-Key is 16 bytes in base64: 22 characters of the alphabet and "==".
bool websocket_key_ok(std::string_view key) {
    // The length test comes first because substr(22) throws on a key shorter than 22, and key[21]
    // below relies on it too.
    if (key.size() != 24 || key.substr(22) != "==") return false;
    for (char c : key.substr(0, 22))
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '/') return false;
    // The last character holds 2 bits of the 16th byte and 4 of padding, which are zero.
    return std::string_view("AQgw").find(key[21]) != std::string_view::npos;
}

// The sizes must match before the compare, since CRYPTO_memcmp reads token.size() bytes from both
// sides. Its running time does not depend on where the bytes differ, so a wrong guess does not
// show how much of it was right.
bool same_token(const std::string& given, const std::string& token) {
    return given.size() == token.size() && CRYPTO_memcmp(given.data(), token.data(), token.size()) == 0;
}

// The view points into `req`, so it must not be used after the request is changed, moved or
// destroyed. A missing field gives an empty view.
std::string_view header(const http::request<http::string_body>& req, http::field f) {
    const auto v = req[f];
    return {v.data(), v.size()};
}

}  // namespace

// Impl's map needs only the name; the class itself follows Impl because its methods use Impl's
// members.
class WsSession;

// What the acceptor and the sessions share. Sessions keep a plain reference to it, so it must
// outlive them. `io` is declared after `options` and `events` and before the acceptor, the sockets
// and the timer, so the things built on it are destroyed first.
struct WebServer::Impl {
    WebServerOptions options;
    WebServerEvents events;
    net::io_context io;
    tcp::acceptor acceptor{io};
    int next_connection = 1;
    // A socket is entered before its handshake and taken out by WsSession::gone(). Pending
    // handlers share the ownership, so erasing an entry does not destroy a session that still has
    // an operation running.
    std::map<int, std::shared_ptr<WsSession>> sockets;
    // Optional only because the folder is not known until the constructor has the options.
    std::optional<StaticFiles> files;
    net::steady_timer accept_wait{io};
    // Zero while the last accept did not hit a descriptor limit.
    std::chrono::milliseconds accept_backoff{0};
    bool out_of_descriptors_told = false;  // told once per run
    bool stopping = false;

    void accept();
    void serve_http(tcp::socket socket);
};

// One page's socket. run() does the handshake and starts the read loop, send() feeds a queue that
// write() empties one message at a time, and all endings meet in gone(). Each pending operation
// holds a shared_ptr to the session, which keeps it alive until its handler has run.
class WsSession : public std::enable_shared_from_this<WsSession> {
public:
    WsSession(WebServer::Impl& server, int id, tcp::socket socket) : server_(server), id_(id), ws_(std::move(socket)) {}

    void run(http::request<http::string_body> request) {
        // The websocket layer keeps its own timeouts, set in the next line, and the TCP stream's
        // timer must not run beside them.
        beast::get_lowest_layer(ws_).expires_never();
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws_.read_message_max(max_frame_bytes);
        ws_.text(true);
        ws_.auto_fragment(false);  // one frame per message
        // A failed handshake also ends in gone(), but with open_ still false, so `closed` is not
        // reported for a connection that was never reported as opened.
        ws_.async_accept(request, [self = shared_from_this()](beast::error_code ec) {
            if (ec) return self->gone();
            // Set before the event, so that a send() made from inside `opened` is accepted. The
            // first read starts after it, so `received` cannot come before `opened`.
            self->open_ = true;
            if (self->server_.events.opened) self->server_.events.opened(self->id_);
            self->read();
        });
    }

    void send(std::string text) {
        // Text sent before the handshake is done, or after close(), is dropped without a word.
        if (!open_ || closing_) return;
        queue_.push_back(std::move(text));
        // Beast allows one write at a time on a stream. While one runs the text only waits in the
        // queue, and the handler in write() goes on with it.
        if (!writing_) write();
    }
    // Messages not yet written, the one being written included.
    size_t waiting() const { return queue_.size(); }
    // Closes after what is queued has been written: 1008 (policy) for a refused page, with the
    // reason in the close frame, 1000 (normal) when the game ends. A page that does not read what
    // is queued is cut off after a grace.
    void close(bool policy, const std::string& reason = "") {
        // The first close wins: a later one changes neither the code nor the reason.
        if (closing_) return;
        closing_ = true;
        code_ = policy ? websocket::close_code::policy_error : websocket::close_code::normal;
        // A control frame carries at most 125 bytes and the code takes 2 of them, so a reason of
        // 200 bytes loses its last 77.
        reason_ = reason.substr(0, 123);  // what a close frame holds
        // With a write under way, its handler calls finish() once the queue is empty.
        if (!writing_) return finish();
        // Closing the TCP socket makes the stuck operations fail, and their handlers then reach
        // gone(). The timer is not cancelled when the close succeeds earlier: it holds the session
        // until it fires and then finds gone_ set.
        cut_off_.expires_after(close_grace);
        cut_off_.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (ec || self->gone_) return;
            beast::error_code ignored;
            beast::get_lowest_layer(self->ws_).socket().close(ignored);
        });
    }

private:
    void read() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) return self->gone();
            // Copied out before the buffer is emptied for the next message. The event gets a view
            // of this local, valid only during the call.
            const std::string text = beast::buffers_to_string(self->buffer_.data());
            self->buffer_.consume(self->buffer_.size());
            // Once closing, messages are read and dropped. The loop goes on until a read fails.
            if (!self->closing_ && self->server_.events.received) self->server_.events.received(self->id_, text);
            self->read();
        });
    }
    // Call only with a message in the queue and no write running.
    void write() {
        writing_ = true;
        // The buffer refers to the queue's front, which must stay put until the handler runs. A
        // deque's push_back does not move the elements already there, so send() may add to it
        // meanwhile.
        ws_.async_write(net::buffer(queue_.front()), [self = shared_from_this()](beast::error_code ec, size_t) {
            self->writing_ = false;
            if (ec) return self->gone();
            // Taken off only now, which is why waiting() counts the message being written.
            self->queue_.pop_front();
            if (!self->queue_.empty()) self->write();
            else if (self->closing_) self->finish();
        });
    }
    void finish() {
        queue_.clear();
        // Whether the close handshake succeeds or fails, the session is over, so the error is not
        // looked at.
        ws_.async_close(websocket::close_reason(code_, reason_), [self = shared_from_this()](beast::error_code) { self->gone(); });
    }
    // The socket ended: the page is told of no more, the server forgets it.
    void gone() {
        // The read, the write and the close can each fail on the same broken connection. Only the
        // first to arrive here counts, so `closed` is reported at most once.
        if (gone_) return;
        gone_ = true;
        const bool was_open = open_;
        open_ = false;
        // Erasing the map's entry must not destroy the session while this method still uses its
        // members.
        auto keep = shared_from_this();
        // Erased before the event, so a handler of `closed` that calls send() or waiting() with
        // this id already finds no socket.
        server_.sockets.erase(id_);
        if (was_open && server_.events.closed) server_.events.closed(id_);
    }

    WebServer::Impl& server_;
    int id_;
    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
    std::deque<std::string> queue_;
    websocket::close_code code_ = websocket::close_code::normal;
    std::string reason_;
    // Takes its executor from ws_, so it must be declared after it.
    net::steady_timer cut_off_{ws_.get_executor()};
    bool open_ = false, writing_ = false, closing_ = false, gone_ = false;
};

// One HTTP connection, answering one request at a time: read(), handle(), one of the respond
// methods, send_response(), then read() again if the connection is kept. No list holds it; it
// lives through the handler of its pending operation and is freed when none is left.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(WebServer::Impl& server, tcp::socket socket) : server_(server), stream_(std::move(socket)) {}

    void read() {
        // A parser serves one message, so each request gets a new one. buffer_ stays, as it may
        // already hold the start of the next request.
        parser_.emplace();
        parser_->header_limit(16 * 1024);
        parser_->body_limit(4 * 1024);
        // The deadline is renewed only here, so it covers the reading of a request and the writing
        // of its answer, and it also ends a kept connection that stays idle.
        stream_.expires_after(std::chrono::seconds(30));
        http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) return self->refuse_unread(ec);
            self->handle(self->parser_->release());
        });
    }

private:
    // A request that could not be read is answered, when it got far enough to be one, and the
    // connection then closed.
    void refuse_unread(beast::error_code ec) {
        // Malformed input gets 400, a header over 16 KiB 431, a body over 4 KiB 413. A peer that
        // left, timed out or sent nothing gets no answer, only the shutdown.
        http::status status = http::status::bad_request;
        if (ec == http::error::header_limit) status = http::status::request_header_fields_too_large;
        else if (ec == http::error::body_limit) status = http::status::payload_too_large;
        else if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == net::error::operation_aborted ||
                 ec == net::error::connection_reset || !parser_->got_some())
            return void(stream_.socket().shutdown(tcp::socket::shutdown_both, ec));
        http::request<http::string_body> req{http::verb::get, "/", 11};
        req.keep_alive(false);
        respond(req, status, std::string(http::obsolete_reason(status)) + "\n", "text/plain");
    }

    void handle(http::request<http::string_body> req) {
        const std::string target(req.target());
        const std::string path = target.substr(0, target.find('?'));
        const WebServerOptions& o = server_.options;
        if (websocket::is_upgrade(req)) {
            const std::string origin(req[http::field::origin]);
            const bool origin_ok = req.find(http::field::origin) == req.end() || origin == "http://" + std::string(req[http::field::host]);
            if (path != "/ws" || !same_token(query_value(target, "t"), o.token) || !origin_ok || server_.stopping)
                return respond(req, http::status::forbidden, "forbidden\n", "text/plain");
            // Tested while this session still owns the socket, since the refusal is a plain HTTP
            // answer.
            if (!websocket_key_ok(header(req, http::field::sec_websocket_key)))
                return respond(req, http::status::bad_request, "Sec-WebSocket-Key must be 16 bytes in base64\n", "text/plain");
            const int id = server_.next_connection++;
            // The socket moves to the WsSession, so stream_ must not be used from here on. With no
            // new read started, this HttpSession ends with the handler.
            auto ws = std::make_shared<WsSession>(server_, id, stream_.release_socket());
            // Entered before run(), so that gone() has an entry to erase and shut_down() also
            // reaches a socket still in its handshake.
            server_.sockets[id] = ws;
            ws->run(std::move(req));
            return;
        }
        if (req.method() != http::verb::get && req.method() != http::verb::head)
            return respond(req, http::status::method_not_allowed, "GET only\n", "text/plain");
        const bool index = path == "/" || path == "/index.html";
        const bool token_given = same_token(query_value(target, "t"), o.token);
        const bool cookie_ok = same_token(cookie_value(std::string(req[http::field::cookie]), "brawl"), o.token);
        // The index opens with the token in its query or in the cookie, everything else with the
        // cookie alone. So "/?t=TOKEN" comes first, its answer sets the cookie, and the page's
        // scripts and images are then fetched with it.
        if (index ? !(token_given || cookie_ok) : !cookie_ok)
            return respond(req, http::status::forbidden, "open the address brawl serve printed\n", "text/plain");
        if (path.rfind("/img/", 0) == 0) {
            // For "/img/7/2" the callback gets "7/2", a view into `path` that is valid only during
            // the call.
            const auto png = server_.events.image ? server_.events.image(std::string_view(path).substr(5)) : std::nullopt;
            if (!png) return respond(req, http::status::not_found, "not found\n", "text/plain");
            return respond(req, http::status::ok, *png, "image/png");
        }
        // The shared_ptr keeps this version of the file alive while respond_file() copies what it
        // sends.
        const auto file = server_.files->get(path);
        if (!file) return respond(req, http::status::not_found, "not found\n", "text/plain");
        respond_file(req, *file, cache_control(path), index && token_given);
    }

    // A file with its validators: gzip when the client takes it (text only), 304 when its copy
    // is current, one byte range of the plain bytes when asked for.
    void respond_file(const http::request<http::string_body>& req, const ServedFile& file, const char* cache, bool set_cookie) {
        // A request with a Range header never gets gzip, since the range counts plain bytes. That
        // holds even when the range is then not applied.
        const bool ranged = req.find(http::field::range) != req.end();
        const bool gz = !file.gzipped.empty() && !ranged && accepts_gzip(header(req, http::field::accept_encoding));
        // Each form has its own tag, so a client's copy is compared with the form it would be sent
        // now.
        const std::string& etag = gz ? file.gzip_etag : file.etag;
        auto res = std::make_shared<http::response<http::string_body>>(http::status::ok, req.version());
        res->set(http::field::etag, etag);
        res->set(http::field::cache_control, cache);
        res->set(http::field::accept_ranges, "bytes");
        // Set on the plain answer too: a cache must know that another Accept-Encoding could have
        // brought the other form.
        if (!file.gzipped.empty()) res->set(http::field::vary, "Accept-Encoding");
        // Decided before the range, so a client whose copy is current gets 304 even if it asked
        // for a part.
        if (req.find(http::field::if_none_match) != req.end() && none_match_hits(header(req, http::field::if_none_match), etag)) {
            res->result(http::status::not_modified);
            return send_response(req, res, file.type, set_cookie);
        }
        // A range is of the plain bytes, and only of the version the client names in If-Range.
        const auto if_range = req.find(http::field::if_range);
        const RangeAnswer range = ranged && (if_range == req.end() || header(req, http::field::if_range) == file.etag)
                                      ? byte_range(header(req, http::field::range), file.bytes.size())
                                      : RangeAnswer{};
        const std::string size = std::to_string(file.bytes.size());
        if (range.kind == RangeAnswer::Kind::Unsatisfiable) {
            res->result(http::status::range_not_satisfiable);
            res->set(http::field::content_range, "bytes */" + size);
            return send_response(req, res, file.type, set_cookie);
        }
        if (range.kind == RangeAnswer::Kind::Part) {
            res->result(http::status::partial_content);
            res->set(http::field::content_range,
                     "bytes " + std::to_string(range.range.first) + "-" + std::to_string(range.range.last) + "/" + size);
            // Both ends of a range are inclusive, hence the + 1: first 0 and last 99 of a
            // 1000-byte file send 100 bytes, announced as "bytes 0-99/1000".
            res->body() = file.bytes.substr(range.range.first, range.range.last - range.range.first + 1);
        } else if (gz) {
            res->set(http::field::content_encoding, "gzip");
            res->body() = file.gzipped;
        } else {
            res->body() = file.bytes;
        }
        send_response(req, res, file.type, set_cookie);
    }

    // An answer that is not to be kept: an error, an image of the running game.
    void respond(const http::request<http::string_body>& req, http::status status, std::string body, const char* type) {
        auto res = std::make_shared<http::response<http::string_body>>(status, req.version());
        res->set(http::field::cache_control, "no-store");
        res->body() = std::move(body);
        send_response(req, res, type, false);
    }

    // HEAD gets the headers GET would, Content-Length included, and no body.
    void send_response(const http::request<http::string_body>& req, std::shared_ptr<http::response<http::string_body>> res,
                       const char* type, bool set_cookie) {
        res->set(http::field::server, "brawl");
        res->set(http::field::content_type, type);
        res->set("X-Content-Type-Options", "nosniff");
        // The browser returns this cookie with later requests, where handle() asks for it.
        // HttpOnly keeps it from scripts, SameSite=Strict from requests that other sites start.
        if (set_cookie)
            res->set(http::field::set_cookie, "brawl=" + server_.options.token + "; HttpOnly; SameSite=Strict; Path=/");
        res->keep_alive(req.keep_alive());
        const auto status = res->result();
        // Skips prepare_payload(), which would announce the length of an empty body instead of the
        // file's.
        if (status == http::status::not_modified) {
            res->body().clear();
        } else {
            res->prepare_payload();
            if (req.method() == http::verb::head) {
                // The length is taken while the body is still there: HEAD for a 1000-byte file
                // says Content-Length 1000 and sends nothing after the headers.
                const std::string length(res->at(http::field::content_length));
                res->body().clear();
                res->set(http::field::content_length, length);
            }
        }
        // async_write keeps only a reference to the message, so the handler holds `res` until the
        // write is done.
        http::async_write(stream_, *res, [self = shared_from_this(), res](beast::error_code ec, size_t) {
            if (ec || !res->keep_alive()) return void(self->stream_.socket().shutdown(tcp::socket::shutdown_both, ec));
            self->read();
        });
    }

    WebServer::Impl& server_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
};

void WebServer::Impl::accept() {
    acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
        // Closing the acceptor completes the pending accept with an error, and without this test
        // the handler would go on to accept again.
        if (stopping) return;
        // Accept's errors are the system's: its errno values name the two limits.
        if (ec && (ec.value() == EMFILE || ec.value() == ENFILE)) {
            // The connection stays in the listen queue; taking it again at once would only spin.
            if (!out_of_descriptors_told)
                std::cerr << "brawl: out of file descriptors (" << ec.message() << "): new pages wait until some close\n";
            out_of_descriptors_told = true;
            // Repeated failures wait 50, 100, 200, 400, 800 and then 1000 ms each time. Any other
            // outcome of an accept sets the wait back to zero.
            accept_backoff = std::min(accept_backoff_most, accept_backoff.count() ? accept_backoff * 2 : accept_backoff_first);
            accept_wait.expires_after(accept_backoff);
            accept_wait.async_wait([this](beast::error_code wait_ec) {
                if (!wait_ec && !stopping) accept();
            });
            return;
        }
        accept_backoff = {};
        if (!ec) {
            // Frames and replies are small and each should leave at once, not wait for an acknowledgement.
            socket.set_option(tcp::no_delay(true), ec);
            // The temporary pointer may go at once, as the read started here holds the session.
            std::make_shared<HttpSession>(*this, std::move(socket))->read();
        }
        accept();
    });
}

WebServer::WebServer(WebServerOptions options, WebServerEvents events) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
    impl_->events = std::move(events);
    // Must follow the move of the options, from which it takes the folder.
    impl_->files.emplace(impl_->options.web_root);
    beast::error_code ec;
    // Only a literal address is parsed and no name is looked up, so "localhost" is refused.
    const auto address = net::ip::make_address(impl_->options.host, ec);
    if (ec) throw std::runtime_error("--host: '" + impl_->options.host + "' is no IP address");
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(impl_->options.port));
    auto& a = impl_->acceptor;
    // Each step runs only if those before it succeeded, so `ec` still holds the first failure when
    // the message is built.
    a.open(endpoint.protocol(), ec);
    // Must be set before bind. It lets a restarted server take its port again while old
    // connections linger in the system.
    if (!ec) a.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) a.bind(endpoint, ec);
    if (!ec) a.listen(net::socket_base::max_listen_connections, ec);
    if (ec)
        throw std::runtime_error("cannot listen on " + impl_->options.host + ":" + std::to_string(impl_->options.port) + ": " +
                                 ec.message());
    // Only queues the first accept; no connection is handled until poll_until() runs.
    impl_->accept();
}

WebServer::~WebServer() {
    // Handlers still pending are destroyed with `io` without being run, so no `closed` events come
    // from here.
    impl_->stopping = true;
    impl_->sockets.clear();
}

// Asks the bound socket, so it gives the real port when the option was 0. It throws once
// shut_down() has closed the acceptor.
int WebServer::port() const { return impl_->acceptor.local_endpoint().port(); }

void WebServer::poll_until(std::chrono::steady_clock::time_point deadline) {
    // An io_context that ran out of work stays stopped, and run_until() would return at once
    // without the restart. The event callbacks run inside this call, on the caller's thread.
    if (impl_->io.stopped()) impl_->io.restart();
    impl_->io.run_until(deadline);
}

void WebServer::shut_down(std::chrono::milliseconds grace) {
    impl_->stopping = true;
    beast::error_code ec;
    impl_->acceptor.close(ec);
    impl_->accept_wait.cancel();
    // Goes over a copy, so a session erased from `sockets` meanwhile cannot upset the loop.
    for (auto& [id, s] : std::map(impl_->sockets)) s->close(false);
    // Sessions leave the map only while handlers run, so the loop polls in slices of at most 10 ms
    // and can stop soon after the last one is gone. A grace of 25 ms is polled as about 10, 10 and
    // 5.
    const auto until = std::chrono::steady_clock::now() + grace;
    while (!impl_->sockets.empty() && std::chrono::steady_clock::now() < until) poll_until(std::min(until, std::chrono::steady_clock::now() + std::chrono::milliseconds(10)));
}

void WebServer::send(int connection, std::string text) {
    // A connection may end before its owner hears of it, so an unknown id is no error and the text
    // is dropped.
    if (auto it = impl_->sockets.find(connection); it != impl_->sockets.end()) it->second->send(std::move(text));
}

size_t WebServer::waiting(int connection) const {
    auto it = impl_->sockets.find(connection);
    // A socket gone is never free: nothing more is written to it.
    return it != impl_->sockets.end() ? it->second->waiting() : SIZE_MAX;
}

void WebServer::close(int connection, const std::string& reason) {
    // A close asked for through the interface carries the policy code; the normal one is used by
    // shut_down().
    if (auto it = impl_->sockets.find(connection); it != impl_->sockets.end()) it->second->close(true, reason);
}

}  // namespace brawl
