/*
 * Runs the game's HTTP requests on one curl multi handle, from the calls the frame loop makes. get
 * sets a request up and queues it; poll moves the transfers on and completes those that have both
 * ended and outlasted their simulated latency. Failures known at once take the same path, so a
 * result does not appear inside get. Until completion, results gather in the Request, apart from
 * the fields the game reads.
 */
#include "runtime/http/http_client.h"


#include <algorithm>
#include <chrono>

#include "engine/log.h"
#include "runtime/device.h"
#include "runtime/http/curl_library.h"
#include "runtime/scheduler.h"
#include "runtime/services.h"
#include "runtime/trace.h"

namespace engine {

// curl holds raw pointers to this object for its body data, error buffer and private pointer, so
// it has to outlive its easy handle. requests_ sees to that by keeping it until transfer_done is
// set, and the handle is freed in that same step.
struct HttpClient::Request : HttpRequest {
    CURL* easy = nullptr;
    double due = 0;               // real time at which the simulated latency has passed
    double held = 0;              // wall seconds frames have waited for the transfer
    bool transfer_done = false;
    std::string transfer_error;
    long transfer_status = 0;
    std::vector<uint8_t> received;
    size_t max_body_bytes = 0;
    bool too_large = false;
    char error_buffer[CURL_ERROR_SIZE] = {};

    // The limit is tested before the bytes are added, so `received` does not grow past it. With a
    // limit of 100 and 90 bytes held, a chunk of 10 fits and one of 11 sets too_large.
    static size_t on_data(char* data, size_t size, size_t n, void* user) {
        auto* r = static_cast<Request*>(user);
        // A short count makes curl abort the transfer.
        if (r->received.size() + size * n > r->max_body_bytes) {
            r->too_large = true;
            return 0;
        }
        r->received.insert(r->received.end(), data, data + size * n);
        return size * n;
    }

