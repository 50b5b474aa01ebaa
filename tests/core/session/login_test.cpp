// The session gate and the sign-in form: the real QML, driven by automation keys.
#include <gtest/gtest.h>
#include <QAccessible>
#include <QCoreApplication>
#include <QPointer>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "core/forms/messagehost.h"
#include "core/session/loginform.h"
#include "core/session/sessioncontroller.h"
#include "support/awaittask.h"
#include "support/sessionfixture.h"
#include "support/testservices.h"
#include "support/viewharness.h"

using namespace pelvoran;
using namespace pelvoran::test;

namespace {

const QUrl kLoginScreen(QStringLiteral("qrc:/qt/qml/Pelvoran/Core/LoginScreen.qml"));
const QUrl kSessionGate(QStringLiteral("qrc:/qt/qml/Pelvoran/Core/SessionGate.qml"));
// The text the form shows once a signed-in session has ended as expired; both the form test and
// the later-401 test expect exactly this wording.
const QString kExpired = QStringLiteral("Oturumunuz sona erdi. Lütfen yeniden giriş yapın.");

// Each test gets its own fake server, services routed to it, fake device facts, a temporary
// support directory and a message host on the test clock.
class LoginTest : public ::testing::Test {
protected:
    // The facts, directory and clock are wired in before any test body makes a session, so every
    // session sees them from its start.
    LoginTest() {
        t.services.setDeviceFacts(facts);
        t.services.setAppSupportDir(dir.path());
        messages.setClock(&t.clock);
    }

    // A session as the gate leaves it when nobody is signed in.
    std::unique_ptr<SessionController> signedOutSession() {
        // Restoring against the fixture's empty store leaves the session signed out, which is the
        // state the login screen is meant to start from.
        auto session = std::make_unique<SessionController>(&t.services);
        awaitTask(session->restoreSession());
        return session;
    }
    QObject* showLogin(ViewHarness& view, SessionController* session) {
        return view.load(kLoginScreen, {{QStringLiteral("session"), QVariant::fromValue(session)}});
    }
    QObject* showGate(ViewHarness& view, SessionController* session) {
        // The gate also takes the message host, which the login screen alone does not need.
        return view.load(kSessionGate, {{QStringLiteral("session"), QVariant::fromValue(session)},
                                        {QStringLiteral("messages"), QVariant::fromValue(&messages)}});
    }
    bool shown(ViewHarness& view, const QString& name) { return view.find(name, true) != nullptr; }
    // Every field is typed into, even with an empty string, so a test can leave the business code
    // blank and still submit.
    void fillAndSubmit(ViewHarness& view, const QString& user, const QString& password, const QString& code) {
        view.typeInto(QStringLiteral("login-user-name"), user);
        view.typeInto(QStringLiteral("login-password"), password);
        view.typeInto(QStringLiteral("login-business-code"), code);
        view.click(QStringLiteral("login-submit"));
    }

