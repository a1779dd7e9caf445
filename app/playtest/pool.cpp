#include "app/playtest/pool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>

namespace brawl::playtest {
namespace {

using Clock = std::chrono::steady_clock;

struct Child {
    size_t index;
    pid_t pid;
    int out;  // read end of the child's stdout
    std::string text;
    Clock::time_point deadline;
    bool killed = false;
};

// A child process whose stdout is a pipe to this one (its stderr goes nowhere: the game's own log
// lines stay out of the playtest's). In the parent: the child's pid and the pipe's read end in
// `out`, or -1 with `error` saying why. In the child: 0, never returning when `exec` is given.
pid_t fork_child(int& out, char* const* exec, std::string& error) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        const int why = errno;
        error = std::string("cannot make a pipe: ") + std::strerror(why);
        return -1;
    }
    // What is still buffered for this process's streams would be written by the child as well.
    std::cout.flush();
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int why = errno;
        error = std::string("cannot start a run: ") + std::strerror(why);
        ::close(fds[0]);
        ::close(fds[1]);
        return -1;
    }
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) ::dup2(null, STDERR_FILENO);
        if (exec) {
            ::execv(exec[0], exec);
            ::_exit(127);
        }
        ::close(fds[0]);
        ::close(fds[1]);
        return 0;
    }
    ::close(fds[1]);
    out = fds[0];
    return pid;
}

// Ends a forked child with what `work` writes on its stdout, without running this process's exit
// handlers: they belong to the parent.
[[noreturn]] void finish_forked(const std::function<std::string()>& work) {
    int code = 0;
    try {
        std::cout << work() << std::flush;
    } catch (...) {
        code = 1;
    }
    ::_exit(code);
}

// The child of one run, or nothing with `error` saying why it could not start.
std::optional<Child> spawn(const PoolOptions& options, const PlannedRun& planned, size_t index, std::string& error) {
    std::vector<std::string> args;
    std::vector<char*> argv;
    if (!options.play) {
        args = child_arguments(options, planned);
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
    }
    int out = -1;
    const pid_t pid = fork_child(out, options.play ? nullptr : argv.data(), error);
    if (pid < 0) return std::nullopt;
    if (pid == 0) finish_forked([&] { return to_json(options.play(planned)).dump() + "\n"; });
    const auto limit = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.run_limit));
    return Child{index, pid, out, {}, Clock::now() + limit};
}

RunRecord finish(Child& c, const PlannedRun& planned, double limit) {
    ::close(c.out);
    int status = 0;
    while (::waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
    }
    RunRecord failed;
    failed.planned = planned;
    if (c.killed) {
        failed.result = "hung";
        failed.detail = "stopped after " + std::to_string(static_cast<int>(limit)) + " s of wall time";
        return failed;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        try {
            RunRecord r = record_from_json(nlohmann::json::parse(c.text));
            if (r.planned == planned) return r;
            failed.detail = "the run reported another run";
        } catch (const std::exception& e) {
            failed.detail = std::string("unreadable record: ") + e.what();
        }
    } else if (WIFSIGNALED(status)) {
        failed.detail = std::string("killed by signal ") + std::to_string(WTERMSIG(status)) + " (" + ::strsignal(WTERMSIG(status)) + ")";
    } else {
        failed.detail = "exit code " + std::to_string(WEXITSTATUS(status));
    }
    failed.result = "crashed";
    return failed;
}

}  // namespace

std::vector<std::string> child_arguments(const PoolOptions& options, const PlannedRun& planned) {
    std::vector<std::string> args = {options.binary, "playtest-run", "--scene", planned.scene, "--mission", std::to_string(planned.mission),
                                     "--seed", std::to_string(planned.seed), "--profile", planned.profile};
    args.insert(args.end(), options.extra.begin(), options.extra.end());
    return args;
}

PoolResult run_children(const std::vector<PlannedRun>& runs, const PoolOptions& options) {
    std::vector<std::optional<RunRecord>> records(runs.size());
    std::vector<Child> live;
    size_t next = 0, done = 0;
    const int jobs = std::max(1, options.jobs);
    PoolResult out;
    // Once a run cannot be started (no file descriptors or processes left), none is: the live
    // ones play to their end and keep their records.
    while (done < next || (out.error.empty() && next < runs.size())) {
        while (out.error.empty() && next < runs.size() && live.size() < static_cast<size_t>(jobs)) {
            auto child = spawn(options, runs[next], next, out.error);
            if (!child) break;
            live.push_back(std::move(*child));
            ++next;
        }
        if (live.empty()) break;
        std::vector<pollfd> fds;
        for (const Child& c : live) fds.push_back({c.out, POLLIN, 0});
        ::poll(fds.data(), fds.size(), 100);
        const auto now = Clock::now();
        for (size_t i = live.size(); i-- > 0;) {
            Child& c = live[i];
            bool ended = false;
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                char buf[4096];
                const ssize_t n = ::read(c.out, buf, sizeof buf);
                if (n > 0) c.text.append(buf, static_cast<size_t>(n));
                else if (n == 0 || errno != EINTR) ended = true;
            }
            if (!ended && now > c.deadline) {
                ::kill(c.pid, SIGKILL);
                c.killed = true;
                ended = true;
            }
            if (!ended) continue;
            records[c.index] = finish(c, runs[c.index], options.run_limit);
            live.erase(live.begin() + static_cast<long>(i));
            ++done;
            if (options.progress) options.progress(done, runs.size());
        }
    }
    for (auto& r : records)
        if (r) out.records.push_back(std::move(*r));
    return out;
}

ChildWork::ChildWork(const std::function<std::string()>& work) {
    std::string error;
    pid_ = fork_child(out_, nullptr, error);
    if (pid_ == 0) finish_forked(work);
}

ChildWork::~ChildWork() { take(); }

std::optional<std::string> ChildWork::take() {
    if (pid_ <= 0) return std::nullopt;
    std::string text;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(out_, buf, sizeof buf);
        if (n > 0) text.append(buf, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR) break;
    }
    ::close(out_);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return text;
}

}  // namespace brawl::playtest
