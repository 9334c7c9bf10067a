#pragma once

#include <filesystem>
#include <memory>

#include "../../../libs/vorlinth-secrets/tests/memory_secret_store.hpp"
#include "app_state_fixture.hpp"
#include "sshd_logins.hpp"
#include "test_support/sshd.hpp"

namespace vorlinth_desktop::testing {

// The app on a new vault at `vault` holding one host "web" of the sshd,
// which logs in with the user's key; the app's secrets live in memory.
std::unique_ptr<DesktopApp> app_with_sshd_key_host(const test_support::SshdServer& sshd,
                                                   const std::filesystem::path& vault);

}  // namespace vorlinth_desktop::testing
