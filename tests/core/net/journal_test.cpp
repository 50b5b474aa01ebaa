// The journal of uncertain writes and its encrypted attachments, directly and through the server client
// under injected faults.
#include <gtest/gtest.h>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <openssl/evp.h>

#include <atomic>
#include <map>
#include <mutex>
#include <random>

#include "core/net/apiclient.h"
#include "core/net/operationjournal.h"
#include "core/net/pendingmediastore.h"
#include "support/awaittask.h"
#include "support/fakeserver.h"
#include "support/journalfixture.h"

using namespace pelvoran;
using namespace pelvoran::test;

namespace {

const QString kUnreachable =
    QStringLiteral("Yerel sunucuya ulaşılamıyor. Sunucunun ve dükkân ağının açık olduğunu kontrol edin.");
const QString kRefused =
    QStringLiteral("Aynı işlem kimliğiyle farklı veri gönderilemez. Önce bekleyen işlemi çözün.");

Json photoWrite(const QString& id, const std::string& data = "iVBORw0KGgoAAAANSUhEUg==") {
    return Json{{"operationId", toStd(id)},
                {"customerFileId", "f-7"},
                {"photo", {{"name", "on-cam.jpg"}, {"contentType", "image/jpeg"}, {"data", data}}}};
}

Json plainWrite(const QString& id, int amount = 1) {
    return Json{{"operationId", toStd(id)}, {"amount", amount}};
}

QString expectedFile(const QString& dir, const QString& key, const QString& id) {
    const QByteArray digest =
        QCryptographicHash::hash((key + u'/' + id).toUtf8(), QCryptographicHash::Sha256);
    return dir + QStringLiteral("/pending-media/") + QString::fromLatin1(digest.toHex()) +
           QStringLiteral(".aes");
}

// Decrypts an attachment the way any reader of the format would: nonce, cipher text, tag.
std::optional<QByteArray> openSealed(const QByteArray& key, const QByteArray& file) {
    if (file.size() < 28 || key.size() != 32) {
        return std::nullopt;
    }
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    QByteArray plain(file.size() - 28, '\0');
    QByteArray tag = file.right(16);
    int len = 0;
    int total = 0;
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* in = reinterpret_cast<const unsigned char*>(file.constData());
    bool ok = EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, 12, nullptr) == 1 &&
              EVP_DecryptInit_ex(ctx, nullptr, nullptr, k, in) == 1 &&
              EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &len, in + 12,
                                static_cast<int>(plain.size())) == 1;
    total = len;
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, tag.data()) == 1 &&
         EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + total, &len) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) {
        return std::nullopt;
    }
    return plain;
}

QString refusal(QCoro::Task<void> task) {
    try {
        awaitTask(std::move(task));
    } catch (const ApiError& e) {
        EXPECT_FALSE(e.statusCode());
        return e.message();
    }
    return {};
}

QStringList ids(const Json& entries) {
    QStringList out;
    for (const auto& e : entries) {
        out << JournalEntry::operationId(e).value_or(QString());
    }
    return out;
}

}  // namespace

TEST(JournalTest, TheKeyIsPerServerAndUser) {
    EXPECT_EQ(OperationJournal::storageKey("https://merkez.example.com", "u-1"),
              "norvik.pending.https://merkez.example.com.u-1");
    EXPECT_EQ(OperationJournal::storageKey("https://10.0.0.2:8443", 42),
              "norvik.pending.https://10.0.0.2:8443.42");
    EXPECT_EQ(OperationJournal::storageKey("https://a", Json()), "norvik.pending.https://a.null");
}

TEST(JournalTest, AResendIsOneEntryAndAnyChangeIsRefused) {
    FakeServer server;
    JournalFixture f(server);
    awaitTask(f.journal->add("sales", plainWrite("op-1")));
    awaitTask(f.journal->add("sales", plainWrite("op-1")));
    awaitTask(f.journal->add("sales", plainWrite("op-2"), "PATCH"));
    EXPECT_EQ(f.stored(),
              Json::array({{{"method", "POST"}, {"path", "sales"}, {"payload", plainWrite("op-1")}},
                           {{"method", "PATCH"}, {"path", "sales"}, {"payload", plainWrite("op-2")}}}));
    EXPECT_EQ(f.display, f.stored());
    EXPECT_EQ(f.published, 2);

    EXPECT_EQ(refusal(f.journal->add("sales", plainWrite("op-1", 2))), kRefused);
    EXPECT_EQ(refusal(f.journal->add("ledger", plainWrite("op-1"))), kRefused);
    EXPECT_EQ(refusal(f.journal->add("sales", plainWrite("op-1"), "PATCH")), kRefused);
    EXPECT_EQ(refusal(f.journal->add("sales", plainWrite("op-2"))), kRefused);  // recorded as PATCH
    EXPECT_EQ(f.stored().size(), 2u);

    // An entry stored without "method" counts as a POST.
    f.storeJournalText(QStringLiteral(R"([{"path":"sales","payload":{"operationId":"op-9"}}])"));
    awaitTask(f.journal->add("sales", Json{{"operationId", "op-9"}}));
    EXPECT_EQ(refusal(f.journal->add("sales", Json{{"operationId", "op-9"}}, "PATCH")), kRefused);
    EXPECT_EQ(f.stored().size(), 1u);
}

