/*
 * Builds QML dialogs from C++ and lets coroutines wait until they close. openDialog climbs the
 * context's parent chain for a QML engine and a window content item. It creates the component in
 * two phases, so the dialog is reparented to context and given context's density before its
 * bindings run, and then calls its open method. Each runner opens through it, links the dialog's
 * end signal and its destroyed signal to one DialogCompletion, awaits that object's done signal,
 * reads what it needs and hands the dialog to deleteLater. A QPointer kept across the wait tells
 * whether the dialog went with its context meanwhile.
 */
#include "core/forms/dialogs.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>

#include <QCoro/QCoroSignal>

#include "core/forms/datepicker.h"
#include "core/look/density.h"
#include "core/net/errors.h"
#include "core/net/outcome.h"

namespace pelvoran {
namespace {

// Completes when the dialog has emitted closed() (its closing transition included) or has gone.
QCoro::Task<void> untilClosed(QPointer<QObject> dialog) {
    // A dialog that is already gone completes the wait at once.
    if (!dialog) {
        co_return;
    }
    // The completion lives in the coroutine frame, so it lasts exactly as long as the wait;
    // connections to it drop when it is destroyed.
    auto completion = std::make_unique<DialogCompletion>();
    DialogCompletion* done = completion.get();
    // Connected by signature string, so closed() is looked up at run time on whatever type the
    // dialog has.
    QObject::connect(dialog, SIGNAL(closed()), done, SLOT(finish()));
    // Destruction also finishes, and finish ignores repeats, so closing and then being destroyed
    // resumes the wait only once.
    QObject::connect(dialog, &QObject::destroyed, done, &DialogCompletion::finish);
    auto closedSignal = qCoro(done, &DialogCompletion::done);
    co_await std::move(closedSignal);
}

}  // namespace

// The first Quick item already shown in a window, or the first QQuickWindow, on the way up from
// context decides the result. An object made inside a view therefore resolves to that view's
// window.
QQuickItem* windowRoot(QObject* context) {
    for (QObject* o = context; o; o = o->parent()) {
        if (auto* item = qobject_cast<QQuickItem*>(o); item && item->window()) {
            return item->window()->contentItem();
        }
        if (auto* window = qobject_cast<QQuickWindow*>(o)) {
            return window->contentItem();
        }
    }
    return nullptr;
}

QQmlEngine* engineOf(QObject* context) {
    for (QObject* o = context; o; o = o->parent()) {
        // qmlEngine gives nothing for objects QML does not know, so climbing parents lets a C++
        // model parented to a QML item still find its engine.
        if (QQmlEngine* engine = qmlEngine(o)) {
            return engine;
        }
    }
    return nullptr;
}

QObject* openDialog(QObject* context, const QUrl& url, const QVariantMap& properties) {
    QQmlEngine* engine = engineOf(context);
    QQuickItem* root = windowRoot(context);
    // Both are needed: the engine builds the component, and the root becomes the dialog's visual
    // parent.
    if (!engine || !root) {
        throw StateError(QStringLiteral("Pencere açılamadı."));
    }
    QQmlComponent component(engine, url);
    // Anything not ready right away, whether an error or a load still in progress, is treated as a
    // failure.
    if (!component.isReady()) {
        throw StateError(QStringLiteral("Pencere açılamadı: ") + component.errorString());
    }
    QVariantMap initial = properties;
    // Inserting replaces any "parent" the caller passed, so the dialog always sits on the window
    // root.
    initial.insert(QStringLiteral("parent"), QVariant::fromValue<QObject*>(root));
    // Owned by context from the start, so it takes the sizes of where it was opened (the workspace's
    // compact ones) before its bindings first run.
    QObject* dialog = component.beginCreate(engine->rootContext());
    if (!dialog) {
        throw StateError(QStringLiteral("Pencere açılamadı: ") + component.errorString());
    }
    dialog->setParent(context);
    // A dialog made as an item shown over the window would take the sizes of its visual parent, the
    // window's root; it is given those of where it was opened instead.
    if (qobject_cast<QQuickItem*>(dialog)) {
        // Passing true creates the attached Density object if the dialog has none yet, so the
        // compact flag is set even when its QML never uses Density.
        if (auto* density =
                qobject_cast<DensityAttached*>(qmlAttachedPropertiesObject<Density>(dialog, true))) {
            density->setCompact(DensityAttached::compactAt(context));
        }
    }
    // Initial properties are applied after the density is set and before completeCreate runs the
    // bindings.
    component.setInitialProperties(dialog, initial);
    component.completeCreate();
    // C++ ownership keeps the JavaScript collector from deleting the dialog; each runner releases
    // it itself with deleteLater.
    QQmlEngine::setObjectOwnership(dialog, QQmlEngine::CppOwnership);
    // Invoked by name, so the QML root is expected to offer an open() method.
    QMetaObject::invokeMethod(dialog, "open");
    return dialog;
}

QCoro::Task<QVariantMap> runDialog(QObject* context, QUrl url, QVariantMap properties, QStringList results) {
    QPointer<QObject> dialog = openDialog(context, url, properties);
    auto closing = untilClosed(dialog);
    co_await std::move(closing);
    QVariantMap out;
    // If the dialog went with its context, out stays empty instead of reading a deleted object.
    if (dialog) {
        for (const QString& name : results) {
            // A name the dialog has no property for yields an invalid QVariant, which is still
            // inserted under that name.
            out.insert(name, dialog->property(name.toUtf8().constData()));
        }
        // deleteLater, because this code resumes from inside the dialog's own signal emission,
        // through finish and done.
        dialog->deleteLater();
    }
    co_return out;
}

QCoro::Task<std::optional<Json>> showRecordFormDialog(QObject* context, RecordFormOptions options) {
    auto completion = std::make_unique<DialogCompletion>();
    // The form is deleted by hand if opening fails; otherwise it is reparented to the dialog and
    // dies with it.
    auto* form = new RecordForm();
    form->setTitle(options.title);
    form->setLabels(std::move(options.labels));
    form->setMoneyKeys(options.moneyKeys);
    form->setPhoneKeys(options.phoneKeys);
    form->setOnSave(std::move(options.onSave));
    QPointer<QObject> dialog;
    try {
        dialog = openDialog(context, QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Core/RecordFormDialog.qml")),
                            {{QStringLiteral("form"), QVariant::fromValue<QObject*>(form)}});
    } catch (...) {
        delete form;
        throw;
    }
    form->setParent(dialog);
    DialogCompletion* done = completion.get();
    // Either the form's closed signal or the dialog's destruction ends the wait.
    QObject::connect(form, &RecordForm::closed, done, &DialogCompletion::finish);
    QObject::connect(dialog, &QObject::destroyed, done, &DialogCompletion::finish);
    std::optional<Json> result;
    // Its context object is done, so this connection goes when the completion is destroyed at the
    // end of the coroutine.
    QObject::connect(form, &RecordForm::closed, done, [form, &result] { result = form->result(); });
    // A signal awaiter waits for the next emission, so a done already emitted must not be awaited.
    if (!done->isDone()) {
        auto closedSignal = qCoro(done, &DialogCompletion::done);
        co_await std::move(closedSignal);
    }
    // Released only after the closing transition has finished.
    if (dialog) {
        dialog->deleteLater();
    }
    // Nothing when the dialog was destroyed before the form reported closed.
    co_return result;
}

QCoro::Task<bool> confirmAction(QObject* context, QString message) {
    auto completion = std::make_unique<DialogCompletion>();
    // Never fails: a question that cannot be asked (no window) is not confirmed.
    const Outcome<QObject*> shown = attemptNow([&] {
        return openDialog(context, QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Core/ConfirmDialog.qml")),
                          {{QStringLiteral("message"), message}});
    });
    // A failed outcome means openDialog threw; the question counts as not confirmed.
    if (!shown.ok()) {
        co_return false;
    }
    QPointer<QObject> dialog = shown.value();
    DialogCompletion* done = completion.get();
    bool answer = false;
    // The bool argument of completed is not used; the answer is read from the dialog's "answer"
    // property when done fires.
    QObject::connect(dialog, SIGNAL(completed(bool)), done, SLOT(finish()));
    QObject::connect(dialog, &QObject::destroyed, done, &DialogCompletion::finish);
    QObject::connect(done, &DialogCompletion::done, done,
                     [dialog, &answer] { answer = dialog && dialog->property("answer").toBool(); });
    if (!done->isDone()) {
        auto closedSignal = qCoro(done, &DialogCompletion::done);
        co_await std::move(closedSignal);
    }
    if (dialog) {
        dialog->deleteLater();
    }
    co_return answer;
}

QCoro::Task<void> runModelDialog(QObject* context, QUrl url, QString property, QObject* model) {
    QPointer<QObject> dialog;
    try {
        dialog = openDialog(context, url, {{property, QVariant::fromValue<QObject*>(model)}});
    } catch (...) {
        // The model is the caller's to lose: on failure it is deleted here before the error goes
        // on.
        delete model;
        throw;
    }
    // From here the dialog owns the model, so the model goes when the deleteLater below runs.
    model->setParent(dialog);
    auto closing = untilClosed(dialog);
    co_await std::move(closing);
    if (dialog) {
        dialog->deleteLater();
    }
}

QCoro::Task<std::optional<QDate>> showDatePicker(QObject* context, QDate initial, QDate first, QDate last) {
    // Tracked by QPointer because the dialog owns the picker and may be destroyed with context
    // before the wait ends.
    QPointer<DatePickerModel> picker = new DatePickerModel(initial, first, last);
    auto shown =
        runModelDialog(context, QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Core/DatePickerDialog.qml")),
                       QStringLiteral("picker"), picker);
    co_await std::move(shown);
    // Read before returning to the event loop, while the dialog's deleteLater, and so the picker's
    // deletion, is still pending.
    if (picker && picker->accepted()) {
        co_return picker->selected();
    }
    co_return std::nullopt;
}

}  // namespace pelvoran
