#pragma once

#include <expected>
#include <filesystem>

#include "run/command_error.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_cli {

// What every subcommand is lent for its run.
struct RunContext {
    vorlinth_vault_service::VaultService vault;
    std::filesystem::path keys_dir;
    std::filesystem::path known_hosts_file;
    bool json = false;
};

using CommandResult = std::expected<void, CommandError>;

// The folder that holds the data file: its parent, or "." when the path has
// none at all.
std::filesystem::path data_folder_of(const std::filesystem::path& data_file);

}  // namespace vorlinth_cli