TEST(JournalTest, RemovingTakesEveryEntryOfTheIdentifierAndAnUnknownOneRewritesTheList) {
    FakeServer server;
    JournalFixture f(server);
    awaitTask(f.journal->remove("op-none"));
    EXPECT_EQ(f.services.store->values.value(f.key()), "[]");

    const QString twice =
        QStringLiteral(R"([{"method":"POST","path":"a","payload":{"operationId":"op-1"}},)"
                       R"({"method":"POST","path":"b","payload":{"operationId":"op-2","x":[1,2.0]}},)"
                       R"({"method":"POST","path":"c","payload":{"operationId":"op-1"}}])");
    f.storeJournalText(twice);
    awaitTask(f.journal->remove("op-3"));
    EXPECT_EQ(f.services.store->values.value(f.key()), twice);
    awaitTask(f.journal->remove("op-1"));
    EXPECT_EQ(f.services.store->values.value(f.key()),
              R"([{"method":"POST","path":"b","payload":{"operationId":"op-2","x":[1,2.0]}}])");
    EXPECT_EQ(ids(f.display), QStringList{"op-2"});
}

TEST(JournalTest, APhotoWriteKeepsItsBodyEncryptedBesideAShortEntry) {
    FakeServer server;
    JournalFixture f(server);
    EXPECT_FALSE(f.services.store->values.contains(PendingMediaStore::keyName));
    const QString id = ApiClient::newOperationId();
    const Json body = photoWrite(id, std::string(200000, 'Q'));
    awaitTask(f.journal->add("customer-files/f-7/assets", body));

    const Json stored = f.stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0], Json({{"method", "POST"},
                               {"path", "customer-files/f-7/assets"},
                               {"payload", {{"operationId", toStd(id)}}},
                               {"mediaPayload", true}}));
    EXPECT_EQ(f.services.store->values.value(f.key()).indexOf("QQQQ"), -1);

    const QString file = expectedFile(f.dir.path(), f.key(), id);
    const QStringList files = QDir(f.dir.path() + "/pending-media").entryList(QDir::Files);
    EXPECT_EQ(files, QStringList{QFileInfo(file).fileName()});
    EXPECT_EQ(QFileInfo(file).fileName().size(), 64 + 4);
    QFile sealed(file);
    ASSERT_TRUE(sealed.open(QIODevice::ReadOnly));
    const QByteArray content = sealed.readAll();
    EXPECT_EQ(content.indexOf("QQQQ"), -1);

    const QString keyText = f.services.store->values.value(PendingMediaStore::keyName);
    EXPECT_EQ(keyText.size(), 44);
    const QByteArray key = QByteArray::fromBase64(keyText.toLatin1());
    auto plain = openSealed(key, content);
    ASSERT_TRUE(plain);
    EXPECT_EQ(QString::fromUtf8(*plain), compactJson(body));

    Json expectedDisplay = stored;
    expectedDisplay[0]["payload"] = body;
    EXPECT_EQ(f.display, expectedDisplay);
    EXPECT_EQ(awaitTask(f.journal->loadJournal(f.key())), expectedDisplay);

    // A resend of the whole body is the same write; a changed photo is not.
    awaitTask(f.journal->add("customer-files/f-7/assets", body));
    EXPECT_EQ(f.stored().size(), 1u);
    EXPECT_EQ(refusal(f.journal->add("customer-files/f-7/assets", photoWrite(id, "other"))), kRefused);

    // The key is made once: a second attachment uses it too.
    awaitTask(f.journal->add("customer-files/f-7/assets", photoWrite("op-second")));
    EXPECT_EQ(f.services.store->values.value(PendingMediaStore::keyName), keyText);

    awaitTask(f.journal->remove(id));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(ids(f.stored()), QStringList{"op-second"});
    EXPECT_EQ(QDir(f.dir.path() + "/pending-media").entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(JournalTest, OnlyAPhotoOrFileObjectGoesToTheMediaStore) {
    FakeServer server;
    JournalFixture f(server);
    const Json fileText{{"operationId", "op-t"}, {"file", "belge.pdf"}};
    const Json fileObject{{"operationId", "op-o"}, {"file", {{"name", "fatura.pdf"}, {"data", "JVBERi0="}}}};
    const Json photoNull{{"operationId", "op-n"}, {"photo", nullptr}};
    awaitTask(f.journal->add("customer-files/f-1/receipts/r-1/documents", fileText));
    awaitTask(f.journal->add("customer-files/f-1/receipts/r-1/documents", fileObject));
    awaitTask(f.journal->add("customer-files/f-1/assets", photoNull));
    const Json stored = f.stored();
    EXPECT_EQ(stored[0]["payload"], fileText);
    EXPECT_FALSE(stored[0].contains("mediaPayload"));
    EXPECT_EQ(stored[1]["payload"], Json({{"operationId", "op-o"}}));
    EXPECT_EQ(stored[1]["mediaPayload"], true);
    EXPECT_EQ(stored[2]["payload"], photoNull);
    EXPECT_EQ(f.display[1]["payload"], fileObject);
}

TEST(JournalTest, ALostKeyOrABrokenFileMakesTheAttachmentUnavailable) {
    FakeServer server;
    JournalFixture f(server);
    awaitTask(f.journal->add("customer-files/f-7/assets", photoWrite("op-a")));
    awaitTask(f.journal->add("customer-files/f-7/assets", photoWrite("op-b")));
    awaitTask(f.journal->add("sales", plainWrite("op-c")));

    QFile broken(expectedFile(f.dir.path(), f.key(), "op-b"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write(QByteArray(27, 'x'));  // shorter than nonce and tag
    broken.close();
    Json display = awaitTask(f.journal->loadJournal(f.key()));
    EXPECT_EQ(display[0]["payload"], photoWrite("op-a"));
    EXPECT_FALSE(display[0].contains("payloadUnavailable"));
    EXPECT_EQ(display[1]["payload"], Json({{"operationId", "op-b"}}));
    EXPECT_EQ(display[1]["payloadUnavailable"], true);
    EXPECT_EQ(display[2], f.stored()[2]);

    f.services.store->values.remove(PendingMediaStore::keyName);
    display = awaitTask(f.journal->loadJournal(f.key()));
    EXPECT_EQ(display[0], Json({{"method", "POST"},
                                {"path", "customer-files/f-7/assets"},
                                {"payload", {{"operationId", "op-a"}}},
                                {"mediaPayload", true},
                                {"payloadUnavailable", true}}));
    EXPECT_EQ(display[1]["payloadUnavailable"], true);
    EXPECT_FALSE(display[2].contains("payloadUnavailable"));
    // Its stored payload is only the identifier now, so sending it again is refused.
    EXPECT_EQ(refusal(f.journal->add("customer-files/f-7/assets", photoWrite("op-a"))), kRefused);
}

TEST(JournalTest, TwoJournalKeysNeverShareAnAttachment) {
    FakeServer server;
    JournalFixture f(server);
    awaitTask(f.journal->add("customer-files/f-7/assets", photoWrite("op-1", "first")));
    const QString firstKey = f.key();
    f.userId = "u-2";
    awaitTask(f.journal->add("customer-files/f-7/assets", photoWrite("op-1", "second")));
    EXPECT_NE(expectedFile(f.dir.path(), firstKey, "op-1"), expectedFile(f.dir.path(), f.key(), "op-1"));
    EXPECT_EQ(QDir(f.dir.path() + "/pending-media").entryList(QDir::Files).size(), 2);
    EXPECT_EQ(awaitTask(f.journal->loadJournal(firstKey))[0]["payload"], photoWrite("op-1", "first"));
    EXPECT_EQ(awaitTask(f.journal->loadJournal(f.key()))[0]["payload"], photoWrite("op-1", "second"));
}

TEST(JournalTest, AnAttachmentIsWrittenWholeOrNotAtAllAndNeverReplaced) {
    FakeServer server;
    JournalFixture f(server);
    PendingMediaStore& media = *f.media;
    awaitTask(media.writeMedia(f.key(), "op-1", photoWrite("op-1")));
    const QString file = media.mediaFileFor(f.key(), "op-1");
    EXPECT_FALSE(QFile::exists(file + ".tmp"));
    awaitTask(media.writeMedia(f.key(), "op-1", photoWrite("op-1")));  // same content: nothing to do
    try {
        awaitTask(media.writeMedia(f.key(), "op-1", photoWrite("op-1", "changed")));
        ADD_FAILURE() << "replaced";
    } catch (const StateError& e) {
        EXPECT_EQ(e.message(), "Bekleyen dosyanın içeriği değiştirilemez.");
    }
    EXPECT_EQ(awaitTask(media.readMedia(f.key(), "op-1")), photoWrite("op-1"));
    media.deleteMedia(f.key(), "op-1");
    media.deleteMedia(f.key(), "op-1");
    EXPECT_FALSE(QFile::exists(file));
}

TEST(JournalTest, AnAttachmentThatCannotBeStoredStopsTheWriteUnsent) {
    FakeServer server;
    JournalFixture f(server);
    QFile blocker(f.dir.path() + "/pending-media");  // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(awaitTask(f.api->apiRequest("POST", "customer-files/f-7/assets", photoWrite("op-1"))),
                 StateError);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(f.stored().empty());
}

TEST(JournalTest, AnAttachmentFolderThatIsALinkIsReplacedNotFollowed) {
    FakeServer server;
    JournalFixture f(server);
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), f.dir.path() + "/pending-media"));
    const QString id = ApiClient::newOperationId();
    awaitTask(f.journal->add("customer-files/f-7/assets", photoWrite(id)));

    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    const QFileInfo folder(f.dir.path() + "/pending-media");
    EXPECT_FALSE(folder.isSymLink());
    EXPECT_TRUE(folder.isDir());
    EXPECT_EQ(QFile::permissions(folder.filePath()) & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_TRUE(QFileInfo::exists(expectedFile(f.dir.path(), f.key(), id)));
}

