/*
 * Runs the round callback on its own thread after a wake, and again as long as it returns true,
 * while a Hold keeps rounds out so that another thread can use the shared state. control_ guards
 * the flags and the hold count, state_ is held during a round or a hold, and no thread here holds
 * both at once.
 */
#include "vorlinth_sessions/output_parser.hpp"

#include <pthread.h>

namespace vorlinth_sessions {

namespace {

constexpr const char* kParserThreadName = "output-parser";

}  // namespace

OutputParser::OutputParser(Round round) : round_(std::move(round)), thread_([this] { run(); }) {}

OutputParser::~OutputParser() {
    {
        std::lock_guard lock(control_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void OutputParser::wake() {
    {
        std::lock_guard lock(control_);
        woken_ = true;
    }
    changed_.notify_all();
}

void OutputParser::run() {
    ::pthread_setname_np(::pthread_self(), kParserThreadName);
    bool more = false;
    for (;;) {
        {
            std::unique_lock lock(control_);
            changed_.wait(lock, [&] { return stopping_ || (holds_wanted_ == 0 && (woken_ || more)); });
            if (stopping_) return;
            // Cleared before the round, so a wake() during it leads to another round.
            woken_ = false;
        }
        // A hold asked for after the check above waits for this one round.
        std::lock_guard state(state_);
        more = round_(*this);
    }
}

OutputParser::Hold::Hold(OutputParser& parser) : parser_(parser) {
    {
        std::lock_guard lock(parser_.control_);
        // Counted before waiting for state_, so a parser with more to do can't keep retaking it
        // round after round.
        ++parser_.holds_wanted_;
    }
    parser_.state_.lock();
}

OutputParser::Hold::~Hold() {
    parser_.state_.unlock();
    {
        std::lock_guard lock(parser_.control_);
        --parser_.holds_wanted_;
    }
    parser_.changed_.notify_all();
}

}  // namespace vorlinth_sessions
