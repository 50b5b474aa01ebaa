// The installer's download: streamed to ".partial", size and digest checked on the file as written,
// renamed, and only then started with its four switches.
#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/net/outcome.h"
#include "core/updates/updateservice.h"
#include "support/awaittask.h"
#include "support/releasesigner.h"
#include "support/stallserver.h"
#include "support/testservices.h"

using namespace pelvoran;
using namespace pelvoran::test;

namespace {

// Request path the fake server answers; the installer URL is the server's origin plus this path,
// so every route and request count in these tests is keyed on it.
const std::string kInstallerPath = "/downloads/58/Pelvoran-Setup.exe";

// Deterministic installer body: byte i is (i*131+7) mod 256, so i=0 gives 7, i=1 gives 138 and i=2
// gives 13; 131 is odd, so the pattern repeats only every 256 bytes and a shifted or truncated
// write changes the content.
QByteArray installerBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 131 + 7) & 0xFF);
    }
    return bytes;
}

QString sha256Of(const QByteArray& bytes) {
    // Lowercase hex SHA-256 of 64 characters, the form UpdateInfo carries in package.sha256.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

struct DownloadFixture {
    // services is built from server, so server must stay declared before services; the constructor
    // body runs after all members exist, which is why dir.path() can be used here.
    DownloadFixture() : services(server) {
        services.services.setAppSupportDir(dir.path());
        services.services.setInstallerLauncher(launcher);
    }
    // Builds an update whose declared digest and size are those of body, so a test that serves
    // other bytes makes only the served side disagree; query is appended to the installer URL to
    // show which parameters survive into the request.
    UpdateInfo info(const QByteArray& body, const QString& query = QString()) const {
        UpdateInfo update;
        update.version = QStringLiteral("1.5.0");
        update.buildNumber = 58;
        update.package.url = QUrl(server.origin() + QString::fromStdString(kInstallerPath) + query);
        update.package.sha256 = sha256Of(body);
        update.package.size = body.size();
        return update;
    }
    // Starts the download with a progress callback that appends every (received, expected) pair to
    // reports, then drives the task to its end and returns the result as an Outcome whose
    // errorText the tests compare.
    Outcome<void> run(UpdateService& service, UpdateInfo update) {
        QCoro::Task<void> installing = service.downloadAndInstallUpdate(
            std::move(update),
            [this](qint64 received, qint64 expected) { reports.emplace_back(received, expected); });
        return awaitTask(attempt(std::move(installing)));
    }
    // Uses a fresh UpdateService for each call; the overload above takes the caller's service when
    // a test needs its downloading() state or its deadlines.
    Outcome<void> run(UpdateInfo update) {
        UpdateService service(services.services);
        return run(service, std::move(update));
    }
    [[nodiscard]] QString target() const {
        // The installer's final name comes from version and build: "1.5.0" and 58 give
        // Pelvoran-1.5.0+58.exe inside the updates folder of the app support dir.
        return dir.filePath(QStringLiteral("updates/Pelvoran-1.5.0+58.exe"));
    }
    [[nodiscard]] QStringList updatesFolder() const {
        // Lists files only, so a leftover ".partial" beside the installer shows up here.
        return QDir(dir.filePath(QStringLiteral("updates"))).entryList(QDir::Files);
    }

    FakeServer server;
    TestServices services;
    QTemporaryDir dir;
    // Shared with services, so the test can read the launches the service made.
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    std::vector<std::pair<qint64, qint64>> reports;
};

}  // namespace