    FakeServer server;
    // t is built from server, so server must be declared above it: members are initialised in
    // declaration order.
    TestServices t{server};
    std::shared_ptr<FakeDeviceFacts> facts = std::make_shared<FakeDeviceFacts>();
    // The temporary directory is removed when the fixture is destroyed, so no test sees another
    // test's app support files.
    QTemporaryDir dir;
    MessageHost messages;
};

TEST_F(LoginTest, FieldsAreCheckedOnlyOnSubmitWithTheirMessages) {
    auto session = signedOutSession();
    ViewHarness view;
    ASSERT_NE(showLogin(view, session.get()), nullptr);

    // A one-letter code is invalid, yet no error shows while typing; fields are checked only when
    // the form is submitted.
    view.typeInto(QStringLiteral("login-business-code"), QStringLiteral("a"));
    EXPECT_FALSE(shown(view, QStringLiteral("login-business-code-error")));

    // A name of only spaces counts as empty and gets the same message as no name at all.
    view.typeInto(QStringLiteral("login-user-name"), QStringLiteral("   "));
    view.click(QStringLiteral("login-submit"));

    EXPECT_EQ(view.text(QStringLiteral("login-user-name-error")), QStringLiteral("Kullanıcı adını girin."));
    EXPECT_EQ(view.text(QStringLiteral("login-password-error")), QStringLiteral("Parolanızı girin."));
    EXPECT_EQ(view.text(QStringLiteral("login-business-code-error")),
              QStringLiteral("Geçerli bir işletme kodu girin."));
    EXPECT_TRUE(shown(view, QStringLiteral("login-user-name-error")));
    // With invalid fields nothing at all is sent, not even the device registration.
    EXPECT_TRUE(server.requests().empty());
    view.screenshot(QStringLiteral("login-validation-1280x720"));
}

TEST_F(LoginTest, BusinessCodeRulesAfterTrimmingAndLowerCasing) {
    // Each row pairs a code with whether it passes; as listed, empty or blank passes because the
    // code is optional, trimming and lower-casing come first ("  MERKEZ-Cam  " passes), 3 to 40
    // characters pass while 2 and 41 fail, and a leading hyphen, an underscore or non-ASCII
    // letters fail.
    const std::vector<std::pair<QString, bool>> rows = {
        {QString(), true},
        {QStringLiteral("   "), true},
        {QStringLiteral("ab"), false},
        {QStringLiteral("abc"), true},
        {QStringLiteral("-abc"), false},
        {QStringLiteral("  MERKEZ-Cam  "), true},
        {QStringLiteral("KIRIKKALE"), true},
        {QStringLiteral("9-9"), true},
        {QStringLiteral("cam_dukkani"), false},
        {QStringLiteral("çarşı"), false},
        {QString(40, u'a'), true},
        {QString(41, u'a'), false},
        {QStringLiteral("abc\n"), true},
    };
    auto session = signedOutSession();
    for (const auto& [code, valid] : rows) {
        SCOPED_TRACE(code.toStdString());
        LoginForm form;
        form.setSession(session.get());
        form.setBusinessCode(code);
        form.submit();  // no user name: nothing is sent
        // The code's error is empty exactly when the row says it is valid, independent of the
        // missing user name.
        EXPECT_EQ(form.businessCodeError().isEmpty(), valid);
        EXPECT_EQ(form.userNameError(), QStringLiteral("Kullanıcı adını girin."));
        EXPECT_FALSE(form.busy());
    }
    EXPECT_EQ(LoginForm::normalizedBusinessCode(QStringLiteral(" KIRIKKALE-İ ")),
              QStringLiteral("kirikkale-i̇"));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(LoginTest, SendsTheCodeLowerCasedWithoutLocaleRulesAndThePasswordAsTyped) {
    routeSignIn(server, "OWNER", {"catalog.read"});
    auto session = signedOutSession();
    ViewHarness view;
    ASSERT_NE(showLogin(view, session.get()), nullptr);

    // The user name is trimmed and the code trimmed and lower-cased, but a password of three
    // spaces is sent as typed, because it is not empty.
    fillAndSubmit(view, QStringLiteral("  ayse "), QStringLiteral("   "), QStringLiteral("  KIRIKKALE-Cam "));
    ASSERT_TRUE(view.waitFor([&] { return session->signedIn(); }));

    // at(0) throws when no such request was made, so a missing registration or login call fails
    // the test here.
    const auto registration = server.requestsTo("POST", "devices/register").at(0).json();
    const auto credentials = server.requestsTo("POST", "auth/login").at(0).json();
    EXPECT_EQ(registration["companyCode"], "kirikkale-cam");
    EXPECT_EQ(credentials["companyCode"], "kirikkale-cam");
    EXPECT_EQ(credentials["password"], "   ");
    EXPECT_EQ(credentials["username"], "ayse");
}

TEST_F(LoginTest, WhileSigningInTheFormIsLockedShowsTheRingAndIgnoresEnter) {
    routeSignIn(server, "OWNER", {});
    // The login answer is held back 600 ms so the busy state can be observed before it arrives.
    server.on("POST", "auth/login", FakeResponse::delayed(600, {{"accessToken", "token-1"}}));
    auto session = signedOutSession();
    ViewHarness view;
    ASSERT_NE(showLogin(view, session.get()), nullptr);
    EXPECT_FALSE(shown(view, QStringLiteral("login-progress")));

    view.typeInto(QStringLiteral("login-user-name"), QStringLiteral("ayse"));
    view.typeInto(QStringLiteral("login-password"), QStringLiteral("sifre"));
    // Enter in the password field submits the form just as the button does.
    view.key(Qt::Key_Return);
    ASSERT_TRUE(view.waitFor([&] { return server.count("POST", "auth/login") == 1; }));

    for (const char* name : {"login-user-name", "login-password", "login-business-code", "login-submit"}) {
        EXPECT_FALSE(view.property(QString::fromLatin1(name), "enabled").toBool()) << name;
    }
    EXPECT_TRUE(shown(view, QStringLiteral("login-progress")));
    // While busy, a second Enter and a click must send nothing; the counts below stay at one
    // registration and one login.
    view.item(QStringLiteral("login-password"))->forceActiveFocus();
    view.key(Qt::Key_Return);
    view.click(QStringLiteral("login-submit"));
    view.screenshot(QStringLiteral("login-busy-1280x720"));

    ASSERT_TRUE(view.waitFor([&] { return session->signedIn(); }));
    EXPECT_EQ(server.count("POST", "devices/register"), 1u);
    EXPECT_EQ(server.count("POST", "auth/login"), 1u);
}

TEST_F(LoginTest, AFailedSignInShowsItsTextAboveTheFieldsAndKeepsTheInputs) {
    // A pending registration fails the sign-in; the shown approval code is the id up to its first
    // hyphen, "5d1c0e9a-77" giving "5d1c0e9a".
    server.on("POST", "devices/register", FakeResponse::json({{"status", "PENDING"}, {"id", "5d1c0e9a-77"}}));
    auto session = signedOutSession();
    ViewHarness view;
    ASSERT_NE(showLogin(view, session.get()), nullptr);
    EXPECT_FALSE(shown(view, QStringLiteral("login-error")));

    fillAndSubmit(view, QStringLiteral("ayse"), QStringLiteral("sifre"), QString());
    ASSERT_TRUE(view.waitFor([&] { return shown(view, QStringLiteral("login-error")); }));

    EXPECT_EQ(
        view.text(QStringLiteral("login-error")),
        QStringLiteral("Bu cihaz onay bekliyor. Pelvoran onayladıktan sonra tekrar giriş yapın. Onay kodu: "
                       "5d1c0e9a"));
    // After the failure the typed inputs are kept, the button is enabled again and the ring is
    // hidden.
    EXPECT_EQ(view.text(QStringLiteral("login-user-name")), QStringLiteral("ayse"));
    EXPECT_EQ(view.text(QStringLiteral("login-password")), QStringLiteral("sifre"));
    EXPECT_TRUE(view.property(QStringLiteral("login-submit"), "enabled").toBool());
    EXPECT_FALSE(shown(view, QStringLiteral("login-progress")));
    view.screenshot(QStringLiteral("login-error-1280x720"));
    view.resize({400, 720});
    // The resize takes effect asynchronously, so the screenshot waits until the window really is
    // 400 wide.
    view.waitFor([&] { return view.window()->width() == 400; });
    view.screenshot(QStringLiteral("login-error-400x720"));
}

TEST_F(LoginTest, TheFormsOwnErrorTakesPrecedenceOverTheSessionsText) {
    routeSignIn(server, "OWNER", {});
    auto session = signedOutSession();
    // Signing in and then clearing the session with true leaves the session's expired text, which
    // the form shows before anything is typed.
    awaitTask(session->login(server.origin(), QStringLiteral("ayse"), QStringLiteral("sifre"), QString()));
    awaitTask(session->clearSession(true));
    // The next registration answers REVOKED, so the coming sign-in attempt fails with a text of
    // its own.
    server.on("POST", "devices/register", FakeResponse::json({{"status", "REVOKED"}}));
    LoginForm form;
    form.setSession(session.get());
    EXPECT_EQ(form.shownError(), kExpired);

    form.setUserName(QStringLiteral("ayse"));
    form.setPassword(QStringLiteral("sifre"));
    form.submit();
    EXPECT_TRUE(form.busy());
    // While the attempt runs, the session's text still shows; only the attempt's own failure
    // replaces it.
    EXPECT_EQ(form.shownError(), kExpired);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.busy(); }, 5000));

    EXPECT_EQ(form.shownError(),
              QStringLiteral("Bu cihazın erişimi kapatılmış. Pelvoran ile iletişime geçin."));
}

