// The shared page pieces: the async section, the form and confirmation dialogs, the page header and
// the window's messages.
#include <gtest/gtest.h>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QFile>
#include <QPointer>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include "core/forms/asyncloader.h"
#include "core/forms/dialogs.h"
#include "core/forms/messagehost.h"
#include "core/forms/recordform.h"
#include "core/net/errors.h"
#include "core/net/outcome.h"
#include "core/shell/pageheader.h"
#include "support/awaittask.h"
#include "support/fakeclock.h"
#include "support/viewharness.h"

using namespace pelvoran;
using namespace pelvoran::test;

// Answers a load when the test says so.
class Gate : public QObject {
    Q_OBJECT
public:
    // Each call counts itself in waiting, then suspends until the next opened signal, and qCoro
    // hands back that signal's two arguments. A non-empty failure text becomes an ApiError thrown
    // out of the task, so the awaiting side sees a failed load. An empty one makes the task finish
    // with the value, which may be a null QVariant.
    QCoro::Task<QVariant> wait() {
        ++waiting;
        auto [value, failure] = co_await qCoro(this, &Gate::opened);
        if (!failure.isEmpty()) {
            throw ApiError(failure);
        }
        co_return value;
    }
    // Emitting with an empty failure text resumes the waiting load as a success. The short qWait
    // gives the event loop a turn, so whatever the resumed load passes on has run before the test
    // checks state on the next line.
    void answer(const QVariant& value) {
        Q_EMIT opened(value, QString());
        QTest::qWait(1);
    }
    // Works like answer, but with a failure text that wait rethrows as an ApiError; the null
    // QVariant sent alongside is never read.
    void fail(const QString& text) {
        Q_EMIT opened(QVariant(), text);
        QTest::qWait(1);
    }
    // Counts calls to wait, so a test can tell how many loads were started against this gate; it
    // reaches 2 when a retry reuses the same gate.
    int waiting = 0;
Q_SIGNALS:
    // An empty failure string means success, and wait tells the two outcomes apart only by it.
    void opened(const QVariant& value, const QString& failure);
};

namespace {

// Wraps a gate as an AsyncLoader::Loader. The lambda holds a reference rather than a copy and
// starts a fresh wait each time the loader calls it, so every load started shows up in that gate's
// waiting count.
AsyncLoader::Loader gated(Gate& gate) {
    return [&gate] {
        return gate.wait();
    };
}

}  // namespace

TEST(AsyncLoaderTest, LoadsOnceAtStartAndAgainOnlyForANewToken) {
    Gate first;
    Gate second;
    AsyncLoader loader;
    loader.setLoader(gated(first));
    loader.start();
    // Calling start again while the first load is pending adds no second load, so waiting stays 1.
    loader.start();
    EXPECT_EQ(first.waiting, 1);

    // A new loader with the same token starts nothing.
    loader.setLoader(gated(second));
    // Setting the token to 0 starts nothing, because 0 is the token the loader already has.
    // Swapping the loader alone does not start a load either, so the second gate still has no
    // waiter.
    loader.setReloadToken(0);
    EXPECT_EQ(second.waiting, 0);

    // A changed token starts a load with whichever loader is set now, here the second gate.
    // loadCount counts both loads: one from start and one from the token.
    loader.setReloadToken(1);
    EXPECT_EQ(second.waiting, 1);
    EXPECT_EQ(loader.loadCount(), 2);
}

TEST(AsyncLoaderTest, ANullValueKeepsTheProgressView) {
    Gate gate;
    AsyncLoader loader;
    loader.setLoader(gated(gate));
    loader.start();
    EXPECT_TRUE(loader.showsProgress());
    // A load that succeeds with a null QVariant leaves pending, but it counts as having nothing to
    // show: the progress view stays and hasValue remains false.
    gate.answer(QVariant());
    EXPECT_FALSE(loader.pending());
    EXPECT_TRUE(loader.showsProgress());
    EXPECT_FALSE(loader.hasValue());
}

