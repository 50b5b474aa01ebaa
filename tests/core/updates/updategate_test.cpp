// The update gate: the check loop on the injected clock, the banner, the dialog once per build, the
// update dialog's buttons and the profile page's update card.
#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include "core/forms/dialogs.h"
#include "core/forms/messagehost.h"
#include "core/look/theme.h"
#include "core/updates/updatedialogstate.h"
#include "core/updates/updategatestate.h"
#include "support/releasesigner.h"
#include "support/sessionfixture.h"
#include "support/viewharness.h"

using namespace pelvoran;
using namespace pelvoran::test;

namespace {

// One minute in milliseconds, the unit the injected clock is advanced by.
constexpr int kMinute = 60'000;
const std::string kFeedPath = "/releases/latest.json";
const std::string kInstallerPath = "/downloads/58/Pelvoran-Setup.exe";
// The gate's QML component, loaded from resources when a view test gives no inline content.
const QUrl kGateUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Core/UpdateGate.qml"));

struct GateFixture {
    GateFixture() : services(server) {
        // The settings name the feed URL on the fake server, the signer's public key and a key
        // name, so feeds signed by signer can verify.
        services.services.setReleaseSettings({server.origin() + QString::fromStdString(kFeedPath),
                                              signer.publicKeyBase64(), QStringLiteral("test-release-key")});
        services.services.setDeviceFacts(facts);
        services.services.setInstallerLauncher(launcher);
        services.services.setAppSupportDir(dir.path());
        // Message timing follows the injected clock rather than wall time.
        messages.setClock(&services.clock);
    }
    // The feed names build; installed is 1.4.0 build 57, so 58 is an update and 57 is not.
    void serveRelease(long long build, bool mandatory = false) {
        // The installer's digest and size go into the signed payload, so a download started from
        // the dialog is checked against the bytes served below.
        const std::string sha =
            QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex().toStdString();
        auto payload = releasePayload(build, "1.5.0", server.origin().toStdString(), sha, installer.size());
        payload["mandatory"] = mandatory;
        payload["notes"] = "Yeni rapor ekranı.";
        server.on("GET", kFeedPath,
                  FakeResponse::text(signer.envelope(payload).dump(), 200, "application/json"));
        server.on("GET", kInstallerPath,
                  FakeResponse::text(installer.toStdString(), 200, "application/octet-stream"));
    }
    // A 500 answer for the feed, which the gate treats as a failed check.
    void serveFailure() { server.on("GET", kFeedPath, FakeResponse::text("{}", 500, "application/json")); }
    // Counts feed requests only; installer downloads are not included.
    [[nodiscard]] size_t checks() const { return server.count("GET", kFeedPath); }
    bool settle(UpdateGateState& state) {
        // Waits up to 10 s of real time for the running check to end and returns false on timeout,
        // so callers assert on it.
        return QTest::qWaitFor([&] { return !state.checking(); }, 10000);
    }

