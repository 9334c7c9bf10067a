#pragma once

#include <expected>
#include <filesystem>
#include <memory>

#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_sessions/local_worker.hpp"
#include "vorlinth_sessions/native_runtime.hpp"
#include "vorlinth_sessions/sessions_error.hpp"
#include "vorlinth_ssh/runtime.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_sessions {

// What the spawners hand every worker: the app's runtime (none once it was
// shut down), its data file, credential store and known_hosts file, the SSH
// core's network runtime and how an administrator shell is had.
struct SessionRuntimeContext {
    const NativeRuntime* runtime = nullptr;
    std::shared_ptr<const vorlinth_vault_service::VaultService> vault{};
    std::shared_ptr<vorlinth_secrets::SecretStore> secrets{};
    std::filesystem::path known_hosts{};
    std::shared_ptr<vorlinth_ssh::Runtime> ssh_runtime{};
    ElevationAccess elevation{};

    // RuntimeStopped ("native runtime used after shutdown") once it is gone.
    std::expected<const NativeRuntime*, SessionsError> take_runtime() const {
        if (!runtime) return std::unexpected(SessionsError::of(SessionsError::Kind::RuntimeStopped));
        return runtime;
    }
};

}  // namespace vorlinth_sessions
