#include "client_registry.hpp"

#include <algorithm>

#include "client_core.hpp"

namespace vorlinth_sftp::protocol::detail {

void ClientRegistry::add(const std::shared_ptr<ClientCore>& core) {
    std::lock_guard lock(mutex_);
    std::erase_if(cores_, [](const std::weak_ptr<ClientCore>& known) { return known.expired(); });
    cores_.push_back(core);
}

// Runs once the runtime's threads have stopped, before its other services
// go: no strand runs, so a client's requests may be touched from here.
void ClientRegistry::shutdown() {
    std::vector<std::weak_ptr<ClientCore>> cores;
    {
        std::lock_guard lock(mutex_);
        cores.swap(cores_);
    }
    for (const auto& known : cores) {
        if (auto core = known.lock()) core->drop_waiting();
    }
}

}  // namespace vorlinth_sftp::protocol::detail
