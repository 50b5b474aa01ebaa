#pragma once
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <optional>

#include "core/net/json.h"

// The signed release feed: its envelope, the payload's contract and the decision whether a release
// is an update for what runs. Pure functions; every rejection is a FormatError with its text.
namespace pelvoran {

// Where the feed lives and how to trust it. Configured only with all three.
struct ReleaseSettings {
    QString feedUrl;
    QString publicKey;  // Ed25519, 32 bytes as canonical base64
    QString keyId;

    [[nodiscard]] bool configured() const {
        return !feedUrl.isEmpty() && !publicKey.isEmpty() && !keyId.isEmpty();
    }
};

inline constexpr qsizetype kReleaseFeedLimit = 98'304;
inline constexpr qsizetype kSignedPayloadLimit = 65'536;
inline constexpr qint64 kMaxBuildNumber = 2'100'000'000;
inline constexpr qint64 kMaxPackageSize = 1'073'741'824;
inline const QString kReleaseAppId = QStringLiteral("com.kalvora.norvik_shop");

struct UpdatePackage {
    QUrl url;
    QString sha256;  // 64 lower-case hex digits
    qint64 size = 0;
};

// A release newer than the running one.
struct UpdateInfo {
    QString version;
    qint64 buildNumber = 0;
    bool mandatory = false;
    QString notes;
    UpdatePackage package;  // the "windows" one

    // For QML and back; fromVariant gives nothing for a map that is no UpdateInfo.
    [[nodiscard]] QVariantMap toVariant() const;
    [[nodiscard]] static std::optional<UpdateInfo> fromVariant(const QVariantMap& map);
};

// An "https" address with a host, no user information and no fragment.
[[nodiscard]] QUrl requireHttpsUrl(const QString& text);
// Three dotted ASCII numbers, each at most nine digits.
[[nodiscard]] bool isSemanticVersion(const QString& text);
// -1, 0 or 1; parts compare as numbers, a part that is no number counts as 0, missing parts as 0.
[[nodiscard]] int compareVersions(const QString& a, const QString& b);
// Canonical padded standard base64 of at most maxBytes bytes.
[[nodiscard]] QByteArray decodeStrictBase64(const Json& value, qsizetype maxBytes);
[[nodiscard]] UpdatePackage parseUpdatePackage(const Json& package);
// UTF-8 JSON whose malformed bytes are refused rather than replaced; nothing when it is not.
[[nodiscard]] std::optional<Json> parseStrictJson(const QByteArray& bytes);

// Checks the envelope's key id and signature and the payload's contract, then decides: the release
// when it is an update for the installed build and version, else nothing.
[[nodiscard]] std::optional<UpdateInfo> verifyReleaseManifest(const Json& envelope, qint64 installedBuild,
                                                              const QString& installedVersion,
                                                              const ReleaseSettings& settings);

}  // namespace pelvoran