TEST(UpdateDownloadTest, AVerifiedInstallerIsRenamedAndStartedWithItsFourSwitches) {
    DownloadFixture d;
    const QByteArray body = installerBytes(300'000);
    FakeResponse answer = FakeResponse::text(body.toStdString(), 200, "application/octet-stream");
    d.server.on("GET", kInstallerPath, answer);

    // The query brings its own build=1: the request must keep channel and carry build exactly
    // once, as the update's 58.
    const Outcome<void> outcome = d.run(d.info(body, QStringLiteral("?channel=stable&build=1")));
    ASSERT_TRUE(outcome.ok()) << outcome.errorText().toStdString();

    ASSERT_EQ(d.launcher->calls.size(), 1u);
    EXPECT_EQ(d.launcher->calls[0].program, d.target());
    EXPECT_EQ(d.launcher->calls[0].arguments,
              QStringList({QStringLiteral("/SP-"), QStringLiteral("/SILENT"),
                           QStringLiteral("/CLOSEAPPLICATIONS"), QStringLiteral("/NORESTART")}));
    // The ".partial" is gone after the rename; only the final installer remains.
    EXPECT_EQ(d.updatesFolder(), QStringList({QStringLiteral("Pelvoran-1.5.0+58.exe")}));
    QFile written(d.target());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), body);

    const auto requests = d.server.requestsTo("GET", kInstallerPath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].param("channel"), "stable");
    EXPECT_EQ(requests[0].params.count("build"), 1u);
    EXPECT_EQ(requests[0].param("build"), "58");
    EXPECT_FALSE(requests[0].hasHeader("authorization"));

    ASSERT_FALSE(d.reports.empty());
    // The last report is the full size, and every report names the declared size as expected.
    EXPECT_EQ(d.reports.back(), std::make_pair(qint64(body.size()), qint64(body.size())));
    for (const auto& [received, expected] : d.reports) {
        EXPECT_GT(received, 0);
        EXPECT_EQ(expected, body.size());
    }
}

TEST(UpdateDownloadTest, NothingUnverifiedIsStartedOrKept) {
    const QByteArray body = installerBytes(70'000);
    // One byte more than declared, used both for the announced case and the chunked case.
    const QByteArray longer = body + "x";
    struct Case {
        const char* name;
        QByteArray served;
        bool chunked;
        bool wrongDigest;
        QString expected;
    };
    // Each case serves bytes that disagree with the declared size or digest; each must fail with
    // its own text, launch nothing and leave no file in the updates folder.
    const Case cases[] = {
        {"wrong digest of the right size", body, false, true,
         QStringLiteral("Güncelleme dosyasının SHA-256 özeti uyuşmuyor.")},
        {"one byte over, announced", longer, false, false, QStringLiteral("Paket boyutu aşıldı.")},
        {"one byte over, in chunks", longer, true, false, QStringLiteral("Paket boyutu aşıldı.")},
        {"one byte short", body.left(body.size() - 1), false, false,
         QStringLiteral("Güncelleme dosyasının boyutu doğrulanamadı.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadFixture d;
        FakeResponse answer = FakeResponse::text(c.served.toStdString(), 200, "application/octet-stream");
        // With chunked on, no length is announced up front, so the overrun has to be caught while
        // streaming rather than from the announced size.
        answer.chunked = c.chunked;
        d.server.on("GET", kInstallerPath, answer);
        UpdateInfo update = d.info(body);
        if (c.wrongDigest) {
            // A 64-character hex string keeps the digest's format valid, so only the comparison
            // can reject it.
            update.package.sha256 = QString(64, u'0');
        }
        const Outcome<void> outcome = d.run(update);
        ASSERT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.errorText(), c.expected);
        EXPECT_TRUE(d.launcher->calls.empty());
        EXPECT_TRUE(d.updatesFolder().isEmpty()) << d.updatesFolder().join(u' ').toStdString();
        for (const auto& [received, expected] : d.reports) {
            // Even when more bytes arrive than declared, progress never reports past the declared
            // size.
            EXPECT_LE(received, body.size());
        }
    }
}

TEST(UpdateDownloadTest, AnEarlierPartialIsDeletedAndAnEarlierInstallerReplaced) {
    DownloadFixture d;
    ASSERT_TRUE(QDir().mkpath(d.dir.filePath(QStringLiteral("updates"))));
    // A stale partial and a stale installer, both longer than the 20-byte body, so a write that
    // kept old bytes past the new end would be seen.
    for (const QString& path : {d.target() + QStringLiteral(".partial"), d.target()}) {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content that is longer than the new installer");
    }
    const QByteArray body = installerBytes(20);
    const QString partial = d.target() + QStringLiteral(".partial");
    // Starts true, so a handler that never ran fails the expectation as well.
    std::atomic<bool> partialAtRequest{true};
    d.server.on("GET", kInstallerPath, [&](const RecordedRequest&) {
        // Taken when the request arrives: by then the earlier partial must already be deleted or
        // emptied.
        partialAtRequest = QFile(partial).size() > 0;
        return FakeResponse::text(body.toStdString(), 200, "application/octet-stream");
    });
    ASSERT_TRUE(d.run(d.info(body)).ok());
    EXPECT_FALSE(partialAtRequest);
    QFile written(d.target());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), body);
    // The old installer is replaced, not kept beside the new one.
    EXPECT_EQ(d.updatesFolder().size(), 1);
}

