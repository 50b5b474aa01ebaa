/*
 * Checks a signed release feed and decides whether it offers an update. verifyReleaseManifest
 * matches the envelope's key id, decodes payload, signature and public key as canonical base64,
 * and verifies the Ed25519 signature over the raw payload bytes before parsing them. It then
 * parses the payload as strict JSON, checks its fields and each platform package, and returns an
 * UpdateInfo only for a newer Windows build. Every refusal goes through reject, so the caller gets
 * one FormatError with a user-facing text. UpdateInfo converts to and from a QVariantMap for QML.
 */
#include "core/updates/releasefeed.h"

#include "core/net/json.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/forms/formatters.h"
#include "core/net/errors.h"
#include "core/net/libcrypto.h"

namespace pelvoran {
namespace {

const QString kHttpsText = QStringLiteral("Yayın adresi HTTPS olmalıdır.");
const QString kEnvelopeSizeText = QStringLiteral("Yayın zarfı boyutu geçersiz.");
const QString kEnvelopeEncodingText = QStringLiteral("Yayın zarfı kodlaması geçersiz.");
const QString kContractText = QStringLiteral("Yayın sözleşmesi geçersiz.");
const QString kPackageDigestText = QStringLiteral("Paket özeti veya boyutu geçersiz.");

// Characters, not UTF-16 units.
constexpr qsizetype kMaxNotes = 10'000;

// The feed is three levels deep; anything far deeper is no feed and would only cost stack.
constexpr int kMaxFeedDepth = 32;

// Every validation failure in this file ends here, so one invalid field aborts the whole check.
[[noreturn]] void reject(const QString& text) {
    throw FormatError(text);
}

// An integer written as one in the JSON text (17, not 17.0) that fits 64 bits.
std::optional<qint64> jsonInteger(const Json& value) {
    // An unsigned value above the qint64 maximum gives nothing rather than wrapping to a negative
    // number.
    if (value.is_number_unsigned()) {
        const auto n = value.get<quint64>();
        if (n > static_cast<quint64>(std::numeric_limits<qint64>::max())) {
            return std::nullopt;
        }
        return static_cast<qint64>(n);
    }
    if (value.is_number_integer()) {
        return value.get<qint64>();
    }
    return std::nullopt;
}

// Any failure gives false rather than throwing: a key that cannot be built from the raw bytes, a
// context that cannot be made or set up, or a signature that does not match.
bool ed25519Verifies(const QByteArray& payload, const QByteArray& signature, const QByteArray& publicKey) {
    const LibCrypto& crypto = libCrypto();
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        crypto.EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                           reinterpret_cast<const unsigned char*>(publicKey.constData()),
                                           static_cast<size_t>(publicKey.size())),
        crypto.EVP_PKEY_free);
    if (!key) {
        return false;
    }
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(crypto.EVP_MD_CTX_new(),
                                                                    crypto.EVP_MD_CTX_free);
    // No digest is passed because Ed25519 hashes internally and is verified in one call over the
    // whole payload.
    if (!context || crypto.EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
        return false;
    }
    return crypto.EVP_DigestVerify(context.get(),
                                   reinterpret_cast<const unsigned char*>(signature.constData()),
                                   static_cast<size_t>(signature.size()),
                                   reinterpret_cast<const unsigned char*>(payload.constData()),
                                   static_cast<size_t>(payload.size())) == 1;
}

// "publishedAt" names a moment that exists: written back it reads the same (30 February does not).
bool isRealMoment(const QString& text) {
    const std::optional<QDateTime> parsed = tryParseDateTime(text);
    if (!parsed) {
        return false;
    }
    // The written form always carries milliseconds, so a trailing ".000Z" is reduced to "Z" on
    // both sides; a text without a fraction then matches, while ".500Z" must match exactly.
    const auto canonical = [](QString t) {
        if (t.endsWith(QLatin1String(".000Z"))) {
            t.chop(5);
            t += u'Z';
        }
        return t;
    };
    const QString written = parsed->toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
    return canonical(written) == canonical(text);
}

