// The app's side of the host plugins' C tables: values, failures and dialog answers that come at
// once or later.
#include <gtest/gtest.h>
#include <QTimer>

#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/forms/pluginfiledialogs.h"
#include "core/net/errors.h"
#include "core/net/pluginsecurestore.h"
#include "support/awaittask.h"

using namespace pelvoran;

namespace {

// Switches for the callbacks of storageTable. Each flag picks what a callback returns: 0 when it
// is false and 1 when it is true. The test reads a 1 as a failure. released is set only by the
// table's release callback.
struct FailingOn {
    bool reads = false;
    bool writes = false;
    bool released = false;
};

// Builds a storage table whose read and readAll hand over data before they return their status.
// When the flags are set, the store therefore has to report a failure even though a value already
// arrived. The table writes to state, so state must outlive the store built on it.
PelvoranSecureStorage storageTable(FailingOn* state) {
    PelvoranSecureStorage t{};
    t.context = state;
    t.read = [](void* c, const char*, PelvoranTextSink found, void* user) {
        // Three bytes are passed: 'v' plus the two UTF-8 bytes of ç. The trailing 'x' is cut off,
        // and the check below expects "vç".
        found(user, "v\xc3\xa7x", 3);  // the length counts: the last byte is not part of the value
        return static_cast<FailingOn*>(c)->reads ? 1 : 0;
    };
    t.write = [](void* c, const char*, const char*, size_t) {
        return static_cast<FailingOn*>(c)->writes ? 1 : 0;
    };
    t.remove = [](void* c, const char*) {
        return static_cast<FailingOn*>(c)->writes ? 1 : 0;
    };
    // A single entry is passed: key "k" with length 1 and an empty value with length 0. The check
    // below expects this as the map {"k": ""}.
    t.readAll = [](void* c, PelvoranEntrySink each, void* user) {
        each(user, "k", 1, "", 0);
        return static_cast<FailingOn*>(c)->reads ? 1 : 0;
    };
    // The test sets no flag for this. It only checks that release has not run while the store
    // lives and that it has run once the store is gone.
    t.release = [](void* c) {
        static_cast<FailingOn*>(c)->released = true;
    };
    return t;
}

// Waits for the task. If the task throws a StateError, its message is returned. If the task
// finishes, an empty string is returned. Any other exception passes through to the test.
template <typename T>
QString failureOf(QCoro::Task<T> task) {
    try {
        (void)test::awaitTask(std::move(task));
    } catch (const StateError& error) {
        return error.message();
    }
    return {};
}

// A table whose calls take their time and record on which thread and in which order they ran.
struct SlowTable {
    // Guards calls, threads and values. The callbacks write these on the store's thread, and the
    // test reads them on its own thread.
    std::mutex lock;
    std::vector<std::string> calls;
    std::set<std::thread::id> threads;
    std::map<std::string, std::string> values;
    // The sleep in milliseconds at the start of every call. It is 0 unless a test sets it.
    int delayMs = 0;

    // The sleep happens before the lock is taken, and the guard is released on return. The
    // callbacks lock again right after record, and std::mutex is not recursive, so record must not
    // return while still holding the lock.
    void record(const std::string& call) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        std::lock_guard guard(lock);
        calls.push_back(call);
        threads.insert(std::this_thread::get_id());
    }

    // The context is this, so the SlowTable must outlive the store and every call still queued in
    // it. release does nothing, so the test's own object keeps ownership.
    PelvoranSecureStorage table() {
        PelvoranSecureStorage t{};
        t.context = this;
        t.read = [](void* c, const char* key, PelvoranTextSink found, void* user) {
            auto* self = static_cast<SlowTable*>(c);
            self->record(std::string("read ") + key);
            std::lock_guard guard(self->lock);
            // If the key is missing, found is never called and read still returns success.
            if (auto it = self->values.find(key); it != self->values.end()) {
                found(user, it->second.data(), it->second.size());
            }
            return 0;
        };
        t.write = [](void* c, const char* key, const char* value, size_t n) {
            auto* self = static_cast<SlowTable*>(c);
            self->record(std::string("write ") + key);
            std::lock_guard guard(self->lock);
            self->values[key] = std::string(value, n);
            return 0;
        };
        t.remove = [](void* c, const char* key) {
            auto* self = static_cast<SlowTable*>(c);
            self->record(std::string("remove ") + key);
            std::lock_guard guard(self->lock);
            self->values.erase(key);
            return 0;
        };
        // The entry sink is ignored, so readAll hands over no entries and only records that it
        // ran.
        t.readAll = [](void* c, PelvoranEntrySink, void*) {
            static_cast<SlowTable*>(c)->record("readAll");
            return 0;
        };
        t.release = [](void*) {
        };
        return t;
    }
};

}  // namespace