TEST(JournalTest, AnUnreadableJournalIsAFailureNotAnEmptyList) {
    FakeServer server;
    JournalFixture f(server);
    f.services.store->values[f.key()] = QStringLiteral("{not json");
    EXPECT_THROW((void)awaitTask(f.journal->readJournalEntries(f.key())), StateError);
    EXPECT_THROW(awaitTask(f.journal->add("sales", plainWrite("op-1"))), StateError);
    EXPECT_EQ(f.services.store->values.value(f.key()), "{not json");
    EXPECT_TRUE(awaitTask(f.journal->readJournalEntries("norvik.pending.https://x.u-9")).empty());
}

TEST(JournalTest, StepsRunInOrderOnTheKeyOfTheirQueueingAndAFailureBlocksNothing) {
    FakeServer server;
    JournalFixture f(server);
    const QString firstKey = f.key();
    // A slow step ahead keeps the journal's steps queued while the session changes user.
    bool release = false;
    std::function<QCoro::Task<void>()> hold = [&]() -> QCoro::Task<void> {
        while (!release) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        }
    };
    auto held = f.chain.run<void>(hold);
    bool addedOld = false;
    bool failed = false;
    auto oldAddBody = [&]() -> QCoro::Task<void> {
        co_await f.journal->add(QStringLiteral("sales"), plainWrite(QStringLiteral("op-old")));
        addedOld = true;
    };
    auto oldAdd = oldAddBody();
    f.services.store->failWrites.insert(OperationJournal::storageKey(f.api->baseUrl(), "u-3"));
    f.userId = "u-3";
    auto failingBody = [&]() -> QCoro::Task<void> {
        try {
            co_await f.journal->add(QStringLiteral("sales"), plainWrite(QStringLiteral("op-fails")));
        } catch (const StateError&) {
            failed = true;
        }
    };
    auto failing = failingBody();
    f.userId = "u-2";
    auto newAdd = f.journal->add(QStringLiteral("sales"), plainWrite(QStringLiteral("op-new")));
    QTest::qWait(30);
    EXPECT_FALSE(addedOld);
    EXPECT_TRUE(f.stored().empty());
    release = true;
    awaitTask(std::move(newAdd));
    EXPECT_TRUE(addedOld);
    EXPECT_TRUE(failed);
    EXPECT_EQ(ids(awaitTask(f.journal->readJournalEntries(firstKey))), QStringList{"op-old"});
    EXPECT_EQ(ids(f.stored()), QStringList{"op-new"});
    // Only the step of the current key replaced the display list.
    EXPECT_EQ(f.published, 1);
    EXPECT_EQ(ids(f.display), QStringList{"op-new"});

    f.userId = "u-1";
    awaitTask(f.journal->remove("op-old"));
    EXPECT_TRUE(awaitTask(f.journal->readJournalEntries(firstKey)).empty());
    EXPECT_EQ(f.published, 2);
}