TEST(AsyncLoaderTest, WhatIsShownStaysUntilTheNewOutcomeAndStaleAnswersAreDropped) {
    Gate gate;
    AsyncLoader loader;
    loader.setLoader(gated(gate));
    loader.start();
    // The first load fails, which gives the retries below an error state to start from.
    gate.fail(QStringLiteral("Sunucu yanıt vermedi."));
    ASSERT_TRUE(loader.hasError());

    // Retry: the error stays on screen while the new load runs.
    Gate slow;
    Gate fast;
    loader.setLoader(gated(slow));
    // retry runs the loader set just before it, the slow gate, not the one that failed. Until an
    // outcome arrives, pending and hasError are both true.
    loader.retry();
    EXPECT_TRUE(loader.pending());
    EXPECT_TRUE(loader.hasError());
    EXPECT_EQ(loader.error(), QStringLiteral("Sunucu yanıt vermedi."));

    // A second retry supersedes the first; the first one's late answer is not shown.
    loader.setLoader(gated(fast));
    loader.retry();
    // The fast gate's map replaces the error, so the value's n is 2.
    fast.answer(QVariantMap{{QStringLiteral("n"), 2}});
    EXPECT_FALSE(loader.hasError());
    EXPECT_EQ(loader.value().toMap().value(QStringLiteral("n")).toInt(), 2);
    // The slow gate answers after the newer load has finished. Its n of 1 is dropped, so the value
    // still reads 2.
    slow.answer(QVariantMap{{QStringLiteral("n"), 1}});
    EXPECT_EQ(loader.value().toMap().value(QStringLiteral("n")).toInt(), 2);

    // A new error replaces the value.
    Gate failing;
    loader.setLoader(gated(failing));
    loader.retry();
    // While the failing retry is pending, the previous value is still shown; the error outcome
    // then clears the value instead of showing both.
    EXPECT_TRUE(loader.hasValue());
    failing.fail(QStringLiteral("Bağlantı kesildi."));
    EXPECT_FALSE(loader.hasValue());
    EXPECT_EQ(loader.error(), QStringLiteral("Bağlantı kesildi."));
}

TEST(AsyncSectionViewTest, ShowsTheErrorWithRetryThenTheContent) {
    Gate gate;
    AsyncLoader loader;
    loader.setLoader(gated(gate));
    ViewHarness view({500, 400});
    // The loader reaches the view through the required property, so the QML side works on the same
    // object the test drives. AsyncSection starts the load itself when it is created, which is why
    // the gate already has one waiter.
    QObject* root = view.loadInline(R"(
        import QtQuick
        import QtQuick.Controls
        import Pelvoran.Core
        Item {
            required property AsyncLoader loader
            AsyncSection {
                id: section
                anchors.fill: parent
                loader: parent.loader
                content: Component { Label { objectName: "loaded"; text: "Değer " + section.value.n } }
            }
        })",
                                    {{QStringLiteral("loader"), QVariant::fromValue(&loader)}});
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(gate.waiting, 1);
    // Before any outcome arrives, the section shows its progress item.
    EXPECT_NE(view.find(QStringLiteral("async-progress"), true), nullptr);

    // The failure text holds markup on purpose: the exact-text check and the textFormat check
    // below show it is displayed as literal characters rather than rendered bold.
    gate.fail(QStringLiteral("<b>Sunucu</b> yanıt vermedi."));
    ASSERT_TRUE(view.waitForItem(QStringLiteral("async-error")));
    view.screenshot(QStringLiteral("async-error"));
    EXPECT_EQ(view.text(QStringLiteral("async-error-text")), QStringLiteral("<b>Sunucu</b> yanıt vermedi."));
    EXPECT_EQ(view.property(QStringLiteral("async-error-text"), "textFormat").toInt(), Qt::PlainText);

    // Retrying from the view calls the same gate again, so waiting goes to 2. As in the loader
    // test, the error stays and no progress item replaces it while the retry runs.
    view.click(QStringLiteral("async-retry"));
    EXPECT_EQ(gate.waiting, 2);
    EXPECT_NE(view.find(QStringLiteral("async-error"), true), nullptr);
    EXPECT_EQ(view.find(QStringLiteral("async-progress"), true), nullptr);

    // The content component is created only once a value exists. Its label reads section.value.n,
    // so the map with n set to 7 produces the expected text, and the error item goes away.
    gate.answer(QVariantMap{{QStringLiteral("n"), 7}});
    ASSERT_TRUE(view.waitForItem(QStringLiteral("loaded")));
    EXPECT_EQ(view.text(QStringLiteral("loaded")), QStringLiteral("Değer 7"));
    EXPECT_EQ(view.find(QStringLiteral("async-error"), true), nullptr);
}

