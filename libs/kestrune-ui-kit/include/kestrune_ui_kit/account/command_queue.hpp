#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "kestrune_ui_kit/account/account_records.hpp"

namespace kestrune_ui_kit::account {

// A command with the epoch its sender read after its own increment.
struct QueuedCommand {
    AccountCommand command;
    std::uint64_t epoch = 0;
};

// The unbounded first-in first-out queue between the screens and the worker:
// one sending end (the service handle) and one receiving end (the worker).
// Each end tells the other when it is gone.
class CommandQueue {
public:
    class Sender;
    class Receiver;
    struct Ends;
    static Ends create();

private:
    struct State {
        std::mutex mutex;
        std::condition_variable ready;
        std::deque<QueuedCommand> messages;
        bool sender_alive = true;
        bool receiver_alive = true;
    };
};

class CommandQueue::Sender {
public:
    explicit Sender(std::shared_ptr<State> state) : state_(std::move(state)) {}
    ~Sender();
    Sender(Sender&&) noexcept = default;
    Sender& operator=(Sender&&) noexcept = delete;
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;
    // False when nobody receives any more: the message is dropped.
    bool push(QueuedCommand message);

private:
    std::shared_ptr<State> state_;
};

class CommandQueue::Receiver {
public:
    explicit Receiver(std::shared_ptr<State> state) : state_(std::move(state)) {}
    ~Receiver();
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&&) noexcept = delete;
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    struct Received {
        enum class Kind : std::uint8_t { Message, TimedOut, Closed } kind = Kind::TimedOut;
        std::optional<QueuedCommand> message{};
    };
    // The next message, waiting at most `limit`; Closed once the queue is
    // empty and its sender is gone.
    Received receive(std::chrono::milliseconds limit);

private:
    std::shared_ptr<State> state_;
};

struct CommandQueue::Ends {
    Sender sender;
    Receiver receiver;
};

}  // namespace kestrune_ui_kit::account