// Many writes with random outcomes, several in flight: the journal ends up holding exactly those whose
// outcome stayed unknown, each with its original body, and a new client reads and resolves them.
TEST(JournalTest, FaultInjectionLeavesExactlyTheUncertainWrites) {
    enum class Outcome {
        Ok200,
        Ok201,
        Ok204,
        Bad400,
        Conflict409,
        Invalid422,
        Error500,
        Error502,
        Error503,
        Dropped,
        DroppedLate,
        TooSlow,
        CutBody
    };
    struct Plan {
        Outcome outcome;
        int delayMs;
        Json body;
    };
    auto settles = [](Outcome o) {
        return o == Outcome::Ok200 || o == Outcome::Ok201 || o == Outcome::Ok204 || o == Outcome::Bad400 ||
               o == Outcome::Conflict409 || o == Outcome::Invalid422;
    };
    constexpr int kWrites = 300;
    std::mt19937 random(20261216);
    std::vector<Plan> plans;
    std::map<std::string, size_t> byId;
    for (int i = 0; i < kWrites; ++i) {
        const QString id = ApiClient::newOperationId();
        Plan plan{static_cast<Outcome>(random() % 13), static_cast<int>(random() % 40),
                  random() % 8 == 0 ? photoWrite(id, "photo-" + std::to_string(i)) : plainWrite(id, i)};
        byId[toStd(id)] = plans.size();
        plans.push_back(std::move(plan));
    }

    FakeServer server;
    std::mutex sentLock;
    std::map<std::string, int> sent;
    server.on("POST", "sales", [&](const RecordedRequest& request) {
        const std::string id = request.json()["operationId"];
        {
            std::lock_guard lock(sentLock);
            ++sent[id];
        }
        const Plan& plan = plans.at(byId.at(id));
        FakeResponse r;
        switch (plan.outcome) {
            case Outcome::Ok200:
                r = FakeResponse::json({{"id", id}});
                break;
            case Outcome::Ok201:
                r = FakeResponse::json({{"id", id}}, 201);
                break;
            case Outcome::Ok204:
                r = FakeResponse::text("", 204);
                break;
            case Outcome::Bad400:
                r = FakeResponse::json({{"message", "Eksik alan."}}, 400);
                break;
            case Outcome::Conflict409:
                r = FakeResponse::json(Json::object(), 409);
                break;
            case Outcome::Invalid422:
                r = FakeResponse::json({{"message", "Geçersiz."}}, 422);
                break;
            case Outcome::Error500:
                r = FakeResponse::json(Json::object(), 500);
                break;
            case Outcome::Error502:
                r = FakeResponse::text("Bad Gateway", 502, "text/html");
                break;
            case Outcome::Error503:
                r = FakeResponse::json({{"message", "Bakımda."}}, 503);
                break;
            case Outcome::Dropped:
                r = FakeResponse::dropped();
                break;
            case Outcome::DroppedLate:
                r = FakeResponse::dropped(60);
                break;
            case Outcome::TooSlow:
                r = FakeResponse::delayed(1500, Json::object());
                break;
            case Outcome::CutBody:
                r = FakeResponse::json({{"id", id}, {"pad", std::string(300, 'p')}});
                r.dropMidBody = true;
                break;
        }
        if (plan.outcome != Outcome::TooSlow) {
            r.delayMs += plan.delayMs;
        }
        return r;
    });
    JournalFixture f(server);
    // Well above every planned delay, so only the slow answers outlast it even on a loaded machine.
    f.useTimeouts(3000, 3000, 600);

    int next = 0;
    int inFlight = 0;
    int finished = 0;
    int maxInFlight = 0;
    std::vector<std::optional<QString>> errors(kWrites);
    std::function<void()> launch;
    auto one = [&](int i) -> QCoro::Task<void> {
        const ApiPath path{"sales"};
        const Json body = plans[i].body;
        try {
            co_await f.api->apiRequest(QStringLiteral("POST"), path, body);
        } catch (const std::exception& e) {
            errors[i] = errorText(e);
        }
        --inFlight;
        ++finished;
        launch();
    };
    launch = [&] {
        while (inFlight < 8 && next < kWrites) {
            ++inFlight;
            maxInFlight = std::max(maxInFlight, inFlight);
            one(next++);
        }
    };
    launch();
    // Each journal step reads the stored list afresh under the lock other windows take: with a hundred
    // kept entries and a sanitizer build that is about 0.1 s a step, close to a minute for the 300.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished == kWrites; }, 240000));
    EXPECT_EQ(maxInFlight, 8);

    QStringList expected;
    Json expectedDisplay = Json::array();
    int unsent = 0;
    for (int i = 0; i < kWrites; ++i) {
        const QString id = *textOrNone(plans[i].body, "operationId");
        // Never twice. A write can fail to arrive at all: sent on a keep-alive connection the server
        // closed at that moment, it is not retried (Qt cannot tell whether it arrived) and stays unknown.
        const int deliveries = sent[toStd(id)];
        EXPECT_LE(deliveries, 1) << "write " << i;
        unsent += deliveries == 0 ? 1 : 0;
        // What the client saw decides: an answer it never received leaves the outcome unknown.
        const bool unanswered = errors[i] == kOutcomeUnknownText || errors[i] == kUnreachable;
        const bool success = deliveries == 1 && !unanswered &&
                             (plans[i].outcome == Outcome::Ok200 || plans[i].outcome == Outcome::Ok201 ||
                              plans[i].outcome == Outcome::Ok204);
        if (!unanswered) {
            EXPECT_EQ(errors[i].has_value(), !success) << i << ": " << errors[i].value_or("").toStdString();
        }
        if (deliveries == 0) {
            // Whether it left the client is not known either: said as an unknown outcome once it did.
            EXPECT_TRUE(errors[i] == kOutcomeUnknownText || errors[i] == kUnreachable)
                << errors[i].value_or("").toStdString();
        }
        if (deliveries == 0 || unanswered || !settles(plans[i].outcome)) {
            expected << id;
            expectedDisplay.push_back({{"method", "POST"}, {"path", "sales"}, {"payload", plans[i].body}});
            if (plans[i].body.contains("photo")) {
                expectedDisplay.back()["mediaPayload"] = true;
            }
        }
    }
    ASSERT_GT(expected.size(), 50);
    RecordProperty("unsent", unsent);
    const Json stored = f.stored();
    EXPECT_EQ(ids(stored), expected);
    EXPECT_EQ(awaitTask(f.journal->loadJournal(f.key())), expectedDisplay);
    EXPECT_EQ(f.display, expectedDisplay);
    const int mediaKept =
        static_cast<int>(std::count_if(stored.begin(), stored.end(), JournalEntry::hasMediaPayload));
    EXPECT_EQ(QDir(f.dir.path() + "/pending-media").entryList(QDir::Files).size(), mediaKept);

    // A new client and journal on the same store and folder.
    SerialChain chain;
    PendingMediaStore media(*f.services.store, [&] { return f.dir.path(); });
    OperationJournal journal(
        *f.services.store, media, chain, [&] { return f.key(); },
        [&] { return QDir(f.dir.path()).filePath(OperationJournal::lockFileName); });
    EXPECT_EQ(awaitTask(journal.loadJournal(f.key())), expectedDisplay);
    // Generous limits here: the resends must all be answered, whatever the machine's load.
    f.useTimeouts(5000, 5000, 5000);
    ApiClient api(f.services.services);
    api.setToken(QStringLiteral("token-2"));
    api.onJournalAdd = [&](QString path, Json payload, QString method) {
        return journal.add(std::move(path), std::move(payload), std::move(method));
    };
    api.onJournalRemove = [&](QString operationId) {
        return journal.remove(std::move(operationId));
    };
    server.clearRequests();
    server.on("POST", "sales", FakeResponse::json({{"ok", true}}));
    for (const auto& entry : expectedDisplay) {
        Json changed = entry["payload"];
        changed["note"] = "değişti";
        try {
            awaitTask(api.apiRequest("POST", "sales", changed));
            ADD_FAILURE() << "a changed body was sent";
        } catch (const ApiError& e) {
            EXPECT_EQ(e.message(), kRefused);
        }
    }
    EXPECT_TRUE(server.requests().empty());
    for (const auto& entry : expectedDisplay) {
        awaitTask(api.apiRequest("POST", "sales", entry["payload"]));
    }
    EXPECT_EQ(server.count("POST", "sales"), static_cast<size_t>(expected.size()));
    EXPECT_TRUE(awaitTask(journal.readJournalEntries(f.key())).empty());
    EXPECT_TRUE(QDir(f.dir.path() + "/pending-media").entryList(QDir::Files).isEmpty());
}

