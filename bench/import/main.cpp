// Peak resident memory of a price-list preview of a 10,000,000-byte file, above the idle baseline of
// a signed-in client, against the HTTPS fake server running in a child process (so what the server
// holds is not counted). Prints "name: value" lines; ratio is the extra peak over the file's size.
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include "../runtask.h"
#include "core/session/sessioncontroller.h"
#include "inventory/priceimport.h"
#include "support/fakeserver.h"
#include "support/memorysecurestore.h"
#include "support/scriptedfiledialogs.h"
#include "support/sessionfixture.h"

using namespace pelvoran;
using namespace pelvoran::test;

namespace {

// The large file is written at this size, and the "file MB" and "ratio" figures are both taken
// against this one constant.
constexpr qint64 kFileBytes = inventory::kPriceListMaxBytes;

// "VmRSS" or "VmHWM" of this process, in bytes.
qint64 statusBytes(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key)) {
            // The key includes its colon, so the number starts right after it. For example,
            // "VmHWM:   51200 kB" is trimmed to "51200 kB", its first field 51200 is taken, and
            // times 1024 that gives 52,428,800 bytes.
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').value(0).toLongLong() * 1024;
        }
    }
    return 0;
}

// Lets the peak start again from the present resident size.
bool resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    // On Linux, writing "5" to clear_refs sets the peak (VmHWM) back to the present resident size.
    // Only a one-byte write counts as success, and main then reports that the peak cannot be reset
    // instead of printing a figure that still holds earlier growth.
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// Runs task to its end; a failure is told and the run goes on.
template <typename T>
void run(QCoro::Task<T> task) {
    try {
        bench::run(std::move(task));
    } catch (const std::exception& e) {
        // The bench keeps going after this, so main still inspects the page and reports a failed
        // preview with the page's own error.
        std::fprintf(stderr, "bench_import: %s\n", e.what());
    }
}

void print(const char* name, double value) {
    std::printf("%s: %.3f\n", name, value);
    std::fflush(stdout);
}

int serve(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    FakeServer server;
    routeSignIn(server, "OWNER", {"catalog.read", "catalog.manage"});
    server.on("GET", "context", FakeResponse::json({{"name", "Merkez"}}));
    // The fake server answers by body size. The 64-byte warm-up file gives a body of 100 bytes or
    // less and gets counts of 1. The large file gets 4000 and 16000, which the check after the
    // measured preview expects.
    server.on("POST", "catalog/preview", [](const RecordedRequest& request) {
        const bool whole = request.body.size() > 100;
        return FakeResponse::json({{"catalogRows", whole ? 4000 : 1},
                                   {"productCount", whole ? 16000 : 1},
                                   {"issues", Json::array()}});
    });
    // The parent reads this in order: the origin on the first line, then the CA certificates as
    // PEM, then an "END" line.
    std::printf("%s\n", server.origin().toUtf8().constData());
    for (const QSslCertificate& ca : server.caCertificates()) {
        std::printf("%s", ca.toPem().constData());
    }
    std::printf("END\n");
    std::fflush(stdout);
    // Until the parent closes our standard input.
    QFile in;
    (void)in.open(stdin, QIODevice::ReadOnly);
    (void)in.readAll();
    // Reached once the read above hits end of input, which happens when the parent closes the
    // child's standard input.
    return 0;
}

