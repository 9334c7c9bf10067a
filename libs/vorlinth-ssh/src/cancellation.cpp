#include "vorlinth_ssh/cancellation.hpp"

namespace vorlinth_ssh {

CancellationToken::CancellationToken() : source_(std::make_shared<std::stop_source>()) {}

void CancellationToken::cancel() const {
    // Whoever waits for the cancellation may drop every other copy of the
    // token as soon as it sees the flag, while request_stop is still running
    // the callbacks: this copy keeps the stop state alive until it returns.
    const std::shared_ptr<std::stop_source> keep = source_;
    keep->request_stop();
}

bool CancellationToken::is_cancelled() const {
    return source_->stop_requested();
}

CancellationToken CancellationToken::child() const {
    // The child's source and its registration with the parent share one
    // allocation, so the copies of the child keep the link alive and the last
    // one to go unregisters it. The callback holds the child's stop state
    // through a std::stop_source copy, never the allocation itself.
    struct Linked {
        explicit Linked(const std::stop_token& parent) : link(parent, [child = source] { child.request_stop(); }) {}
        std::stop_source source;
        std::stop_callback<std::function<void()>> link;
    };
    auto linked = std::make_shared<Linked>(source_->get_token());
    return CancellationToken(std::shared_ptr<std::stop_source>(linked, &linked->source));
}

CancellationToken::Registration CancellationToken::on_cancel(std::function<void()> callback) const {
    Registration registration;
    registration.callback_ =
        std::make_unique<std::stop_callback<std::function<void()>>>(source_->get_token(), std::move(callback));
    return registration;
}

CancellationToken::Registration& CancellationToken::Registration::operator=(Registration&& other) noexcept {
    if (this != &other) {
        // The old callback is unregistered (and waited for) before the new
        // one takes its place.
        callback_.reset();
        callback_ = std::move(other.callback_);
    }
    return *this;
}

}  // namespace vorlinth_ssh