TEST(UpdateDownloadTest, OneDownloadAtATimeAndOnlyVersionsThatNameAFile) {
    DownloadFixture d;
    const QByteArray body = installerBytes(1000);
    FakeResponse slow = FakeResponse::text(body.toStdString(), 200, "application/octet-stream");
    // Holds the body back 300 ms, so the first download is still running while the second is
    // attempted.
    slow.bodyDelayMs = 300;
    d.server.on("GET", kInstallerPath, slow);
    UpdateService service(d.services.services);
    // Not awaited yet; the service already counts as downloading when the call returns.
    QCoro::Task<void> first = service.downloadAndInstallUpdate(d.info(body), {});
    EXPECT_TRUE(service.downloading());
    // A second download on the same service is refused while one is in flight.
    EXPECT_EQ(d.run(service, d.info(body)).errorText(), QStringLiteral("Başka bir güncelleme indiriliyor."));
    awaitTask(std::move(first));
    EXPECT_FALSE(service.downloading());
    EXPECT_EQ(d.launcher->calls.size(), 1u);

    struct Case {
        const char* name;
        QString version;
        qint64 build;
        QString expected;
    };
    // A version needs three parts, no path characters and no trailing line break, and the build
    // must be above zero.
    const Case cases[] = {
        {"two parts", QStringLiteral("1.5"), 58, QStringLiteral("Sürüm geçersiz.")},
        {"a path in the version", QStringLiteral("1.5.0/../x"), 58, QStringLiteral("Sürüm geçersiz.")},
        {"build 0", QStringLiteral("1.5.0"), 0, QStringLiteral("Sürüm geçersiz.")},
        {"a final line break", QStringLiteral("1.5.0\n"), 58, QStringLiteral("Sürüm geçersiz.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateInfo update = d.info(body);
        update.version = c.version;
        update.buildNumber = c.build;
        EXPECT_EQ(d.run(service, update).errorText(), c.expected);
    }
    UpdateInfo digestWithBreak = d.info(body);
    // A line break after an otherwise valid digest is enough to reject the package.
    digestWithBreak.package.sha256 += u'\n';
    EXPECT_EQ(d.run(service, digestWithBreak).errorText(),
              QStringLiteral("Paket özeti veya boyutu geçersiz."));
    UpdateInfo plain = d.info(body);
    // Plain http is refused; the fixture server's origin passes the same check, since its
    // downloads succeed.
    plain.package.url = QUrl(QStringLiteral("http://127.0.0.1/downloads/58/Pelvoran-Setup.exe"));
    EXPECT_EQ(d.run(service, plain).errorText(), QStringLiteral("Yayın adresi HTTPS olmalıdır."));
    // None of the refused attempts reached the server: the single request is the first download's.
    EXPECT_EQ(d.server.count("GET", kInstallerPath), 1u);
}

TEST(UpdateDownloadTest, APartialThatIsALinkIsRemovedNotFollowed) {
    DownloadFixture d;
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath(QStringLiteral("victim"));
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's own file");
    }
    const QString dangling = elsewhere.filePath(QStringLiteral("made-through-the-link"));
    const QByteArray body = installerBytes(2000);
    d.server.on("GET", kInstallerPath,
                FakeResponse::text(body.toStdString(), 200, "application/octet-stream"));
    // Runs once with a link to an existing file and once with a link to a path that does not
    // exist; the fixture is shared, so the second run also replaces the first run's installer.
    for (const QString& pointsAt : {victim, dangling}) {
        SCOPED_TRACE(pointsAt.toStdString());
        ASSERT_TRUE(QDir().mkpath(d.dir.filePath(QStringLiteral("updates"))));
        const QString partial = d.target() + QStringLiteral(".partial");
        ASSERT_TRUE(QFile::link(pointsAt, partial));
        ASSERT_TRUE(d.run(d.info(body)).ok());
        QFile kept(victim);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), "the user's own file");
        // Writing through the link would have created this file.
        EXPECT_FALSE(QFileInfo::exists(dangling));
        EXPECT_FALSE(QFileInfo(partial).isSymLink());
        QFile written(d.target());
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), body);
    }
}

