#pragma once
#include <QString>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include <QCoro/QCoroTask>

#include "core/net/errors.h"

namespace pelvoran {

// Why an awaited call failed, and the text to show for it.
struct Failure {
    enum class Kind {
        Api,         // the server refused or could not be reached (status when it answered)
        Format,      // an answer of the wrong shape
        Applied,     // a 2xx whose body could not be read: the write was applied
        State,       // a broken local invariant
        Unexpected,  // anything else
    };
    Failure(QString failureText = {}, std::optional<int> failureStatus = std::nullopt,
            Kind failureKind = Kind::Unexpected)
        : text(std::move(failureText)), status(failureStatus), kind(failureKind) {}

    QString text;
    std::optional<int> status;
    Kind kind = Kind::Unexpected;
    // The write may have been applied: no definitive answer came after it was sent. It stays journalled.
    bool uncertain = false;
    // The write was not sent: this older write to its target is unresolved (PendingWriteError).
    std::optional<QString> blockedBy;
    // blockedBy carries this write's own body: settling it books what this one would have.
    bool blockedBySameContent = false;
    // Set once blockedBy was settled in place (found on the server, or sent again and answered): what the
    // view shows is then to be loaded again.
    bool olderSettled = false;
    // The journal could not record the write, so it never left (NotSentError).
    bool notSent = false;

    // The server refused the write for good; a new attempt needs a new identifier.
    [[nodiscard]] bool refused() const {
        return status && (*status == 400 || *status == 409 || *status == 422);
    }
    [[nodiscard]] bool applied() const { return kind == Kind::Applied; }

    [[nodiscard]] static Failure fromException(const std::exception& error);
};

// The one result of an awaited call: its value, or a failure with its text. Never read success from
// an empty text: ask ok().
template <typename T>
class Outcome {
public:
    Outcome(T value) : m_state(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit on purpose
    Outcome(Failure failure) : m_state(std::in_place_index<1>, std::move(failure)) {}  // NOLINT

    [[nodiscard]] bool ok() const { return m_state.index() == 0; }
    [[nodiscard]] T& value() { return std::get<0>(m_state); }
    [[nodiscard]] const T& value() const { return std::get<0>(m_state); }
    [[nodiscard]] const Failure& failure() const { return std::get<1>(m_state); }
    [[nodiscard]] const QString& errorText() const { return failure().text; }

private:
    std::variant<T, Failure> m_state;
};

template <>
class Outcome<void> {
public:
    Outcome() = default;
    Outcome(Failure failure) : m_failure(std::move(failure)) {}  // NOLINT: implicit on purpose

    [[nodiscard]] bool ok() const { return !m_failure; }
    [[nodiscard]] const Failure& failure() const { return *m_failure; }
    [[nodiscard]] const QString& errorText() const { return m_failure->text; }

private:
    std::optional<Failure> m_failure;
};

// Awaits task and turns whatever it throws into a Failure. Pass a named task (see
// docs/architecture.md on temporaries inside co_await).
template <typename T>
QCoro::Task<Outcome<T>> attempt(QCoro::Task<T> task) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            co_return Outcome<void>();
        } else {
            T value = co_await std::move(task);
            co_return Outcome<T>(std::move(value));
        }
    } catch (const std::exception& e) {
        co_return Outcome<T>(Failure::fromException(e));
    } catch (...) {
        co_return Outcome<T>(Failure{kUnexpectedErrorText, std::nullopt, Failure::Kind::Unexpected});
    }
}

// Runs f now (a call that fails before anything is awaited, such as opening a dialog) and turns what
// it throws into a Failure.
template <typename F>
auto attemptNow(F&& f) -> Outcome<std::invoke_result_t<F>> {
    using T = std::invoke_result_t<F>;
    try {
        if constexpr (std::is_void_v<T>) {
            std::forward<F>(f)();
            return Outcome<void>();
        } else {
            return Outcome<T>(std::forward<F>(f)());
        }
    } catch (const std::exception& e) {
        return Outcome<T>(Failure::fromException(e));
    } catch (...) {
        return Outcome<T>(Failure{kUnexpectedErrorText, std::nullopt, Failure::Kind::Unexpected});
    }
}

namespace detail {
template <typename T>
QCoro::Task<Outcome<T>> awaitStarted(Outcome<QCoro::Task<T>> started) {
    if (!started.ok()) {
        co_return Outcome<T>(started.failure());
    }
    auto awaited = attempt(std::move(started.value()));
    co_return co_await std::move(awaited);
}
}  // namespace detail

// Calls f, which returns a task, and awaits that task: a throw from the call itself (a loader that is
// not a coroutine) ends in a Failure like one from the task.
template <typename F>
auto attemptCall(F&& f) {
    return detail::awaitStarted(attemptNow(std::forward<F>(f)));
}

}  // namespace pelvoran
