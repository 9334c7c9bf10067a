#pragma once

#include <sys/types.h>

#include <atomic>
#include <thread>
#include <vector>

namespace test_support {

// A loaded machine for a test: one processor kept busy by spinning threads,
// and the programs the test moves onto it (`pin`) sharing it with them. A
// program there gets a fraction of the processor in slices, so its frames
// come far apart and input piles up between them, as on a machine that is
// busy with other work.
class BusyProcessor {
public:
    // `loops` spinning threads on the last processor this process may use.
    explicit BusyProcessor(int loops);
    ~BusyProcessor();
    BusyProcessor(const BusyProcessor&) = delete;
    BusyProcessor& operator=(const BusyProcessor&) = delete;

    int processor() const { return processor_; }
    // Moves every thread of the process onto the busy processor (threads it
    // makes later inherit the place). False when a thread could not be moved.
    bool pin(pid_t pid) const;

private:
    int processor_ = 0;
    std::atomic<bool> stop_{false};
    std::vector<std::thread> loops_;
};

}  // namespace test_support
