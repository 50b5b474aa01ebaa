// The app's side of the host plugins' C tables: values, failures and dialog answers that come at
// once or later.
#include <gtest/gtest.h>
#include <QTimer>

#include "core/forms/pluginfiledialogs.h"
#include "core/net/errors.h"
#include "core/net/pluginsecurestore.h"
#include "support/awaittask.h"

using namespace pelvoran;

namespace {

struct FailingOn {
    bool reads = false;
    bool writes = false;
    bool released = false;
};

PelvoranSecureStorage storageTable(FailingOn* state) {
    PelvoranSecureStorage t{};
    t.context = state;
    t.read = [](void* c, const char*, PelvoranTextSink found, void* user) {
        found(user, "v\xc3\xa7x", 3);  // the length counts: the last byte is not part of the value
        return static_cast<FailingOn*>(c)->reads ? 1 : 0;
    };
    t.write = [](void* c, const char*, const char*, size_t) {
        return static_cast<FailingOn*>(c)->writes ? 1 : 0;
    };
    t.remove = [](void* c, const char*) {
        return static_cast<FailingOn*>(c)->writes ? 1 : 0;
    };
    t.readAll = [](void* c, PelvoranEntrySink each, void* user) {
        each(user, "k", 1, "", 0);
        return static_cast<FailingOn*>(c)->reads ? 1 : 0;
    };
    t.release = [](void* c) {
        static_cast<FailingOn*>(c)->released = true;
    };
    return t;
}

QString failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const StateError& error) {
        return error.message();
    }
    return {};
}

}  // namespace

TEST(PluginSecureStoreTest, GivesValuesAndTurnsFailuresIntoTheStoresTexts) {
    FailingOn state;
    {
        PluginSecureStore store(storageTable(&state));
        EXPECT_EQ(store.read("k"), QStringLiteral("vç"));
        EXPECT_EQ(store.readAll(), (QMap<QString, QString>{{"k", ""}}));
        store.write("k", "v");
        store.remove("k");
        state.reads = true;
        state.writes = true;
        EXPECT_EQ(failureOf([&] { (void)store.read("k"); }), QStringLiteral("Güvenli depo okunamadı."));
        EXPECT_EQ(failureOf([&] { (void)store.readAll(); }), QStringLiteral("Güvenli depo okunamadı."));
        EXPECT_EQ(failureOf([&] { store.write("k", "v"); }), QStringLiteral("Güvenli depoya yazılamadı."));
        EXPECT_EQ(failureOf([&] { store.remove("k"); }), QStringLiteral("Güvenli depoya yazılamadı."));
        EXPECT_FALSE(state.released);
    }
    EXPECT_TRUE(state.released);
}

namespace {

// Answers with its paths at once, or on the next turn of the event loop when later is set.
struct ScriptedAnswer {
    bool later = false;
    int status = 0;
    std::vector<const char*> paths;
    QStringList seen;
};

void answer(ScriptedAnswer* script, PelvoranDialogDone done, void* user) {
    auto reply = [script, done, user] {
        done(user, script->status, script->paths.data(), script->paths.size());
    };
    if (script->later) {
        QTimer::singleShot(0, reply);
    } else {
        reply();
    }
}

PelvoranFileDialogs dialogsTable(ScriptedAnswer* script) {
    PelvoranFileDialogs t{};
    t.context = script;
    t.openFiles = [](void* c, const char* title, const char* filter, const char* const* patterns, size_t n,
                     PelvoranDialogDone done, void* user) {
        auto* s = static_cast<ScriptedAnswer*>(c);
        s->seen = {QString::fromUtf8(title), QString::fromUtf8(filter)};
        for (size_t i = 0; i < n; ++i) {
            s->seen.append(QString::fromUtf8(patterns[i]));
        }
        answer(s, done, user);
    };
    t.saveFile = [](void* c, const char* title, const char* name, const char* filter, PelvoranDialogDone done,
                    void* user) {
        auto* s = static_cast<ScriptedAnswer*>(c);
        s->seen = {QString::fromUtf8(title), QString::fromUtf8(name), QString::fromUtf8(filter)};
        answer(s, done, user);
    };
    t.release = [](void*) {
    };
    return t;
}

}  // namespace

TEST(PluginFileDialogsTest, AnswersAtOnceOrLaterAndFailures) {
    for (const bool later : {false, true}) {
        ScriptedAnswer script{later, 0, {"/tmp/a.png", "/tmp/b\xc3\xa7.png"}, {}};
        PluginFileDialogs dialogs(dialogsTable(&script));
        const QStringList chosen =
            test::awaitTask(dialogs.openFiles("Select File", "Images", {"*.png", "*.jpg"}));
        EXPECT_EQ(chosen, (QStringList{"/tmp/a.png", "/tmp/bç.png"})) << later;
        EXPECT_EQ(script.seen, (QStringList{"Select File", "Images", "*.png", "*.jpg"}));

        EXPECT_EQ(test::awaitTask(dialogs.saveFile("Save File", "a.pdf", "All Files (*.*)")),
                  QStringLiteral("/tmp/a.png"));
        EXPECT_EQ(script.seen, (QStringList{"Save File", "a.pdf", "All Files (*.*)"}));

        script.paths.clear();
        EXPECT_TRUE(test::awaitTask(dialogs.openFiles("Select File", "Images", {})).isEmpty());
        EXPECT_EQ(test::awaitTask(dialogs.saveFile("Save File", "a.pdf", "All")), std::nullopt);

        script.status = 1;
        EXPECT_THROW(test::awaitTask(dialogs.openFiles("Select File", "Images", {})), StateError);
    }
}
