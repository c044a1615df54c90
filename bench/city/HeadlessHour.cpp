// An hour of the shipped city played by the bot in the headless game, with its save in a folder on disk:
// the game binary is started as a player starts it, and the wall time from its start to its exit is timed
// (the start-up, the hour and the last commit of the save). Repeated, and reported with the median.
//   The folder is under TMPDIR (or /tmp); "save_on_tmpfs" says when that is not a real disk.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sys/resource.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace vb {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kHourRuns = 5;
constexpr long kTmpfsMagic = 0x01021994;

// The last line the game printed: its report as JSON.
nlohmann::json Report(const std::string& out) {
    std::istringstream lines(out);
    std::string line, last;
    while (std::getline(lines, line))
        if (!line.empty()) last = line;
    return nlohmann::json::parse(last, nullptr, false);
}

// User and system time of every finished child process so far.
double ChildrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_HeadlessHour(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / fmt::format("voxburg_hour_bench_{}", getpid());
    struct statfs fsInfo {};
    const bool onTmpfs =
        statfs(fs::temp_directory_path().c_str(), &fsInfo) == 0 && fsInfo.f_type == kTmpfsMagic;
    nlohmann::json report;
    double cpuSeconds = 0;
    for (auto _ : state) {
        const double cpuBefore = ChildrenCpuSeconds();
        std::error_code ec;
        fs::remove_all(folder, ec);
        const std::string command =
            fmt::format("'{}' --headless --simulate 3600 --bot --report json --save-dir '{}' 2>/dev/null",
                        VOXBURG_BINARY, folder.string());
        const auto t0 = Clock::now();
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) {
            state.SkipWithError("the game did not start");
            break;
        }
        std::string out;
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
        const int status = ::pclose(pipe);
        const auto t1 = Clock::now();
        cpuSeconds += ChildrenCpuSeconds() - cpuBefore;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        report = Report(out);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !report.is_object()) {
            state.SkipWithError(("the hour did not finish: " + out).c_str());
            break;
        }
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    if (!report.is_object()) return;
    // On a busy machine the processor time of the game says more than its wall time.
    state.counters["cpu_s"] = cpuSeconds / std::max<double>(1, static_cast<double>(state.iterations()));
    state.counters["game_wall_s"] = report.value("wall_s", 0.0);
    state.counters["buildings_completed"] = report.value("buildings_completed", 0);
    state.counters["save_on_tmpfs"] = onTmpfs ? 1 : 0;
}

BENCHMARK(BM_HeadlessHour)
    ->Iterations(1)
    ->Repetitions(kHourRuns)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vb
