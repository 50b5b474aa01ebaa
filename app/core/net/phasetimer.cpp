/*
 * Drives one reply's time limits from its signals. Each phase entered restarts a single-shot
 * silence timer with that phase's limit, and a second timer caps the whole exchange at the sum of
 * the three limits. Progress restarts only m_since, not the timer: when the timer fires it re-arms
 * for the time left and aborts only after a full limit has passed with no progress. The finished
 * signal sets the phase to Done and stops both timers, and after that expire does nothing.
 */
#include "core/net/phasetimer.h"
#include "core/shell/appservices.h"

#include <QNetworkReply>

#include <algorithm>

namespace pelvoran {

PhaseTimer::PhaseTimer(QNetworkReply* reply, const NetworkOptions& options, int receiveTimeoutMs,
                       std::optional<qint64> uploadSize)
    : QObject(reply),
      m_connectMs(options.connectTimeoutMs),
      m_sendMs(options.sendTimeoutMs),
      m_receiveMs(receiveTimeoutMs) {
    m_timer.setSingleShot(true);
    // Example: with a 10000 ms limit and progress at 4000 ms, the timer fires at 10000 ms with
    // 6000 ms elapsed since that progress, so left is 4000 and it is re-armed for 4000 ms. The
    // connection's context is reply, so the lambda is dropped with the reply.
    connect(&m_timer, &QTimer::timeout, reply, [this, reply] {
        // Progress only moves the start of the quiet time; the timer catches up here.
        const qint64 left = m_limitMs - m_since.elapsed();
        if (left > 0) {
            m_timer.start(static_cast<int>(left));
            return;
        }
        expire(reply);
    });
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, reply, [this, reply] { expire(reply); });
    // Example: limits of 5000, 10000 and 30000 ms give a 45000 ms deadline, whatever progress
    // comes in between.
    m_deadline.start(m_connectMs + m_sendMs + m_receiveMs);
    connect(reply, &QNetworkReply::socketStartedConnecting, this, [this] {
        // A new socket while still connecting starts the connect limit again from full.
        if (m_phase == Phase::Connect) {
            enter(Phase::Connect);
        }
    });
    connect(reply, &QNetworkReply::encrypted, this, [this] {
        if (m_phase == Phase::Connect) {
            enter(Phase::Send);
        }
    });
    // With no body, requestSent means all of the request is out, so receiving starts. With a body
    // it marks only the headers, so at most it leaves Connect, as on a reused connection.
    connect(reply, &QNetworkReply::requestSent, this, [this, uploadSize] {
        m_wentOut = true;
        if (!uploadSize && m_phase != Phase::Done) {
            enter(Phase::Receive);
        } else if (m_phase == Phase::Connect) {
            enter(Phase::Send);
        }
    });
    connect(reply, &QNetworkReply::uploadProgress, this, [this, uploadSize](qint64 sent, qint64) {
        if (!uploadSize || m_phase == Phase::Done || m_phase == Phase::Receive) {
            return;
        }
        m_wentOut = m_wentOut || sent > 0;
        // sent reaching uploadSize means the whole body is written.
        if (sent >= *uploadSize) {
            enter(Phase::Receive);
        } else if (m_phase == Phase::Connect) {
            enter(Phase::Send);
        } else if (sent > m_sent && !m_expired) {
            // Sending is limited by silence, not by its length: a large body on a slow line goes on
            // as long as bytes keep leaving.
            m_since.start();
        }
        // Keeps the highest count, so a repeated or lower report never counts as progress.
        m_sent = std::max(m_sent, sent);
    });
    // Any part of the answer (even an early one) moves on to receiving and restarts its limit.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] { received(); });
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 bytes, qint64) {
        if (bytes > 0) {
            received();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this] {
        m_phase = Phase::Done;
        m_timer.stop();
        m_deadline.stop();
    });
    enter(Phase::Connect);
}

void PhaseTimer::expire(QNetworkReply* reply) {
    if (m_expired || m_phase == Phase::Done) {
        return;
    }
    m_expired = true;
    m_timer.stop();
    m_deadline.stop();
    // abort() emits progress signals; enter ignores them because m_expired is already set.
    reply->abort();
}

void PhaseTimer::enter(Phase phase) {
    if (m_expired) {
        return;  // abort() itself emits progress
    }
    m_phase = phase;
    m_limitMs = phase == Phase::Connect ? m_connectMs : phase == Phase::Send ? m_sendMs : m_receiveMs;
    m_since.start();
    m_timer.start(m_limitMs);
}

void PhaseTimer::received() {
    m_wentOut = true;
    // Within Receive, each chunk only restarts the quiet time. From Connect or Send, an answer
    // means the request is done, so Receive is entered with its full limit.
    if (m_phase == Phase::Receive) {
        m_since.start();
    } else if (m_phase != Phase::Done) {
        enter(Phase::Receive);
    }
}

}  // namespace pelvoran