// Any platform other than "windows" gets the APK names; verifyReleaseManifest only lets "windows"
// and "android" through. Each platform accepts two installer file names.
QStringList installerNames(const std::string& platform) {
    if (platform == "windows") {
        return {QStringLiteral("Pelvoran-Setup.exe"), QStringLiteral("NorvikShop-Setup.exe")};
    }
    return {QStringLiteral("Pelvoran.apk"), QStringLiteral("NorvikShop.apk")};
}

// Every pattern matches the whole text: "$" alone would also match before a final "\n".
bool isDottedVersion(const QString& text) {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+\\.[0-9]+\\.[0-9]+")));
    return pattern.match(text).hasMatch();
}

// A pair of UTF-16 surrogates is one character.
qsizetype codePoints(const QString& text) {
    // Counts every UTF-16 unit except a low surrogate that directly follows a high one, so an
    // emoji written as a pair counts once and a lone surrogate counts as one character.
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!(text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate())) {
            ++count;
        }
    }
    return count;
}

}  // namespace

QVariantMap UpdateInfo::toVariant() const {
    return {{QStringLiteral("version"), version},
            {QStringLiteral("buildNumber"), buildNumber},
            {QStringLiteral("mandatory"), mandatory},
            {QStringLiteral("notes"), notes},
            {QStringLiteral("url"), package.url.toString(QUrl::FullyEncoded)},
            {QStringLiteral("sha256"), package.sha256},
            {QStringLiteral("size"), package.size}};
}

std::optional<UpdateInfo> UpdateInfo::fromVariant(const QVariantMap& map) {
    // Only version and buildNumber are required; other fields fall back to false, empty text or 0
    // when absent.
    if (!map.contains(QStringLiteral("version")) || !map.contains(QStringLiteral("buildNumber"))) {
        return std::nullopt;
    }
    UpdateInfo info;
    info.version = map.value(QStringLiteral("version")).toString();
    info.buildNumber = map.value(QStringLiteral("buildNumber")).toLongLong();
    info.mandatory = map.value(QStringLiteral("mandatory")).toBool();
    info.notes = map.value(QStringLiteral("notes")).toString();
    // Strict parsing leaves invalid URL text as an invalid QUrl instead of fixing it up.
    info.package.url = QUrl(map.value(QStringLiteral("url")).toString(), QUrl::StrictMode);
    info.package.sha256 = map.value(QStringLiteral("sha256")).toString();
    info.package.size = map.value(QStringLiteral("size")).toLongLong();
    return info;
}

QUrl requireHttpsUrl(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    // Any one of these refuses the address: invalid text, a scheme other than https, an empty
    // host, user information, or a fragment.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() ||
        !url.userInfo().isEmpty() || url.hasFragment()) {
        reject(kHttpsText);
    }
    return url;
}

bool isSemanticVersion(const QString& text) {
    if (!isDottedVersion(text)) {
        return false;
    }
    const QStringList parts = text.split(u'.');
    // Parts of at most nine digits always fit qint64, so toLongLong in compareVersions never
    // overflows on a checked version.
    return std::all_of(parts.begin(), parts.end(), [](const QString& part) { return part.size() <= 9; });
}

int compareVersions(const QString& a, const QString& b) {
    const QStringList left = a.split(u'.');
    const QStringList right = b.split(u'.');
    // Missing or non-numeric parts count as 0, so "1.2" equals "1.2.0". Parts compare as numbers:
    // "1.10.0" is greater than "1.9.0", unlike a text comparison.
    const auto part = [](const QStringList& parts, qsizetype i) -> qint64 {
        if (i >= parts.size()) {
            return 0;
        }
        bool ok = false;
        const qint64 n = parts[i].toLongLong(&ok);
        return ok ? n : 0;
    };
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const qint64 x = part(left, i);
        const qint64 y = part(right, i);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return 0;
}

