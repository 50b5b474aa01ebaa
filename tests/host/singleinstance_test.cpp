// One running app per user: a second start for the same user asks the running one to the front and
// ends, the first runs on, and the journal the one running instance keeps holds every side's entries.
// Each instance is a process of its own: this test program started again as one (the journal on a
// store both reach through one file), and the real launcher.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

#include "core/net/json.h"
#include "core/net/operationjournal.h"
#include "core/net/pendingmediastore.h"
#include "core/net/securestore.h"
#include "core/net/serialchain.h"
#include "core/shell/singleinstance.h"
#include "support/awaittask.h"

using namespace pelvoran;
using namespace pelvoran::test;

namespace {

const QString kJournalKey = QStringLiteral("norvik.pending.https://merkez.test.u-1");

// The user's protected storage as every process of the user reaches it: one file, read and written
// whole on every call (as the Windows store's one file is).
class FileStore final : public SecureStore {
public:
    explicit FileStore(QString path) : m_path(std::move(path)) {}
    QCoro::Task<std::optional<QString>> read(QString key) override {
        const QJsonObject all = load();
        co_return all.contains(key) ? std::optional<QString>(all.value(key).toString()) : std::nullopt;
    }
    QCoro::Task<void> write(QString key, QString value) override {
        QJsonObject all = load();
        all.insert(key, value);
        save(all);
        co_return;
    }
    QCoro::Task<void> remove(QString key) override {
        QJsonObject all = load();
        all.remove(key);
        save(all);
        co_return;
    }
    QCoro::Task<QMap<QString, QString>> readAll() override {
        QMap<QString, QString> map;
        const QJsonObject all = load();
        for (auto it = all.begin(); it != all.end(); ++it) {
            map.insert(it.key(), it.value().toString());
        }
        co_return map;
    }

    [[nodiscard]] QJsonObject load() const {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                              : QJsonObject();
    }

private:
    void save(const QJsonObject& all) const {
        QFile file(m_path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(QJsonDocument(all).toJson(QJsonDocument::Compact));
        }
    }
    QString m_path;
};

Json plainWrite(const std::string& operationId) {
    return {{"operationId", operationId}, {"customerName", "Ayşe"}};
}

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// This program started again as one instance of the app, on the folder of one user.
struct Instance {
    explicit Instance(const QString& folder) {
        process.setProgram(QCoreApplication::applicationFilePath());
        process.setArguments({QStringLiteral("--gtest_filter=SingleInstanceChild.AnInstance")});
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PELVORAN_INSTANCE_FOLDER"), folder);
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start();
    }
    ~Instance() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    // Waits for a line of the instance's own; false when it ended first.
    bool waitFor(const std::string& line) {
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            while (process.canReadLine()) {
                const std::string read = process.readLine().trimmed().toStdString();
                seen.push_back(read);
                if (read == line) {
                    return true;
                }
            }
            if (process.state() == QProcess::NotRunning) {
                return false;
            }
            process.waitForReadyRead(100);
        }
        return false;
    }
    void tell(const std::string& command) {
        process.write(QByteArray::fromStdString(command + "\n"));
        process.waitForBytesWritten(5000);
    }
    QProcess process;
    std::vector<std::string> seen;
};

std::vector<std::string> storedEntries(const QString& folder) {
    FileStore store(QDir(folder).filePath(QStringLiteral("store.json")));
    const std::optional<Json> list = parseJson(store.load().value(kJournalKey).toString().toUtf8());
    std::vector<std::string> ids;
    if (list) {
        for (const auto& entry : *list) {
            ids.push_back(entry["payload"]["operationId"].get<std::string>());
        }
    }
    return ids;
}

}  // namespace

// Not a test of its own: the instance that the tests below start (skipped when run directly).
TEST(SingleInstanceChild, AnInstance) {
    const QString folder = qEnvironmentVariable("PELVORAN_INSTANCE_FOLDER");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "started by the tests below";
    }
    SingleInstance instance(folder);
    if (!instance.acquire()) {
        say("refused");
        return;
    }
    QObject::connect(&instance, &SingleInstance::activationRequested, [] { say("to the front"); });
    FileStore store(QDir(folder).filePath(QStringLiteral("store.json")));
    PendingMediaStore media(store, [folder] { return folder; });
    SerialChain chain;
    OperationJournal journal(
        store, media, chain, [] { return kJournalKey; },
        [folder] { return QDir(folder).filePath(OperationJournal::lockFileName); });
    say("ready");
    bool quit = false;
    QSocketNotifier commands(0, QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, [&] {
        char line[256] = {};
        if (!std::fgets(line, sizeof line, stdin)) {
            quit = true;
            return;
        }
        const std::string command = QByteArray(line).trimmed().toStdString();
        if (command.rfind("add ", 0) == 0) {
            awaitTask(journal.add(QStringLiteral("sales"), plainWrite(command.substr(4))));
            say("added");
        } else if (command == "quit") {
            quit = true;
        }
    });
    static_cast<void>(QTest::qWaitFor([&] { return quit; }, 120000));
}

