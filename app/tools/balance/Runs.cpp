/*
 * Runs one child process per strategy, up to the asked number at once, and collects their exit
 * codes and file paths. RunStrategies fills free places through Spawn, waits on the children's
 * output pipes, lets ReadProgress take in what arrived and collects a child when its pipe ends.
 * Results go by the strategy's index, so they keep the asked order whichever game ends first.
 */
#include "Runs.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vb::balance {
namespace {

namespace fs = std::filesystem;

// The index ties a child to its outcome, since its place in the running list shifts as others end.
// A pid of -1 means it was not started, and `pending` holds an unfinished line.
struct Child {
    size_t index = 0;
    pid_t pid = -1;
    int pipe = -1;  // its standard output, read for "progress N" lines
    std::string pending;
    double seconds = 0;
};

// Starts one game; its standard error goes to the log file.
Child Spawn(const RunPlan& plan, const std::string& name, size_t index, RunOutcome& outcome) {
    // Filled in before anything can fail, so a game that never starts still has its name and
    // paths, with the exit code left at -1.
    outcome.name = name;
    outcome.result = plan.out / "runs" / (name + ".json");
    outcome.log = plan.out / "runs" / (name + ".log");
    const fs::path save = plan.out / "saves" / name;
    std::error_code ec;
    // Each run begins with an empty save folder, whatever an earlier run left there.
    fs::remove_all(save, ec);
    fs::create_directories(save);
    std::vector<std::string> args = {
        plan.game.string(), "--headless",   "--simulate", fmt::format("{}", plan.hours * 3600.0),
        "--player",         name,           "--seed",     std::to_string(plan.seed),
        "--save-dir",       save.string(),  "--lab-out",  outcome.result.string(),
        "--start-time",     plan.startTime, "--progress"};
    int fds[2];
    Child child;
    child.index = index;
    if (pipe(fds) != 0) return child;
    // The close-on-exec flag drops this descriptor in the game; the copy dup2 puts on standard
    // error does not carry the flag and stays open.
    const int log = open(outcome.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        if (log >= 0) dup2(log, STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit leaves without flushing the output buffers copied
        // from the parent, which would otherwise print twice.
        std::fprintf(stderr, "voxburg-balance: cannot start %s\n", argv[0]);
        _exit(127);
    }
    if (log >= 0) close(log);
    // The parent must give up its writing end, or the pipe would never report its end and the
    // finished game would not be noticed.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return child;
    }
    child.pid = pid;
    child.pipe = fds[0];
    return child;
}

// Reads what a game printed; false at its end.
bool ReadProgress(Child& child) {
    char buf[4096];
    const ssize_t n = read(child.pipe, buf, sizeof buf);
    if (n <= 0) return false;
    child.pending.append(buf, static_cast<size_t>(n));
    // A read may stop in the middle of a line: "progress 12" waits here until "0\n" arrives and
    // then counts as 120. The last whole line read wins.
    for (size_t nl; (nl = child.pending.find('\n')) != std::string::npos;) {
        const std::string line = child.pending.substr(0, nl);
        child.pending.erase(0, nl + 1);
        if (line.rfind("progress ", 0) == 0) child.seconds = std::atof(line.c_str() + 9);
    }
    return true;
}

class ProgressBar {
public:
    ProgressBar(size_t runs, double seconds)
        : m_total(static_cast<double>(runs) * seconds), m_tty(isatty(2)) {}
    void Show(double done, size_t finished, size_t runs) {
        const double share = m_total > 0 ? std::min(1.0, done / m_total) : 1.0;
        const int percent = static_cast<int>(share * 100.0);
        // Without a terminal a line is printed only after ten more percent or when the finished
        // count changes. The initial -100 lets the first call through.
        if (!m_tty && percent < m_lastPercent + 10 && finished == m_lastFinished) return;
        m_lastPercent = percent;
        m_lastFinished = finished;
        constexpr int kWidth = 40;
        const int filled = static_cast<int>(share * kWidth);
        fmt::print(stderr, "{}[{}{}] {:3d}%  {}/{} strategies done{}", m_tty ? "\r" : "",
                   std::string(filled, '#'), std::string(kWidth - filled, '.'), percent, finished, runs,
                   m_tty ? "" : "\n");
        std::fflush(stderr);
    }
    void End() {
        if (m_tty) fmt::print(stderr, "\n");
    }

private:
    double m_total;
    bool m_tty;
    int m_lastPercent = -100;
    size_t m_lastFinished = 0;
};

}  // namespace

std::vector<RunOutcome> RunStrategies(const RunPlan& plan, const std::vector<std::string>& strategies) {
    fs::create_directories(plan.out / "runs");
    std::vector<RunOutcome> outcomes(strategies.size());
    std::vector<Child> running;
    std::vector<double> done(strategies.size(), 0);
    size_t next = 0, finished = 0;
    ProgressBar bar(strategies.size(), plan.hours * 3600.0);
    while (finished < strategies.size()) {
        // At least one game may run even for a job count of zero; otherwise the loop would never
        // advance.
        while (next < strategies.size() && static_cast<int>(running.size()) < std::max(1, plan.jobs)) {
            Child c = Spawn(plan, strategies[next], next, outcomes[next]);
            // A failed start counts as finished, so the outer loop can still end.
            if (c.pid < 0) {
                ++finished;
            } else {
                running.push_back(std::move(c));
            }
            ++next;
        }
        // Rebuilt every round so that fds[i] belongs to running[i]; both lists must lose the same
        // element below.
        std::vector<pollfd> fds;
        for (const Child& c : running) fds.push_back(pollfd{c.pipe, POLLIN, 0});
        if (fds.empty()) continue;
        poll(fds.data(), fds.size(), 1000);
        for (size_t i = 0; i < running.size();) {
            Child& c = running[i];
            // A closed pipe may report only POLLHUP, so that has to lead to a read as well.
            const bool readable = (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
            if (readable && !ReadProgress(c)) {
                close(c.pipe);
                int status = 0;
                waitpid(c.pid, &status, 0);
                // A signal is reported as a shell does it: signal 9 gives 137.
                outcomes[c.index].exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                // An ended game counts in full, even if its last progress line fell short of the
                // asked time.
                done[c.index] = plan.hours * 3600.0;
                ++finished;
                // After the erase `c` no longer refers to this child, and `i` stays put because
                // the next one has moved into its place.
                fds.erase(fds.begin() + static_cast<long>(i));
                running.erase(running.begin() + static_cast<long>(i));
                continue;
            }
            done[c.index] = c.seconds;
            ++i;
        }
        double sum = 0;
        for (double d : done) sum += d;
        bar.Show(sum, finished, strategies.size());
    }
    bar.End();
    return outcomes;
}

}  // namespace vb::balance
