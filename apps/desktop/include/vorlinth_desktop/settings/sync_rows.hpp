#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/settings/settings_item.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_domain/uuid.hpp"

// The sync page's rows that carry a control of their own, each one generic
// settings row of the kit. They write straight into the field they are
// bound to and neither trim, check nor save it: the page and the sync
// engine read it.
namespace vorlinth_desktop {

namespace kit_rows = kestrune_ui_kit::settings;

// One entry of the host picker: a host of the loaded data.
struct SyncHostChoice {
    vorlinth_domain::Uuid id;
    std::string name;
};

// The widest a path or passphrase field grows, and the least it takes.
inline constexpr float kSyncFieldMaxWidth = 300;
inline constexpr float kSyncFieldMinWidth = 40;
inline constexpr float kSyncHostComboWidth = 240;
inline constexpr std::string_view kSyncSftpPathHint = ".vorlinth/sync.json";
// An example path in the platform's own form: a Windows drive path means
// nothing on Linux.
#ifdef _WIN32
inline constexpr std::string_view kSyncFilePathHint = "D:\\OneDrive\\vorlinth-sync.json";
#else
inline constexpr std::string_view kSyncFilePathHint = "/mnt/OneDrive/vorlinth-sync.json";
#endif

// "파일 경로" (false) or "SSH 호스트 (SFTP)" (true), as two segments.
kit_rows::ItemResponse settings_item_sync_target(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                                 std::string_view title, std::string_view description, bool& use_sftp);
// The host picker ("sync-sftp-host"): one entry per host in list order; a
// host can be changed here but not cleared, and an id no host has any more
// is kept while the box shows "호스트 선택".
kit_rows::ItemResponse settings_item_sync_host(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                               std::string_view title, std::string_view description,
                                               std::optional<vorlinth_domain::Uuid>& host,
                                               std::span<const SyncHostChoice> hosts);
// The remote path on the host, monospace, ".vorlinth/sync.json" while empty.
kit_rows::ItemResponse settings_item_sync_remote_path(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                                      std::string_view title, std::string_view description,
                                                      std::string& path);
// The file target's path, monospace, with a path as its hint.
kit_rows::ItemResponse settings_item_sync_file_path(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                                    std::string_view title, std::string_view description,
                                                    std::string& path);
// The passphrase, masked until its eye shows it.
kit_rows::ItemResponse settings_item_sync_passphrase(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                                     std::string_view title, std::string_view description,
                                                     std::string& passphrase);

}  // namespace vorlinth_desktop
