// `brawl serve` under load, from outside as pages see it: 200 pages read the busiest City for 60 s,
// then 1,000 pages connect and leave one after another while one page keeps reading. Reports the
// game's frames a second as a page sees them, the 99th percentile and largest gap between a
// page's updates, and the server's resident memory before, after and at its peak.
// BRAWL_LOAD_PAGES, BRAWL_LOAD_SECONDS and BRAWL_LOAD_CYCLES change the shape.
#include <utility>  // before Asio: Boost 1.74's awaitable.hpp needs std::exchange under C++20

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

// An empty variable counts as unset: BRAWL_LOAD_PAGES= still gives 200 pages, while
// BRAWL_LOAD_PAGES=50 gives 50.
int setting(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// `brawl serve` in the City, its address read from the Open line.
struct Served {
    pid_t pid = -1;
    int port = 0;
    std::string token;
    Served() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid = fork();
        if (pid == 0) {
            // The write end of the pipe becomes the server's standard output, so the line with its
            // address reaches the parent.
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            execl(BRAWL_BINARY, BRAWL_BINARY, "serve", "--fresh", "--port", "0", "--scene", "City", static_cast<char*>(nullptr));
            // Reached only if execl fails. _exit leaves at once, without running the exit handlers
            // and stream flushes the child inherited from the benchmark.
            _exit(127);
        }
        // The parent must drop its own copy of the write end. Otherwise fgets would wait for ever
        // on a server that ended without printing, since the pipe would never report its end.
        close(fds[1]);
        FILE* out = fdopen(fds[0], "r");
        char line[256] = {};
        std::cmatch m;
        // Only the first line is looked at. A line holding ":8123/?t=" and 32 hex digits gives
        // port 8123 and those digits as the token; with no match port stays 0, which the benchmark
        // takes as a failed start.
        if (fgets(line, sizeof line, out) && std::regex_search(line, m, std::regex(":(\\d+)/\\?t=([0-9a-f]{32})"))) {
            port = std::stoi(m[1]);
            token = m[2];
        }
        // fdopen took over the descriptor, so this closes the read end too.
        fclose(out);
    }
    ~Served() {
        kill(pid, SIGINT);
        waitpid(pid, nullptr, 0);
    }
    // "VmRSS" or "VmHWM" of /proc/PID/status, in MB.
    double memory_mb(const std::string& field) const {
        // The file has lines such as "VmRSS:   51200 kB". The colon in the match keeps a longer
        // field name from passing, stod skips the blanks and stops before the unit, and 51200 /
        // 1024 gives 50 MB. A field that is not found gives 0.
        std::ifstream in("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(in, line);)
            if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
        return 0;
    }
};

// What one reading page has seen. read_page fills it while the io_context runs and figures_of
// reads it between runs, all on one thread, so nothing is locked. Times are seconds since the
// start passed to read_page, and -1 marks an update or frame not seen yet.
struct Page {
    explicit Page(net::io_context& io) : ws(io) {}
    websocket::stream<tcp::socket> ws;
    std::vector<double> gaps;  // seconds between updates
    double last = -1;
    int64_t first_frame = -1, last_frame = -1;
    double first_at = 0, last_at = 0;
};

// Connects, then upgrades to a websocket with the token in the query. A failure of either step is
// thrown out of the co_await, so callers need a try block around it.
net::awaitable<void> open_page(websocket::stream<tcp::socket>& ws, const Served& s) {
    co_await ws.next_layer().async_connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(s.port)),
                                           net::use_awaitable);
    co_await ws.async_handshake("127.0.0.1:" + std::to_string(s.port), "/ws?t=" + s.token, net::use_awaitable);
}

// Reads until the socket ends, noting each update's frame and when it came.
net::awaitable<void> read_page(Page& p, const Served& s, Clock::time_point start) {
    // The end of the socket arrives as an exception from async_read, so the empty catch below is
    // the ordinary way out of the endless loop.
    try {
        co_await open_page(p.ws, s);
        beast::flat_buffer buffer;
        for (;;) {
            co_await p.ws.async_read(buffer, net::use_awaitable);
            const auto data = buffer.data();
            const std::string_view text(static_cast<const char*>(data.data()), data.size());
            // Messages are told apart by how their text begins, so only updates are parsed as
            // JSON. This relies on the server writing "t" as the first key, without spaces.
            if (text.rfind(R"({"t":"u")", 0) == 0) {
                // The time is taken before parsing, so the cost of parsing this message is not
                // added to its arrival.
                const double now = seconds_since(start);
                // The first update has nothing before it and gives no gap: updates at 1.00, 1.02
                // and 1.05 s give two gaps, 0.02 and 0.03.
                if (p.last >= 0) p.gaps.push_back(now - p.last);
                p.last = now;
                const int64_t f = nlohmann::json::parse(text)["f"];
                if (p.first_frame < 0) p.first_frame = f, p.first_at = now;
                p.last_frame = f;
                p.last_at = now;
            }
            // async_read appends to the buffer. Without this the next message would land behind
            // the old one and the test of its beginning would see the old text again.
            buffer.consume(buffer.size());
        }
    } catch (const std::exception&) {
    }
}

