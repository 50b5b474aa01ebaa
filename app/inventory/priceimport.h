#pragma once
#include <QtQml/qqmlregistration.h>
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/forms/asyncloader.h"
#include "core/forms/messagehost.h"
#include "core/net/json.h"
#include "core/session/sessioncontroller.h"
#include "core/shell/pagemodel.h"

namespace pelvoran::inventory {

inline constexpr qint64 kPriceListMaxBytes = 10'000'000;
inline const QString kPriceListTooLargeText = QStringLiteral("Dosya en fazla 10 MB olmalıdır.");
inline constexpr int kListedIssues = 60;

// The JSON text of {"name", "data"}: the file's name and the standard base64 of its bytes, written
// straight into one buffer (the file may be 10 MB, its base64 13 MB).
[[nodiscard]] QByteArray priceListUpload(const QString& name, const QByteArray& bytes);

// What a preview answer shows: its counts and the first issues.
struct PriceListPreviewLines {
    QString counts;      // rows · records
    QString issueCount;  // "N inceleme uyarısı"
    QStringList issues;  // "Satır row code: reason", at most kListedIssues
    QString productCount;
};
[[nodiscard]] PriceListPreviewLines priceListPreviewLines(const Json& preview);

// The supplier's price list: picked, previewed by the server, imported on confirmation; and the
// history of imported lists.
class PriceImportPageModel : public pelvoran::PageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(pelvoran::AsyncLoader* history READ history CONSTANT)
    Q_PROPERTY(bool canManage READ canManage NOTIFY sessionStateChanged)
    Q_PROPERTY(bool priceAuthority READ priceAuthority NOTIFY sessionStateChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY sessionStateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(bool pickEnabled READ pickEnabled NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY stateChanged)
    Q_PROPERTY(QString fileName READ fileName NOTIFY stateChanged)
    Q_PROPERTY(QString countsLine READ countsLine NOTIFY stateChanged)
    Q_PROPERTY(QString issueCountLine READ issueCountLine NOTIFY stateChanged)
    Q_PROPERTY(QStringList issueLines READ issueLines NOTIFY stateChanged)
public:
    explicit PriceImportPageModel(QObject* parent = nullptr);

    [[nodiscard]] AsyncLoader* history() const { return m_history; }
    [[nodiscard]] bool canManage() const;
    [[nodiscard]] bool priceAuthority() const;
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool pickEnabled() const { return !m_busy && priceAuthority(); }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] bool hasPreview() const { return m_preview.has_value(); }
    [[nodiscard]] QString fileName() const { return m_fileName; }
    [[nodiscard]] QString countsLine() const { return m_lines.counts; }
    [[nodiscard]] QString issueCountLine() const { return m_lines.issueCount; }
    [[nodiscard]] QStringList issueLines() const { return m_lines.issues; }
    // The JSON text sent for preview and import (shared, never copied).
    [[nodiscard]] const QByteArray& upload() const { return m_upload; }

    // "Olimpia XLSX dosyası seç" and "Önizlemeyi onayla ve aktar"; each completes when it is over.
    Q_INVOKABLE void startPreview() { previewPriceList(); }
    Q_INVOKABLE void startImport() { confirmPriceImport(); }
    QCoro::Task<void> previewPriceList();
    QCoro::Task<void> confirmPriceImport();

Q_SIGNALS:
    void stateChanged();

private:
    void setPreview(std::optional<Json> preview);
    void setBusy(bool busy);
    void setError(QString error);

    AsyncLoader* m_history;
    std::optional<Json> m_preview;
    PriceListPreviewLines m_lines;
    QString m_fileName;
    // The upload body, which holds the file's base64: kept so that the import sends exactly the
    // previewed file.
    QByteArray m_upload;
    QString m_error;
    bool m_busy = false;
};

}  // namespace pelvoran::inventory