// The first block uses the table with every flag false and checks the values. Then the flags are
// flipped on the same store, and each call must report the store's fixed text instead.
TEST(PluginSecureStoreTest, GivesValuesAndTurnsFailuresIntoTheStoresTexts) {
    FailingOn state;
    {
        PluginSecureStore store(storageTable(&state));
        EXPECT_EQ(test::awaitTask(store.read("k")), QStringLiteral("vç"));
        EXPECT_EQ(test::awaitTask(store.readAll()), (QMap<QString, QString>{{"k", ""}}));
        test::awaitTask(store.write("k", "v"));
        test::awaitTask(store.remove("k"));
        // read and readAll return 1 once reads is set. write and remove return 1 once writes is
        // set.
        state.reads = true;
        state.writes = true;
        EXPECT_EQ(failureOf(store.read("k")), QStringLiteral("Güvenli depo okunamadı."));
        EXPECT_EQ(failureOf(store.readAll()), QStringLiteral("Güvenli depo okunamadı."));
        EXPECT_EQ(failureOf(store.write("k", "v")), QStringLiteral("Güvenli depoya yazılamadı."));
        EXPECT_EQ(failureOf(store.remove("k")), QStringLiteral("Güvenli depoya yazılamadı."));
        // The release check comes while the store still lives, so it shows the table is not
        // released early.
        EXPECT_FALSE(state.released);
    }
    EXPECT_TRUE(state.released);
}

TEST(PluginSecureStoreTest, CallsRunOffTheGuiThreadOneAtATimeInCallOrder) {
    SlowTable slow;
    // Each call takes 40 ms. Four calls are queued, so the last one ends about 160 ms after the
    // first starts.
    slow.delayMs = 40;
    auto store = std::make_unique<PluginSecureStore>(slow.table());
    // Started together, without waiting for one another.
    QCoro::Task<void> first = store->write("a", "1");
    QCoro::Task<std::optional<QString>> read = store->read("a");
    QCoro::Task<void> second = store->write("a", "2");
    QCoro::Task<void> removal = store->remove("b");
    // ticks counts timer firings on this thread while the tasks are awaited.
    int ticks = 0;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    // The read is second in line, so it runs after the first write, about 40 ms in. It sees "1"
    // and ends near 80 ms. That is room for many 5 ms ticks, so the minimum of 3 leaves slack.
    EXPECT_EQ(test::awaitTask(std::move(read)), QStringLiteral("1"));
    // The GUI thread went on while the table was busy.
    EXPECT_GE(ticks, 3);
    // These tasks are awaited in a different order from the one they were started in. The order in
    // calls below still shows the start order, because that order is fixed when a call is queued,
    // not when it is awaited.
    test::awaitTask(std::move(removal));
    test::awaitTask(std::move(first));
    test::awaitTask(std::move(second));
    // Queued calls still land when the store goes.
    QCoro::Task<void> last = store->write("c", "3");
    // The store is destroyed while the write of "c" is still queued behind nothing else.
    store.reset();
    test::awaitTask(std::move(last));
    // The worker thread wrote these fields. By now every call has finished, so taking the lock
    // here just reads them under the same rule.
    std::lock_guard guard(slow.lock);
    // The calls are in start order, one entry per call. The read sits between the two writes to
    // "a", so "a" ends as "2".
    EXPECT_EQ(slow.calls, (std::vector<std::string>{"write a", "read a", "write a", "remove b", "write c"}));
    EXPECT_EQ(slow.values["a"], "2");
    EXPECT_EQ(slow.values["c"], "3");
    // A single thread id means every call ran on one worker thread. The next check confirms that
    // thread is not the test's thread.
    ASSERT_EQ(slow.threads.size(), 1u);
    EXPECT_NE(*slow.threads.begin(), std::this_thread::get_id());
}