TEST(UpdateDownloadTest, AnUpdatesFolderThatIsALinkIsReplacedByAPrivateOne) {
    DownloadFixture d;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), d.dir.filePath(QStringLiteral("updates"))));
    const QByteArray body = installerBytes(500);
    d.server.on("GET", kInstallerPath,
                FakeResponse::text(body.toStdString(), 200, "application/octet-stream"));
    ASSERT_TRUE(d.run(d.info(body)).ok());
    const QFileInfo folder(d.dir.filePath(QStringLiteral("updates")));
    EXPECT_FALSE(folder.isSymLink());
    EXPECT_TRUE(folder.isDir());
    // The new folder gives no read permission to group or others.
    EXPECT_EQ(QFile::permissions(folder.filePath()) & (QFile::ReadGroup | QFile::ReadOther), 0);
    // Nothing was written through the old link.
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    ASSERT_EQ(d.launcher->calls.size(), 1u);
    EXPECT_EQ(d.launcher->calls[0].program, d.target());
}

TEST(UpdateDownloadTest, ATricklingDownloadIsEndedByItsDeadline) {
    DownloadFixture d;
    const QByteArray body = installerBytes(400);
    // A byte every 20 ms: far inside the silence limit, 8 s for the whole body.
    StallServer trickler(StallServer::Mode::Trickle, body.toStdString(), 20);
    // Copies the options and adds the trickler's CA, so the TLS connection succeeds and only the
    // deadline can end the download.
    NetworkOptions options = d.services.services.networkOptions();
    options.caCertificates = trickler.caCertificates();
    d.services.services.setNetworkOptions(options);
    UpdateInfo update = d.info(body);
    update.package.url = QUrl(trickler.origin() + QString::fromStdString(kInstallerPath));
    UpdateService service(d.services.services);
    // Keeps the feed deadline and sets the download's base to 600 ms.
    service.setDeadlines(UpdateService::kFeedDeadlineMs, 600);
    EXPECT_EQ(service.downloadDeadlineMs(400),
              600 + 400 * 1000 / UpdateService::kSlowestDownloadBytesPerSecond);
    const Outcome<void> outcome = d.run(service, update);
    EXPECT_EQ(outcome.errorText(), QStringLiteral("Güncelleme sunucusu zamanında tamamlamadı."));
    // The timed-out download is not retried on a new connection.
    EXPECT_EQ(trickler.connections(), 1);
    EXPECT_FALSE(service.downloading());
    EXPECT_TRUE(d.launcher->calls.empty());
    EXPECT_TRUE(d.updatesFolder().isEmpty());
    // At the real figures a gigabyte has 15 minutes and the time it takes at 64 KiB/s.
    UpdateService standard(d.services.services);
    // 1,073,741,824 bytes at 65,536 bytes per second take 16,384 s, which is 16,384,000 ms on top
    // of 900,000 ms.
    EXPECT_EQ(standard.downloadDeadlineMs(1'073'741'824), 15 * 60'000 + 16'384'000);
}

TEST(UpdateDownloadTest, ARedirectOrAFailedStartIsAFailure) {
    DownloadFixture d;
    const QByteArray body = installerBytes(100);
    d.server.on("GET", kInstallerPath,
                FakeResponse::redirect(d.server.origin().toStdString() + "/elsewhere.exe"));
    EXPECT_FALSE(d.run(d.info(body)).ok());
    // The redirect is not followed.
    EXPECT_EQ(d.server.count("GET", "/elsewhere.exe"), 0u);
    EXPECT_TRUE(d.updatesFolder().isEmpty());

    d.server.on("GET", kInstallerPath,
                FakeResponse::text(body.toStdString(), 200, "application/octet-stream"));
    d.launcher->succeeds = false;
    EXPECT_EQ(d.run(d.info(body)).errorText(), QStringLiteral("Kurulum başlatılamadı."));
    // The launch was attempted once, and its failure is the result.
    EXPECT_EQ(d.launcher->calls.size(), 1u);
}

TEST(UpdateDownloadTest, WindowsArgumentsAreQuotedTheWayTheyAreReadBack) {
    // Switches without spaces or quotes are joined as they are.
    EXPECT_EQ(windowsCommandLine(UpdateService::kInstallerArguments),
              QStringLiteral("/SP- /SILENT /CLOSEAPPLICATIONS /NORESTART"));
    EXPECT_EQ(windowsCommandLine(
                  {QStringLiteral("a b"), QString(), QStringLiteral("c\\\"d"), QStringLiteral("e\\ f\\")}),
              QStringLiteral("\"a b\" \"\" \"c\\\\\\\"d\" \"e\\ f\\\\\""));
}