TEST(RecordFormTest, ValuesFollowTheLabelsTrimmedExceptSecrets) {
    RecordForm form;
    // Key order in values follows this label order, not the order of the setValue calls below,
    // which start with code.
    form.setLabels({{QStringLiteral("name"), QStringLiteral("Ad")},
                    {QStringLiteral("newPassword"), QStringLiteral("Parola")},
                    {QStringLiteral("PassWordAgain"), QStringLiteral("Parola tekrar")},
                    {QStringLiteral("code"), QStringLiteral("Kod")}});
    form.setValue(QStringLiteral("code"), QStringLiteral("  K-1 "));
    form.setValue(QStringLiteral("name"), QStringLiteral(" Çağrı Cam "));
    form.setValue(QStringLiteral("newPassword"), QStringLiteral(" gizli "));
    form.setValue(QStringLiteral("PassWordAgain"), QStringLiteral(" gizli "));

    // name and code come back trimmed, while both password-named keys keep their surrounding
    // spaces; the fields list marks those same two keys as secret.
    EXPECT_EQ(compactJson(form.values()),
              QStringLiteral(
                  R"({"name":"Çağrı Cam","newPassword":" gizli ","PassWordAgain":" gizli ","code":"K-1"})"));
    QStringList secret;
    // fields() gives one map per label with key, secret and kind entries. This loop collects the
    // keys flagged secret, in label order.
    for (const QVariant& f : form.fields()) {
        if (f.toMap().value(QStringLiteral("secret")).toBool()) {
            secret << f.toMap().value(QStringLiteral("key")).toString();
        }
    }
    EXPECT_EQ(secret, (QStringList{QStringLiteral("newPassword"), QStringLiteral("PassWordAgain")}));
}

TEST(RecordFormTest, FieldKindsFollowMoneyAndPhoneKeys) {
    RecordForm form;
    // setLabelsVariant takes the labels as a list of two-item lists, key then label, the shape a
    // QML array would have.
    form.setLabelsVariant(QVariantList{QVariantList{QStringLiteral("name"), QStringLiteral("Ad")},
                                       QVariantList{QStringLiteral("price"), QStringLiteral("Fiyat")},
                                       QVariantList{QStringLiteral("phone"), QStringLiteral("Telefon")}});
    // Keys listed in neither set get kind text, so in label order the kinds are text, money and
    // phone.
    form.setMoneyKeys({QStringLiteral("price")});
    form.setPhoneKeys({QStringLiteral("phone")});
    QStringList kinds;
    for (const QVariant& f : form.fields()) {
        kinds << f.toMap().value(QStringLiteral("kind")).toString();
    }
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("text"), QStringLiteral("money"), QStringLiteral("phone")}));
}

TEST(RecordFormTest, AFieldThatFailsItsRulesStopsTheSave) {
    RecordForm form;
    form.setLabels({{QStringLiteral("phone"), QStringLiteral("Telefon")}});
    int calls = 0;
    // Counts calls so the test can prove the save handler never ran.
    form.setOnSave([&calls](Json) -> QCoro::Task<void> {
        ++calls;
        co_return;
    });
    // save emits validateRequested, and this handler marks phone invalid in reply, so the
    // connection must exist before save is called. With the form as context object, Qt drops the
    // connection when the form is destroyed.
    QObject::connect(&form, &RecordForm::validateRequested, &form,
                     [&form] { form.setFieldValid(QStringLiteral("phone"), false); });
    // With a field invalid, save returns false at once, saving never turns on and the onSave
    // callback is not called.
    EXPECT_FALSE(form.save());
    EXPECT_FALSE(form.saving());
    EXPECT_EQ(calls, 0);
}