TEST_F(LoginTest, ThePasswordIsHiddenUntilTheEyeButtonShowsIt) {
    auto session = signedOutSession();
    ViewHarness view;
    ASSERT_NE(showLogin(view, session.get()), nullptr);
    const int password = 2;  // TextInput.Password
    // The field starts hidden.
    EXPECT_EQ(view.property(QStringLiteral("login-password"), "echoMode").toInt(), password);
    QObject* eye = view.find(QStringLiteral("login-password-visibility"), true);
    ASSERT_NE(eye, nullptr);
    const auto toolTip = [&] {
        return eye->property("toolTipText");
    };
    const auto icon = [&] {
        return eye->property("iconName");
    };
    EXPECT_EQ(toolTip().toString(), QStringLiteral("Parolayı göster"));
    EXPECT_EQ(icon().toString(), QStringLiteral("visibility"));
    // The tooltip is made only while the pointer rests on the button.
    EXPECT_EQ(view.find(QStringLiteral("hover-tooltip")), nullptr);
    auto* eyeItem = qobject_cast<QQuickItem*>(eye);
    // Moving the pointer 20 px into the button is what makes the tooltip exist at all.
    QTest::mouseMove(view.window(), eyeItem->mapToScene({20, 20}).toPoint());
    ASSERT_TRUE(view.waitForItem(QStringLiteral("hover-tooltip")));
    EXPECT_EQ(view.text(QStringLiteral("hover-tooltip")), QStringLiteral("Parolayı göster"));
    // Leaving the button destroys the tooltip rather than hiding it, so its absence is checked
    // with find.
    QTest::mouseMove(view.window(), QPoint(5, 5));
    ASSERT_TRUE(view.waitFor([&] { return view.find(QStringLiteral("hover-tooltip")) == nullptr; }));

    view.click(QStringLiteral("login-password-visibility"));
    // 0 is the normal echo mode, so the password shows as typed; the tooltip and icon switch to
    // the hide action.
    EXPECT_EQ(view.property(QStringLiteral("login-password"), "echoMode").toInt(), 0);
    EXPECT_EQ(toolTip().toString(), QStringLiteral("Parolayı gizle"));
    EXPECT_EQ(icon().toString(), QStringLiteral("visibility_off"));
    view.click(QStringLiteral("login-password-visibility"));
    EXPECT_EQ(view.property(QStringLiteral("login-password"), "echoMode").toInt(), password);
}

