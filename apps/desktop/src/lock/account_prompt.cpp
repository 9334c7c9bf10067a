/*
 * Lets a worker thread block in ask until another thread answers or cancels its question, or the
 * deadline passes. The mutex guards the question number, the replied flag and the secret, and ask
 * takes the secret out and clears all three before returning.
 */
#include "vorlinth_desktop/lock/account_prompt.hpp"

#include "ui_toolkit/text_edit.hpp"

namespace vorlinth_desktop {

std::optional<vorlinth_secrets::SecretBuffer> AccountPromptBridge::ask(std::chrono::milliseconds deadline,
                                                                      const std::function<void()>& wake) {
    std::unique_lock lock(mutex_);
    const std::uint64_t question = ++next_question_;
    asking_ = question;
    replied_ = false;
    reply_.reset();
    // Released so wake may call back into the bridge. A reply that lands before the wait is not
    // lost, since wait_for tests its condition first.
    lock.unlock();
    if (wake) wake();
    lock.lock();
    const bool in_time = answered_.wait_for(lock, deadline, [&] { return replied_ && asking_ == question; });
    asking_ = 0;
    replied_ = false;
    std::optional<vorlinth_secrets::SecretBuffer> reply = std::move(reply_);
    reply_.reset();
    if (!in_time) return std::nullopt;
    return reply;
}

bool AccountPromptBridge::asking() const {
    std::lock_guard lock(mutex_);
    return asking_ != 0 && !replied_;
}

void AccountPromptBridge::answer(std::string& typed) {
    {
        std::lock_guard lock(mutex_);
        if (asking_ != 0 && !replied_) {
            reply_.emplace(typed);
            replied_ = true;
        }
    }
    ui_toolkit::wipe_string(typed);
    answered_.notify_all();
}

void AccountPromptBridge::cancel() {
    {
        std::lock_guard lock(mutex_);
        if (asking_ != 0 && !replied_) {
            reply_.reset();
            replied_ = true;
        }
    }
    answered_.notify_all();
}

}  // namespace vorlinth_desktop
