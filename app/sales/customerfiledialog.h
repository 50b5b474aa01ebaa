#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/forms/asyncloader.h"
#include "core/net/json.h"
#include "core/net/outcome.h"
#include "core/session/sessioncontroller.h"
#include "core/shell/pagemodel.h"
#include "sales/records.h"

namespace pelvoran::sales {

// Posts the deletion of an unused file, under the identifier of an earlier attempt still in the
// journal, else a new one; after success no image of it stays in the thumbnail cache. Failures
// propagate.
QCoro::Task<void> deleteCustomerFile(SessionController& session, QString customerFileId);

// Shows the customer file dialog above context and completes when it has closed; callers reload.
QCoro::Task<void> showCustomerFileDialog(QObject* context, SessionController* session,
                                         QString customerFileId);

// One showing of the customer file dialog: the file loaded from the server, what it shows, and every
// action on it. An action runs with the dialog busy and reloads the file after it, or shows its
// failure in the error line; the dialogs it opens for other steps leave it idle.
class CustomerFileDialogModel : public pelvoran::PageModel, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(
        QString customerFileId READ customerFileId WRITE setCustomerFileId NOTIFY customerFileIdChanged)
    // The item the dialogs it opens belong to; the QML parent when not set.
    Q_PROPERTY(QObject* context READ context WRITE setContext NOTIFY contextChanged)
    Q_PROPERTY(pelvoran::AsyncLoader* loader READ loader CONSTANT)
    Q_PROPERTY(int reloadCounter READ reloadCounter NOTIFY reloadCounterChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(QVariantMap content READ content NOTIFY contentChanged)
public:
    explicit CustomerFileDialogModel(QObject* parent = nullptr);

    [[nodiscard]] QString customerFileId() const { return m_customerFileId; }
    void setCustomerFileId(const QString& id);
    [[nodiscard]] QObject* context() const;
    void setContext(QObject* context);
    [[nodiscard]] AsyncLoader* loader() const { return m_loader; }
    [[nodiscard]] int reloadCounter() const { return m_reloadCounter; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] QVariantMap content() const { return m_content; }
    [[nodiscard]] const CustomerFile& file() const { return m_file; }

    // The buttons and taps of the dialog.
    Q_INVOKABLE void deleteFile();
    Q_INVOKABLE void editInfo();
    Q_INVOKABLE void uploadPhoto();
    Q_INVOKABLE void sell();
    Q_INVOKABLE void collect();
    Q_INVOKABLE void deliver();
    Q_INVOKABLE void cancelSale();  // cancel, or return once delivered
    Q_INVOKABLE void openPhoto();
    Q_INVOKABLE void openAsset(const QVariant& asset);
    Q_INVOKABLE void uploadSlip(const QString& receiptId);
    Q_INVOKABLE void uploadInvoice(const QString& receiptId);
    Q_INVOKABLE void editInvoice(const QString& receiptId);

    // The flows behind them, also started on their own by tests; each completes when it is done.
    QCoro::Task<void> runFileAction(std::function<QCoro::Task<void>()> action);
    QCoro::Task<void> runSaleAction(QString action);
    QCoro::Task<void> uploadFileAsset(QString kind, std::optional<QString> receiptId);
    QCoro::Task<void> confirmDeleteFileInDialog();
    QCoro::Task<void> sellIntoFile();
    QCoro::Task<void> collectPayment();
    QCoro::Task<void> editFileInfo();
    QCoro::Task<void> saveReceiptDocuments(QString receiptId);

    void classBegin() override {}
    void componentComplete() override {}

Q_SIGNALS:
    void customerFileIdChanged();
    void contextChanged();
    void reloadCounterChanged();
    void busyChanged();
    void errorChanged();
    void contentChanged();
    // The file was deleted: the dialog closes.
    void closeRequested();

private:
    void fileLoaded();
    QCoro::Task<void> deleteThenClose();
    // Runs a step that opens other dialogs with this one idle; its failure goes to the error line,
    // and the file reloads when the step says so.
    QCoro::Task<void> reloadAfter(std::function<QCoro::Task<bool>()> step);
    QCoro::Task<bool> pickThenSell();
    QCoro::Task<bool> showedCollection();
    QCoro::Task<bool> showedFileInfo();
    QCoro::Task<bool> showedInvoiceDocuments(QString receiptId);
    void raiseReload();
    // A write's failure for runFileAction, which shows it and, since the server answered or may have,
    // loads the file again.
    void throwIfFailed(const Outcome<Json>& outcome);
    void setBusy(bool busy);
    void setError(const QString& error);
    [[nodiscard]] Json receipt(const QString& id) const;

    QString m_customerFileId;
    bool m_writeAnswered = false;  // the running action's write got an answer, or may have
    QPointer<QObject> m_context;
    AsyncLoader* m_loader;
    int m_reloadCounter = 0;
    bool m_busy = false;
    bool m_deleted = false;  // after a successful deletion
    QString m_error;
    CustomerFile m_file;
    QVariantMap m_content;
};

}  // namespace pelvoran::sales
