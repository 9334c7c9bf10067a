/*
 * Passes commands from the GUI to the worker through one shared state, which also records which of
 * its two ends is alive; destroying an end is what closes the queue.
 */
#include "kestrune_ui_kit/account/command_queue.hpp"

namespace kestrune_ui_kit::account {

CommandQueue::Ends CommandQueue::create() {
    auto state = std::make_shared<State>();
    return Ends{Sender(state), Receiver(state)};
}

CommandQueue::Sender::~Sender() {
    // A sender that was moved from has no state and must not close the queue.
    if (!state_) return;
    {
        const std::lock_guard lock(state_->mutex);
        state_->sender_alive = false;
    }
    state_->ready.notify_all();
}

bool CommandQueue::Sender::push(QueuedCommand message) {
    {
        const std::lock_guard lock(state_->mutex);
        // Tested under the lock the receiver's destructor takes, so a command is either refused or
        // queued before the final clearing.
        if (!state_->receiver_alive) return false;
        state_->messages.push_back(std::move(message));
    }
    state_->ready.notify_one();
    return true;
}

CommandQueue::Receiver::~Receiver() {
    if (!state_) return;
    const std::lock_guard lock(state_->mutex);
    state_->receiver_alive = false;
    // Nothing will take what is left: the commands go with the worker.
    state_->messages.clear();
}

CommandQueue::Receiver::Received CommandQueue::Receiver::receive(std::chrono::milliseconds limit) {
    std::unique_lock lock(state_->mutex);
    state_->ready.wait_for(lock, limit, [&] { return !state_->messages.empty() || !state_->sender_alive; });
    // Messages come before the closed state: what a departed sender left is still delivered.
    if (!state_->messages.empty()) {
        Received out{Received::Kind::Message, std::move(state_->messages.front())};
        state_->messages.pop_front();
        return out;
    }
    return Received{state_->sender_alive ? Received::Kind::TimedOut : Received::Kind::Closed, std::nullopt};
}

}  // namespace kestrune_ui_kit::account
