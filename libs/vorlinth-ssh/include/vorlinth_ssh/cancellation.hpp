#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace vorlinth_ssh {

// A cancellation signal that copies share. Cancelling runs every registered
// callback once, on the cancelling thread; a callback registered after the
// cancel runs at once.
class CancellationToken {
public:
    CancellationToken();

    void cancel() const;
    bool is_cancelled() const;

    // Keeps a callback registered while it lives.
    class Registration {
    public:
        Registration() = default;
        Registration(Registration&&) noexcept = default;
        Registration& operator=(Registration&&) noexcept;
        ~Registration();

    private:
        friend class CancellationToken;
        struct State;
        std::shared_ptr<State> state_;
        std::uint64_t id_ = 0;
    };
    [[nodiscard]] Registration on_cancel(std::function<void()> callback) const;

private:
    std::shared_ptr<Registration::State> state_;
};

}  // namespace vorlinth_ssh