    // Publishes the gathered result in one step. A status of 400 or more becomes an error when the
    // transfer itself had none, so 404 gives "HTTP/1.1 404", and the body that came with it is
    // kept.
    void complete() {
        done_ = true;
        status_ = transfer_status;
        body_ = std::move(received);
        error_ = transfer_error;
        body_too_large_ = too_large;
        if (error_.empty() && status_ >= 400) error_ = "HTTP/1.1 " + std::to_string(status_);
    }
};

HttpClient::HttpClient(Clock& clock, TraceTap& traces, Scheduler& scheduler, DeviceProfile& device, bool network_waits)
    : clock_(clock), traces_(traces), scheduler_(scheduler), device_(device), network_waits_(network_waits) {}

HttpClient::~HttpClient() {
    // Easy handles and the connect_to_ list are made only once multi_ exists, so without it there
    // is nothing to free.
    if (!multi_) return;
    for (auto& r : requests_) {
        if (r->easy) {
            // libcurl wants each easy handle taken out of the multi handle before it is freed, and
            // the multi handle freed last.
            curl_->multi_remove_handle(multi_, r->easy);
            curl_->easy_cleanup(r->easy);
        }
    }
    curl_->multi_cleanup(multi_);
    curl_->slist_free_all(static_cast<curl_slist*>(connect_to_));
}

std::shared_ptr<HttpRequest> HttpClient::get(const std::string& url, const HttpLimits& limits) {
    auto r = std::make_shared<Request>();
    r->url_ = url;
    r->max_body_bytes = limits.max_body_bytes;
    r->due = clock_.real_time() + device_.http_latency;
    if (Trace* t = traces_.trace("http")) t->emit("http", {{"url", url}});
    std::string unavailable;
    // The library is loaded by the first request made while the network is on; a run that stays
    // offline does not load it.
    if (device_.network && !multi_) {
        curl_ = CurlLibrary::get(unavailable);
        if (curl_) multi_ = curl_->multi_init();
    }
    if (!device_.network) {
        // The request counts as finished already, yet it still waits out its latency in poll like
        // one that was sent.
        r->transfer_done = true;
        r->transfer_error = "Cannot resolve destination host";
    } else if (!multi_) {
        r->transfer_done = true;
        r->transfer_error = unavailable;
    } else {
        r->easy = curl_->easy_init();
        curl_->easy_setopt(r->easy, CURLOPT_URL, url.c_str());
        curl_->easy_setopt(r->easy, CURLOPT_WRITEFUNCTION, Request::on_data);
        curl_->easy_setopt(r->easy, CURLOPT_WRITEDATA, r.get());
        // An announced length over the limit fails before the body is read.
        curl_->easy_setopt(r->easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_body_bytes));
        curl_->easy_setopt(r->easy, CURLOPT_ERRORBUFFER, r->error_buffer);
        curl_->easy_setopt(r->easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_->easy_setopt(r->easy, CURLOPT_TCP_NODELAY, 1L);  // a small request goes out at once
        curl_->easy_setopt(r->easy, CURLOPT_MAXREDIRS, 5L);
        curl_->easy_setopt(r->easy, CURLOPT_TIMEOUT, timeout_seconds);
        curl_->easy_setopt(r->easy, CURLOPT_CONNECTTIMEOUT_MS, limits.connect_timeout_ms);
        // Together with the next option this ends a transfer that stays below one byte per second
        // for stall_seconds.
        curl_->easy_setopt(r->easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_->easy_setopt(r->easy, CURLOPT_LOW_SPEED_TIME, limits.stall_seconds);
        // Keeps libcurl from using signals for its timeouts, as those would act on the whole
        // process.
        curl_->easy_setopt(r->easy, CURLOPT_NOSIGNAL, 1L);
        curl_->easy_setopt(r->easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // Leads finish_transfers from a finished easy handle back to its request. It comes back as
        // an untyped pointer, so the type stored must be exactly Request*.
        curl_->easy_setopt(r->easy, CURLOPT_PRIVATE, r.get());
        // Built once and shared by the later requests. curl keeps the pointer and does not copy
        // the list, so it lives until the destructor.
        if (!connect_to_)
            for (auto& entry : device_.connect_to) connect_to_ = curl_->slist_append(static_cast<curl_slist*>(connect_to_), entry.c_str());
        if (connect_to_) curl_->easy_setopt(r->easy, CURLOPT_CONNECT_TO, connect_to_);
        curl_->multi_add_handle(multi_, r->easy);
    }
    requests_.push_back(r);
    return r;
}

// Advances all transfers and records those that ended. With `wait` it may sleep for up to 100 ms
// until there is network activity, and so returns early when data arrives.
void HttpClient::finish_transfers(bool wait) {
    if (!multi_) return;  // no request went to the network
    int running = 0;
    curl_->multi_perform(multi_, &running);
    if (wait && running > 0) {
        curl_->multi_poll(multi_, nullptr, 0, 100, nullptr);
        curl_->multi_perform(multi_, &running);
    }
    int left = 0;
    while (CURLMsg* msg = curl_->multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Request* r = nullptr;
        curl_->easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &r);
        r->transfer_done = true;
        curl_->easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &r->transfer_status);
        // An announced length over the limit ends with this code, while an abort by on_data ends
        // as a write error. Testing too_large before the result gives both the same message.
        if (msg->data.result == CURLE_FILESIZE_EXCEEDED) r->too_large = true;
        if (r->too_large) {
            r->received.clear();
            r->transfer_error = "response body too large: more than " + std::to_string(r->max_body_bytes) + " bytes";
        } else if (msg->data.result != CURLE_OK)
            r->transfer_error = r->error_buffer[0] ? r->error_buffer : curl_->easy_strerror(msg->data.result);
        // The message is invalid once its handle is removed, so its result had to be read above.
        curl_->multi_remove_handle(multi_, r->easy);
        curl_->easy_cleanup(r->easy);
        // Tells the destructor that this handle is already gone.
        r->easy = nullptr;
    }
}

void HttpClient::poll() {
    if (requests_.empty()) return;
    // One reading of the clock serves the whole call, so time spent waiting below does not make
    // further requests due.
    const double now = clock_.real_time();
    finish_transfers(false);
    // A transfer still running when its latency is over holds the frame until it ends, but for no
    // more than a moment in all: a server that accepts and never answers must not stop the game.
    if (network_waits_)
        for (auto& r : requests_) {
            const auto start = std::chrono::steady_clock::now();
            const auto waited = [&] { return r->held + std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
            while (r->due <= now && !r->transfer_done && waited() < max_hold_seconds) finish_transfers(true);
            // The wait adds up over frames for each request: with a limit of 2 seconds and 1.5
            // already held, about 0.5 is left.
            r->held = waited();
        }
    std::vector<std::shared_ptr<Request>> due;
    for (auto& r : requests_)
        if (r->due <= now && r->transfer_done) due.push_back(r);
    // Uses the same condition as the loop above, so exactly the collected requests leave the
    // queue. They leave before any of them completes, and `due` keeps them alive meanwhile, so a
    // new get started by a completion can add to requests_ without upsetting a loop over it.
    std::erase_if(requests_, [&](auto& r) { return r->due <= now && r->transfer_done; });
    for (auto& r : due) {
        r->complete();
        if (Trace* t = traces_.trace("http.done")) t->emit("http.done", {{"url", r->url()}, {"error", r->error()}});
        scheduler_.target_done(static_cast<const HttpRequest*>(r.get()));
    }
}

// Decodes the body afresh on each call, so callers that need the texture again should keep it.
// Null means that load_image did not accept the body.
std::shared_ptr<Texture> HttpRequest::texture() const {
    auto t = std::make_shared<Texture>();
    if (!t->load_image(body_)) return nullptr;
    return t;
}

namespace http {
std::shared_ptr<HttpRequest> get(const std::string& url, const HttpLimits& limits) { return services().http.get(url, limits); }
// Reads the device profile's switch and tries no connection.
bool reachable() { return services().device.network; }
}  // namespace http

}  // namespace engine