namespace {

// Answers with its paths at once, or on the next turn of the event loop when later is set.
struct ScriptedAnswer {
    // When later is true, the answer is posted to the event loop and not given from inside the
    // table call.
    bool later = false;
    // This is passed to done as it is. The test expects a StateError once it is nonzero.
    int status = 0;
    // The paths are raw pointers to literals. data() and size() are read when the reply runs, so
    // clearing the vector before a later reply changes what is answered.
    std::vector<const char*> paths;
    // Records the texts of the last dialog call. Each call replaces it.
    QStringList seen;
};

// The lambda copies the script pointer, done and user, so a posted reply still has them after
// answer returns. script itself must still be alive when the reply runs.
void answer(ScriptedAnswer* script, PelvoranDialogDone done, void* user) {
    auto reply = [script, done, user] {
        done(user, script->status, script->paths.data(), script->paths.size());
    };
    if (script->later) {
        // A 0 ms single shot runs on a later pass of the event loop. The task resolves only if
        // awaiting it keeps that loop running.
        QTimer::singleShot(0, reply);
    } else {
        reply();
    }
}

// Both dialog callbacks record their texts in seen and then answer through the same script.
// release is empty because the test owns the script.
PelvoranFileDialogs dialogsTable(ScriptedAnswer* script) {
    PelvoranFileDialogs t{};
    t.context = script;
    t.openFiles = [](void* c, const char* title, const char* filter, const char* const* patterns, size_t n,
                     PelvoranDialogDone done, void* user) {
        auto* s = static_cast<ScriptedAnswer*>(c);
        // The order is title, then filter, then each pattern. This is the list the test compares
        // against.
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
    // The same checks run twice: once with answers given at once, once with answers given later.
    for (const bool later : {false, true}) {
        // The second path carries a UTF-8 ç. It must come back as "bç", which shows the paths are
        // decoded as UTF-8.
        ScriptedAnswer script{later, 0, {"/tmp/a.png", "/tmp/b\xc3\xa7.png"}, {}};
        // The script is declared before the dialogs, so it is destroyed after them and is still
        // there for their last reply.
        PluginFileDialogs dialogs(dialogsTable(&script));
        const QStringList chosen =
            test::awaitTask(dialogs.openFiles("Select File", "Images", {"*.png", "*.jpg"}));
        EXPECT_EQ(chosen, (QStringList{"/tmp/a.png", "/tmp/bç.png"})) << later;
        EXPECT_EQ(script.seen, (QStringList{"Select File", "Images", "*.png", "*.jpg"}));

        // saveFile is answered with the same two paths and yields only the first, "/tmp/a.png".
        EXPECT_EQ(test::awaitTask(dialogs.saveFile("Save File", "a.pdf", "All Files (*.*)")),
                  QStringLiteral("/tmp/a.png"));
        EXPECT_EQ(script.seen, (QStringList{"Save File", "a.pdf", "All Files (*.*)"}));

        // With no paths, openFiles gives an empty list and saveFile gives nullopt, which reads as
        // "nothing chosen". Neither of these is a failure.
        script.paths.clear();
        EXPECT_TRUE(test::awaitTask(dialogs.openFiles("Select File", "Images", {})).isEmpty());
        EXPECT_EQ(test::awaitTask(dialogs.saveFile("Save File", "a.pdf", "All")), std::nullopt);

        // A nonzero status turns into a StateError, even though no paths are given.
        script.status = 1;
        EXPECT_THROW(test::awaitTask(dialogs.openFiles("Select File", "Images", {})), StateError);
    }
}
