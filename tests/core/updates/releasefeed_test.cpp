// The signed release feed: every mutation of a valid feed refused with its text, the decision whether
// a release is an update, and the feed fetched from the server with its size limit.
#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <functional>

#include "core/net/errors.h"
#include "core/net/outcome.h"
#include "core/updates/releasefeed.h"
#include "core/updates/updateservice.h"
#include "support/awaittask.h"
#include "support/releasesigner.h"
#include "support/sessionfixture.h"
#include "support/stallserver.h"

using namespace pelvoran;
using namespace pelvoran::test;

namespace {

// Origin of the feed URL and of every package URL in the payloads.
const std::string kOrigin = "https://guncelleme.pelvoran.local";
// 64 lower-case hex characters, the digest shape the valid cases use; the upper-case and
// 63-character cases show what is refused.
const std::string kSha = std::string(64, 'a');

// Turns the throwing verifier into a value, so a case compares error text and result together. An
// empty error with no update means a valid feed that is no update for the installed build.
struct Verdict {
    QString error;  // empty: passed
    std::optional<UpdateInfo> update;
};

// The verifier's settings hold the feed URL, the signer's public key and the key id
// "test-release-key"; an envelope whose keyId differs from that id is refused.
struct FeedFixture {
    ReleaseSigner signer;
    ReleaseSettings settings{QString::fromStdString(kOrigin + "/releases/latest.json"),
                             signer.publicKeyBase64(), QStringLiteral("test-release-key")};

    // Defaults give build 58 and version 1.5.0 with digest kSha and size 1000; against the default
    // installed build 57 and version 1.4.0 in verify, the unmodified feed is an update, so the
    // valid case yields a value.
    [[nodiscard]] Json payload(long long build = 58, const std::string& version = "1.5.0") const {
        return releasePayload(build, version, kOrigin, kSha, 1000);
    }
    // Only FormatError becomes a verdict; any other exception escapes and fails the test.
    [[nodiscard]] Verdict verify(const Json& envelope, qint64 installedBuild = 57,
                                 const QString& installedVersion = QStringLiteral("1.4.0")) const {
        try {
            return {QString(), verifyReleaseManifest(envelope, installedBuild, installedVersion, settings)};
        } catch (const FormatError& e) {
            return {e.message(), std::nullopt};
        }
    }
};

// The base64 text with one of the unused low bits of its last data character set.
std::string withStrayBits(std::string text) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const size_t last = text.find_last_not_of('=');
    // The lowest bit of the last data character's 6-bit value is flipped, e.g. 'A' (0) becomes 'B'
    // (1). A 64-byte signature encodes to 88 characters ending in "==", whose last data character
    // carries 2 data bits and 4 unused ones, so the flip touches only an unused bit.
    text[last] = alphabet[alphabet.find(text[last]) ^ 1];
    return text;
}

// Builds long notes out of multi-byte characters for the character-count cases.
std::string repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

// Standard alphabet with padding, the form a valid envelope carries.
std::string base64Of(const QByteArray& bytes) {
    return bytes.toBase64().toStdString();
}

}  // namespace