// The journal keeps the list it last read or wrote: each step reads the stored text once (another
// window may have changed it) and writes once, and parses only a text it did not write or read itself;
// a write that failed makes the next step build on the list as stored.
TEST(JournalTest, EachStepIsOneReadAndOneWrite) {
    FakeServer server;
    JournalFixture f(server);
    f.storeJournalText(
        QStringLiteral(R"([{"method":"POST","path":"sales","payload":{"operationId":"op-0"}}])"));
    MemorySecureStore& store = *f.services.store;
    awaitTask(f.journal->add("sales", plainWrite("op-1")));
    EXPECT_EQ(store.reads, 1);
    EXPECT_EQ(store.writes, 1);
    awaitTask(f.journal->add("sales", plainWrite("op-2")));
    awaitTask(f.journal->remove("op-1"));
    EXPECT_EQ(store.reads, 3);
    EXPECT_EQ(store.writes, 3);
    EXPECT_EQ(ids(f.stored()), (QStringList{"op-0", "op-2"}));
    EXPECT_EQ(ids(f.display), (QStringList{"op-0", "op-2"}));

    store.failWrites.insert(f.key());
    EXPECT_THROW(awaitTask(f.journal->add("sales", plainWrite("op-3"))), StateError);
    store.failWrites.clear();
    awaitTask(f.journal->add("sales", plainWrite("op-4")));
    EXPECT_EQ(ids(f.stored()), (QStringList{"op-0", "op-2", "op-4"}));
}

