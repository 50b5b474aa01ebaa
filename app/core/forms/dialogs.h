#pragma once
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <optional>
#include <type_traits>
#include <utility>

class QQmlEngine;
class QQuickItem;

#include <QCoro/QCoroTask>

#include "core/forms/recordform.h"
#include "core/net/json.h"

namespace pelvoran {

struct RecordFormOptions {
    QString title;
    RecordForm::Labels labels;  // key → label, in field order
    QStringList moneyKeys;
    QStringList phoneKeys;
    RecordForm::SaveCallback onSave;
};

// The window content item and the QML engine that context belongs to (nullptr when it has none); where a
// dialog made for context is placed and by which engine it is built.
[[nodiscard]] QQuickItem* windowRoot(QObject* context);
[[nodiscard]] QQmlEngine* engineOf(QObject* context);

// The one way the app shows a dialog from C++ is through the runners below (and the typed openers of
// core/shell/registereddialogs, which use them). Each is up when the call returns, before its first
// wait; each throws StateError when the dialog cannot be made, so a caller takes the dialog's value or
// its failure as one Outcome through attempt().

// Makes the dialog of url above the window of context, owned by context from before its bindings first
// run (so it takes the sizes of where it was opened), and opens it. StateError when it cannot be made.
// The runners' own first step; views and models call a runner, tests may look at what this made.
QObject* openDialog(QObject* context, const QUrl& url, const QVariantMap& properties);
// Opens the dialog of url, waits until it has closed and returns the named properties it then holds
// (nothing when it went with its context); the dialog is released afterwards. A cross-area dialog
// (pageregistry) is opened this way, and one whose model stays with its caller.
QCoro::Task<QVariantMap> runDialog(QObject* context, QUrl url, QVariantMap properties, QStringList results);

// Opens the dialog of url with model as its property of that name (the dialog owns the model from
// then on) and completes when it has closed; the model stays readable until the caller next returns
// to the event loop. When the dialog cannot be made the model is deleted and StateError follows.
QCoro::Task<void> runModelDialog(QObject* context, QUrl url, QString property, QObject* model);
// The same, completing with what read makes of the model once the dialog has closed (its saved
// answer, say); a default value when the model went with its context.
template <typename Model, typename Read>
QCoro::Task<std::invoke_result_t<Read&, const Model&>> runModelDialog(QObject* context, QUrl url,
                                                                      QString property, Model* model,
                                                                      Read read) {
    using Result = std::invoke_result_t<Read&, const Model&>;
    const QPointer<Model> kept(model);
    auto shown = runModelDialog(context, std::move(url), std::move(property), static_cast<QObject*>(model));
    co_await std::move(shown);
    co_return kept ? Result(read(std::as_const(*kept))) : Result{};
}

// Opens a RecordFormDialog above the whole window of context (a QML item, or an object made inside one)
// and completes when it has closed: the saved values in label order, or nothing. The dialog goes with
// context.
QCoro::Task<std::optional<Json>> showRecordFormDialog(QObject* context, RecordFormOptions options);

// Opens a ConfirmDialog ("İşlemi onayla") with message; true for "Onayla", false for "Vazgeç" or a
// dismissal (a tap outside, Escape, or context gone); false, without failing, when it cannot be shown.
QCoro::Task<bool> confirmAction(QObject* context, QString message);

// Opens the date picker with initial chosen (kept inside [first, last]) and completes when it has
// closed: the chosen day after "Tamam", nothing after "Vazgeç", a tap outside, Escape or context gone.
QCoro::Task<std::optional<QDate>> showDatePicker(QObject* context, QDate initial,
                                                 QDate first = QDate(1, 1, 1),
                                                 QDate last = QDate(9999, 12, 31));

// Signals the end of one showing of a dialog to the coroutine that opened it, also when the dialog
// was destroyed with its context.
class DialogCompletion : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    [[nodiscard]] bool isDone() const { return m_done; }
public Q_SLOTS:
    void finish() {
        if (!m_done) {
            m_done = true;
            Q_EMIT done();
        }
    }
Q_SIGNALS:
    void done();

private:
    bool m_done = false;
};

}  // namespace pelvoran
