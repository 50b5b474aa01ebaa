/*
 * Bridges a plugin's callback-based C file dialogs to QCoro tasks. Each call makes a shared
 * DialogAnswer and hands the plugin a heap copy of its shared_ptr as the user pointer, together
 * with onDone, then awaits the answer. onDone fills the answer, fires finished and frees that
 * copy. Either the plugin or the waiting coroutine may be the last owner.
 */
#include "core/forms/pluginfiledialogs.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

#include <QCoro/QCoroSignal>

#include "core/net/errors.h"

namespace pelvoran {
namespace {

// Where a dialog's answer lands; it may come during the call that opened the dialog or later.
class DialogAnswer : public QObject {
    Q_OBJECT
public:
    bool done = false;
    int status = 0;
    QStringList paths;

    // A nonzero code marks failure; the chosen paths are copied out of the plugin's arrays into
    // QStrings.
    void finish(int code, const char* const* chosen, size_t count) {
        done = true;
        status = code;
        for (size_t i = 0; i < count; ++i) {
            paths.append(QString::fromUtf8(chosen[i]));
        }
        Q_EMIT finished();
    }

    // The plugin's user pointer: keeps the answer alive until the plugin reports, even when the
    // awaiting page has gone.
    static void* handle(const std::shared_ptr<DialogAnswer>& answer) {
        return new std::shared_ptr<DialogAnswer>(answer);
    }
    // The unique_ptr deletes the heap shared_ptr after finish, dropping the plugin's reference, so
    // each user pointer must come back exactly once.
    static void onDone(void* user, int code, const char* const* chosen, size_t count) {
        std::unique_ptr<std::shared_ptr<DialogAnswer>> owner(
            static_cast<std::shared_ptr<DialogAnswer>*>(user));
        (*owner)->finish(code, chosen, count);
    }

Q_SIGNALS:
    void finished();
};

QCoro::Task<QStringList> await(std::shared_ptr<DialogAnswer> answer) {
    // The plugin may have answered inside the opening call, before anything listened. finished
    // would then never come again, so done is checked first.
    if (!answer->done) {
        auto finished = qCoro(answer.get(), &DialogAnswer::finished);
        co_await std::move(finished);
    }
    // Any nonzero status becomes a StateError, whatever paths came with it.
    if (answer->status != 0) {
        throw StateError(QStringLiteral("Dosya penceresi açılamadı."));
    }
    co_return answer->paths;
}

}  // namespace

// release is optional in the table; when present, it gets the context back once, when these
// dialogs are destroyed.
PluginFileDialogs::~PluginFileDialogs() {
    if (m_table.release) {
        m_table.release(m_table.context);
    }
}

QCoro::Task<QStringList> PluginFileDialogs::openFiles(QString title, QString filterName,
                                                      QStringList patterns) {
    const QByteArray titleText = title.toUtf8();
    const QByteArray filterText = filterName.toUtf8();
    // All the UTF-8 texts are built before any pointer into them is taken. Like titleText, they
    // live in the coroutine frame until the answer has been awaited.
    std::vector<QByteArray> patternTexts;
    std::vector<const char*> patternPointers;
    for (const QString& pattern : patterns) {
        patternTexts.push_back(pattern.toUtf8());
    }
    for (const QByteArray& pattern : patternTexts) {
        patternPointers.push_back(pattern.constData());
    }
    auto answer = std::make_shared<DialogAnswer>();
    m_table.openFiles(m_table.context, titleText.constData(), filterText.constData(), patternPointers.data(),
                      patternPointers.size(), &DialogAnswer::onDone, DialogAnswer::handle(answer));
    auto chosen = await(answer);
    co_return co_await std::move(chosen);
}

QCoro::Task<std::optional<QString>> PluginFileDialogs::saveFile(QString title, QString proposedName,
                                                                QString filterName) {
    const QByteArray titleText = title.toUtf8();
    const QByteArray nameText = proposedName.toUtf8();
    const QByteArray filterText = filterName.toUtf8();
    auto answer = std::make_shared<DialogAnswer>();
    m_table.saveFile(m_table.context, titleText.constData(), nameText.constData(), filterText.constData(),
                     &DialogAnswer::onDone, DialogAnswer::handle(answer));
    auto chosen = await(answer);
    const QStringList paths = co_await std::move(chosen);
    // A zero status with no path gives nullopt; with several paths, only the first counts.
    if (paths.isEmpty()) {
        co_return std::nullopt;
    }
    co_return paths.first();
}

}  // namespace pelvoran

#include "pluginfiledialogs.moc"
