#pragma once
#include <QString>
#include <exception>
#include <optional>
#include <string>

namespace pelvoran {

// Texts several places show.
inline const QString kBadAnswerText = QStringLiteral("Sunucu yanıtı beklenen biçimde değil.");
inline const QString kSessionClosedText = QStringLiteral("Oturum kapandı.");
inline const QString kUnexpectedErrorText = QStringLiteral("Beklenmeyen bir hata oluştu.");
// A write the server answered 2xx but whose answer could not be read: it was applied all the same.
inline const QString kSavedAnswerUnreadableText =
    QStringLiteral("İşlem kaydedildi, ancak sunucu yanıtı okunamadı.");
// A journalled write that may have reached the server without a definitive answer: it stays recorded.
inline const QString kOutcomeUnknownText = QStringLiteral(  // clang-format off
    "Yanıt alınamadı; işlem sunucuda kaydedilmiş olabilir. Aynı işlemi yeniden deneyin veya sonucunu sorgulayın.");  // clang-format on
// An older write of the same kind whose outcome is still unknown, where it cannot be settled here.
inline const QString kPendingOperationText =
    QStringLiteral("Sonucu belirsiz bir işlem var. Profilim ve Sistem’den sonucunu sorgulayın.");
// The server reports an unresolved write as applied.
inline const QString kOperationFoundText =
    QStringLiteral("İşlem sunucuda kesinleşmiş. İlgili listede görebilirsiniz.");

// The server client's own failures.
inline const QString kServerConfigText =
    QStringLiteral("Merkez bağlantısı geçersiz veya yapılandırılmamış. Uygulama yöneticisine başvurun.");
inline const QString kSessionChangedText = QStringLiteral("Oturum değişti. İşlemi yeniden açın.");
inline const QString kServerUnreachableText =
    QStringLiteral("Yerel sunucuya ulaşılamıyor. Sunucunun ve dükkân ağının açık olduğunu kontrol edin.");
inline const QString kNotJournalledText = QStringLiteral("Bu işlem kaydedilemediği için gönderilmedi.");
inline const QString kTooManyAttemptsText =
    QStringLiteral("Çok fazla deneme. Lütfen daha sonra tekrar deneyin.");
inline const QString kForbiddenText = QStringLiteral("Bu işlem için yetkiniz yok.");
// %1: the HTTP status of a failure the server gave no message for.
inline const QString kStatusFailedText = QStringLiteral("İşlem tamamlanamadı (HTTP %1).");
inline const QString kDownloadSessionChangedText = QStringLiteral("Oturum değişti.");
inline const QString kDownloadFailedText =
    QStringLiteral("Dosya alınamadı. Bağlantıyı ve erişim yetkinizi kontrol edin.");
inline const QString kNoRandomText = QStringLiteral("Güvenli rastgele sayı üretilemedi.");

// Base of the app's own failures; what() is the UTF-8 of the Turkish text shown to the user.
class AppError : public std::exception {
public:
    explicit AppError(QString message) : m_message(std::move(message)), m_utf8(m_message.toStdString()) {}
    [[nodiscard]] const QString& message() const noexcept { return m_message; }
    [[nodiscard]] const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

// The one error of server calls and of checks on input and server data.
class ApiError : public AppError {
public:
    explicit ApiError(QString message, std::optional<int> statusCode = std::nullopt)
        : AppError(std::move(message)), m_statusCode(statusCode) {}
    [[nodiscard]] std::optional<int> statusCode() const noexcept { return m_statusCode; }

private:
    std::optional<int> m_statusCode;
};

// A journalled write whose request may have reached the server and got no definitive answer (no answer
// after sending, or a 5xx): the server may have applied it, and its record stays.
class UncertainOutcomeError : public ApiError {
public:
    using ApiError::ApiError;
};

// A new journalled write refused before it is sent: an older write to the same target, recorded under
// another identifier, is still unresolved and must be settled first. sameContent: the older one carries
// the new one's body, so booking it books what the new one would.
class PendingWriteError : public ApiError {
public:
    explicit PendingWriteError(QString olderOperationId, bool sameContent = true)
        : ApiError(kPendingOperationText),
          m_olderOperationId(std::move(olderOperationId)),
          m_sameContent(sameContent) {}
    [[nodiscard]] const QString& olderOperationId() const noexcept { return m_olderOperationId; }
    [[nodiscard]] bool sameContent() const noexcept { return m_sameContent; }

private:
    QString m_olderOperationId;
    bool m_sameContent;
};

// A server answer of the wrong shape.
class FormatError : public AppError {
public:
    using AppError::AppError;
};

// A 2xx answer to a write whose body could not be read: the server applied the write.
class AnswerUnreadableError : public FormatError {
public:
    using FormatError::FormatError;
};

// A broken local invariant.
class StateError : public AppError {
public:
    using AppError::AppError;
};

// The text to show for any caught exception.
[[nodiscard]] inline QString errorText(const std::exception& error) {
    if (auto* app = dynamic_cast<const AppError*>(&error)) {
        return app->message();
    }
    return QString::fromUtf8(error.what());
}

}  // namespace pelvoran