// Each case edits the payload before signing, so the signature stays valid and the contract check
// must refuse it, or edits the envelope after signing, which reaches the key, encoding, size and
// signature checks. An empty expected text means the feed passes and yields an update.
TEST(ReleaseFeedTest, EveryMutationOfTheFeedIsRefusedWithItsText) {
    FeedFixture f;
    const QString contract = QStringLiteral("Yayın sözleşmesi geçersiz.");
    const QString encoding = QStringLiteral("Yayın zarfı kodlaması geçersiz.");
    const QString sizes = QStringLiteral("Manifest veya anahtar boyutu geçersiz.");
    const QString packageDigest = QStringLiteral("Paket özeti veya boyutu geçersiz.");
    const QString https = QStringLiteral("Yayın adresi HTTPS olmalıdır.");
    const QString buildPath = QStringLiteral("Paket platformu veya build adresi geçersiz.");
    // Returns a reference, so a case edits the windows package in place; cases capture it by
    // reference.
    auto windows = [](Json& p) -> Json& {
        return p["platforms"]["windows"];
    };
    struct Case {
        const char* name;
        std::function<void(Json& payload)> payload;    // before signing
        std::function<void(Json& envelope)> envelope;  // after signing
        QString expected;                              // empty: passes
    };
    // Among the edges below: 63 signature bytes encode to 84 characters but 65 bytes to the same
    // 88 characters as 64, and the two get different texts. Notes of 10,000 characters pass and
    // 10,001 fail. Build numbers 0 and 2,100,000,001 and sizes 0 and 1,073,741,825 (1 GiB plus one
    // byte) are refused. Integers written as 58.0 or 1000.0 are refused. A well-formed but
    // impossible date gets its own text, and fractional seconds are accepted.
    const std::vector<Case> cases = {
        {"valid", {}, {}, {}},
        {"wrong key id",
         {},
         [](Json& e) { e["keyId"] = "other-key"; },
         QStringLiteral("Yayın anahtarı tanınmıyor.")},
        {"key id missing",
         {},
         [](Json& e) { e.erase("keyId"); },
         QStringLiteral("Yayın anahtarı tanınmıyor.")},
        {"bad signature",
         {},
         [](Json& e) {
             // The signature is decoded, byte 10 has one bit flipped, and it is re-encoded, so
             // length and encoding stay valid and only the signature check can refuse it.
             QByteArray sig =
                 QByteArray::fromBase64(QByteArray::fromStdString(e["signature"].get<std::string>()));
             sig[10] = static_cast<char>(sig[10] ^ 0x01);
             e["signature"] = base64Of(sig);
         },
         QStringLiteral("Güncelleme imzası geçersiz.")},
        {"payload changed after signing",
         {},
         [](Json& e) {
             // The signed bytes are changed after signing and re-encoded; the size and encoding
             // stay valid, so the refusal comes from the signature not matching.
             QByteArray p =
                 QByteArray::fromBase64(QByteArray::fromStdString(e["signedPayload"].get<std::string>()));
             p.replace("1.5.0", "1.6.0");
             e["signedPayload"] = base64Of(p);
         },
         QStringLiteral("Güncelleme imzası geçersiz.")},
        {"63-byte signature", {}, [](Json& e) { e["signature"] = base64Of(QByteArray(63, 'x')); }, sizes},
        {"65-byte signature", {}, [](Json& e) { e["signature"] = base64Of(QByteArray(65, 'x')); }, encoding},
        {"empty payload", {}, [](Json& e) { e["signedPayload"] = ""; }, sizes},
        {"signature without padding",
         {},
         [](Json& e) {
             // A 64-byte signature ends in "==", so cutting at the first '=' leaves 86 characters
             // with no padding.
             std::string s = e["signature"];
             e["signature"] = s.substr(0, s.find('='));
         },
         encoding},
        {"signature with stray bits",
         {},
         [](Json& e) { e["signature"] = withStrayBits(e["signature"]); },
         encoding},
        {"payload that is no base64", {}, [](Json& e) { e["signedPayload"] = "e30*"; }, encoding},
        {"payload as a number",
         {},
         [](Json& e) { e["signedPayload"] = 12; },
         QStringLiteral("Yayın zarfı boyutu geçersiz.")},
        {"payload text above its limit",
         {},
         [](Json& e) { e["signedPayload"] = std::string(87'388, 'A'); },
         QStringLiteral("Yayın zarfı boyutu geçersiz.")},
        {"schemaVersion 2", [](Json& p) { p["schemaVersion"] = 2; }, {}, contract},
        {"schemaVersion as text", [](Json& p) { p["schemaVersion"] = "1"; }, {}, contract},
        {"schemaVersion 1.0", [](Json& p) { p["schemaVersion"] = 1.0; }, {}, contract},
        {"other appId", [](Json& p) { p["appId"] = "com.example.other"; }, {}, contract},
        {"version of two parts", [](Json& p) { p["version"] = "1.2"; }, {}, contract},
        {"version with a suffix", [](Json& p) { p["version"] = "1.2.3-beta"; }, {}, contract},
        {"version part of ten digits", [](Json& p) { p["version"] = "1.2.1234567890"; }, {}, contract},
        {"version as a number", [](Json& p) { p["version"] = 1; }, {}, contract},
        {"minimum missing", [](Json& p) { p.erase("minimumSupportedVersion"); }, {}, contract},
        {"minimum above the version as numbers",
         [](Json& p) {
             // Part by part, 10 is above 9, so the minimum exceeds the version; a plain text
             // comparison would rank "1.10.0" below "1.9.9" and miss this.
             p["version"] = "1.9.9";
             p["minimumSupportedVersion"] = "1.10.0";
         },
         {},
         contract},
        {"buildNumber 0", [](Json& p) { p["buildNumber"] = 0; }, {}, contract},
        {"buildNumber above its range", [](Json& p) { p["buildNumber"] = 2'100'000'001LL; }, {}, contract},
        {"buildNumber as text", [](Json& p) { p["buildNumber"] = "58"; }, {}, contract},
        {"buildNumber 58.0", [](Json& p) { p["buildNumber"] = 58.0; }, {}, contract},
        {"mandatory as text", [](Json& p) { p["mandatory"] = "false"; }, {}, contract},
        {"notes of 10,000 characters", [](Json& p) { p["notes"] = std::string(10'000, 'n'); }, {}, {}},
        {"notes of 10,001 characters", [](Json& p) { p["notes"] = std::string(10'001, 'n'); }, {}, contract},
        {"notes missing", [](Json& p) { p.erase("notes"); }, {}, contract},
        {"publishedAt without T", [](Json& p) { p["publishedAt"] = "2026-12-01 08:30:00Z"; }, {}, contract},
        {"publishedAt without Z", [](Json& p) { p["publishedAt"] = "2026-12-01T08:30:00"; }, {}, contract},
        {"30 February",
         [](Json& p) { p["publishedAt"] = "2026-02-30T08:30:00Z"; },
         {},
         QStringLiteral("Yayın tarihi geçersiz.")},
        {"hour 25",
         [](Json& p) { p["publishedAt"] = "2026-12-01T25:30:00Z"; },
         {},
         QStringLiteral("Yayın tarihi geçersiz.")},
        {"publishedAt with .000", [](Json& p) { p["publishedAt"] = "2026-12-01T08:30:00.000Z"; }, {}, {}},
        {"publishedAt with milliseconds",
         [](Json& p) { p["publishedAt"] = "2026-12-01T08:30:00.250Z"; },
         {},
         {}},
        {"an extra platform key",
         [](Json& p) { p["platforms"]["linux"] = p["platforms"]["windows"]; },
         {},
         QStringLiteral("Yayın platformları geçersiz.")},
        {"no platform",
         [](Json& p) { p["platforms"] = Json::object(); },
         {},
         QStringLiteral("Yayın platformları geçersiz.")},
        {"platforms as a list",
         [](Json& p) { p["platforms"] = Json::array(); },
         {},
         QStringLiteral("Yayın platformları geçersiz.")},
        {"package as text",
         [](Json& p) { p["platforms"]["windows"] = "x"; },
         {},
         QStringLiteral("Platform paketi geçersiz.")},
        {"upper-case digest",
         [&](Json& p) { windows(p)["sha256"] = std::string(64, 'A'); },
         {},
         packageDigest},
        {"short digest", [&](Json& p) { windows(p)["sha256"] = std::string(63, 'a'); }, {}, packageDigest},
        {"size 0", [&](Json& p) { windows(p)["size"] = 0; }, {}, packageDigest},
        {"size above 1 GiB", [&](Json& p) { windows(p)["size"] = 1'073'741'825LL; }, {}, packageDigest},
        {"size as text", [&](Json& p) { windows(p)["size"] = "1000"; }, {}, packageDigest},
        {"size 1000.0", [&](Json& p) { windows(p)["size"] = 1000.0; }, {}, packageDigest},
        {"plain http url",
         [&](Json& p) {
             // Plain http is refused with the same text as the other URL faults.
             windows(p)["url"] = "http://guncelleme.pelvoran.local/downloads/58/Pelvoran-Setup.exe";
         },
         {},
         https},
        {"url with user information",
         [&](Json& p) {
             // A user and password before the host are refused.
             windows(p)["url"] = "https://a:b@guncelleme.pelvoran.local/downloads/58/Pelvoran-Setup.exe";
         },
         {},
         https},
        {"url with a fragment",
         [&](Json& p) { windows(p)["url"] = kOrigin + "/downloads/58/Pelvoran-Setup.exe#x"; },
         {},
         https},
        {"url as a number", [&](Json& p) { windows(p)["url"] = 5; }, {}, https},
        {"url with a port and a query",
         [&](Json& p) {
             // A port and a query string are accepted in an https URL of the right build.
             windows(p)["url"] =
                 "https://guncelleme.pelvoran.local:8443/downloads/58/NorvikShop-Setup.exe?k=1";
         },
         {},
         {}},
        {"url of another build",
         [&](Json& p) { windows(p)["url"] = kOrigin + "/downloads/57/Pelvoran-Setup.exe"; },
         {},
         buildPath},
        {"url of another installer",
         [&](Json& p) { windows(p)["url"] = kOrigin + "/downloads/58/Setup.exe"; },
         {},
         buildPath},
        // Every pattern matches the whole text: a final line break is no longer let through by "$".
        {"version with a final line break", [](Json& p) { p["version"] = "1.5.0\n"; }, {}, contract},
        {"minimum with a final line break",
         [](Json& p) { p["minimumSupportedVersion"] = "1.0.0\n"; },
         {},
         contract},
        {"publishedAt with a final line break",
         [](Json& p) { p["publishedAt"] = "2026-12-01T08:30:00Z\n"; },
         {},
         contract},
        {"digest with a final line break",
         [&](Json& p) { windows(p)["sha256"] = kSha + "\n"; },
         {},
         packageDigest},
        {"url with a final line break",
         [&](Json& p) { windows(p)["url"] = kOrigin + "/downloads/58/Pelvoran-Setup.exe\n"; },
         {},
         https},
        {"appId with a final line break",
         [](Json& p) { p["appId"] = "com.kalvora.norvik_shop\n"; },
         {},
         contract},
        {"key id with a final line break",
         {},
         [](Json& e) { e["keyId"] = "test-release-key\n"; },
         QStringLiteral("Yayın anahtarı tanınmıyor.")},
        // Notes count characters, not UTF-16 units: each of these takes two.
        {"notes of 10,000 characters beyond the BMP",
         [](Json& p) { p["notes"] = repeat("\U0001F697", 10'000); },
         {},
         {}},
        {"notes of 10,001 characters beyond the BMP",
         [](Json& p) { p["notes"] = repeat("\U0001F697", 10'001); },
         {},
         contract},
        {"android package with a windows installer",
         [](Json& p) { p["platforms"]["android"] = p["platforms"]["windows"]; },
         {},
         buildPath},
    };
    // Payload edits come before signing and envelope edits after, matching where each check sits.
    // Every passing case keeps build 58 against installed 57, so a pass must yield an update.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json payload = f.payload();
        if (c.payload) {
            c.payload(payload);
        }
        Json envelope = f.signer.envelope(payload);
        if (c.envelope) {
            c.envelope(envelope);
        }
        const Verdict v = f.verify(envelope);
        EXPECT_EQ(v.error, c.expected);
        EXPECT_EQ(v.update.has_value(), c.expected.isEmpty());
    }
}

// The raw-bytes envelope is first shown to accept a valid dump, so each refusal below comes from
// the content. The list covers a JSON array, invalid UTF-8 (0xC3 followed by '('), a byte-order
// mark, 40 unclosed brackets, a key given twice, and a NUL or a NUL plus a second object after the
// object; all carry a valid signature and still fail the contract.
TEST(ReleaseFeedTest, APayloadThatIsNoObjectOrNoUtf8IsRefused) {
    FeedFixture f;
    const QByteArray valid = QByteArray::fromStdString(f.payload().dump());
    ASSERT_EQ(f.verify(f.signer.envelope(valid)).error, QString());
    QByteArray versionTwice = valid;
    // Index 1 sits just after the opening brace, so "version" appears twice, first as 0.0.1, and a
    // parser keeping either value would accept it.
    versionTwice.insert(1, "\"version\":\"0.0.1\",");
    QByteArray sizeTwice = valid;
    // The payload has one package, so one "size" occurs and becomes two keys, the first worth 1.
    sizeTwice.replace("\"size\":", "\"size\":1,\"size\":");
    for (const QByteArray& raw :
         {QByteArray("[1,2]"), QByteArray("{\"notes\":\"\xC3\x28\"}"), QByteArray("\xEF\xBB\xBF{}"),
          QByteArray("{\"a\":") + QByteArray(40, '['),
          // Signed as they are, and still no contract: a key given twice, a NUL after the object.
          versionTwice, sizeTwice, valid + QByteArray(1, '\0'), valid + QByteArray("\0{}", 3)}) {
        SCOPED_TRACE(raw.toStdString());
        EXPECT_EQ(f.verify(f.signer.envelope(raw)).error, QStringLiteral("Yayın sözleşmesi geçersiz."));
    }
}

// A newer build is offered only when its version is not below the installed one; the same or an
// older build never is. It is mandatory when the installed version is under the minimum, when the
// flag is set, or when the installed build and version are unreadable (0 and empty). A feed whose
// only package is android yields no update here.
TEST(ReleaseFeedTest, ANewerBuildIsOfferedAndAnOlderOneNever) {
    FeedFixture f;
    struct Case {
        const char* name;
        qint64 installedBuild;
        QString installedVersion;
        long long build;
        std::string version;
        std::string minimum;
        bool mandatoryFlag;
        bool androidOnly;
        bool offered;
        bool mandatory;
    };
    const Case cases[] = {
        {"newer build, same version", 17, "1.4.0", 18, "1.4.0", "1.0.0", false, false, true, false},
        {"newer build, lower version", 17, "1.4.0", 18, "1.3.9", "1.0.0", false, false, false, false},
        {"same build", 18, "1.4.0", 18, "1.5.0", "1.0.0", false, false, false, false},
        {"older build, higher version", 19, "1.4.0", 18, "1.5.0", "1.0.0", false, false, false, false},
        {"installed below the minimum", 17, "1.4.0", 18, "1.5.0", "1.5.0", false, false, true, true},
        {"installed at the minimum", 17, "1.5.0", 18, "1.5.0", "1.5.0", false, false, true, false},
        {"marked mandatory", 17, "1.4.0", 18, "1.5.0", "1.0.0", true, false, true, true},
        {"only an android package", 17, "1.4.0", 18, "1.5.0", "1.0.0", false, true, false, false},
        {"unreadable installed facts", 0, "", 18, "1.5.0", "1.0.0", false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json payload = f.payload(c.build, c.version);
        // The minimum and flag are set before signing, so every case is a valid feed and only the
        // decision differs.
        payload["minimumSupportedVersion"] = c.minimum;
        payload["mandatory"] = c.mandatoryFlag;
        if (c.androidOnly) {
            payload["platforms"] = {
                {"android",
                 {{"url", kOrigin + "/downloads/" + std::to_string(c.build) + "/Pelvoran.apk"},
                  {"sha256", kSha},
                  {"size", 1000}}}};
        }
        const Verdict v = f.verify(f.signer.envelope(payload), c.installedBuild, c.installedVersion);
        // Every case must pass verification; a failure here means the case itself is no valid
        // feed.
        ASSERT_EQ(v.error, QString());
        ASSERT_EQ(v.update.has_value(), c.offered);
        if (c.offered) {
            EXPECT_EQ(v.update->mandatory, c.mandatory);
            EXPECT_EQ(v.update->buildNumber, c.build);
            EXPECT_EQ(v.update->version, QString::fromStdString(c.version));
            EXPECT_EQ(v.update->package.size, 1000);
        }
    }
}

// Versions compare part by part as numbers; a missing part counts as 0 ("1.2" equals "1.2.0"), and
// the cases show a non-numeric part ("x") comparing equal to 0. A semantic version allows up to
// nine digits per part, ASCII digits only, and no leading space.
TEST(ReleaseFeedTest, VersionsCompareAsNumbers) {
    EXPECT_EQ(compareVersions("1.10.0", "1.9.9"), 1);
    EXPECT_EQ(compareVersions("1.9.9", "1.10.0"), -1);
    EXPECT_EQ(compareVersions("1.2", "1.2.0"), 0);
    EXPECT_EQ(compareVersions("1.x.1", "1.0.1"), 0);
    EXPECT_TRUE(isSemanticVersion("0.0.0"));
    EXPECT_TRUE(isSemanticVersion("123456789.0.1"));
    EXPECT_FALSE(isSemanticVersion("1234567890.0.1"));
    EXPECT_FALSE(isSemanticVersion(QStringLiteral("1.٢.3")));  // digits of another script
    EXPECT_FALSE(isSemanticVersion(" 1.2.3"));
}

namespace {

// Points the release settings at the fake server with a channel query, and gives the services fake
// device facts and a temporary support directory that is removed with the fixture.
struct FeedServer {
    FeedServer() : services(server) {
        services.services.setReleaseSettings(
            {server.origin() + QStringLiteral("/releases/latest.json?channel=stable"),
             feed.signer.publicKeyBase64(), QStringLiteral("test-release-key")});
        services.services.setDeviceFacts(facts);
        services.services.setAppSupportDir(dir.path());
    }
    // A fresh UpdateService for each call; attempt turns a thrown error into the Outcome's error
    // text.
    Outcome<std::optional<UpdateInfo>> fetch() {
        UpdateService service(services.services);
        QCoro::Task<std::optional<UpdateInfo>> fetching = service.fetchReleaseManifest();
        return awaitTask(attempt(std::move(fetching)));
    }
    // A valid feed padded with trailing spaces to exactly bytes.
    std::string feedOf(size_t bytes) {
        std::string body = feed.signer.envelope(feed.payload()).dump();
        body.resize(std::max(bytes, body.size()), ' ');
        return body;
    }
    FakeServer server;
    FeedFixture feed;
    TestServices services;
    std::shared_ptr<FakeDeviceFacts> facts = std::make_shared<FakeDeviceFacts>();
    QTemporaryDir dir;
};

}  // namespace

// A successful fetch makes one request carrying "check" set to the fake clock's milliseconds,
// keeps the configured "channel" query, asks for no-cache, and sends neither an authorization
// header nor a cookie, although a session is present.
TEST(ReleaseFeedTest, TheFeedIsFetchedFreshWithoutTokenOrRedirect) {
    FeedServer s;
    s.server.on("GET", "/releases/latest.json", FakeResponse::text(s.feedOf(0), 200, "application/json"));
    const auto outcome = s.fetch();
    ASSERT_TRUE(outcome.ok()) << outcome.errorText().toStdString();
    ASSERT_TRUE(outcome.value().has_value());
    EXPECT_EQ(outcome.value()->version, QStringLiteral("1.5.0"));
    const auto requests = s.server.requestsTo("GET", "/releases/latest.json");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].param("check"), std::to_string(s.services.clock.now().toMSecsSinceEpoch()));
    EXPECT_EQ(requests[0].param("channel"), "stable");
    EXPECT_EQ(requests[0].header("cache-control"), "no-cache");
    EXPECT_FALSE(requests[0].hasHeader("authorization"));
    EXPECT_FALSE(requests[0].hasHeader("cookie"));

    struct Case {
        const char* name;
        FakeResponse answer;
    };
    // A 404, a redirect and a 500 carrying a valid feed all give the same text; the redirect
    // target is never requested.
    const Case failures[] = {
        {"not found", FakeResponse::text("{}", 404, "application/json")},
        {"redirect", FakeResponse::redirect(s.server.origin().toStdString() + "/elsewhere.json")},
        {"server error", FakeResponse::text(s.feedOf(0), 500, "application/json")},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.name);
        s.server.on("GET", "/releases/latest.json", c.answer);
        EXPECT_EQ(s.fetch().errorText(), QStringLiteral("Güncelleme manifesti alınamadı."));
    }
    EXPECT_EQ(s.server.count("GET", "/elsewhere.json"), 0u);
}

// 98,304 bytes is 96 KiB: a feed of exactly that size passes and one more byte fails. A chunked
// reply has no Content-Length, so the chunked case shows that the limit also applies to the bytes
// received.
TEST(ReleaseFeedTest, TheFeedIsLimitedTo98304BytesAndMustBeUtf8Json) {
    FeedServer s;
    struct Case {
        const char* name;
        std::string body;
        bool chunked;
        QString expected;
    };
    const Case cases[] = {
        {"exactly 98,304 bytes", s.feedOf(98'304), false, {}},
        {"98,305 bytes", s.feedOf(98'305), false,
         QStringLiteral("Güncelleme manifesti boyut sınırını aşıyor.")},
        {"98,305 bytes in chunks", s.feedOf(98'305), true,
         QStringLiteral("Güncelleme manifesti boyut sınırını aşıyor.")},
        {"not UTF-8", "{\"keyId\":\"\xFF\"}", false, QStringLiteral("Güncelleme manifesti geçersiz.")},
        {"not JSON", "<html></html>", false, QStringLiteral("Güncelleme manifesti geçersiz.")},
        {"a list", "[]", false, QStringLiteral("Güncelleme manifesti geçersiz.")},
        {"a key given twice", "{\"keyId\":\"a\",\"keyId\":\"test-release-key\"}", false,
         QStringLiteral("Güncelleme manifesti geçersiz.")},
        {"empty", "", false, QStringLiteral("Güncelleme manifesti geçersiz.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The replies carry a generic content type, so the cases don't depend on the content-type
        // header.
        FakeResponse answer = FakeResponse::text(c.body, 200, "application/octet-stream");
        answer.chunked = c.chunked;
        s.server.on("GET", "/releases/latest.json", answer);
        const auto outcome = s.fetch();
        EXPECT_EQ(outcome.ok(), c.expected.isEmpty());
        if (!outcome.ok()) {
            EXPECT_EQ(outcome.errorText(), c.expected);
        }
    }
}

// 500 ms of deadline against a feed arriving a byte every 20 ms makes the deadline, not the
// silence limit, end each check.
TEST(ReleaseFeedTest, ATricklingFeedIsEndedByItsDeadline) {
    FeedServer s;
    // A byte every 20 ms: far inside the 15 s silence limit, and the whole feed would take half a minute.
    StallServer trickler(StallServer::Mode::Trickle, s.feedOf(0), 20);
    // The options are copied, given the test server's CA, and set back, so the TLS connection to
    // the trickling server can be made.
    NetworkOptions options = s.services.services.networkOptions();
    options.caCertificates = trickler.caCertificates();
    s.services.services.setNetworkOptions(options);
    s.services.services.setReleaseSettings({trickler.origin() + QStringLiteral("/releases/latest.json"),
                                            s.feed.signer.publicKeyBase64(),
                                            QStringLiteral("test-release-key")});
    UpdateService service(s.services.services);
    // Only the manifest deadline shrinks to 500 ms; the download deadline keeps its usual value.
    service.setDeadlines(500, UpdateService::kDownloadDeadlineMs);
    // Each check ends, so a later one runs (and ends) as well.
    for (int check = 0; check < 2; ++check) {
        QCoro::Task<std::optional<UpdateInfo>> fetching = service.fetchReleaseManifest();
        const auto outcome = awaitTask(attempt(std::move(fetching)));
        EXPECT_EQ(outcome.errorText(), QStringLiteral("Güncelleme sunucusu zamanında tamamlamadı."));
    }
    // Two connections show that the second check opened its own rather than waiting on the first.
    EXPECT_EQ(trickler.connections(), 2);
}

// Empty release settings give a successful outcome with no update and send no request at all.
TEST(ReleaseFeedTest, AnUnconfiguredServiceChecksNothing) {
    FeedServer s;
    s.services.services.setReleaseSettings({});
    const auto outcome = s.fetch();
    ASSERT_TRUE(outcome.ok());
    EXPECT_FALSE(outcome.value().has_value());
    EXPECT_TRUE(s.server.requests().empty());
}
