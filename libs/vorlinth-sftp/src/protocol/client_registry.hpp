#pragma once

#include <asio/execution_context.hpp>
#include <memory>
#include <mutex>
#include <vector>

namespace vorlinth_sftp::protocol::detail {

class ClientCore;

// The clients of one runtime. A request still waiting when the runtime ends
// holds the coroutine that awaits it, and that coroutine holds its client:
// nothing would free either. When the runtime shuts down, the waiting
// requests of every client still alive are dropped, which frees both.
class ClientRegistry : public asio::execution_context::service {
public:
    using key_type = ClientRegistry;
    static inline asio::execution_context::id id;

    explicit ClientRegistry(asio::execution_context& context) : asio::execution_context::service(context) {}

    void add(const std::shared_ptr<ClientCore>& core);

private:
    void shutdown() override;

    std::mutex mutex_;
    std::vector<std::weak_ptr<ClientCore>> cores_;
};

}  // namespace vorlinth_sftp::protocol::detail
