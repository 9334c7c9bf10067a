#pragma once

// A delay line for the benchmarks' relays, which stand for a distant server.
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bench_support {

// Copies bytes from `from` to `to`, holding each chunk `delay` after it
// was read, until `from` ends; then `finish` ends the other side.
inline void delayed_pump(int from, int to, std::chrono::milliseconds delay, const std::function<void()>& finish) {
    struct Held {
        std::chrono::steady_clock::time_point due;
        std::string bytes;
    };
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<Held> queue;
    bool ended = false;
    std::thread sender([&] {
        std::unique_lock lock(mutex);
        for (;;) {
            ready.wait(lock, [&] { return ended || !queue.empty(); });
            if (queue.empty()) break;
            auto held = std::move(queue.front());
            queue.pop_front();
            lock.unlock();
            std::this_thread::sleep_until(held.due);
            std::string_view rest = held.bytes;
            while (!rest.empty()) {
                const auto sent = ::write(to, rest.data(), rest.size());
                if (sent <= 0) break;
                rest.remove_prefix(static_cast<std::size_t>(sent));
            }
            lock.lock();
        }
        finish();
    });
    std::vector<char> buffer(256 * 1024);
    for (;;) {
        const auto got = ::read(from, buffer.data(), buffer.size());
        if (got <= 0) break;
        std::lock_guard lock(mutex);
        queue.push_back(
            {std::chrono::steady_clock::now() + delay, std::string(buffer.data(), static_cast<std::size_t>(got))});
        ready.notify_one();
    }
    {
        std::lock_guard lock(mutex);
        ended = true;
        ready.notify_one();
    }
    sender.join();
}

}  // namespace bench_support
