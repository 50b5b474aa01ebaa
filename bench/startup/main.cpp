// Start-up benchmark: time from starting a process to the first frame of its window, for the app and
// for a bare Qt Quick window with one text, several runs of each in pairs whose order alternates, so a
// busy machine weighs on both sides alike; for the app also the time until a frame shows the sign-in
// form laid out and enabled. The machine's load average is printed before and after the runs. The app runs as
// the launcher starts it, on the real protected storage: a private D-Bus session and an unlocked keyring that
// this program starts for itself (with a scratch home) and stops at the end, shared by every run, so each run
// after the first finds its device key stored as on an ordinary start. Prints the medians, their quotients
// and the median of the pairs' own quotients. Runs offscreen unless QT_QPA_PLATFORM says otherwise.
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "support/privatekeyring.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Times {
    double frame = 0;
    double signIn = 0;
};

// Milliseconds from spawning program to its "frame" line (and, with signIn, to its "signin" line), or
// nothing when it failed or took over 60 s.
std::optional<Times> timeToFirstFrame(const std::vector<std::string>& command, bool signIn) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    std::vector<char*> argv;
    for (const std::string& part : command) {
        argv.push_back(const_cast<char*>(part.c_str()));
    }
    argv.push_back(nullptr);

    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return std::nullopt;
    }
    std::optional<Times> elapsed;
    std::optional<double> frame;
    std::string seen;
    pollfd reader{pipeEnds[0], POLLIN, 0};
    while (poll(&reader, 1, 60'000) > 0) {
        char buffer[256];
        const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        seen.append(buffer, static_cast<size_t>(n));
        const double now = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!frame && seen.find("frame\n") != std::string::npos) {
            frame = now;
        }
        if (frame && (!signIn || seen.find("signin\n") != std::string::npos)) {
            elapsed = Times{*frame, signIn ? now : 0};
            break;
        }
    }
    close(pipeEnds[0]);
    if (!elapsed) {
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return elapsed;
}

// The 1, 5 and 15 minute load averages, as the kernel reports them.
std::string loadAverage() {
    std::FILE* file = std::fopen("/proc/loadavg", "r");
    if (!file) {
        return "unknown";
    }
    double one = 0, five = 0, fifteen = 0;
    const int read = std::fscanf(file, "%lf %lf %lf", &one, &five, &fifteen);
    std::fclose(file);
    if (read != 3) {
        return "unknown";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", one, five, fifteen);
    return text;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    const QCoreApplication qt(argc, argv);  // for the keyring's processes
    int runs = 9;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0) {
            runs = std::max(1, std::atoi(argv[i + 1]));
        }
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const pelvoran::test::PrivateKeyring keyring;
    if (!keyring.failure().empty()) {
        std::fprintf(stderr, "bench_startup: no private Secret Service: %s\n", keyring.failure().c_str());
        return 1;
    }

    const std::vector<std::string> bare{BENCH_BARE};
    const std::vector<std::string> app{BENCH_APP, BENCH_APP_MODULE};
    // One run of each first, so both find the file system and the QML disk cache warm.
    if (!timeToFirstFrame(bare, false) || !timeToFirstFrame(app, true)) {
        std::fprintf(stderr, "bench_startup: a program did not show its first frame\n");
        return 1;
    }
    const std::string loadBefore = loadAverage();
    std::vector<double> bareTimes, appTimes, signInTimes, frameRatios, signInRatios;
    for (int i = 0; i < runs; ++i) {
        std::optional<Times> b, a;
        if (i % 2 == 0) {
            b = timeToFirstFrame(bare, false);
            a = timeToFirstFrame(app, true);
        } else {
            a = timeToFirstFrame(app, true);
            b = timeToFirstFrame(bare, false);
        }
        if (!b || !a) {
            std::fprintf(stderr, "bench_startup: a program did not show its first frame\n");
            return 1;
        }
        bareTimes.push_back(b->frame);
        appTimes.push_back(a->frame);
        signInTimes.push_back(a->signIn);
        frameRatios.push_back(a->frame / b->frame);
        signInRatios.push_back(a->signIn / b->frame);
    }
    const double bareMedian = median(bareTimes);
    const double appMedian = median(appTimes);
    const double signInMedian = median(signInTimes);
    std::printf("load average before: %s\n", loadBefore.c_str());
    std::printf("load average after: %s\n", loadAverage().c_str());
    std::printf("runs: %d\n", runs);
    std::printf("bare_window_first_frame_ms: %.1f\n", bareMedian);
    std::printf("app_root_first_frame_ms: %.1f\n", appMedian);
    std::printf("app_sign_in_ready_ms: %.1f\n", signInMedian);
    std::printf("ratio: %.2f\n", appMedian / bareMedian);
    std::printf("sign-in ready ratio: %.2f\n", signInMedian / bareMedian);
    std::printf("pair ratio median: %.2f\n", median(frameRatios));
    std::printf("pair sign-in ready ratio median: %.2f\n", median(signInRatios));
    return 0;
}
