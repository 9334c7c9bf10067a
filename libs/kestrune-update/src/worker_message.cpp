/*
 * Passes a single message from a worker to a receiver that polls, through a shared slot guarded by
 * a mutex. The first message sent waits there until it is taken; if the sender goes away without
 * one, the receiver gets an error in its place.
 */
#include "kestrune_update/worker_message.hpp"

#include <mutex>

namespace kestrune_update {

namespace detail {

struct WorkerSlot {
    std::mutex mutex;
    std::optional<WorkerMessage> message;
    bool sender_gone = false;
    // Stays set after the first take, so later sends are dropped and later polls give nothing.
    bool taken = false;
};

}  // namespace detail

WorkerSender::WorkerSender(std::shared_ptr<detail::WorkerSlot> slot) : slot_(std::move(slot)) {}
WorkerSender::WorkerSender(WorkerSender&&) noexcept = default;

WorkerSender& WorkerSender::operator=(WorkerSender&& other) noexcept {
    if (this != &other) {
        // Without this, the receiver of the slot being given up would never learn that its sender
        // is gone.
        close();
        slot_ = std::move(other.slot_);
    }
    return *this;
}

WorkerSender::~WorkerSender() {
    close();
}

void WorkerSender::close() {
    if (!slot_) return;
    std::lock_guard lock(slot_->mutex);
    slot_->sender_gone = true;
}

void WorkerSender::send(WorkerMessage message) {
    if (!slot_) return;
    std::lock_guard lock(slot_->mutex);
    if (!slot_->message && !slot_->taken) slot_->message = std::move(message);
}

WorkerReceiver::WorkerReceiver(std::shared_ptr<detail::WorkerSlot> slot) : slot_(std::move(slot)) {}

std::optional<WorkerMessage> WorkerReceiver::try_take() {
    std::lock_guard lock(slot_->mutex);
    if (slot_->taken) return std::nullopt;
    // Looked at before sender_gone, so a message sent just before the sender's destruction is
    // still delivered.
    if (slot_->message) {
        slot_->taken = true;
        return std::exchange(slot_->message, std::nullopt);
    }
    if (!slot_->sender_gone) return std::nullopt;
    slot_->taken = true;
    return CheckFinished{std::unexpected(UpdateError::io("worker stopped"))};
}

WorkerChannel make_worker_channel() {
    auto slot = std::make_shared<detail::WorkerSlot>();
    return WorkerChannel{WorkerSender(slot), WorkerReceiver(slot)};
}

}  // namespace kestrune_update
