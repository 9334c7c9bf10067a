#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vorlinth_sessions {

// A thread that parses the sessions' output away from the window's thread.
// The sessions are the window's state; this thread reaches them only through
// `round`, which it runs with the state's lock held. The window's thread
// holds the same lock (through `Hold`) while it reads or changes a session
// (its frame's pass, less the rows it lays out from copies; its rounds
// between frames): every reader of a session's screen, scrollback, selection,
// search, trigger lines or transcript sees it between rounds, never in one.
//
// The window comes first: while a hold is asked for or held the thread starts
// no round, so the window waits for at most the round in progress, which its
// own budget bounds (see `parse_session_output`). A round that reports work
// left is followed by the next at once; otherwise the thread sleeps until
// `wake`.
class OutputParser {
public:
    // Given the parser itself (for `notice_held`).
    using Round = std::function<bool(OutputParser&)>;

    explicit OutputParser(Round round);
    OutputParser(const OutputParser&) = delete;
    OutputParser& operator=(const OutputParser&) = delete;
    // Ends the round in progress and joins the thread.
    ~OutputParser();

    // Output may be waiting: a round follows (once no hold is asked for).
    void wake();

    // The window's side of the lock; not reentrant.
    class Hold {
    public:
        explicit Hold(OutputParser& parser);
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold();

    private:
        OutputParser& parser_;
    };

    // A round set aside something only the window's thread may apply (a
    // session's held event): it should take a hold and poll soon. Cleared
    // by the reader.
    bool take_held_notice() { return held_notice_.exchange(false, std::memory_order_acq_rel); }
    // Called from within a round.
    void notice_held() { held_notice_.store(true, std::memory_order_release); }

private:
    void run();

    Round round_;
    std::mutex state_;
    std::mutex control_;
    std::condition_variable changed_;
    int holds_wanted_ = 0;
    bool woken_ = false;
    bool stopping_ = false;
    std::atomic<bool> held_notice_{false};
    std::thread thread_;  // last: it starts once everything above is made
};

}  // namespace vorlinth_sessions
