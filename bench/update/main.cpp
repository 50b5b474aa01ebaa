// The installer's download: 100 MB streamed from the HTTPS fake server to disk, its SHA-256 checked and
// the installer "started" (recorded). Prints the hashing speed beside sha256sum on the same file and the
// memory the download needed beyond what the process held before. Prints "name: value" lines.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "../runtask.h"
#include "core/updates/updateservice.h"
#include "support/releasesigner.h"
#include "support/testservices.h"

#if defined(__SANITIZE_ADDRESS__)
// Freed memory is otherwise kept back by the sanitizer and would count as the download's.
extern "C" const char* __asan_default_options() {
    // detect_leaks=0 stops a leak report at exit from changing the exit status, so the status
    // reflects only this program's own checks.
    return "quarantine_size_mb=0:detect_leaks=0";
}
#endif

using namespace pelvoran;
using namespace pelvoran::test;

namespace {

// 100 MiB, or 104,857,600 bytes: writeInstaller writes it as 100 pieces of 1 MiB, and the MB/s
// lines divide by it as 100.0.
constexpr qint64 kSize = 100LL * 1024 * 1024;
// Each hash is timed this many times and only the fastest round is kept, so one slow round does
// not set the figure.
constexpr int kRounds = 3;

using bench::run;

// A status line of /proc/self/status in kB.
qint64 statusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line)) {
        // A rfind at position 0 is a starts-with test. The colon in the prefix keeps a key from
        // matching a longer key that starts the same way.
        if (line.rfind(prefix, 0) == 0) {
            // For "VmRSS:   123456 kB", stoll skips the blanks after the colon and stops at the
            // space before "kB", giving 123456.
            return std::stoll(line.substr(prefix.size()));
        }
    }
    // The result is -1 when no line has the key, for example where the file cannot be read.
    return -1;
}

void resetPeak() {
    // On Linux, writing 5 to clear_refs resets VmHWM, the peak resident size, to the current
    // resident size. The later VmHWM reading then covers only what follows.
    std::ofstream("/proc/self/clear_refs") << "5";
}

QString writeInstaller(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw std::runtime_error("cannot write the installer");
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray piece(1024 * 1024, Qt::Uninitialized);
    // The seed is fixed, so every run writes the same bytes and gets the same digest.
    quint64 x = 0x9E3779B97F4A7C15ULL;
    for (qint64 written = 0; written < kSize; written += piece.size()) {
        // Each xorshift step gives 8 bytes, copied in machine byte order. 1 MiB is a multiple of
        // 8, so 131,072 steps fill a piece exactly.
        for (qsizetype i = 0; i < piece.size(); i += 8) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            std::memcpy(piece.data() + i, &x, 8);
        }
        file.write(piece);
        hash.addData(piece);
    }
    // The SHA-256 of exactly the bytes written, as lowercase hex, which the download and sha256sum
    // are compared against.
    return QString::fromLatin1(hash.result().toHex());
}

double seconds(const QElapsedTimer& t) {
    // For example, 1,500,000,000 ns gives 1.5.
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // QTemporaryDir removes the served file and the support folder when main returns.
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("served.bin"));
    const QString digest = writeInstaller(source);

    FakeServer server;
    FakeResponse answer;
    answer.contentType = "application/octet-stream";
    answer.bodyFile = source.toStdString();
    // This path must match the one in the update's URL below.
    server.on("GET", "/downloads/7/Pelvoran-Setup.exe", answer);

    TestServices services(server);
    auto launcher = std::make_shared<RecordingLauncher>();
    services.services.setInstallerLauncher(launcher);
    services.services.setAppSupportDir(dir.filePath(QStringLiteral("support")));
    UpdateService service(services.services);
    UpdateInfo update;
    update.version = QStringLiteral("1.0.0");
    update.buildNumber = 7;
    update.package.url = QUrl(server.origin() + QStringLiteral("/downloads/7/Pelvoran-Setup.exe"));
    // Digest and size are those of the file actually served.
    update.package.sha256 = digest;
    update.package.size = kSize;

    // Resident size just before the download. Together with resetPeak, peak minus before is what
    // the download added on top.
    const qint64 before = statusKb("VmRSS");
    resetPeak();
    QElapsedTimer download;
    download.start();
    run(service.downloadAndInstallUpdate(update, {}));
    const double downloadSeconds = seconds(download);
    const qint64 peak = statusKb("VmHWM");
    // Exactly one recorded launch is required. Its program path is the downloaded file that is
    // then hashed.
    if (launcher->calls.size() != 1) {
        std::fprintf(stderr, "the installer was not started\n");
        return 1;
    }
    const QString installed = launcher->calls[0].program;

    // Both start at 1e9 seconds, so std::min takes the first round's time.
    double ours = 1e9;
    double theirs = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer t;
        t.start();
        if (run(UpdateService::fileSha256(installed)) != digest) {
            std::fprintf(stderr, "digest differs\n");
            return 1;
        }
        ours = std::min(ours, seconds(t));
        t.restart();
        QProcess sum;
        sum.start(QStringLiteral("sha256sum"), {installed});
        // sha256sum prints the hex digest and then the file name, so a prefix match on the
        // lowercase digest suffices. The wait is bounded at 60 s.
        if (!sum.waitForFinished(60000) || !sum.readAllStandardOutput().startsWith(digest.toLatin1())) {
            std::fprintf(stderr, "sha256sum failed\n");
            return 1;
        }
        theirs = std::min(theirs, seconds(t));
    }
    const double mb = static_cast<double>(kSize) / (1024.0 * 1024.0);
    std::printf("download MB/s: %.1f\n", mb / downloadSeconds);
    std::printf("sha256 MB/s: %.1f\n", mb / ours);
    std::printf("sha256sum MB/s: %.1f\n", mb / theirs);
    // Above 1 means fileSha256 was faster: with sha256sum at 0.40 s and ours at 0.20 s, this
    // prints 2.00.
    std::printf("sha256 ratio: %.2f\n", theirs / ours);
    // Both readings are in kB and the difference is clamped at 0: 51,200 kB extra prints 50.0.
    std::printf("peak extra MB: %.1f\n", static_cast<double>(std::max<qint64>(0, peak - before)) / 1024.0);
    return 0;
}