QByteArray decodeStrictBase64(const Json& value, qsizetype maxBytes) {
    // The padded base64 length for maxBytes: 64 bytes allow 4*22 = 88 characters and 32 bytes
    // allow 44. Oversized text is refused before any decoding.
    const qsizetype maxChars = 4 * ((maxBytes + 2) / 3);
    if (!value.is_string() || static_cast<qsizetype>(value.get_ref<const std::string&>().size()) > maxChars) {
        reject(kEnvelopeSizeText);
    }
    const QByteArray text = QByteArray::fromStdString(value.get<std::string>());
    auto decoded = QByteArray::fromBase64Encoding(
        text, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // Encoding again must give the text back: no missing padding, no stray bits in the last character.
    if (!decoded || decoded.decoded.size() > maxBytes || decoded.decoded.toBase64() != text) {
        reject(kEnvelopeEncodingText);
    }
    return decoded.decoded;
}

UpdatePackage parseUpdatePackage(const Json& package) {
    if (!package.is_object()) {
        reject(QStringLiteral("Platform paketi geçersiz."));
    }
    // Exactly 64 lower-case hex digits; upper-case digests are refused.
    static const QRegularExpression hex(QRegularExpression::anchoredPattern(QStringLiteral("[a-f0-9]{64}")));
    const std::optional<QString> sha256 = textOrNone(package, "sha256");
    const std::optional<qint64> size = jsonInteger(memberOf(package, "size"));
    // The digest and size are checked before the URL, so a package with both wrong reports the
    // digest text.
    if (!sha256 || !hex.match(*sha256).hasMatch() || !size || *size < 1 || *size > kMaxPackageSize) {
        reject(kPackageDigestText);
    }
    const std::optional<QString> url = textOrNone(package, "url");
    if (!url) {
        reject(kHttpsText);
    }
    return UpdatePackage{requireHttpsUrl(*url), *sha256, *size};
}

// Besides malformed UTF-8, a NUL (where the parser would stop reading) and a key given twice in one
// object (the parser would keep one of them) are refused.
std::optional<Json> parseStrictJson(const QByteArray& bytes) {
    // A byte-order mark is not JSON, though the parser would skip it.
    if (bytes.startsWith("\xEF\xBB\xBF") || nestsDeeperThan(bytes, kMaxFeedDepth)) {
        return std::nullopt;
    }
    // Decoding only serves to detect malformed UTF-8; the decoded text is thrown away.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    static_cast<void>(utf8.decode(bytes));
    if (utf8.hasError() || bytes.contains('\0')) {
        return std::nullopt;
    }
    // A key given twice would leave it to the parser which value counts.
    std::vector<std::set<std::string>> keys;
    bool duplicate = false;
    Json::parser_callback_t track = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start) {
            keys.emplace_back();
        } else if (event == Json::parse_event_t::object_end && !keys.empty()) {
            keys.pop_back();
        } else if (event == Json::parse_event_t::key && !keys.empty() &&
                   !keys.back().insert(parsed.get<std::string>()).second) {
            duplicate = true;
        }
        // Returning true keeps every value; the callback only watches.
        return true;
    };
    // With exceptions off, a syntax error yields a discarded value instead of throwing.
    Json parsed = Json::parse(bytes.constBegin(), bytes.constEnd(), track, false);
    if (duplicate || parsed.is_discarded()) {
        return std::nullopt;
    }
    return parsed;
}

