#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "vorlinth_secrets/secret_buffer.hpp"

namespace vorlinth_desktop {

// The password reset's account check runs on the worker and asks for the
// account password there; on this platform the lock screen stands in for
// the system's credential dialog. The worker posts the question and waits;
// the lock screen's prompt card answers it on the GUI thread.
class AccountPromptBridge {
public:
    // Worker side: posts the question, calls `wake` so the GUI draws the
    // card, and waits for the answer until `deadline` passes. None: the user
    // cancelled, or nobody answered in time.
    std::optional<vorlinth_secrets::SecretBuffer> ask(std::chrono::milliseconds deadline,
                                                      const std::function<void()>& wake);

    // GUI side: whether a question waits for its answer.
    bool asking() const;
    // Moves the typed text into the answer and wipes `typed`.
    void answer(std::string& typed);
    // Answers "cancelled".
    void cancel();

private:
    mutable std::mutex mutex_;
    std::condition_variable answered_;
    // The number of the question that waits; 0 none.
    std::uint64_t asking_ = 0;
    std::uint64_t next_question_ = 0;
    std::optional<vorlinth_secrets::SecretBuffer> reply_;
    bool replied_ = false;
};

}  // namespace vorlinth_desktop
