#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <optional>

class QNetworkReply;

namespace pelvoran {

struct NetworkOptions;

// The phases of one exchange, each with its own limit. Qt offers only an inactivity timer that also runs
// while connecting, so the phases are followed on the reply's signals:
//  connect  from handing the request over (a new socket restarts it) until TLS is up or, on a reused
//           keep-alive connection (which emits no connect signals), until the request starts going out;
//  send     until the last byte of the request is written (requestSent marks only the headers), as a
//           limit on silence: every byte written restarts it;
//  receive  until the answer starts, and then between its chunks.
// Beside these silence limits the whole exchange has a deadline, the sum of the three, so an answer
// that trickles in a byte at a time still ends. A limit that runs out aborts the reply, as a receive
// timeout does; the timer is the reply's child.
class PhaseTimer : public QObject {
public:
    enum class Phase { Connect, Send, Receive, Done };

    // uploadSize: the body's length, or none when the request has no body device (a plain GET).
    PhaseTimer(QNetworkReply* reply, const NetworkOptions& options, int receiveTimeoutMs,
               std::optional<qint64> uploadSize);

    [[nodiscard]] bool expired() const { return m_expired; }
    // Whether any of the request was written (or any answer came): before that nothing can have reached
    // the server.
    [[nodiscard]] bool wentOut() const { return m_wentOut; }

private:
    void enter(Phase phase);
    void received();
    void expire(QNetworkReply* reply);

    QTimer m_timer;
    QTimer m_deadline;
    QElapsedTimer m_since;
    int m_limitMs = 0;
    Phase m_phase = Phase::Connect;
    bool m_expired = false;
    bool m_wentOut = false;
    qint64 m_sent = 0;
    int m_connectMs;
    int m_sendMs;
    int m_receiveMs;
};

}  // namespace pelvoran