// A second window of the app: its own journal, chain and attachments on the fixture's store and
// application folder.
struct SecondWindow {
    explicit SecondWindow(JournalFixture& f)
        : media(*f.services.store, [&f] { return f.dir.path(); }),
          journal(
              *f.services.store, media, chain, [&f] { return f.key(); },
              [&f] { return QDir(f.dir.path()).filePath(OperationJournal::lockFileName); }) {}
    SerialChain chain;
    PendingMediaStore media;
    OperationJournal journal;
};

// Two windows of the app on one store and one application folder (no one-window rule): each journal
// builds on what the other stored, also with their steps in flight together on a slow store, and their
// first attachments share one key.
TEST(JournalTest, TwoWindowsOnOneStoreLoseNoEntryOfEachOther) {
    FakeServer server;
    JournalFixture f(server);
    SecondWindow second(f);
    PendingMediaStore& otherMedia = second.media;
    OperationJournal& other = second.journal;

    // One after the other: the second window's entry survives the first one's next step.
    awaitTask(f.journal->add("sales", plainWrite("a-0")));
    awaitTask(other.add("sales", plainWrite("b-0")));
    awaitTask(f.journal->add("sales", plainWrite("a-1")));
    awaitTask(other.remove("a-0"));
    awaitTask(f.journal->add("sales", plainWrite("a-2")));
    EXPECT_EQ(ids(f.stored()), (QStringList{"b-0", "a-1", "a-2"}));

    // Together, every call answered later, so each window's read and write straddle the other's.
    f.services.store->delayMs = 3;
    // The attachment key both first ask for at once is made once.
    auto firstKey = f.media->mediaKey();
    auto otherKey = otherMedia.mediaKey();
    const QByteArray key = awaitTask(std::move(firstKey));
    EXPECT_EQ(awaitTask(std::move(otherKey)), key);
    EXPECT_EQ(f.services.store->values.value(PendingMediaStore::keyName),
              QString::fromLatin1(key.toBase64()));
    std::vector<QCoro::Task<void>> steps;
    QStringList expected{"b-0", "a-1", "a-2"};
    for (int i = 0; i < 12; ++i) {
        const QString a = QStringLiteral("a-x%1").arg(i);
        const QString b = QStringLiteral("b-x%1").arg(i);
        steps.push_back(f.journal->add("sales", i % 4 == 0 ? photoWrite(a) : plainWrite(a)));
        steps.push_back(other.add("sales", i % 4 == 1 ? photoWrite(b) : plainWrite(b)));
        expected << a << b;
    }
    steps.push_back(other.remove("a-1"));
    expected.removeAll("a-1");
    for (auto& step : steps) {
        awaitTask(std::move(step));
    }
    f.services.store->delayMs = 0;
    QStringList stored = ids(f.stored());
    stored.sort();
    expected.sort();
    EXPECT_EQ(stored, expected);
    // Both windows' attachments open with the one key stored.
    for (const auto& entry : awaitTask(other.loadJournal(f.key()))) {
        EXPECT_FALSE(JournalEntry::payloadUnavailable(entry)) << entry.dump();
    }
}

