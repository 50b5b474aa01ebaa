/*
 * Drives the price list import page. A picked file is checked against the size limit, turned into
 * one JSON upload text by priceListUpload and sent for a server preview; priceListPreviewLines
 * turns that preview into display lines, and confirmPriceImport sends the same kept upload for the
 * import once the user agrees. The busy flag keeps preview and import from overlapping, and every
 * step after an await first checks that the model still exists. The history loader lists earlier
 * imports from the server.
 */
#include "inventory/priceimport.h"

#include <algorithm>

#include "core/forms/dialogs.h"
#include "core/forms/filedialogs.h"
#include "core/forms/formatters.h"
#include "core/net/apiclient.h"
#include "core/net/errors.h"
#include "core/net/outcome.h"
#include "inventory/records.h"

namespace pelvoran::inventory {
namespace {

const QString kPost = QStringLiteral("POST");

// Maps each import record to a title and subtitle; a null sourceName gets a generic title. The
// session is checked first since the page can outlive it.
QCoro::Task<QVariant> loadHistory(QPointer<SessionController> session) {
    if (!session) {
        throw StateError(kSessionClosedText);
    }
    const ApiPath path{"catalog/imports"};
    auto loading = session->apiClient().getList(path);
    const Json list = co_await std::move(loading);
    QVariantList entries;
    for (const Json& record : list) {
        const Json& name = memberOf(record, "sourceName");
        entries.append(QVariantMap{
            {QStringLiteral("title"), name.is_null() ? QStringLiteral("Fiyat listesi") : jsonText(name)},
            {QStringLiteral("subtitle"), formatDateTime(memberOf(record, "createdAt"))},
        });
    }
    co_return QVariant(entries);
}

// GET "context", then the upload to path; the answer must be an object.
QCoro::Task<Json> sendUpload(QPointer<SessionController> session, ApiPath path, QByteArray upload,
                             bool checkContext) {
    if (!session) {
        throw StateError(kSessionClosedText);
    }
    ApiClient& api = session->apiClient();
    // Only the preview reads the context first, and an empty context refuses the upload; the
    // session is checked again because it may close during that await.
    if (checkContext) {
        const ApiPath contextPath{"context"};
        auto reading = api.getJson(contextPath);
        const Json context = co_await std::move(reading);
        if (context.empty()) {
            throw ApiError(QStringLiteral("Konum bulunamadı."));
        }
        if (!session) {
            throw StateError(kSessionClosedText);
        }
    }
    auto sending = api.sendJsonText(kPost, path, std::move(upload));
    Json answer = co_await std::move(sending);
    // A non-object answer becomes a format error, so callers can read members of any answer they
    // get.
    if (!answer.is_object()) {
        throw FormatError(kBadAnswerText);
    }
    co_return answer;
}

}  // namespace

QByteArray priceListUpload(const QString& name, const QByteArray& bytes) {
    // The name goes through the JSON library's dump, so quotes and control characters are escaped
    // and invalid UTF-8 is replaced instead of throwing; base64 needs no escaping and is written
    // raw between quotes.
    const QByteArray head =
        "{\"name\":" +
        QByteArray::fromStdString(Json(toStd(name)).dump(-1, ' ', false, Json::error_handler_t::replace)) +
        ",\"data\":\"";
    constexpr char kTail[] = "\"}";
    // Base64 rounds up to whole groups of four: 10 bytes give (10 + 2) / 3 * 4 = 16 characters, so
    // one reserve covers head, data and tail.
    const qsizetype encoded = (bytes.size() + 2) / 3 * 4;
    QByteArray body;
    body.reserve(head.size() + encoded + qsizetype(sizeof kTail));
    body.append(head);
    // In chunks of a multiple of three bytes, so only the last one is padded and no second copy of
    // the whole base64 is ever made.
    constexpr qsizetype kChunk = 3 * 64 * 1024;
    for (qsizetype at = 0; at < bytes.size(); at += kChunk) {
        // A full chunk of 196,608 bytes encodes to exactly 262,144 characters with no padding;
        // fromRawData wraps the slice without copying it.
        const qsizetype n = std::min(kChunk, bytes.size() - at);
        body.append(QByteArray::fromRawData(bytes.constData() + at, n).toBase64());
    }
    body.append(kTail);
    return body;
}

PriceListPreviewLines priceListPreviewLines(const Json& preview) {
    PriceListPreviewLines lines;
    lines.productCount = jsonText(memberOf(preview, "productCount"));
    lines.counts = jsonText(memberOf(preview, "catalogRows")) + QStringLiteral(" katalog satırı · ") +
                   lines.productCount + QStringLiteral(" fiyat/varyant kaydı");
    const Json& issues = memberOf(preview, "issues");
    // A non-array issues member counts as zero; otherwise the count line tells all issues while
    // only the first kListedIssues are listed, so 75 issues give a count of 75 and 60 lines.
    const size_t count = issues.is_array() ? issues.size() : 0;
    lines.issueCount = QString::number(count) + QStringLiteral(" inceleme uyarısı");
    for (size_t i = 0; i < count && i < size_t(kListedIssues); ++i) {
        const Json& issue = issues[i];
        lines.issues << QStringLiteral("Satır ") + jsonText(memberOf(issue, "row")) + u' ' +
                            jsonText(memberOf(issue, "code")) + QStringLiteral(": ") +
                            jsonText(memberOf(issue, "reason"));
    }
    return lines;
}

PriceImportPageModel::PriceImportPageModel(QObject* parent)
    : PageModel(parent), m_history(new AsyncLoader(this)) {
    // The loader reads m_session at each load, not at construction; session changes are forwarded
    // as stateChanged since pickEnabled depends on the session.
    m_history->setLoader([this] { return loadHistory(m_session); });
    connect(this, &PageModel::sessionStateChanged, this, &PriceImportPageModel::stateChanged);
}

bool PriceImportPageModel::canManage() const {
    return m_session && m_session->hasPermission(QStringLiteral("catalog.manage"));
}

bool PriceImportPageModel::priceAuthority() const {
    return m_session && m_session->priceAuthority();
}

QString PriceImportPageModel::subtitle() const {
    return canManage() ? QStringLiteral("Yeni listeyi önizleyin; ardından aktarımı onaylayın")
                       : QStringLiteral("Aktarılan fiyat listeleri");
}

void PriceImportPageModel::setPreview(std::optional<Json> preview) {
    m_preview = std::move(preview);
    m_lines = m_preview ? priceListPreviewLines(*m_preview) : PriceListPreviewLines{};
    Q_EMIT stateChanged();
}

void PriceImportPageModel::setBusy(bool busy) {
    m_busy = busy;
    Q_EMIT stateChanged();
}

void PriceImportPageModel::setError(QString error) {
    m_error = std::move(error);
    Q_EMIT stateChanged();
}

QCoro::Task<void> PriceImportPageModel::previewPriceList() {
    // A second tap while a preview or import runs returns at once.
    if (!canManage() || m_busy) {
        co_return;
    }
    QPointer<PriceImportPageModel> self(this);
    const AppServices* services = m_session->services();
    auto picking = pickFileWithFilter(*services, PickKind::Custom, {QStringLiteral("xlsx")});
    auto pickingAttempt = attempt(std::move(picking));
    Outcome<QList<PickedFile>> picked = co_await std::move(pickingAttempt);
    if (!self) {
        co_return;
    }
    if (!picked.ok()) {
        setError(picked.errorText());
        co_return;
    }
    // An empty pick leaves every state untouched.
    if (picked.value().isEmpty()) {
        co_return;
    }
    const PickedFile file = picked.value().first();
    auto sizing = pickedFileSize(file);
    const std::optional<qint64> size = co_await std::move(sizing);
    if (!self) {
        co_return;
    }
    // An unknown size passes here and is then held by the read limit below.
    if (size.value_or(0) > kPriceListMaxBytes) {
        setError(kPriceListTooLargeText);
        co_return;
    }
    // Read before anything changes: the limit holds for the bytes read too (the file may have grown
    // since its size was taken), and a refused file leaves the earlier preview as it was.
    auto reading = readPickedBytes(file, kPriceListMaxBytes);
    auto readingAttempt = attempt(std::move(reading));
    Outcome<QByteArray> bytes = co_await std::move(readingAttempt);
    if (!self) {
        co_return;
    }
    if (!bytes.ok()) {
        setError(bytes.errorText());
        co_return;
    }
    if (bytes.value().size() > kPriceListMaxBytes) {
        setError(kPriceListTooLargeText);
        co_return;
    }
    // Only after the file was read and accepted are busy set and the earlier preview cleared;
    // setPreview's signal reports both.
    m_busy = true;
    m_error.clear();
    setPreview(std::nullopt);
    m_fileName = file.name;
    // Kept so the import later sends exactly these bytes.
    m_upload = priceListUpload(file.name, bytes.value());
    bytes.value() = QByteArray();  // only the upload text is kept
    auto sending = sendUpload(m_session, {"catalog/preview"}, m_upload, true);
    auto sendingAttempt = attempt(std::move(sending));
    Outcome<Json> preview = co_await std::move(sendingAttempt);
    if (!self) {
        co_return;
    }
    // On failure the error is stored directly and setBusy emits once for both.
    if (preview.ok()) {
        setPreview(std::move(preview.value()));
    } else {
        m_error = preview.errorText();
    }
    setBusy(false);
}

QCoro::Task<void> PriceImportPageModel::confirmPriceImport() {
    // The import needs a preview, which also means m_upload holds the previewed file.
    if (!canManage() || !m_preview || m_busy) {
        co_return;
    }
    QPointer<PriceImportPageModel> self(this);
    const QString question =
        m_lines.productCount + QStringLiteral(
                                   " fiyat/varyant kaydı aktarılacak. Fiziksel stok ve raf adetleri "
                                   "değişmeyecek. Çakışan fiyatlar satışa kapalı kalacak.");
    auto asking = confirmAction(this, question);
    auto askingAttempt = attempt(std::move(asking));
    const Outcome<bool> confirmed = co_await std::move(askingAttempt);
    // The question waits on the user, so busy and the preview are checked again, since either may
    // change while it is open.
    if (!self || !confirmed.ok() || !confirmed.value() || m_busy || !m_preview) {
        co_return;
    }
    m_busy = true;
    m_error.clear();
    Q_EMIT stateChanged();
    // The kept upload is sent unchanged, without the context check.
    auto sending = sendUpload(m_session, {"catalog/import"}, m_upload, false);
    auto sendingAttempt = attempt(std::move(sending));
    const Outcome<Json> imported = co_await std::move(sendingAttempt);
    if (!self) {
        co_return;
    }
    if (imported.ok()) {
        const Json& answer = imported.value();
        if (m_messages) {
            // A duplicate answer reports that the file was already imported instead of a count.
            m_messages->show(memberOf(answer, "duplicate") == Json(true)
                                 ? QStringLiteral("Bu dosya zaten aktarılmış.")
                                 : jsonText(memberOf(answer, "productCount")) +
                                       QStringLiteral(" varyant aktarıldı."));
        }
        // Dropping the preview after success keeps the confirm step from sending the same upload
        // again.
        m_preview.reset();
        m_lines = {};
    } else {
        m_error = imported.errorText();
    }
    setBusy(false);
}

}  // namespace pelvoran::inventory
