#pragma once
#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

namespace pelvoran {

// Runs call on one of pool's threads; the awaiting coroutine resumes on its own thread with call's
// value, or with the exception call threw.
template <typename T>
QCoro::Task<T> onPool(QThreadPool& pool, std::function<T()> call) {
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    pool.start([promise, call = std::move(call)] {
        try {
            if constexpr (std::is_void_v<T>) {
                call();
            } else {
                promise->addResult(call());
            }
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    if constexpr (std::is_void_v<T>) {
        co_await future;
    } else {
        co_return co_await future;
    }
}

}  // namespace pelvoran
