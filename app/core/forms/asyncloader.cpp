/*
 * Runs the loader on each load and keeps only the answer of the latest one. Each load bumps
 * m_generation, sets pending and starts run without awaiting it. run awaits attemptCall, which
 * turns a thrown error into an Outcome, and stores the value or error only if its generation is
 * still current.
 */
#include "core/forms/asyncloader.h"

#include <QPointer>
#include <exception>

#include "core/net/errors.h"
#include "core/net/outcome.h"

namespace pelvoran {

void AsyncLoader::setJsonLoader(JsonLoader loader) {
    if (!loader) {
        m_loader = nullptr;
        return;
    }
    // Wraps the Json loader so that its result arrives as a QVariant.
    m_loader = [loader = std::move(loader)]() -> QCoro::Task<QVariant> {
        auto loading = loader();
        const Json value = co_await std::move(loading);
        co_return toVariant(value);
    };
}

void AsyncLoader::setReloadToken(int token) {
    if (token == m_reloadToken) {
        return;
    }
    m_reloadToken = token;
    Q_EMIT reloadTokenChanged();
    // Before start, a new token is only stored.
    if (m_started) {
        load();
    }
}

void AsyncLoader::start() {
    if (m_started) {
        return;
    }
    m_started = true;
    load();
}

void AsyncLoader::retry() {
    m_started = true;
    load();
}

void AsyncLoader::load() {
    if (!m_loader) {
        return;
    }
    // The new generation makes every earlier run still in flight drop its answer.
    const quint64 generation = ++m_generation;
    ++m_loadCount;
    m_pending = true;
    Q_EMIT pendingChanged();
    // The returned task is not awaited; run resumes on its own when the loader answers.
    run(m_loader, generation);
}

QCoro::Task<void> AsyncLoader::run(Loader loader, quint64 generation) {
    // QPointer lets run notice that this object was destroyed while it waited.
    QPointer<AsyncLoader> self(this);
    auto loading = attemptCall(loader);
    const Outcome<QVariant> outcome = co_await std::move(loading);
    // Gone, or a newer load replaced this one: its answer is not shown.
    if (!self || generation != m_generation) {
        co_return;
    }
    m_pending = false;
    if (!outcome.ok()) {
        m_hasError = true;
        m_error = outcome.errorText();
        m_value = QVariant();
    } else {
        m_hasError = false;
        m_error.clear();
        m_value = outcome.value();
    }
    Q_EMIT outcomeChanged();
    Q_EMIT pendingChanged();
}

}  // namespace pelvoran