namespace {

// Dialogs opened from a page inside the workspace.
struct DialogFixture {
    // Each fixture has its own harness, so each test and each loop case starts from a fresh
    // window.
    ViewHarness view{{900, 700}};
    QQuickItem* context = nullptr;
    DialogFixture() {
        // The page item sits inside WorkspaceDensityTheme, so a dialog opened with it as context
        // picks up the workspace's compact sizes; the save-button height check depends on that.
        QObject* root = view.loadInline(R"(
            import QtQuick
            import Pelvoran.Core
            Item { WorkspaceDensityTheme { anchors.fill: parent; Item { objectName: "page" } } })");
        // context stays null if the QML fails to load, and tests assert on it before using it.
        context = root ? view.item(QStringLiteral("page")) : nullptr;
    }
    // Clicks 8,8 from the top-left of the window's content item, a spot the tests treat as outside
    // any dialog.
    void clickOutside() { view.click(view.window()->contentItem(), QPointF(8, 8)); }
};

}  // namespace

TEST(RecordFormDialogTest, SavesTheTypedValuesAndCompletesWithThem) {
    DialogFixture f;
    ASSERT_NE(f.context, nullptr);
    Json seen;
    // The options are, in order: title, labels as key and label pairs, money keys, phone keys and
    // the save callback; the phone test fills the two middle sets. The returned task ends with the
    // saved values, or with no value when the dialog is dismissed.
    auto task = showRecordFormDialog(f.context, {QStringLiteral("Depo ekle"),
                                                 {{QStringLiteral("name"), QStringLiteral("Depo adı")},
                                                  {QStringLiteral("note"), QStringLiteral("Not")}},
                                                 {},
                                                 {},
                                                 [&seen](Json values) -> QCoro::Task<void> {
                                                     seen = values;
                                                     co_return;
                                                 }});
    // The dialog appears asynchronously, so the test waits for its item before touching it.
    ASSERT_TRUE(f.view.waitForItem(QStringLiteral("record-form-dialog")));
    // It takes the workspace's compact sizes from where it was opened.
    EXPECT_LT(f.view.item(QStringLiteral("record-form-save"))->height(), 40);
    // Typed with spaces around it. The saved name comes back trimmed, and the untouched note field
    // is saved as an empty string rather than left out.
    f.view.typeInto(QStringLiteral("record-form-field-name"), QStringLiteral("  Şube Deposu "));
    f.view.click(QStringLiteral("record-form-save"));
    // awaitTask runs the event loop until the dialog task finishes. The values seen by the
    // callback equal the task's result.
    auto result = awaitTask(std::move(task));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(compactJson(*result), QStringLiteral(R"({"name":"Şube Deposu","note":""})"));
    EXPECT_EQ(seen, *result);
    EXPECT_TRUE(f.view.waitForGone(QStringLiteral("record-form-dialog")));
}

TEST(RecordFormDialogTest, WhileSavingNeitherEscapeNorATapOutsideCloseIt) {
    DialogFixture f;
    Gate gate;
    auto task =
        showRecordFormDialog(f.context, {QStringLiteral("Cari kartı oluştur"),
                                         {{QStringLiteral("name"), QStringLiteral("Firma / kişi adı")}},
                                         {},
                                         {},
                                         [&gate](Json) -> QCoro::Task<void> {
                                             // The save callback waits on the gate, which keeps
                                             // the dialog in its saving state until the test
                                             // answers or fails the gate.
                                             co_await gate.wait();
                                         }});
    ASSERT_TRUE(f.view.waitForItem(QStringLiteral("record-form-dialog")));
    f.view.typeInto(QStringLiteral("record-form-field-name"), QStringLiteral("Kuzey Oto"));

    // Not saving: a tap outside still does not close it.
    f.clickOutside();
    EXPECT_NE(f.view.find(QStringLiteral("record-form-dialog"), true), nullptr);

    f.view.click(QStringLiteral("record-form-save"));
    // One waiter on the gate proves the save callback has started.
    ASSERT_EQ(gate.waiting, 1);
    // While saving, the save button shows different text, and the save button, cancel button and
    // field are all disabled; neither Escape nor an outside tap closes the dialog.
    EXPECT_EQ(f.view.text(QStringLiteral("record-form-save")), QStringLiteral("Kaydediliyor…"));
    EXPECT_FALSE(f.view.property(QStringLiteral("record-form-save"), "enabled").toBool());
    EXPECT_FALSE(f.view.property(QStringLiteral("record-form-cancel"), "enabled").toBool());
    EXPECT_FALSE(f.view.property(QStringLiteral("record-form-field-name"), "enabled").toBool());
    f.view.key(Qt::Key_Escape);
    f.clickOutside();
    EXPECT_NE(f.view.find(QStringLiteral("record-form-dialog"), true), nullptr);

    // The save fails: the error line shows, the inputs come back with the typed text.
    f.view.screenshot(QStringLiteral("record-form-saving"));
    // The callback rethrows the gate's failure as an ApiError, and its message is the text the
    // error line shows. The save button also goes back to its normal label.
    gate.fail(QStringLiteral("Bu isimde bir cari zaten var."));
    ASSERT_TRUE(f.view.waitForItem(QStringLiteral("record-form-error")));
    f.view.screenshot(QStringLiteral("record-form-error"));
    EXPECT_EQ(f.view.text(QStringLiteral("record-form-error")),
              QStringLiteral("Bu isimde bir cari zaten var."));
    EXPECT_TRUE(f.view.property(QStringLiteral("record-form-save"), "enabled").toBool());
    EXPECT_TRUE(f.view.property(QStringLiteral("record-form-cancel"), "enabled").toBool());
    EXPECT_EQ(f.view.text(QStringLiteral("record-form-save")), QStringLiteral("Kaydet"));
    EXPECT_EQ(f.view.text(QStringLiteral("record-form-field-name")), QStringLiteral("Kuzey Oto"));

    // Not saving any more: Escape closes it without a result.
    f.view.item(QStringLiteral("record-form-field-name"))->forceActiveFocus();
    f.view.key(Qt::Key_Escape);
    EXPECT_FALSE(awaitTask(std::move(task)).has_value());
}