TEST_F(LoginTest, TheScreenShowsItsTextsAndThePrivacyNote) {
    auto session = signedOutSession();
    ViewHarness view;
    ASSERT_NE(showLogin(view, session.get()), nullptr);

    EXPECT_EQ(view.text(QStringLiteral("login-title")), QStringLiteral("Pelvoran"));
    EXPECT_EQ(view.text(QStringLiteral("login-subtitle")), QStringLiteral("Stok, satış ve cari yönetimi"));
    EXPECT_EQ(view.text(QStringLiteral("login-submit")), QStringLiteral("Giriş yap"));
    EXPECT_EQ(
        view.text(QStringLiteral("device-privacy-notice")),
        QStringLiteral("Güvenlik için bu cihazın marka/modeli, işletim sistemi, uygulama sürümü ve IP adresi "
                       "kaydedilir. IMEI, konum, rehber ve telefon numarası alınmaz."));
    EXPECT_TRUE(shown(view, QStringLiteral("device-privacy-notice")));
    EXPECT_TRUE(shown(view, QStringLiteral("login-brand")));
    // Top to bottom in the card's order.
    const QStringList order = {QStringLiteral("login-brand"),    QStringLiteral("login-title"),
                               QStringLiteral("login-subtitle"), QStringLiteral("login-user-name"),
                               QStringLiteral("login-password"), QStringLiteral("login-business-code"),
                               QStringLiteral("login-submit"),   QStringLiteral("device-privacy-notice")};
    // -1 lies above any scene position, so the first item always passes the check.
    qreal previous = -1;
    for (const QString& name : order) {
        QQuickItem* item = view.item(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        const qreal y = item->mapToScene({0, 0}).y();
        // Strictly greater: each item must start lower than the one before it, so two items on the
        // same row fail.
        EXPECT_GT(y, previous) << name.toStdString();
        previous = y;
    }
    view.screenshot(QStringLiteral("login-1280x720"));
    view.resize({400, 720});
    // Narrow: outer padding 16 and inner padding 20 on each side.
    EXPECT_TRUE(view.waitFor(
        [&] { return view.item(QStringLiteral("login-submit"))->width() == 400 - 2 * (16 + 20); }));
    view.screenshot(QStringLiteral("login-400x720"));
}

TEST_F(LoginTest, TheGateShowsOnlyProgressWhileRestoringThenTheWorkspace) {
    routeSignIn(server, "OWNER", {"catalog.read"});
    // auth/me is held back 500 ms so the restoring state stays on screen long enough to check.
    server.on("GET", "auth/me",
              FakeResponse::delayed(500, {{"id", "u-1"}, {"role", "OWNER"}, {"username", "ayse"}}));
    // A stored endpoint, device key and session make the controller restore instead of showing the
    // form.
    t.store->values = {{QStringLiteral("norvik.endpoint"), server.origin()},
                       {QStringLiteral("norvik.device"), QStringLiteral("d-1")},
                       {QStringLiteral("norvik.session"), QStringLiteral(R"({"token":"token-1"})")}};
    server.expectUnknown(true);  // the workspace may ask for its own pages' data
    SessionController session(&t.services);
    ViewHarness view;
    ASSERT_NE(showGate(view, &session), nullptr);

    // While restoring, only progress shows and the form is not offered.
    EXPECT_TRUE(shown(view, QStringLiteral("session-restoring")));
    EXPECT_FALSE(shown(view, QStringLiteral("login-user-name")));
    ASSERT_TRUE(view.waitFor([&] { return session.signedIn(); }));

    // After sign-in the gate shows neither the progress nor the form.
    EXPECT_FALSE(shown(view, QStringLiteral("session-restoring")));
    EXPECT_FALSE(shown(view, QStringLiteral("login-user-name")));
}

// Whether a screen reader is offered an object named name anywhere in the window.
bool exposedToReaders(QQuickWindow* window, const QString& name) {
    // Turning accessibility on and processing events lets the tree be built before it is walked.
    QAccessible::setActive(true);
    QCoreApplication::processEvents();
    // The walk is depth-first over each interface's children; it is a std::function so the lambda
    // can call itself.
    std::function<bool(QAccessibleInterface*)> walk = [&](QAccessibleInterface* a) {
        if (!a) {
            return false;
        }
        if (a->object() && a->object()->objectName() == name) {
            return true;
        }
        for (int i = 0; i < a->childCount(); ++i) {
            if (walk(a->child(i))) {
                return true;
            }
        }
        return false;
    };
    return walk(QAccessible::queryAccessibleInterface(window));
}

TEST_F(LoginTest, AGateMadeWhileTheStorageIsCheckedMakesItsFormOutOfSightAndRestoresOnTheAnswer) {
    SessionController session(&t.services);
    ViewHarness view;
    // storageReady false stands for a storage check that has not answered yet.
    QObject* gate = view.load(kSessionGate, {{QStringLiteral("session"), QVariant::fromValue(&session)},
                                             {QStringLiteral("messages"), QVariant::fromValue(&messages)},
                                             {QStringLiteral("storageReady"), false}});
    ASSERT_NE(gate, nullptr);

    // Made, and neither in the window nor offered to a screen reader.
    QPointer<QQuickItem> submit;
    // The form may be made only after a few events, so the lookup is retried; a QPointer becomes
    // null if the item is destroyed, which is checked once the gate is ready.
    ASSERT_TRUE(view.waitFor([&] {
        submit = gate->findChild<QQuickItem*>(QStringLiteral("login-submit"));
        return submit != nullptr;
    }));
    // The form exists but belongs to no window and is not offered to readers, and the session
    // stays loading with no device key written until the storage is ready.
    EXPECT_EQ(submit->window(), nullptr);
    EXPECT_FALSE(exposedToReaders(view.window(), QStringLiteral("login-submit")));
    EXPECT_TRUE(session.loading());
    EXPECT_FALSE(t.store->values.contains(QStringLiteral("norvik.device")));

    // Marking the storage ready lets the gate go on: it restores, finds nothing and shows the same
    // form instance rather than a new one.
    gate->setProperty("storageReady", true);
    ASSERT_TRUE(view.waitForItem(QStringLiteral("login-user-name")));
    // The same form, now shown.
    ASSERT_FALSE(submit.isNull());
    EXPECT_EQ(submit->window(), view.window());
    EXPECT_TRUE(exposedToReaders(view.window(), QStringLiteral("login-submit")));
    EXPECT_FALSE(shown(view, QStringLiteral("session-restoring")));
    // Restoring with no stored device key makes and stores a new 36-character key.
    EXPECT_EQ(t.store->values.value(QStringLiteral("norvik.device")).size(), 36);
}

TEST_F(LoginTest, TheGateShowsTheSignInFormOnAFirstStart) {
    SessionController session(&t.services);
    ViewHarness view;
    ASSERT_NE(showGate(view, &session), nullptr);

    ASSERT_TRUE(view.waitForItem(QStringLiteral("login-user-name")));
    EXPECT_FALSE(shown(view, QStringLiteral("session-restoring")));
    EXPECT_FALSE(shown(view, QStringLiteral("login-error")));
    // A first start makes the device key locally, and no request at all reaches the server.
    EXPECT_EQ(t.store->values.value(QStringLiteral("norvik.device")).size(), 36);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(LoginTest, A401AtStartIsSilentButALater401ShowsTheExpiredText) {
    t.store->values = {{QStringLiteral("norvik.endpoint"), server.origin()},
                       {QStringLiteral("norvik.device"), QStringLiteral("d-1")},
                       {QStringLiteral("norvik.session"), QStringLiteral(R"({"token":"old"})")}};
    // Every auth/me answers 401, so the stored token is rejected during restore.
    server.on("GET", "auth/me", FakeResponse::json({{"message", "Oturum geçersiz."}}, 401));
    {
        SessionController session(&t.services);
        ViewHarness view;
        ASSERT_NE(showGate(view, &session), nullptr);
        ASSERT_TRUE(view.waitForItem(QStringLiteral("login-user-name")));
        // A 401 while restoring shows the form without the expired text and deletes the stored
        // session.
        EXPECT_FALSE(shown(view, QStringLiteral("login-error")));
        EXPECT_FALSE(t.store->values.contains(QStringLiteral("norvik.session")));
    }

    server.clearRoutes();
    server.expectUnknown(true);  // the workspace may ask for its own pages' data
    routeSignIn(server, "OWNER", {"catalog.read"});
    // After the routes are cleared, a new stored token lets the second session restore and sign
    // in.
    t.store->values.insert(QStringLiteral("norvik.session"), QStringLiteral(R"({"token":"token-1"})"));
    SessionController session(&t.services);
    ViewHarness view;
    ASSERT_NE(showGate(view, &session), nullptr);
    ASSERT_TRUE(view.waitFor([&] { return session.signedIn(); }));
    server.on("GET", "dashboard", FakeResponse::json({{"message", "Oturum geçersiz."}}, 401));
    // A 401 on a later call reaches its caller as ApiError and also signs the session out.
    EXPECT_THROW(awaitTask(session.apiClient().getJson("dashboard")), ApiError);

    ASSERT_TRUE(view.waitForItem(QStringLiteral("login-error")));
    // Only this later 401 shows the expired text, and the user name field starts empty.
    EXPECT_EQ(view.text(QStringLiteral("login-error")), kExpired);
    EXPECT_EQ(view.text(QStringLiteral("login-user-name")), QString());
    view.screenshot(QStringLiteral("login-expired-1280x720"));
}

}  // namespace
