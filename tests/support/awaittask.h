/*
 * Lets synchronous test code wait on a QCoro task. A wrapper coroutine awaits the task and stores
 * its result or its exception. QTest::qWaitFor then spins the event loop until the wrapper sets
 * done or the timeout passes. The result is returned or the failure rethrown, and a timeout throws
 * runtime_error.
 */
#pragma once
#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QTest>

#include <exception>
#include <optional>
#include <stdexcept>

namespace pelvoran::test {

// Runs the event loop until task is done and returns its result (or rethrows its failure).
template <typename T>
T awaitTask(QCoro::Task<T> task, int timeoutMs = 20000) {
    std::optional<T> result;
    std::exception_ptr failure;
    bool done = false;
    // The wrapper captures these locals by reference and catches every exception, so a failure
    // ends up in failure instead of leaving the coroutine.
    auto runner = [&]() -> QCoro::Task<void> {
        try {
            result.emplace(co_await std::move(task));
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    };
    // The wrapper's task object is kept in handle for the rest of the function, while the loop
    // below runs.
    auto handle = runner();
    // On timeout result is still empty, so the function throws here before reaching the
    // dereference below.
    if (!QTest::qWaitFor([&] { return done; }, timeoutMs)) {
        throw std::runtime_error("task did not finish in time");
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    return std::move(*result);
}

// The same wait for a task with no result: only done and failure are recorded.
inline void awaitTask(QCoro::Task<void> task, int timeoutMs = 20000) {
    std::exception_ptr failure;
    bool done = false;
    auto runner = [&]() -> QCoro::Task<void> {
        try {
            co_await std::move(task);
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    };
    auto handle = runner();
    if (!QTest::qWaitFor([&] { return done; }, timeoutMs)) {
        throw std::runtime_error("task did not finish in time");
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace pelvoran::test