TEST(RecordFormDialogTest, CancelCompletesWithNothing) {
    DialogFixture f;
    int calls = 0;
    auto task = showRecordFormDialog(f.context, {QStringLiteral("Raf ekle"),
                                                 {{QStringLiteral("code"), QStringLiteral("Raf kodu")}},
                                                 {},
                                                 {},
                                                 [&calls](Json) -> QCoro::Task<void> {
                                                     ++calls;
                                                     co_return;
                                                 }});
    ASSERT_TRUE(f.view.waitForItem(QStringLiteral("record-form-cancel")));
    f.view.typeInto(QStringLiteral("record-form-field-code"), QStringLiteral("A-01"));
    // Cancel ends the task with no value and never calls onSave, even though a code was typed.
    f.view.click(QStringLiteral("record-form-cancel"));
    EXPECT_FALSE(awaitTask(std::move(task)).has_value());
    EXPECT_EQ(calls, 0);
}

TEST(RecordFormDialogTest, ASecretFieldHidesItsText) {
    DialogFixture f;
    auto task =
        showRecordFormDialog(f.context, {QStringLiteral("Parola"),
                                         {{QStringLiteral("currentPASSWORD"), QStringLiteral("Parola")}},
                                         {},
                                         {},
                                         [](Json) -> QCoro::Task<void> {
                                             co_return;
                                         }});
    ASSERT_TRUE(f.view.waitForItem(QStringLiteral("record-form-field-currentPASSWORD")));
    // The password-named key makes the field secret. The four typed characters, spaces included,
    // show as four bullets, and unlike other fields the value is saved untrimmed.
    f.view.typeInto(QStringLiteral("record-form-field-currentPASSWORD"), QStringLiteral(" ab "));
    EXPECT_EQ(f.view.property(QStringLiteral("record-form-field-currentPASSWORD"), "displayText").toString(),
              QStringLiteral("••••"));
    f.view.click(QStringLiteral("record-form-save"));
    auto result = awaitTask(std::move(task));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ((*result)["currentPASSWORD"], " ab ");
}

