#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "kestrune_paths/environment.hpp"

namespace kestrune_paths {

// Names of the files and folders kept in the data folder; pass them to
// AppDirs::file_path.
namespace file_names {
inline constexpr std::string_view kVault = "vault.json";
inline constexpr std::string_view kUiPrefs = "ui.json";
inline constexpr std::string_view kUpdateSettings = "update.json";
inline constexpr std::string_view kUpdates = "updates";
inline constexpr std::string_view kCloudConnections = "cloud-connections.json";
inline constexpr std::string_view kCertificates = "certificates";
inline constexpr std::string_view kDiagnostics = "diagnostics-v2";
inline constexpr std::string_view kMonitorHistory = "monitor-history";
inline constexpr std::string_view kTriggers = "triggers.json";
inline constexpr std::string_view kTriggerHistory = "trigger-history.json";
inline constexpr std::string_view kMigrationLog = "path-migration.log";
}  // namespace file_names

inline constexpr std::string_view kVendorFolder = "kestrune";
inline constexpr std::string_view kProductFolder = "ssh";

// The folder under which the data folder lives: KESTRUNE_DATA_HOME, then
// LOCALAPPDATA, then XDG_DATA_HOME when it is absolute, then ~/.local/share
// (HOME when it is absolute). Empty variables count as unset; the values are
// used as they are, without checking that the folder exists.
std::optional<std::filesystem::path> resolve_data_home(const Environment& env);
// The same, reading the process environment at each call.
std::optional<std::filesystem::path> resolve_data_home();

// <data home>/kestrune/<product>; absent when there is no data home.
std::optional<std::filesystem::path> product_data_dir(std::string_view product, const Environment& env);
std::optional<std::filesystem::path> product_data_dir(std::string_view product);

// The folder joined with the name, or the folder itself for an empty name.
std::filesystem::path path_in(const std::filesystem::path& folder, const std::filesystem::path& name);

}  // namespace kestrune_paths
