#pragma once

#include <functional>
#include <memory>
#include <stop_token>

namespace vorlinth_ssh {

// A cancellation signal that copies share. Cancelling runs every registered
// callback once, on the cancelling thread; a callback registered after the
// cancel runs at once.
class CancellationToken {
public:
    CancellationToken();

    void cancel() const;
    bool is_cancelled() const;

    // A token that is cancelled with this one (at once when this one already
    // is) and that can be cancelled on its own without touching this one: a
    // session's token is the parent of its helper tasks' and transfers'. The
    // link to the parent lives as long as any copy of the child.
    CancellationToken child() const;

    // Keeps a callback registered while it lives. Its end waits for the
    // callback if another thread is running it at that moment, so whatever
    // the callback uses may go away right after the registration.
    class Registration {
    public:
        Registration() = default;
        Registration(Registration&&) noexcept = default;
        Registration& operator=(Registration&&) noexcept;
        ~Registration() = default;

    private:
        friend class CancellationToken;
        std::unique_ptr<std::stop_callback<std::function<void()>>> callback_;
    };
    [[nodiscard]] Registration on_cancel(std::function<void()> callback) const;

private:
    explicit CancellationToken(std::shared_ptr<std::stop_source> source) : source_(std::move(source)) {}

    std::shared_ptr<std::stop_source> source_;
};

}  // namespace vorlinth_ssh