TEST(RecordFormDialogTest, PhoneKeysAreValidatedPhoneListsAndMoneyKeysAreFormatted) {
    DialogFixture f;
    int calls = 0;
    auto task =
        showRecordFormDialog(f.context, {QStringLiteral("Cari kartı oluştur"),
                                         {{QStringLiteral("name"), QStringLiteral("Firma / kişi adı")},
                                          {QStringLiteral("phone"), QStringLiteral("Telefon (isteğe bağlı)")},
                                          {QStringLiteral("price"), QStringLiteral("Fiyat")}},
                                         {QStringLiteral("price")},
                                         {QStringLiteral("phone")},
                                         [&calls](Json) -> QCoro::Task<void> {
                                             ++calls;
                                             co_return;
                                         }});
    // A phone key gets a list of phone rows. The number and error items of row 0 have names ending
    // in -0.
    ASSERT_TRUE(f.view.waitForItem(QStringLiteral("record-form-field-phone-number-0")));
    f.view.typeInto(QStringLiteral("record-form-field-name"), QStringLiteral(" Kuzey Oto "));
    // Nine digits on purpose, one short of a valid number.
    f.view.typeInto(QStringLiteral("record-form-field-phone-number-0"), QStringLiteral("532123456"));
    // The money field reformats as it is typed: 1234 becomes 1.234,00, with a dot for thousands
    // and a comma before two decimals. That formatted text is what gets saved.
    f.view.typeInto(QStringLiteral("record-form-field-price"), QStringLiteral("1234"));
    f.view.screenshot(QStringLiteral("record-form-dialog"));
    EXPECT_EQ(f.view.text(QStringLiteral("record-form-field-price")), QStringLiteral("1.234,00"));

    // Nine digits: the row says why and nothing is saved.
    f.view.click(QStringLiteral("record-form-save"));
    // The invalid phone row stops the save, so calls stays 0 and row 0 shows its own error text.
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(f.view.waitForItem(QStringLiteral("record-form-field-phone-error-0")));
    EXPECT_EQ(f.view.text(QStringLiteral("record-form-field-phone-error-0")),
              QStringLiteral("Telefon 10 rakam olmalıdır."));

    // Typing 7 after the nine digits makes ten. The save then goes through once, and the phone is
    // stored as +90 followed by the ten digits, with the name trimmed.
    f.view.typeInto(QStringLiteral("record-form-field-phone-number-0"), QStringLiteral("7"));
    f.view.click(QStringLiteral("record-form-save"));
    auto result = awaitTask(std::move(task));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(compactJson(*result),
              QStringLiteral(R"({"name":"Kuzey Oto","phone":"+905321234567","price":"1.234,00"})"));
}

TEST(ConfirmDialogTest, AnswersByButtonAndATapOutsideIsNo) {
    struct Case {
        const char* action;
        bool expected;
    };
    // Each case opens a fresh dialog. Only the yes button answers true; an outside tap and Escape
    // both count as no.
    for (const Case& c : {Case{"confirm-yes", true}, Case{"confirm-no", false}, Case{"outside", false},
                          Case{"escape", false}}) {
        SCOPED_TRACE(c.action);
        DialogFixture f;
        auto task = confirmAction(f.context, QStringLiteral("Bu rafı silmek istiyor musunuz?"));
        ASSERT_TRUE(f.view.waitForItem(QStringLiteral("confirm-dialog")));
        EXPECT_EQ(f.view.text(QStringLiteral("confirm-message")),
                  QStringLiteral("Bu rafı silmek istiyor musunuz?"));
        // confirmAction fixes the title; the message passed in becomes the body text.
        EXPECT_EQ(f.view.property(QStringLiteral("confirm-dialog"), "title").toString(),
                  QStringLiteral("İşlemi onayla"));
        f.view.screenshot(QStringLiteral("confirm-dialog"));
        const QString action = QString::fromLatin1(c.action);
        if (action == QLatin1String("outside")) {
            f.clickOutside();
        } else if (action == QLatin1String("escape")) {
            // Escape is sent with the yes button focused, showing that focus on yes does not turn
            // Escape into a yes.
            f.view.item(QStringLiteral("confirm-yes"))->forceActiveFocus();
            f.view.key(Qt::Key_Escape);
        } else {
            f.view.click(action);
        }
        EXPECT_EQ(awaitTask(std::move(task)), c.expected);
    }
}