// The guard before a new write holds across windows: it reads the list under the same lock as the
// record, so an unresolved write of one window blocks a new one of its kind in the other, also when
// both ask at once on a slow store.
TEST(JournalTest, AnUnresolvedWriteOfOneWindowBlocksItsKindInTheOther) {
    FakeServer server;
    JournalFixture f(server);
    SecondWindow second(f);
    OperationJournal& other = second.journal;
    const auto refused = OperationJournal::SameKind::Refused;
    const auto blockedBy = [](QCoro::Task<void> task) -> QString {
        try {
            awaitTask(std::move(task));
        } catch (const PendingWriteError& e) {
            return e.olderOperationId();
        }
        return {};
    };

    awaitTask(f.journal->add("sales", plainWrite("a-1"), "POST", refused));
    // A new file in the other window is of the sale's kind; the same write resent is no new one.
    EXPECT_EQ(blockedBy(other.add("customer-files", plainWrite("b-1"), "POST", refused)), "a-1");
    EXPECT_EQ(blockedBy(other.add("sales", plainWrite("a-1"), "POST", refused)), "");
    EXPECT_EQ(blockedBy(other.add("stock/change", plainWrite("b-2"), "POST", refused)), "");
    // Settled in the other window: the first may write its kind again.
    awaitTask(other.remove("a-1"));
    EXPECT_EQ(blockedBy(f.journal->add("sales", plainWrite("a-3"), "POST", refused)), "");

    // Both at once, each window's steps answered later: exactly one of the two is recorded.
    f.services.store->delayMs = 3;
    auto mine = f.journal->add("warehouses", plainWrite("a-4"), "POST", refused);
    auto theirs = other.add("warehouses", plainWrite("b-4"), "POST", refused);
    const QString mineBlockedBy = blockedBy(std::move(mine));
    const QString theirsBlockedBy = blockedBy(std::move(theirs));
    f.services.store->delayMs = 0;
    EXPECT_TRUE((mineBlockedBy.isEmpty() && theirsBlockedBy == "a-4") ||
                (mineBlockedBy == "b-4" && theirsBlockedBy.isEmpty()))
        << mineBlockedBy.toStdString() << " / " << theirsBlockedBy.toStdString();
    const QStringList stored = ids(f.stored());
    EXPECT_EQ(stored.count("a-4") + stored.count("b-4"), 1) << stored.join(' ').toStdString();
    EXPECT_EQ(stored.size(), 3) << stored.join(' ').toStdString();
}

