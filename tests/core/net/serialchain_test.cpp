// The chain that serialises the journal's, the stored session's and the layouts' steps.
#include <gtest/gtest.h>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QTest>

#include <stdexcept>
#include <vector>

#include "core/net/serialchain.h"
#include "support/awaittask.h"

using namespace pelvoran;
using namespace pelvoran::test;

namespace {

// A step that logs its start and end around a real wait, so an overlap would show in the log.
std::function<QCoro::Task<int>()> step(std::vector<std::string>& log, std::string name, int waitMs, int value,
                                       bool fails = false) {
    // The lambda captures log by reference, so the vector must outlive every queued step; each
    // test keeps it in scope until all its tasks are awaited or the chain is drained.
    return [&log, name, waitMs, value, fails]() -> QCoro::Task<int> {
        log.push_back(name + "+");
        co_await QCoro::sleepFor(std::chrono::milliseconds(waitMs));
        log.push_back(name + "-");
        // The failure is thrown after the end mark, so a failed step still logs both marks; in the
        // failure test "a+" and "a-" appear even though a's caller gets the exception.
        if (fails) {
            throw std::runtime_error(name);
        }
        co_return value;
    };
}

}  // namespace

TEST(SerialChainTest, StepsRunOneAfterAnotherInTheOrderTheyWereQueued) {
    SerialChain chain;
    std::vector<std::string> log;
    auto a = chain.run<int>(step(log, "a", 30, 1));
    auto b = chain.run<int>(step(log, "b", 1, 2));
    auto c = chain.run<int>(step(log, "c", 10, 3));
    EXPECT_EQ(log, std::vector<std::string>{"a+"});  // the first starts at once, the others wait
    EXPECT_FALSE(chain.idle());
    // The tasks are awaited as c, a, b, yet the log still reads a, b, c: the chain, not the order
    // of awaiting, decides when each step starts.
    EXPECT_EQ(awaitTask(std::move(c)), 3);
    EXPECT_EQ(awaitTask(std::move(a)), 1);
    EXPECT_EQ(awaitTask(std::move(b)), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"a+", "a-", "b+", "b-", "c+", "c-"}));
    // idle turns true again only once every queued step has finished.
    EXPECT_TRUE(chain.idle());
}

TEST(SerialChainTest, AFailedStepReachesItsCallerAndDoesNotBlockTheNext) {
    SerialChain chain;
    std::vector<std::string> log;
    auto a = chain.run<int>(step(log, "a", 10, 1, true));
    auto b = chain.run<int>(step(log, "b", 1, 2));
    // The thrower fails before its first suspension and logs nothing, so the expected log has no c
    // marks; its exception must still reach c's caller and leave d free to run.
    std::function<QCoro::Task<void>()> thrower = []() -> QCoro::Task<void> {
        throw std::logic_error("at once");
        co_return;
    };
    auto c = chain.run<void>(thrower);
    auto d = chain.run<int>(step(log, "d", 1, 4));
    EXPECT_THROW(awaitTask(std::move(a)), std::runtime_error);
    EXPECT_EQ(awaitTask(std::move(b)), 2);
    EXPECT_THROW(awaitTask(std::move(c)), std::logic_error);
    EXPECT_EQ(awaitTask(std::move(d)), 4);
    EXPECT_EQ(log, (std::vector<std::string>{"a+", "a-", "b+", "b-", "d+", "d-"}));
}

TEST(SerialChainTest, DrainWaitsForEveryStepQueuedSoFar) {
    SerialChain chain;
    std::vector<std::string> log;
    awaitTask(chain.drain());  // an empty chain is already drained
    auto a = chain.run<int>(step(log, "a", 20, 1));
    auto b = chain.run<int>(step(log, "b", 20, 2));
    awaitTask(chain.drain());
    EXPECT_EQ(log.size(), 4u);
    EXPECT_TRUE(chain.idle());
}

// Each step finishes without ever suspending; if each finished step started the next from inside
// its own completion, a thousand would nest a thousand frames deep, so the test passes only if
// drain returns with all of them counted.
TEST(SerialChainTest, AThousandQuickStepsDoNotNestOnTheStack) {
    SerialChain chain;
    int done = 0;
    std::function<QCoro::Task<void>()> quick = [&]() -> QCoro::Task<void> {
        ++done;
        co_return;
    };
    std::vector<QCoro::Task<void>> tasks;
    for (int i = 0; i < 1000; ++i) {
        tasks.push_back(chain.run<void>(quick));
    }
    awaitTask(chain.drain());
    EXPECT_EQ(done, 1000);
}
