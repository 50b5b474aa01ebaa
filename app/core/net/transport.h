#pragma once
#include <QByteArray>
#include <QString>
#include <QThread>
#include <QThreadPool>
#include <coroutine>
#include <memory>
#include <optional>
#include <vector>

#include "core/net/json.h"
#include "core/shell/appservices.h"

namespace pelvoran {

class TransportWorker;

// A 2xx status: the server has applied the request.
[[nodiscard]] inline bool isSuccess(std::optional<int> status) {
    return status && *status >= 200 && *status <= 299;
}

// The client's own network thread. It owns the QNetworkAccessManager, so making a reply, its
// connections, its phase timer and reading its answer cost the GUI thread nothing: the GUI thread
// hands over what to send and gets back one finished answer, its JSON already parsed. The answer is
// delivered through the GUI thread's event loop, never from the network thread.
class Transport {
public:
    struct Request {
        QByteArray method;
        QString origin;
        QString path;  // under "/api/", already encoded
        Json query;
        std::optional<QString> token;
        std::optional<QByteArray> body;  // JSON text; none for a plain GET
        int receiveTimeoutMs = 0;
        bool parse = false;  // read a JSON answer into a tree
    };
    struct Answer {
        std::optional<int> status;  // none: no (whole) answer
        bool sent = false;          // the request started going out, so the server may have it
        QByteArray body;
        bool json = false;
        std::optional<Json> decoded;  // when parsed: none if the JSON text does not parse
    };

    // Answers from parseAsideFrom bytes on are parsed on a pool thread, so a long one does not hold up
    // the network thread's other replies.
    Transport(const NetworkOptions& options, qsizetype parseAsideFrom);
    // Every exchange still under way is aborted; its waiter resumes, from the event loop, failing.
    ~Transport();
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;

    struct Call;
    // co_await it: the answer, or ApiError when the transport went away first.
    struct Pending {
        std::shared_ptr<Call> call;
        [[nodiscard]] bool await_ready() const noexcept;
        void await_suspend(std::coroutine_handle<> h) noexcept;
        Answer await_resume();
    };
    // Hands the request to the network thread at once.
    [[nodiscard]] Pending send(Request request);

private:
    QThreadPool m_parser;
    QThread m_thread;
    TransportWorker* m_worker;
    std::vector<std::weak_ptr<Call>> m_calls;
};

}  // namespace pelvoran