bool writeFile(const QString& path, qint64 size) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    QByteArray block(1 << 16, Qt::Uninitialized);
    for (int i = 0; i < block.size(); ++i) {
        block[i] = char((i * 131 + 7) & 0xFF);
    }
    // The file is written in 65,536-byte blocks, with the last one cut short. For 10,000,000 bytes
    // that is 152 full blocks (9,961,472 bytes) and then 38,528 bytes.
    for (qint64 left = size; left > 0; left -= block.size()) {
        file.write(block.constData(), std::min<qint64>(left, block.size()));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The same executable, started with "--serve", becomes the server child.
    if (argc > 1 && qstrcmp(argv[1], "--serve") == 0) {
        return serve(argc, argv);
    }
    QCoreApplication app(argc, argv);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve")});
    QByteArray banner;
    // Output is gathered until "END" arrives, or until 20 s pass with nothing new.
    while (!banner.contains("END\n") && child.waitForReadyRead(20000)) {
        banner += child.readAllStandardOutput();
    }
    const qsizetype firstLine = banner.indexOf('\n');
    if (!banner.contains("END\n") || firstLine < 0) {
        std::fprintf(stderr, "bench_import: the server did not start\n");
        return 1;
    }
    const QString origin = QString::fromUtf8(banner.left(firstLine));
    // Everything after the origin line is parsed as PEM, so the client trusts the server's
    // certificates.
    const QList<QSslCertificate> cas = QSslCertificate::fromData(banner.mid(firstLine + 1), QSsl::Pem);

    QTemporaryDir dir;
    AppServices services;
    services.setDefaultServerUrl(origin);
    NetworkOptions options;
    options.caCertificates = cas;
    services.setNetworkOptions(options);
    services.setSecureStore(std::make_shared<MemorySecureStore>());
    auto dialogs = std::make_shared<ScriptedFileDialogs>();
    services.setFileDialogs(dialogs);
    // The app-support and temp directories both live in the temporary directory, so nothing
    // outside it is touched.
    services.setAppSupportDir(dir.path());
    services.setTempDir(dir.path());
    int status = 0;
    {
        SessionController session(&services);
        run(session.restoreSession());
        run(session.login(origin, QStringLiteral("ayse"), QStringLiteral("sifre"), QString()));
        inventory::PriceImportPageModel page;
        page.setSession(&session);

        const QString small = dir.filePath(QStringLiteral("warm.xlsx"));
        const QString large = dir.filePath(QStringLiteral("Olimpia.xlsx"));
        if (!writeFile(small, 64) || !writeFile(large, kFileBytes)) {
            std::fprintf(stderr, "bench_import: cannot write the files\n");
            return 1;
        }
        // Warm up: the connection, TLS session and code paths are in place before the baseline.
        dialogs->openAnswers.push_back({small});
        run(page.previewPriceList());

        // The peak is reset before the baseline is read, so the high-water mark read afterwards
        // covers only the large preview. If the reset fails, peak stays 0 and the branch below
        // reports it.
        const bool reset = resetPeak();
        const qint64 baseline = statusBytes("VmRSS:");
        dialogs->openAnswers.push_back({large});
        run(page.previewPriceList());
        const qint64 peak = reset ? statusBytes("VmHWM:") : 0;
        // The expected line also shows that the answer came for the large file, not a repeat of
        // the warm-up's.
        if (!page.hasPreview() ||
            page.countsLine() != QStringLiteral("4000 katalog satırı · 16000 fiyat/varyant kaydı")) {
            std::fprintf(stderr, "bench_import: the preview failed: %s\n", page.error().toUtf8().constData());
            status = 1;
        } else if (!reset) {
            std::fprintf(stderr, "bench_import: the peak resident size cannot be reset here\n");
            status = 1;
        } else {
            // For example, a peak 25,000,000 bytes above the baseline with a 10,000,000-byte file
            // prints 25.000 and a ratio of 2.500.
            const double extra = double(peak - baseline);
            print("file MB", double(kFileBytes) / 1e6);
            print("baseline MB", double(baseline) / 1e6);
            print("peak extra MB", extra / 1e6);
            print("ratio", extra / double(kFileBytes));
        }
    }
    // Closing the write channel ends the child's wait on its standard input. If it has not
    // finished within 10 s, it is killed.
    child.closeWriteChannel();
    if (!child.waitForFinished(10000)) {
        child.kill();
        child.waitForFinished();
    }
    return status;
}