    FakeServer server;
    ReleaseSigner signer;
    TestServices services;
    QTemporaryDir dir;
    std::shared_ptr<FakeDeviceFacts> facts = std::make_shared<FakeDeviceFacts>();
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    MessageHost messages;
    // 200,000 bytes of one repeated character; the feed only needs its digest and size.
    QByteArray installer = QByteArray(200'000, 'i');
};

// A gate without a view: the loop alone.
struct LoopFixture : GateFixture {
    LoopFixture() {
        // Services must be set before componentComplete, which starts the loop with its first
        // timer.
        state.setServices(&services.services);
        state.componentComplete();
    }
    // Time moves on by ms: one check exactly then, none a millisecond before.
    void expectCheckAfter(qint64 ms) {
        const size_t before = checks();
        // One millisecond short of the due time must not check yet.
        services.clock.advance(ms - 1);
        EXPECT_EQ(checks(), before) << "a check before " << ms << " ms";
        services.clock.advance(1);
        ASSERT_TRUE(settle(state));
        EXPECT_EQ(checks(), before + 1) << "no check at " << ms << " ms";
        // After the check exactly one timer is active: the next check is scheduled and nothing
        // else is left running.
        EXPECT_EQ(services.clock.activeTimers(), 1);
    }
    UpdateGateState state;
};

// The gate as QML, with its content given by content.
struct ViewFixture : GateFixture {
    explicit ViewFixture(QSize size = {1280, 720}) : view(size) {}
    // Passes services and messages as initial properties, either to the gate file or to an inline
    // UpdateGate holding content, then finds the gate's state object by name; returns null if
    // loading or the lookup fails.
    UpdateGateState* load(const QByteArray& content = {}) {
        const QVariantMap properties = {{QStringLiteral("services"), QVariant::fromValue(&services.services)},
                                        {QStringLiteral("messages"), QVariant::fromValue(&messages)}};
        QObject* root =
            content.isEmpty()
                ? view.load(kGateUrl, properties)
                : view.loadInline("import QtQuick\nimport Pelvoran.Core\nUpdateGate {\n" + content + "\n}",
                                  properties);
        return root ? qobject_cast<UpdateGateState*>(view.find(QStringLiteral("update-gate-state")))
                    : nullptr;
    }
    // The gate with build 58 on the feed, after its first check has opened the dialog by itself.
    UpdateGateState* loadShowingUpdate() {
        serveRelease(58);
        UpdateGateState* state = load();
        if (!state) {
            return nullptr;
        }
        // The first check is due 2 s after start.
        services.clock.advance(2'000);
        // Returns null unless the check ends and the dialog appears.
        return settle(*state) && waitForDialog(true) ? state : nullptr;
    }
    bool dialogShown() { return view.find(QStringLiteral("update-dialog"), true) != nullptr; }
    bool waitForDialog(bool shown) {
        return view.waitFor([&] { return dialogShown() == shown; });
    }
    // "Daha Sonra", and the gate knows it has closed.
    bool closeDialog(UpdateGateState& state) {
        view.click(QStringLiteral("update-dialog-close"));
        // Waits for the dialog to leave the view and for the state to stop reporting it open.
        return view.waitFor([&] { return !dialogShown() && !state.dialogOpen(); });
    }
    ViewHarness view;
};

}  // namespace

TEST(UpdateGateTest, ChecksAfter2sThenEvery15MinutesAndBacksOffAfterFailures) {
    LoopFixture f;
    // Build 57 is the installed build, so these checks find no update.
    f.serveRelease(57);
    EXPECT_EQ(f.services.clock.activeTimers(), 1);
    f.expectCheckAfter(2'000);
    f.expectCheckAfter(15 * kMinute);
    EXPECT_FALSE(f.state.hasUpdate());

    f.serveFailure();
    // The failure comes at the regular 15-minute check; the backoff applies from there on.
    f.expectCheckAfter(15 * kMinute);
    EXPECT_TRUE(f.state.lastCheckFailed());
    // Retries follow after 1, 2, 5 and then 15 minutes, and stay at 15 once they reach it.
    for (const int minutes : {1, 2, 5, 15, 15}) {
        SCOPED_TRACE(minutes);
        f.expectCheckAfter(minutes * kMinute);
    }
    // Six failures: the one at the regular check plus the five retries.
    EXPECT_EQ(f.state.failureCount(), 6);

    f.serveRelease(57);
    f.expectCheckAfter(15 * kMinute);
    // A success resets the count and returns to the 15-minute interval.
    EXPECT_EQ(f.state.failureCount(), 0);
    EXPECT_FALSE(f.state.lastCheckFailed());
    f.serveFailure();
    f.expectCheckAfter(15 * kMinute);
    // After a new failure the backoff starts again from 1 minute, not from where it stopped.
    f.expectCheckAfter(1 * kMinute);
    f.expectCheckAfter(2 * kMinute);
}

TEST(UpdateGateTest, AResumeChecksWhenTheLastCheckIs30sOldOrThereWasNone) {
    LoopFixture f;
    f.serveRelease(57);
    // Only needed when the application is not already active: that first activation must not
    // check.
    if (QGuiApplication::applicationState() != Qt::ApplicationActive) {
        // The window's first activation is the start, not a return to the foreground.
        f.state.applicationStateChanged(Qt::ApplicationActive);
        EXPECT_FALSE(f.state.checking());
    }
    f.state.applicationStateChanged(Qt::ApplicationInactive);
    f.state.applicationStateChanged(Qt::ApplicationActive);
    // With no check yet, a return to the foreground checks at once, ahead of the 2 s timer.
    ASSERT_TRUE(f.state.checking()) << "a resume before any check checks at once";
    ASSERT_TRUE(f.settle(f.state));
    EXPECT_EQ(f.checks(), 1u);
    // The resume check took the place of the 2 s timer, so one timer is left.
    EXPECT_EQ(f.services.clock.activeTimers(), 1);

    struct Step {
        qint64 advanceMs;
        bool checks;
    };
    // Measured from when the last check started.
    for (const Step step : {Step{29'000, false}, Step{999, false}, Step{1, true}, Step{30'000, true}}) {
        f.services.clock.advance(step.advanceMs);
        f.state.applicationStateChanged(Qt::ApplicationInactive);
        f.state.applicationStateChanged(Qt::ApplicationActive);
        EXPECT_EQ(f.state.checking(), step.checks) << step.advanceMs;
        ASSERT_TRUE(f.settle(f.state));
    }
    // The first resume plus the two steps that checked; the 60 s advanced also passed the 2 s mark
    // without an extra check.
    EXPECT_EQ(f.checks(), 3u);
    // The 2 s timer went with the first check: the next is 15 minutes after the last.
    f.expectCheckAfter(15 * kMinute);
}

TEST(UpdateGateTest, OneCheckAtATimeAndNoneWithoutSettings) {
    {
        LoopFixture f;
        f.serveRelease(57);
        // Repeated requests and a resume while a check is running add no further request.
        f.state.checkNow(true);
        f.state.checkNow(true);
        f.state.applicationStateChanged(Qt::ApplicationActive);
        ASSERT_TRUE(f.settle(f.state));
        EXPECT_EQ(f.checks(), 1u);
        EXPECT_EQ(f.services.clock.activeTimers(), 1);
    }
    {
        GateFixture f;
        // With empty release settings no timer starts and a manual check does nothing.
        f.services.services.setReleaseSettings({});
        UpdateGateState state;
        state.setServices(&f.services.services);
        state.componentComplete();
        f.services.clock.advance(2'000);
        state.checkNow(true);
        EXPECT_FALSE(state.checking());
        EXPECT_EQ(f.services.clock.activeTimers(), 0);
        EXPECT_TRUE(f.server.requests().empty());
    }
}

TEST(UpdateGateTest, TheDialogOpensByItselfOncePerBuildAndAManualCheckOpensItAgain) {
    ViewFixture f;
    // The first check found build 58 and opened the dialog without any click.
    UpdateGateState* state = f.loadShowingUpdate();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(f.view.text(QStringLiteral("update-banner-text")),
              QStringLiteral("Yeni güncelleme var: Pelvoran 1.5.0"));
    // The build that has already had its automatic dialog.
    EXPECT_EQ(state->shownBuildNumber(), 58);
    EXPECT_EQ(f.view.text(QStringLiteral("update-dialog-version")), QStringLiteral("Pelvoran 1.5.0"));
    EXPECT_EQ(f.view.text(QStringLiteral("update-dialog-notes")), QStringLiteral("Yeni rapor ekranı."));
    f.view.screenshot(QStringLiteral("update-dialog"));

    ASSERT_TRUE(f.closeDialog(*state));

    // The next automatic check finds the same build and leaves the dialog closed, while the banner
    // stays.
    f.services.clock.advance(15 * kMinute);
    ASSERT_TRUE(f.settle(*state));
    EXPECT_EQ(f.checks(), 2u);
    // Gives a late dialog time to appear before checking that none did.
    QTest::qWait(50);
    EXPECT_FALSE(f.dialogShown());
    EXPECT_NE(f.view.find(QStringLiteral("update-banner"), true), nullptr);

    // A manual check opens the dialog again even for the build already shown, and posts no
    // message.
    state->checkNow(true);
    ASSERT_TRUE(f.settle(*state));
    ASSERT_TRUE(f.waitForDialog(true));
    EXPECT_TRUE(f.messages.current().isEmpty());
    ASSERT_TRUE(f.closeDialog(*state));

    // "Güncelle" on the banner opens it too.
    f.view.click(QStringLiteral("update-banner-button"));
    ASSERT_TRUE(f.waitForDialog(true));
}

TEST(UpdateGateTest, ADialogAboveTheGateKeepsTheUpdateDialogForTheNextCheck) {
    ViewFixture f;
    f.serveRelease(58);
    UpdateGateState* state = f.load();
    ASSERT_NE(state, nullptr);
    // A confirm dialog is already open above the gate when the first check finds the update.
    QPointer<QObject> other =
        openDialog(f.view.root(), QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Core/ConfirmDialog.qml")),
                   {{QStringLiteral("message"), QStringLiteral("Başka bir soru")}});
    ASSERT_TRUE(f.view.waitForItem(QStringLiteral("confirm-no")));
    f.services.clock.advance(2'000);
    ASSERT_TRUE(f.settle(*state));
    QTest::qWait(50);
    EXPECT_FALSE(f.dialogShown());
    // The dialog was held back, so the build does not count as shown and a later check may still
    // open it.
    EXPECT_FALSE(state->shownBuildNumber().has_value());
    EXPECT_TRUE(state->hasUpdate());

    f.view.click(QStringLiteral("confirm-no"));
    ASSERT_TRUE(f.view.waitForGone(QStringLiteral("confirm-no")));
    f.services.clock.advance(15 * kMinute);
    ASSERT_TRUE(f.settle(*state));
    // Once the other dialog is gone, the next regular check opens it.
    ASSERT_TRUE(f.waitForDialog(true));
    // QPointer is null if the dialog was already destroyed, and deleting null does nothing.
    delete other;
}

TEST(UpdateGateTest, TheBannerGoesOnlyWithACheckThatFindsNothing) {
    ViewFixture f;
    UpdateGateState* state = f.loadShowingUpdate();
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(f.closeDialog(*state));

    f.serveFailure();
    // A failed manual check keeps the known update and its banner, and shows the failure message.
    state->checkNow(true);
    ASSERT_TRUE(f.settle(*state));
    EXPECT_TRUE(state->hasUpdate());
    EXPECT_NE(f.view.find(QStringLiteral("update-banner"), true), nullptr);
    EXPECT_EQ(f.messages.current(),
              QStringLiteral("Güncelleme sunucusuna ulaşılamadı veya yayın doğrulanamadı. "
                             "Otomatik olarak yeniden denenecek."));
    f.messages.dismiss();

    f.serveRelease(57);
    // A manual check that finds only the installed build removes the banner and reports the app as
    // current.
    state->checkNow(true);
    ASSERT_TRUE(f.settle(*state));
    EXPECT_FALSE(state->hasUpdate());
    EXPECT_EQ(f.view.find(QStringLiteral("update-banner"), true), nullptr);
    EXPECT_EQ(f.messages.current(), QStringLiteral("Pelvoran güncel."));

    // An automatic check says nothing either way.
    f.messages.dismiss();
    f.serveFailure();
    f.services.clock.advance(15 * kMinute);
    ASSERT_TRUE(f.settle(*state));
    // An automatic failure adds no message.
    EXPECT_TRUE(f.messages.current().isEmpty());
}

TEST(UpdateGateTest, TheBannerStandsInOneRowFrom600PixelsOfContent) {
    // At 632 pixels wide the banner still fits in one row; at 631, one pixel less, it does not.
    ViewFixture f({632, 500});
    UpdateGateState* state = f.loadShowingUpdate();
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(f.closeDialog(*state));

    QQuickItem* banner = f.view.item(QStringLiteral("update-banner"));
    QQuickItem* text = f.view.item(QStringLiteral("update-banner-text"));
    QQuickItem* button = f.view.item(QStringLiteral("update-banner-button"));
    // Flushes pending layout first, then counts two rows when the button's top is at or below the
    // text's bottom.
    auto rows = [&] {
        QCoreApplication::processEvents();
        const QRectF t = text->mapRectToItem(banner, text->boundingRect());
        const QRectF b = button->mapRectToItem(banner, button->boundingRect());
        return b.top() >= t.bottom() ? 2 : 1;
    };
    // The banner must first take the view's full width.
    ASSERT_TRUE(f.view.waitFor([&] { return banner->width() == 632; }));
    EXPECT_TRUE(banner->property("oneRow").toBool());
    EXPECT_EQ(rows(), 1);
    f.view.screenshot(QStringLiteral("update-banner-600"));

    f.view.resize({631, 500});
    ASSERT_TRUE(f.view.waitFor([&] { return !banner->property("oneRow").toBool(); }));
    EXPECT_EQ(rows(), 2);
    const QRectF b = button->mapRectToItem(banner, button->boundingRect());
    // In two rows the button sits 16 px from the banner's right edge, within a pixel.
    EXPECT_NEAR(b.right(), banner->width() - 16, 1);
    f.view.screenshot(QStringLiteral("update-banner-599"));

    // The limit is 600 with a second argument of 1.0; with 1.5 even 800 is not one row, so the
    // result does not depend on the width alone.
    EXPECT_TRUE(UpdateGateState::bannerInOneRow(600, 1.0));
    EXPECT_FALSE(UpdateGateState::bannerInOneRow(599, 1.0));
    EXPECT_FALSE(UpdateGateState::bannerInOneRow(800, 1.5));
}

TEST(UpdateGateTest, AnOptionalUpdateInstallsAndLeavesOnlyTamam) {
    ViewFixture f;
    f.serveRelease(58);
    UpdateGateState* state = f.load();
    ASSERT_NE(state, nullptr);
    state->checkNow(true);
    ASSERT_TRUE(f.waitForDialog(true));
    EXPECT_EQ(f.view.text(QStringLiteral("update-dialog-close")), QStringLiteral("Daha Sonra"));
    EXPECT_EQ(f.view.text(QStringLiteral("update-dialog-install")), QStringLiteral("Şimdi Güncelle"));
    // An optional update shows both buttons and no mandatory notice.
    EXPECT_EQ(f.view.find(QStringLiteral("update-dialog-mandatory"), true), nullptr);

    auto* dialogState = qobject_cast<UpdateDialogState*>(f.view.find(QStringLiteral("update-dialog-state")));
    ASSERT_NE(dialogState, nullptr);
    QStringList progressTexts;
    // Records each new progress text while the dialog is busy, skipping repeats of the last one.
    QObject::connect(dialogState, &UpdateDialogState::changed, [&] {
        if (dialogState->busy() &&
            (progressTexts.isEmpty() || progressTexts.back() != dialogState->progressText())) {
            progressTexts << dialogState->progressText();
        }
    });
    f.view.click(QStringLiteral("update-dialog-install"));
    ASSERT_TRUE(f.view.waitForItem(QStringLiteral("update-dialog-started")));
    EXPECT_EQ(f.view.text(QStringLiteral("update-dialog-started")), UpdateDialogState::kStartedText);
    ASSERT_EQ(f.launcher->calls.size(), 1u);
    EXPECT_EQ(f.launcher->calls[0].program, f.dir.filePath(QStringLiteral("updates/Pelvoran-1.5.0+58.exe")));
    // At least the preparing text and one download percentage were shown.
    ASSERT_GE(progressTexts.size(), 2);
    EXPECT_EQ(progressTexts.front(), QStringLiteral("Güncelleme hazırlanıyor…"));
    EXPECT_EQ(progressTexts.back(), QStringLiteral("İndiriliyor: %100"));
    // Once the installer has started, only the close button is left, with a new label.
    EXPECT_EQ(f.view.find(QStringLiteral("update-dialog-install"), true), nullptr);
    EXPECT_EQ(f.view.text(QStringLiteral("update-dialog-close")), QStringLiteral("Tamam"));
    f.view.screenshot(QStringLiteral("update-dialog-started"));
    ASSERT_TRUE(f.closeDialog(*state));
}

TEST(UpdateGateTest, AMandatoryUpdateCannotBeClosedAndOffersTheInstallerAgain) {
    ViewFixture f;
    f.serveRelease(58, true);
    UpdateGateState* state = f.load();
    ASSERT_NE(state, nullptr);
    state->checkNow(true);
    ASSERT_TRUE(f.waitForDialog(true));
    EXPECT_EQ(f.view.text(QStringLiteral("update-dialog-mandatory")),
              QStringLiteral("Bu sürüm güvenli çalışmaya devam etmek için zorunludur."));
    // A mandatory update has no close button, and Escape leaves the dialog open.
    EXPECT_EQ(f.view.find(QStringLiteral("update-dialog-close"), true), nullptr);
    f.view.key(Qt::Key_Escape);
    QTest::qWait(100);
    EXPECT_TRUE(f.dialogShown());

    // A failed download says the one fixed text and lets the user try again.
    f.server.on("GET", kInstallerPath, FakeResponse::text("", 500, "text/plain"));
    f.view.click(QStringLiteral("update-dialog-install"));
    ASSERT_TRUE(f.view.waitForItem(QStringLiteral("update-dialog-error")));
    EXPECT_EQ(f.view.text(QStringLiteral("update-dialog-error")), UpdateDialogState::kFailedText);
    // Nothing is launched after a failed download.
    EXPECT_TRUE(f.launcher->calls.empty());

    // Serves the installer again, so the same button retries the download.
    f.serveRelease(58, true);
    f.view.click(QStringLiteral("update-dialog-install"));
    ASSERT_TRUE(f.view.waitForItem(QStringLiteral("update-dialog-started")));
    EXPECT_EQ(f.view.find(QStringLiteral("update-dialog-error"), true), nullptr);
    // After a started install the button offers the installer again, and each click launches it
    // once more.
    EXPECT_EQ(f.view.text(QStringLiteral("update-dialog-install")), QStringLiteral("Kurulumu Tekrar Aç"));
    EXPECT_EQ(f.view.find(QStringLiteral("update-dialog-close"), true), nullptr);
    f.view.click(QStringLiteral("update-dialog-install"));
    ASSERT_TRUE(f.view.waitFor([&] { return f.launcher->calls.size() == 2; }));
    f.view.key(Qt::Key_Escape);
    QTest::qWait(100);
    EXPECT_TRUE(f.dialogShown());
}

TEST(UpdateGateTest, TheCardFollowsTheGate) {
    ViewFixture f;
    f.serveRelease(57);
    UpdateGateState* state = f.load("UpdateStatusCard { width: 420 }");
    ASSERT_NE(state, nullptr);
    const QString line = QStringLiteral("update-status-line");
    const QString button = QStringLiteral("update-status-button");
    ASSERT_TRUE(f.view.waitFor([&] {
        return f.view.text(QStringLiteral("update-status-installed")) ==
               QStringLiteral("Kurulu sürüm: 1.4.0");
    }));
    EXPECT_EQ(f.view.text(line), QStringLiteral("Açılışta ve uygulama açıkken otomatik kontrol edilir."));
    EXPECT_EQ(f.view.text(button), QStringLiteral("Güncellemeleri Kontrol Et"));
    // Before any check the card shows the installed version, the automatic-check note and an
    // enabled button.
    EXPECT_TRUE(f.view.property(button, "enabled").toBool());

    f.view.click(button);
    EXPECT_EQ(f.view.text(button), QStringLiteral("Güncelleme kontrol ediliyor"));
    // While the check runs, the button is relabelled and disabled.
    EXPECT_FALSE(f.view.property(button, "enabled").toBool());
    ASSERT_TRUE(f.settle(*state));
    // The clock has not moved, so the check's time is its current time, shown in local time as
    // HH:mm.
    const QString time = f.services.clock.now().toLocalTime().toString(QStringLiteral("HH:mm"));
    EXPECT_EQ(f.view.text(line),
              QStringLiteral("Son başarılı kontrol: ") + time + QStringLiteral(". Pelvoran güncel."));
    EXPECT_EQ(f.messages.current(), QStringLiteral("Pelvoran güncel."));

    f.serveFailure();
    f.view.click(button);
    ASSERT_TRUE(f.settle(*state));
    // A failed check replaces the line with the retry notice.
    EXPECT_EQ(f.view.text(line), QStringLiteral("Kontrol tamamlanamadı; otomatik yeniden denenecek."));

    f.serveRelease(58);
    f.view.click(button);
    ASSERT_TRUE(f.settle(*state));
    ASSERT_TRUE(f.waitForDialog(true));
    ASSERT_TRUE(f.closeDialog(*state));
    EXPECT_EQ(f.view.text(line), QStringLiteral("Yeni sürüm hazır. Uygulamadan çıkmadan indirebilirsiniz."));
    // With an update known, the button changes to an install action.
    EXPECT_EQ(f.view.text(button), QStringLiteral("Yeni Sürümü Yükle"));
    f.view.screenshot(QStringLiteral("update-card"));
    f.view.click(button);
    ASSERT_TRUE(f.waitForDialog(true));
    // The button opened the dialog for the known update without a new check: three feed requests
    // in all.
    EXPECT_EQ(f.checks(), 3u);
}

TEST(UpdateGateTest, ACardWithoutAConfiguredGateSaysSoAndIsDisabled) {
    const QString expected = QStringLiteral("Güncelleme yayını henüz yapılandırılmadı.");
    {
        ViewFixture f;
        f.services.services.setReleaseSettings({});
        ASSERT_NE(f.load("UpdateStatusCard { width: 420 }"), nullptr);
        EXPECT_EQ(f.view.text(QStringLiteral("update-status-line")), expected);
        EXPECT_FALSE(f.view.property(QStringLiteral("update-status-button"), "enabled").toBool());
    }
    {
        // A card with no gate around it at all.
        ViewHarness view;
        ASSERT_NE(
            view.loadInline("import QtQuick\nimport Pelvoran.Core\nItem { UpdateStatusCard { width: 420 } }"),
            nullptr);
        EXPECT_EQ(view.text(QStringLiteral("update-status-line")), expected);
        EXPECT_FALSE(view.property(QStringLiteral("update-status-button"), "enabled").toBool());
        // Without a gate the installed-version line is not shown.
        EXPECT_EQ(view.find(QStringLiteral("update-status-installed"), true), nullptr);
    }
}