// Pages that come, read their hello and snapshot, and leave, one after another.
net::awaitable<void> cycle_pages(const Served& s, int cycles, int& done, int& failed) {
    auto executor = co_await net::this_coro::executor;
    for (int i = 0; i < cycles; ++i) {
        // The try block is inside the loop, so one failed page does not end the run. A pass adds
        // one to either done or failed, and the caller waits for their sum to reach cycles.
        try {
            websocket::stream<tcp::socket> ws(executor);
            co_await open_page(ws, s);
            beast::flat_buffer buffer;
            for (int m = 0; m < 2; ++m) {
                co_await ws.async_read(buffer, net::use_awaitable);
                buffer.consume(buffer.size());
            }
            // A page counts as done only once the closing handshake has completed; an error there
            // makes it a failed one.
            co_await ws.async_close(websocket::close_code::normal, net::use_awaitable);
            ++done;
        } catch (const std::exception&) {
            ++failed;
        }
    }
}

struct Figures {
    double fps = 0, p99_gap_ms = 0, max_gap_ms = 0;
};

// Gaps are pooled over the pages given, while the frame rate comes from the first page alone, so
// pages must not be empty. Without gaps or without two updates at different times the figures stay
// 0.
Figures figures_of(const std::vector<std::unique_ptr<Page>>& pages) {
    std::vector<double> gaps;
    for (const auto& p : pages) gaps.insert(gaps.end(), p->gaps.begin(), p->gaps.end());
    Figures f;
    if (!gaps.empty()) {
        std::sort(gaps.begin(), gaps.end());
        // With 200 sorted gaps this picks index 198, leaving one larger gap above it.
        f.p99_gap_ms = gaps[std::min(gaps.size() - 1, gaps.size() * 99 / 100)] * 1000;
        f.max_gap_ms = gaps.back() * 1000;
    }
    const Page& first = *pages.front();
    // Frame numbers are compared, not updates counted, so frames that brought no update still
    // count: frame 100 at 2 s and frame 3580 at 60 s give 3480 / 58 = 60 frames a second.
    if (first.last_at > first.first_at) f.fps = static_cast<double>(first.last_frame - first.first_frame) / (first.last_at - first.first_at);
    return f;
}

void BM_ServeManyPagesThenManyComingAndGoing(benchmark::State& state) {
    const int page_count = setting("BRAWL_LOAD_PAGES", 200), seconds = setting("BRAWL_LOAD_SECONDS", 60);
    const int cycles = setting("BRAWL_LOAD_CYCLES", 1000);
    for (auto _ : state) {
        Served served;
        if (!served.port) return state.SkipWithError("brawl serve printed no address");
        const double rss_before = served.memory_mb("VmRSS");
        // Declared after served and before pages, so on leaving the scope the sockets go first,
        // then the context they are bound to, and the server is stopped last.
        net::io_context io;
        const auto start = Clock::now();
        std::vector<std::unique_ptr<Page>> pages;
        for (int i = 0; i < page_count; ++i) {
            // Pages live on the heap because read_page holds a reference to its page, which must
            // stay valid when the vector grows.
            pages.push_back(std::make_unique<Page>(io));
            net::co_spawn(io, read_page(*pages.back(), served, start), net::detached);
        }
        // The coroutines make progress only inside run_for; it returns when the time is up, with
        // the reads still pending.
        io.run_for(std::chrono::seconds(seconds));
        const Figures many = figures_of(pages);
        const double rss_many = served.memory_mb("VmRSS");
        // All but the first leave; the first keeps reading while the others come and go.
        for (size_t i = 1; i < pages.size(); ++i) {
            beast::error_code ec;
            pages[i]->ws.next_layer().close(ec);
        }
        pages.resize(1);
        // Starts the second measurement on the same connection. With first_frame back at -1, the
        // next update sets both the frame and the time the new rate is counted from.
        pages.front()->gaps.clear();
        pages.front()->first_frame = -1;
        int done = 0, failed = 0;
        // Serves both as the start of the 600 s limit on the loop below and as the base of
        // cycles_per_s. The loop runs in slices of 100 ms because the first page's read keeps the
        // context busy after the last cycle has ended.
        const auto cycles_start = Clock::now();
        net::co_spawn(io, cycle_pages(served, cycles, done, failed), net::detached);
        while (done + failed < cycles && seconds_since(cycles_start) < 600) io.run_for(std::chrono::milliseconds(100));
        const double cycle_seconds = seconds_since(cycles_start);
        const Figures coming = figures_of(pages);
        state.counters["pages"] = page_count;
        // The names with 200_pages are fixed; when BRAWL_LOAD_PAGES is set, the pages counter
        // tells the real number.
        state.counters["fps_200_pages"] = many.fps;
        state.counters["p99_gap_ms_200_pages"] = many.p99_gap_ms;
        state.counters["max_gap_ms_200_pages"] = many.max_gap_ms;
        state.counters["cycles_done"] = done;
        state.counters["cycles_failed"] = failed;
        state.counters["cycles_per_s"] = done / cycle_seconds;
        state.counters["fps_while_cycling"] = coming.fps;
        state.counters["p99_gap_ms_while_cycling"] = coming.p99_gap_ms;
        state.counters["rss_mb_start"] = rss_before;
        state.counters["rss_mb_200_pages"] = rss_many;
        state.counters["rss_mb_end"] = served.memory_mb("VmRSS");
        // The peak is the kernel's own high-water mark over the server's whole life, so it also
        // covers moments between the other readings.
        state.counters["rss_mb_peak"] = served.memory_mb("VmHWM");
    }
}
BENCHMARK(BM_ServeManyPagesThenManyComingAndGoing)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
