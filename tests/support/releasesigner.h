#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/updates/installerlauncher.h"

typedef struct evp_pkey_st EVP_PKEY;

namespace pelvoran::test {

// An Ed25519 key pair made for the run (never stored), signing release feeds as the release host would.
class ReleaseSigner {
public:
    ReleaseSigner();
    ~ReleaseSigner();
    ReleaseSigner(const ReleaseSigner&) = delete;
    ReleaseSigner& operator=(const ReleaseSigner&) = delete;

    [[nodiscard]] QString publicKeyBase64() const;
    [[nodiscard]] QByteArray sign(const QByteArray& payload) const;
    // {"keyId", "signedPayload", "signature"} over exactly payload's bytes.
    [[nodiscard]] nlohmann::ordered_json envelope(const QByteArray& payload,
                                                  const std::string& keyId = "test-release-key") const;
    [[nodiscard]] nlohmann::ordered_json envelope(const nlohmann::ordered_json& payload,
                                                  const std::string& keyId = "test-release-key") const {
        return envelope(QByteArray::fromStdString(payload.dump()), keyId);
    }

private:
    EVP_PKEY* m_key = nullptr;
};

// A payload that passes every check: the given build and version, a windows package at origin.
[[nodiscard]] nlohmann::ordered_json releasePayload(long long build, const std::string& version,
                                                    const std::string& origin, const std::string& sha256,
                                                    long long size);

// Records every start instead of starting anything.
class RecordingLauncher final : public InstallerLauncher {
public:
    struct Call {
        QString program;
        QStringList arguments;
    };
    std::vector<Call> calls;
    bool succeeds = true;

    bool startDetached(const QString& program, const QStringList& arguments) override {
        calls.push_back({program, arguments});
        return succeeds;
    }
};

}  // namespace pelvoran::test