std::optional<UpdateInfo> verifyReleaseManifest(const Json& envelope, qint64 installedBuild,
                                                const QString& installedVersion,
                                                const ReleaseSettings& settings) {
    // A missing keyId gives nothing, which never equals the configured id, so it is refused like a
    // wrong one.
    if (textOrNone(envelope, "keyId") != settings.keyId) {
        reject(QStringLiteral("Yayın anahtarı tanınmıyor."));
    }
    const QByteArray payloadBytes =
        decodeStrictBase64(memberOf(envelope, "signedPayload"), kSignedPayloadLimit);
    const QByteArray signature = decodeStrictBase64(memberOf(envelope, "signature"), 64);
    // The configured public key goes through the same canonical decoding as the feed's fields.
    const QByteArray publicKey = decodeStrictBase64(Json(toStd(settings.publicKey)), 32);
    // The decoders only cap sizes; here the signature and key must be exact and the payload must
    // not be empty.
    if (payloadBytes.isEmpty() || signature.size() != 64 || publicKey.size() != 32) {
        reject(QStringLiteral("Manifest veya anahtar boyutu geçersiz."));
    }
    // The signature is checked over the raw payload bytes before they are parsed, so unsigned
    // content never reaches the JSON parser.
    if (!ed25519Verifies(payloadBytes, signature, publicKey)) {
        reject(QStringLiteral("Güncelleme imzası geçersiz."));
    }

    const std::optional<Json> parsed = parseStrictJson(payloadBytes);
    if (!parsed || !parsed->is_object()) {
        reject(kContractText);
    }
    const Json& payload = *parsed;
    const std::optional<QString> version = textOrNone(payload, "version");
    const std::optional<QString> minimum = textOrNone(payload, "minimumSupportedVersion");
    const std::optional<qint64> buildNumber = jsonInteger(memberOf(payload, "buildNumber"));
    const Json& mandatory = memberOf(payload, "mandatory");
    const std::optional<QString> notes = textOrNone(payload, "notes");
    const std::optional<QString> publishedAt = textOrNone(payload, "publishedAt");
    static const QRegularExpression moment(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}(\\.[0-9]{3})?Z")));
    // schemaVersion must be the integer 1 (1.0 fails), and the minimum supported version may not
    // exceed the release version.
    if (jsonInteger(memberOf(payload, "schemaVersion")) != 1 ||
        textOrNone(payload, "appId") != kReleaseAppId || !version || !isSemanticVersion(*version) ||
        !minimum || !isSemanticVersion(*minimum) || !buildNumber || *buildNumber < 1 ||
        *buildNumber > kMaxBuildNumber || !mandatory.is_boolean() || !notes ||
        codePoints(*notes) > kMaxNotes || compareVersions(*minimum, *version) > 0 || !publishedAt ||
        !moment.match(*publishedAt).hasMatch()) {
        reject(kContractText);
    }
    // Only a text that already has the right shape gets here, so this message is reserved for
    // moments that cannot exist.
    if (!isRealMoment(*publishedAt)) {
        reject(QStringLiteral("Yayın tarihi geçersiz."));
    }

    const Json& platforms = memberOf(payload, "platforms");
    // At least one platform is required, and any key other than "windows" or "android" refuses the
    // whole feed.
    if (!platforms.is_object() || platforms.empty() ||
        std::any_of(platforms.items().begin(), platforms.items().end(),
                    [](const auto& entry) { return entry.key() != "windows" && entry.key() != "android"; })) {
        reject(QStringLiteral("Yayın platformları geçersiz."));
    }
    std::optional<UpdatePackage> windows;
    std::vector<std::pair<std::string, UpdatePackage>> packages;
    for (const auto& [platform, entry] : platforms.items()) {
        if (!entry.is_object()) {
            reject(QStringLiteral("Platform paketi geçersiz."));
        }
        packages.emplace_back(platform, parseUpdatePackage(entry));
    }
    // Each package path must end with the build folder and an accepted installer name; build 42
    // requires "/downloads/42/" followed by one of that platform's names.
    const QString downloads = QStringLiteral("/downloads/%1/").arg(*buildNumber);
    for (const auto& [platform, package] : packages) {
        const QString path = package.url.path(QUrl::FullyEncoded);
        const QStringList names = installerNames(platform);
        if (!std::any_of(names.begin(), names.end(),
                         [&](const QString& name) { return path.endsWith(downloads + name); })) {
            reject(QStringLiteral("Paket platformu veya build adresi geçersiz."));
        }
        if (platform == "windows") {
            windows = package;
        }
    }

    // A feed with only an Android package still has to pass every check, but it offers no update
    // here.
    if (!windows) {
        return std::nullopt;
    }
    // A build that is not newer gives nothing, and so does a lower version. The same version with
    // a higher build still counts as an update.
    if (installedBuild >= *buildNumber || compareVersions(*version, installedVersion) < 0) {
        return std::nullopt;
    }
    UpdateInfo info;
    info.version = *version;
    info.buildNumber = *buildNumber;
    // The update is mandatory when the feed says so, or when the installed version is below the
    // minimum: installed 1.2.0 against minimum 1.3.0 compares as -1.
    info.mandatory = mandatory.get<bool>() || compareVersions(installedVersion, *minimum) < 0;
    info.notes = *notes;
    info.package = *windows;
    return info;
}

}  // namespace pelvoran