TEST(ModelDialogTest, ClosesWithWhatItsModelSaysOrFailsWithoutOne) {
    // runModelDialog loads its dialog from a URL, so the test writes a small QML dialog into a
    // temporary folder. The dialog's button sets the probe's objectName to chosen and then closes
    // it.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("ProbeDialog.qml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(
        import QtQuick
        import QtQuick.Controls
        Dialog {
            id: dialog
            objectName: "probe-dialog"
            property QtObject probe
            modal: true
            Button {
                objectName: "probe-done"
                text: "Tamam"
                onClicked: { dialog.probe.objectName = "chosen"; dialog.close(); }
            }
        })");
    file.close();
    const QUrl url = QUrl::fromLocalFile(file.fileName());
    enum class End { Done, NoWindow, ContextGone };
    struct Case {
        const char* name;
        End end;
        bool ok;
        QString value;
    };
    for (const Case& c : {Case{"closed by the dialog", End::Done, true, QStringLiteral("chosen")},
                          Case{"nowhere to show it", End::NoWindow, false, {}},
                          Case{"its context went", End::ContextGone, true, {}}}) {
        SCOPED_TRACE(c.name);
        DialogFixture f;
        ASSERT_NE(f.context, nullptr);
        QObject windowless;
        // context is a child of the page, so it sits in the window and can be deleted on its own
        // for the ContextGone case. windowless has no window at all, which is what the NoWindow
        // case needs.
        auto* context = new QQuickItem(f.context);
        // QPointer tracks the model so the test can see when it is deleted. It is handed over as a
        // raw pointer, and the dialog code deletes it.
        QPointer<QObject> model = new QObject();
        // runModelDialog puts the model into the dialog property named probe. Once the dialog
        // closes, it passes the probe to the reader lambda, whose result here is the probe's
        // objectName.
        auto shown = runModelDialog(c.end == End::NoWindow ? &windowless : static_cast<QObject*>(context),
                                    url, QStringLiteral("probe"), model.data(),
                                    [](const QObject& probe) { return probe.objectName(); });
        // attempt wraps the task so it yields an Outcome<QString>, and a failure arrives as error
        // text instead of a thrown exception.
        auto closing = attempt(std::move(shown));
        if (c.end == End::Done) {
            ASSERT_TRUE(f.view.waitForItem(QStringLiteral("probe-dialog")));
            f.view.click(QStringLiteral("probe-done"));
        } else if (c.end == End::ContextGone) {
            ASSERT_TRUE(f.view.waitForItem(QStringLiteral("probe-dialog")));
            // Deleting the context while the dialog is open still completes as ok, with an empty
            // string rather than an error.
            delete context;
        }
        const Outcome<QString> closed = awaitTask(std::move(closing));
        ASSERT_EQ(closed.ok(), c.ok);
        if (c.ok) {
            EXPECT_EQ(closed.value(), c.value);
        } else {
            // With no window to show the dialog in, the outcome fails with this fixed message.
            EXPECT_EQ(closed.errorText(), QStringLiteral("Pencere açılamadı."));
        }
        // The model goes with its dialog, or at once when there was none.
        EXPECT_TRUE(QTest::qWaitFor([&] { return model.isNull(); }));
        EXPECT_TRUE(f.view.waitForGone(QStringLiteral("probe-dialog")));
    }
}

// FakeClock drives the host's timing, so the four-second display can be checked to the
// millisecond.
TEST(MessageHostTest, ShowsOneMessageAtATimeForFourSecondsEach) {
    FakeClock clock;
    MessageHost host;
    host.setClock(&clock);
    host.show(QStringLiteral("Kaydedildi."));
    // A show while another message is on screen queues behind it instead of replacing it.
    host.show(QStringLiteral("Stok güncellendi."));
    EXPECT_EQ(host.current(), QStringLiteral("Kaydedildi."));
    EXPECT_EQ(host.queued(), 1);
    // At 3999 ms the first message is still up; the next millisecond makes 4000 and swaps in the
    // queued one.
    clock.advance(3999);
    EXPECT_EQ(host.current(), QStringLiteral("Kaydedildi."));
    clock.advance(1);
    EXPECT_EQ(host.current(), QStringLiteral("Stok güncellendi."));
    // The second message also lasts 4000 ms. After that nothing is shown, and the host leaves no
    // timers running on the clock.
    clock.advance(4000);
    EXPECT_FALSE(host.showing());
    EXPECT_EQ(clock.activeTimers(), 0);
}

