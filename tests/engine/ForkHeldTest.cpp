#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/base/ForkHeld.h"
#include "net/MsgQueue.h"

namespace {

// Forks while another thread holds `m`; the child answers whether it found `m` free.
bool childFindsItFree(std::mutex& m) {
    std::atomic<bool> held{false};
    std::thread holder([&] {
        std::lock_guard<std::mutex> lock(m);
        held = true;
        // Long enough that the fork starts while the lock is held.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    });
    while (!held) std::this_thread::yield();
    const pid_t child = ::fork();
    if (child == 0) ::_exit(m.try_lock() ? 0 : 1);
    holder.join();
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A joined mutex another thread holds when the process forks is free in the child: the fork
// waited for it. One that left is not waited for (the child finds it as the fork left it).
TEST(ForkHeld, AJoinedMutexIsFreeInTheChildAndOneThatLeftIsNot) {
    std::mutex joined;
    {
        engine::forkheld::Joined join(joined, engine::forkheld::kMessageQueue);
        EXPECT_TRUE(childFindsItFree(joined));
    }
    EXPECT_FALSE(childFindsItFree(joined));
}

// A queue handed between threads joins its own lock: a child forked while a producer pushes
// takes from it.
TEST(ForkHeld, AQueueBetweenThreadsIsUsableInAForkedChild) {
    zeph::collection::MsgQueue<int> queue;
    queue.push(7);
    std::atomic<bool> stop{false};
    std::thread producer([&] {
        while (!stop) queue.push(1);
    });
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(5);  // a lock the child could never take ends it, not the test run
        ::_exit(queue.size() > 0 ? 0 : 1);
    }
    stop = true;
    producer.join();
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
