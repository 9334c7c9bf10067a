#include "vorlinth_desktop/settings/sync_rows.hpp"

#include <algorithm>
#include <array>

#include "kestrune_ui_kit/menus/combo_box.hpp"
#include "kestrune_ui_kit/menus/menu_choices.hpp"
#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/choice.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"
#include "vorlinth_i18n/translate.hpp"

namespace vorlinth_desktop {
namespace {

constexpr float kSyncTargetHeight = 32;
constexpr float kSyncTargetMinWidth = 240;
constexpr float kSyncHostComboHeight = 32;
constexpr float kSyncHostEntryHeight = 22;

std::string sync_row_text(std::string_view korean) {
    return vorlinth_i18n::translate_current(korean);
}

float sync_field_width(const ui_toolkit::Ui& area) {
    return std::clamp(area.available().width(), kSyncFieldMinWidth, kSyncFieldMaxWidth);
}

// A path field: plain text without a limit, monospace at 12 points, the
// row's title as its label.
ui_toolkit::Response sync_path_field(ui_toolkit::Ui& area, const kit_rows::SettingsColors& colors, std::string& path,
                                     std::string_view title, std::string_view hint, std::string_view salt) {
    kestrune_ui_kit::TextField field{.text = path,
                                     .kind = kestrune_ui_kit::field_kind::Text{},
                                     .id = area.make_id(salt),
                                     .hint = std::string(hint),
                                     .label = std::string(title),
                                     .font = ui_toolkit::TextFormat{.family = ui_toolkit::monospace_family, .size = 12},
                                     .width_mode = kestrune_ui_kit::WidthMode::Exact,
                                     .width = sync_field_width(area)};
    return kestrune_ui_kit::field::text_edit(area, std::move(field), kit_rows::widget_theme_of(colors)).response;
}

// The closed box's text: the chosen host's name, else "호스트 선택".
std::string sync_host_shown(const std::optional<vorlinth_domain::Uuid>& host, std::span<const SyncHostChoice> hosts) {
    if (host) {
        const auto found = std::ranges::find(hosts, *host, &SyncHostChoice::id);
        if (found != hosts.end()) return found->name;
    }
    return sync_row_text("호스트 선택");
}

}  // namespace

kit_rows::ItemResponse settings_item_sync_target(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                                 std::string_view title, std::string_view description, bool& use_sftp) {
    return kit_rows::item(ui, colors, title, description, std::nullopt, kit_rows::TextClick::HoverOnly,
                          [&](ui_toolkit::Ui& area) {
                              const std::array<std::string, 2> labels{sync_row_text("파일 경로"),
                                                                      sync_row_text("SSH 호스트 (SFTP)")};
                              std::size_t selected = use_sftp ? 1 : 0;
                              const float width =
                                  kestrune_ui_kit::choice::segmented_width(area.ctx(), labels, kSyncTargetMinWidth);
                              auto shown = kestrune_ui_kit::choice::segmented_show(
                                  area, kit_rows::widget_theme_of(colors), labels, selected, width, kSyncTargetHeight);
                              // The rows drawn after this one follow in the same frame.
                              if (shown.changed) use_sftp = selected == 1;
                              shown.response.changed = shown.changed;
                              return shown.response;
                          });
}

kit_rows::ItemResponse settings_item_sync_host(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                               std::string_view title, std::string_view description,
                                               std::optional<vorlinth_domain::Uuid>& host,
                                               std::span<const SyncHostChoice> hosts) {
    return kit_rows::item(
        ui, colors, title, description, std::nullopt, kit_rows::TextClick::HoverOnly, [&](ui_toolkit::Ui& area) {
            const auto theme = kit_rows::widget_theme_of(colors);
            kestrune_ui_kit::choice::ComboSpec spec;
            spec.id = ui_toolkit::Id::from("sync-sftp-host");
            spec.width = kSyncHostComboWidth;
            spec.height = kSyncHostComboHeight;
            auto job = ui_toolkit::TextJob::simple(sync_host_shown(host, hosts), {.size = 12, .color = colors.text});
            job.wrap = false;
            job.max_rows = 1;
            // Room for the chevron at the right end.
            job.wrap_width = kSyncHostComboWidth - 40;
            spec.selected = area.layout(job);
            spec.list_content_height = kSyncHostEntryHeight * static_cast<float>(hosts.size());
            return kestrune_ui_kit::choice::combo_box(area, theme, spec, [&](ui_toolkit::Ui& list) {
                kestrune_ui_kit::apply_form_style(list);
                bool chosen = false;
                // Hosts of one name stay apart: only the id is stored.
                for (const SyncHostChoice& entry : hosts) {
                    const bool selected = host && *host == entry.id;
                    if (kestrune_ui_kit::menu::choice_item(list, theme, entry.name, nullptr, selected).clicked) {
                        host = entry.id;
                        chosen = true;
                    }
                }
                return chosen;
            });
        });
}

kit_rows::ItemResponse settings_item_sync_remote_path(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                                      std::string_view title, std::string_view description,
                                                      std::string& path) {
    return kit_rows::item(ui, colors, title, description, std::nullopt, kit_rows::TextClick::HoverOnly,
                          [&](ui_toolkit::Ui& area) {
                              return sync_path_field(area, colors, path, title, kSyncSftpPathHint,
                                                     "sync-sftp-path");
                          });
}

kit_rows::ItemResponse settings_item_sync_file_path(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                                    std::string_view title, std::string_view description,
                                                    std::string& path) {
    return kit_rows::item(ui, colors, title, description, std::nullopt, kit_rows::TextClick::HoverOnly,
                          [&](ui_toolkit::Ui& area) {
                              return sync_path_field(area, colors, path, title, kSyncFilePathHint,
                                                     "sync-file-path");
                          });
}

kit_rows::ItemResponse settings_item_sync_passphrase(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                                     std::string_view title, std::string_view description,
                                                     std::string& passphrase) {
    return kit_rows::item(
        ui, colors, title, description, std::nullopt, kit_rows::TextClick::HoverOnly, [&](ui_toolkit::Ui& area) {
            kestrune_ui_kit::TextField field{
                .text = passphrase,
                .kind = kestrune_ui_kit::field_kind::Password{sync_row_text("보이기"), sync_row_text("숨기기")},
                .id = area.make_id("sync-passphrase"),
                .label = std::string(title),
                .width_mode = kestrune_ui_kit::WidthMode::Exact,
                .width = sync_field_width(area)};
            return kestrune_ui_kit::field::text_edit(area, std::move(field), kit_rows::widget_theme_of(colors))
                .response;
        });
}

}  // namespace vorlinth_desktop
