#pragma once

#include <cstdint>
#include <deque>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "vorlinth_domain/uuid.hpp"

namespace vorlinth_triggers {

// The result of a trigger script, sent by its thread.
struct ScriptCompletion {
    std::string output;
    std::string error;
    vorlinth_domain::Uuid rule_id;
    vorlinth_domain::Uuid session_id;  // the firing's; nil for a test run
    bool ok = false;
    bool reply_to_terminal = false;  // as the rule said when the script started
    // A shell script on the interpreter's way whose body the shell ran:
    // what it started was not checked (`ScriptOutcome::unchecked_shell`).
    std::optional<std::string> unchecked_shell;
};

// The result of a webhook post, sent by its thread: the HTTP status of a
// success, or the error text.
struct WebhookCompletion {
    vorlinth_domain::Uuid rule_id;
    std::expected<std::uint16_t, std::string> result;
};

// A channel from any number of threads to the GUI thread, which takes what
// waits without blocking. Once the receiving side is gone, sending drops the
// message.
template <class T>
class CompletionChannel {
    struct Shared {
        std::mutex mutex;
        std::deque<T> waiting;
        bool receiving = true;
    };

public:
    class Sender {
    public:
        // False when the message was dropped (the program is closing).
        bool send(T message) const {
            std::lock_guard lock(shared_->mutex);
            if (!shared_->receiving) return false;
            shared_->waiting.push_back(std::move(message));
            return true;
        }

    private:
        friend class CompletionChannel;
        explicit Sender(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
        std::shared_ptr<Shared> shared_;
    };

    CompletionChannel() = default;
    CompletionChannel(const CompletionChannel&) = delete;
    CompletionChannel& operator=(const CompletionChannel&) = delete;
    ~CompletionChannel() {
        std::lock_guard lock(shared_->mutex);
        shared_->receiving = false;
        shared_->waiting.clear();
    }

    Sender sender() const { return Sender(shared_); }

    // Every message waiting now, in arrival order.
    std::vector<T> take_waiting() {
        std::lock_guard lock(shared_->mutex);
        std::vector<T> taken(std::make_move_iterator(shared_->waiting.begin()),
                             std::make_move_iterator(shared_->waiting.end()));
        shared_->waiting.clear();
        return taken;
    }

private:
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace vorlinth_triggers
