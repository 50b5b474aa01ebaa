/*
 * Loads the server's session list through an AsyncLoader whose loader asks the current
 * SessionController for "auth/sessions", and turns each entry into a title and subtitle row. Each
 * change of the loader's outcome is announced as rowsChanged, so rows() is rebuilt from the latest
 * value. Revoking POSTs to one session's revoke path, one at a time: m_busy turns away new calls
 * until finishRevoke clears it. The list is reloaded only when the revoke succeeded or its failure
 * reports applied().
 */
#include "core/session/activesessionsmodel.h"

#include "core/forms/formatters.h"
#include "core/net/errors.h"
#include "core/net/outcome.h"

namespace pelvoran {

ActiveSessionsModel::ActiveSessionsModel(QObject* parent)
    : PageModel(parent), m_sessions(new AsyncLoader(this)) {
    m_sessions->setJsonLoader([this]() -> QCoro::Task<Json> {
        QPointer<SessionController> session = m_session;
        // Without a session controller the load fails with StateError and never reaches the
        // network.
        if (!session) {
            throw StateError(kSessionClosedText);
        }
        QCoro::Task<Json> loading = session->apiClient().getList("auth/sessions");
        co_return co_await std::move(loading);
    });
    connect(m_sessions, &AsyncLoader::outcomeChanged, this, &ActiveSessionsModel::rowsChanged);
}

Json ActiveSessionsModel::list() const {
    if (!m_sessions->hasValue()) {
        return Json::array();
    }
    // A value that is not an array reads as empty, so rows() and revoke() always index the same
    // list.
    Json value = fromVariant(m_sessions->value());
    return value.is_array() ? value : Json::array();
}

QVariantMap ActiveSessionsModel::rowFor(const Json& session) {
    const QString user = textOrNone(memberOf(session, "user"), "username").value_or(QString());
    const QString device = textOrNone(memberOf(session, "device"), "name").value_or(QString());
    return {{QStringLiteral("title"), user + QStringLiteral(" · ") + device},
            {QStringLiteral("subtitle"),
             QStringLiteral("Son etkinlik ") + formatDateTime(memberOf(session, "lastSeenAt"))}};
}

QVariantList ActiveSessionsModel::rows() const {
    QVariantList out;
    for (const Json& session : list()) {
        out.append(rowFor(session));
    }
    return out;
}

ApiPath ActiveSessionsModel::revokePath(const Json& id) {
    if (!id.is_string() && !id.is_number()) {
        throw FormatError(QStringLiteral("Oturum kimliği okunamadı."));
    }
    return {"auth/sessions", jsonText(id), "revoke"};
}

void ActiveSessionsModel::revoke(int index) {
    const Json sessions = list();
    // The index is checked against the list rows() showed; an index out of range, or any call
    // while busy, is ignored.
    if (m_busy || index < 0 || index >= static_cast<int>(sessions.size())) {
        return;
    }
    revokeSession(memberOf(sessions[static_cast<size_t>(index)], "id"));
}

void ActiveSessionsModel::finishRevoke() {
    m_busy = false;
    Q_EMIT revokeChanged();
}

QCoro::Task<void> ActiveSessionsModel::revokeSession(Json id) {
    QPointer<ActiveSessionsModel> self = this;
    QPointer<SessionController> session = m_session;
    if (!session || m_busy) {
        co_return;
    }
    // Set before the first suspension: the coroutine runs synchronously up to its first co_await,
    // so a second call made meanwhile already sees busy.
    m_busy = true;
    Q_EMIT revokeChanged();
    // revokePath runs inside this inner task, so a FormatError for an unusable id comes out of the
    // awaited task like a failed request. Capturing by reference holds because the task is awaited
    // within this frame.
    auto step = [&]() -> QCoro::Task<Json> {
        const ApiPath path = revokePath(id);
        QCoro::Task<Json> sending = session->apiClient().apiRequest(QStringLiteral("POST"), path);
        co_return co_await std::move(sending);
    };
    QCoro::Task<Json> revoking = step();
    auto revokingAttempt = attempt(std::move(revoking));
    Outcome<Json> outcome = co_await std::move(revokingAttempt);
    // The model may be destroyed while the request is under way; nothing of it is touched then.
    if (!self) {
        co_return;
    }
    // The list changes only with the server's word; a failure says nothing and leaves it as it was.
    finishRevoke();
    if (outcome.ok() || outcome.failure().applied()) {
        m_sessions->retry();
    }
}

}  // namespace pelvoran