TEST(SingleInstanceTest, ASecondStartGoesAndTheFirstKeepsTheJournalOfBoth) {
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("support"));

    Instance first(folder);
    ASSERT_TRUE(first.waitFor("ready"));
    first.tell("add first-1");
    ASSERT_TRUE(first.waitFor("added"));

    // The second start for the same user: refused, and the running one asked to the front.
    Instance second(folder);
    EXPECT_TRUE(second.waitFor("refused"));
    EXPECT_TRUE(second.process.waitForFinished(10000));
    EXPECT_TRUE(first.waitFor("to the front"));
    EXPECT_EQ(first.process.state(), QProcess::Running);

    // An old lock is not a stale one while its holder runs: a run lasts longer than any age.
    {
        QFile lock(QDir(folder).filePath(QString::fromLatin1(SingleInstance::lockName)));
        ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            lock.setFileTime(QDateTime::currentDateTimeUtc().addDays(-2), QFileDevice::FileModificationTime));
    }
    Instance third(folder);
    EXPECT_TRUE(third.waitFor("refused"));

    first.tell("add first-2");
    ASSERT_TRUE(first.waitFor("added"));
    first.tell("quit");
    ASSERT_TRUE(first.process.waitForFinished(10000));

    // Now the other side starts, writes, and goes without a word (its lock left behind, stale).
    Instance later(folder);
    ASSERT_TRUE(later.waitFor("ready"));
    later.tell("add later-1");
    ASSERT_TRUE(later.waitFor("added"));
    later.process.kill();
    later.process.waitForFinished(5000);

    Instance after(folder);
    ASSERT_TRUE(after.waitFor("ready")) << "the lock of a process that is gone is taken over";
    after.tell("add after-1");
    ASSERT_TRUE(after.waitFor("added"));
    after.tell("quit");
    ASSERT_TRUE(after.process.waitForFinished(10000));

    EXPECT_EQ(storedEntries(folder), (std::vector<std::string>{"first-1", "first-2", "later-1", "after-1"}));
}

// Whatever an earlier run (a crash, a power cut, a renamed PC, an id the system gave out again) left in
// the lock's file, the start takes the lock; only a live holder of it refuses the next start.
TEST(SingleInstanceTest, NoLeftoverOfTheLockFileKeepsTheAppFromStarting) {
    const QByteArray own = QByteArray::number(QCoreApplication::applicationPid());
    const QByteArray unrelated = QByteArray::number(static_cast<qint64>(getppid()));
    struct Row {
        const char* name;
        std::optional<QByteArray> text;  // none: no file; "dead": the file of a holder killed meanwhile
    };
    const std::vector<Row> rows = {
        {"none", std::nullopt},
        {"a dead holder", QByteArrayLiteral("dead")},
        {"an empty file", QByteArray()},
        {"garbage", QByteArray("\x00\xff\x13garbage\n\n\n\xfe", 14)},
        {"another host name", own + "\nnorvik_shop\nESKI-KASA\n"},
        {"the starting process's own id",
         own + "\nnorvik_shop\n" + QSysInfo::machineHostName().toUtf8() + "\n"},
        {"a live unrelated process",
         unrelated + "\nnorvik_shop\n" + QSysInfo::machineHostName().toUtf8() + "\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir home;
        const QString folder = home.filePath(QStringLiteral("support"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString lockPath = QDir(folder).filePath(QString::fromLatin1(SingleInstance::lockName));
        if (row.text == "dead") {
            Instance holder(folder);
            ASSERT_TRUE(holder.waitFor("ready"));
            holder.process.kill();
            ASSERT_TRUE(holder.process.waitForFinished(5000));
            ASSERT_TRUE(QFile::exists(lockPath));
        } else if (row.text) {
            QFile file(lockPath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*row.text);
        }

        auto first = std::make_unique<SingleInstance>(folder);
        ASSERT_TRUE(first->acquire());
        EXPECT_TRUE(first->held());
        // The file names the holder now, for a person reading it.
        QFile written(lockPath);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readLine().trimmed(), own);

        // While it runs, a later start (another process) is refused, its own id in the file or not.
        Instance second(folder);
        EXPECT_TRUE(second.waitFor("refused"));
        EXPECT_TRUE(second.process.waitForFinished(10000));
        EXPECT_FALSE(SingleInstance(folder).acquire());
        first.reset();
        // Gone, it leaves its file behind, and that file refuses nobody.
        EXPECT_TRUE(QFile::exists(lockPath));
        EXPECT_TRUE(SingleInstance(folder).acquire());
    }
}

#ifdef PELVORAN_LAUNCHER
TEST(SingleInstanceTest, TheLauncherStartedTwiceForOneUserRunsOnce) {
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("share")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // No Secret Service to reach: the app shows why and stays open.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=") + home.filePath("none"));
    const QString lock = home.filePath(QStringLiteral("share/norvik_shop/instance.lock"));
    auto start = [&](QProcess& process) {
        process.setProgram(QStringLiteral(PELVORAN_LAUNCHER));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start();
        ASSERT_TRUE(process.waitForStarted(10000));
    };
    QProcess first;
    start(first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(lock); }, 30000))
        << "no lock at " << lock.toStdString();
    qint64 holder = 0;
    QString host;
    QString application;
    QLockFile reading(lock);
    ASSERT_TRUE(reading.getLockInfo(&holder, &host, &application));
    EXPECT_EQ(holder, first.processId());

    QProcess second;
    start(second);
    EXPECT_TRUE(second.waitForFinished(30000));
    EXPECT_NE(second.exitCode(), 0);  // it made no window
    QTest::qWait(500);
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    if (!first.waitForFinished(10000)) {
        first.kill();
        first.waitForFinished(5000);
    }
    // The first went without unlocking: the next start takes the stale lock over and runs.
    QProcess third;
    start(third);
    EXPECT_FALSE(third.waitForFinished(3000));
    EXPECT_EQ(third.state(), QProcess::Running);
    EXPECT_TRUE(reading.getLockInfo(&holder, &host, &application));
    EXPECT_EQ(holder, third.processId());
    third.kill();
    third.waitForFinished(5000);
}
#endif