// On a store that answers slowly the journalled write waits for its entry without holding the thread:
// a timer keeps firing meanwhile, and the request leaves only once the entry is stored.
TEST(JournalTest, ASlowStoreNeverBlocksTheThreadAndTheEntryIsStoredFirst) {
    constexpr int kDelayMs = 400;
    std::atomic<int> ticks{0};
    std::atomic<int> ticksWhenSent{-1};
    std::atomic<qint64> sentAfterMs{-1};
    QElapsedTimer clock;
    FakeServer server;
    server.on("POST", "sales", [&](const RecordedRequest&) {
        ticksWhenSent = ticks.load();
        sentAfterMs = clock.elapsed();
        return FakeResponse::json({{"id", "s-1"}});
    });
    JournalFixture f(server);
    f.services.store->delayMs = kDelayMs;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    clock.start();
    bool finished = false;
    auto postBody = [&]() -> QCoro::Task<void> {
        co_await f.api->apiRequest(QStringLiteral("POST"), "sales", plainWrite("op-1"));
        finished = true;
    };
    auto post = postBody();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 10000));
    EXPECT_GE(sentAfterMs.load(), kDelayMs);
    EXPECT_GE(ticksWhenSent.load(), 3);
    // The entry's removal was slow too, and the timer kept firing through it.
    EXPECT_GE(clock.elapsed(), 2 * kDelayMs);
    EXPECT_GE(ticks.load(), ticksWhenSent.load() + 3);
    f.services.store->delayMs = 0;
    EXPECT_TRUE(f.stored().empty());
}