TEST(SnackBarViewTest, ShowsTheCurrentMessageAsPlainText) {
    FakeClock clock;
    MessageHost host;
    host.setClock(&clock);
    ViewHarness view({600, 400});
    ASSERT_NE(view.loadInline(R"(
        import QtQuick
        import Pelvoran.Core
        Item {
            required property MessageHost messages
            SnackBar { messages: parent.messages }
        })",
                              {{QStringLiteral("messages"), QVariant::fromValue(&host)}}),
              nullptr);
    // Markup in the message is shown as literal characters, and textFormat is checked to be plain
    // text.
    host.show(QStringLiteral("<i>Çıkış</i> yapılamadı."));
    ASSERT_TRUE(view.waitForItem(QStringLiteral("snack-bar")));
    EXPECT_EQ(view.text(QStringLiteral("snack-bar-text")), QStringLiteral("<i>Çıkış</i> yapılamadı."));
    EXPECT_EQ(view.property(QStringLiteral("snack-bar-text"), "textFormat").toInt(), Qt::PlainText);
    // The snack bar goes away once the host's 4000 ms run out on the fake clock.
    clock.advance(4000);
    EXPECT_TRUE(view.waitForGone(QStringLiteral("snack-bar")));
}

TEST(PageHeaderLayoutTest, ArrangesTitleAndActionsForTheSpace) {
    using L = PageHeaderLayout;
    // Each case gives the window width, available width, text scale, action count and whether
    // every action is icon-only, followed by the expected mode, subtitle flag and scroll flag.
    struct Case {
        const char* name;
        qreal window, available, scale;
        int actions;
        bool iconsOnly;
        L::Mode mode;
        bool subtitle, scroll;
    };
    // Exactly 640 gives Row, yet 650 of 700 at scale 1.1 stacks, so available width alone does not
    // decide the mode. At 500 wide, a text button, larger text or six actions each turn a single
    // row into a stack with scrolled actions.
    const Case cases[] = {
        {"three icon buttons at 500", 500, 500, 1.0, 3, true, L::SingleRow, false, false},
        {"a text button among them at 500", 500, 500, 1.0, 3, false, L::Stacked, false, true},
        {"icon buttons at 500 with large text", 500, 500, 1.4, 3, true, L::Stacked, false, true},
        {"six icon buttons at 500", 500, 500, 1.0, 6, true, L::Stacked, false, true},
        {"650 of 700 at 1.1", 700, 650, 1.1, 2, false, L::Stacked, true, false},
        {"wide", 1280, 1200, 1.0, 2, false, L::Row, true, false},
        {"exactly 640", 900, 640, 1.0, 1, false, L::Row, true, false},
        {"no actions, narrow", 400, 400, 1.0, 0, true, L::Stacked, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument is true in every case.
        const auto r = L::compute(c.window, c.available, c.scale, c.actions, c.iconsOnly, true);
        EXPECT_EQ(r.mode, c.mode);
        EXPECT_EQ(r.showSubtitle, c.subtitle);
        EXPECT_EQ(r.scrollActions, c.scroll);
        // In these cases the title size depends only on window width: 16 below 600 and 18 from 600
        // up. Windows of 400 and 500 give 16; 700, 900 and 1280 give 18.
        EXPECT_EQ(r.titleSize, c.window < 600 ? 16 : 18);
    }
}

#include "sharedviews_test.moc"

TEST(PageHeaderViewTest, TitleAndSubtitleTakeTheWidthWithoutActions) {
    ViewHarness view({900, 300});
    QObject* root = view.loadInline(R"(
        import QtQuick
        import QtQuick.Layouts
        import Pelvoran.Core
        Item {
            ColumnLayout {
                anchors.fill: parent
                PageHeader {
                    Layout.fillWidth: true
                    title: "Stok hareketleri"
                    subtitle: "Açılış, giriş, satış, fire, sayım ve raf hareketleri"
                }
                Item { Layout.fillHeight: true }
            }
        })");
    ASSERT_NE(root, nullptr);
    QQuickItem* title = view.item(QStringLiteral("page-header-title"));
    QQuickItem* subtitle = view.item(QStringLiteral("page-header-subtitle"));
    ASSERT_TRUE(title && subtitle);
    // With no actions, title and subtitle stretch with the header. Widths over 300 in a 900-wide
    // window show they are not squeezed, and a subtitle height over 10 shows it was laid out.
    EXPECT_GT(title->width(), 300);
    EXPECT_GT(subtitle->width(), 300);
    EXPECT_GT(subtitle->height(), 10);
}
