#pragma once

#include <string>
#include <string_view>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_cloud/connection.hpp"
#include "vorlinth_desktop/cloud/cloud_page_state.hpp"

// The cloud connections page: the list, the editor in its place, the
// preview of a sync and applying it.
namespace vorlinth_desktop {

// One frame of the page, while it is the current page.
void show_cloud_page(DesktopApp& app, ui_toolkit::Ui& ui);

// "AWS", "DigitalOcean", "Azure"
std::string_view cloud_provider_label(vorlinth_cloud::CloudProvider provider);
// A row's second line: the credential and the regions.
std::string cloud_connection_summary(const vorlinth_cloud::Connection& connection);

// A connection's hosts in the vault, and those of them whose server is gone.
struct CloudHostCounts {
    std::size_t hosts = 0;
    std::size_t vanished = 0;
    friend bool operator==(const CloudHostCounts&, const CloudHostCounts&) = default;
};
CloudHostCounts cloud_host_counts(const DesktopApp& app, const vorlinth_domain::Uuid& connection_id);

// Orders the preview by section (new hosts; renames and addresses; kept
// names; vanished and back), keeping the merge's order within each.
void sort_cloud_changes(std::vector<vorlinth_cloud::CloudChange>& changes);
// The changes applying would act on by their flags.
std::size_t cloud_apply_count(const std::vector<vorlinth_cloud::CloudChange>& changes);

// The preview in the list's place: its title with apply and cancel, the
// note, and one row per change by section.
void cloud_preview_body(DesktopApp& app, ui_toolkit::Ui& ui);

// Applies the preview to the data file under its lock, saves it and the
// connections, and reloads the app's lists; on any failure the data file is
// unchanged and the preview stays.
void apply_cloud_preview(DesktopApp& app);

}  // namespace vorlinth_desktop
