#pragma once

#include <asio/awaitable.hpp>
#include <cstdint>
#include <memory>
#include <mutex>

#include "vorlinth_sessions/detail/wait_list.hpp"
#include "vorlinth_ssh/cancellation.hpp"

namespace vorlinth_sessions {

// The screen's word to a running SSH session that its host's port-forward
// rules changed in the data file (one was made, edited or deleted): the
// session's forward watch then reads them again and brings its running
// forwards in line. Raised on the GUI thread, waited on by the watch.
class ForwardRuleChanges : public std::enable_shared_from_this<ForwardRuleChanges> {
public:
    void raise();
    // True once a raise came after the one the previous wait took (at once
    // when one already did); false when `stop` fired or the waiting task
    // was cancelled first.
    asio::awaitable<bool> changed(vorlinth_ssh::CancellationToken stop);

private:
    std::mutex mutex_;
    detail::WaitList waits_;
    std::uint64_t raised_ = 0;
    std::uint64_t taken_ = 0;
};

}  // namespace vorlinth_sessions
