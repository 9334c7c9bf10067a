#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_domain/records/host_records.hpp"
#include "vorlinth_domain/uuid.hpp"

// The remote pane's list of saved hosts before a session: the groups (to
// narrow the list to one) and the hosts that match the search.
namespace vorlinth_desktop {

// What the picker lists for a query and a group filter.
struct SftpPickerView {
    struct GroupRow {
        std::size_t group = 0;    // index into the groups
        std::size_t hosts = 0;    // hosts of exactly this group
    };
    // Empty when the section is hidden: a group filter or a query is set.
    std::vector<GroupRow> groups{};
    std::vector<std::size_t> hosts{};  // indices into the hosts, in their order
    // With no host row: "일치하는 호스트가 없습니다." when the data file has
    // hosts, else the hint to add one.
    std::optional<std::string_view> empty_text{};
};

// `query` is already trimmed and lower-cased.
SftpPickerView sftp_picker_view(std::span<const vorlinth_domain::Group> groups,
                                std::span<const vorlinth_domain::Host> hosts,
                                const std::optional<vorlinth_domain::Uuid>& group_filter, std::string_view query);

// The user name, "@", the address, ":" and the port, then " · " and each tag.
std::string sftp_host_summary_line(const vorlinth_domain::Host& host);
// "user@address:port" as a host row's second line shows it.
std::string sftp_host_address_line(const vorlinth_domain::Host& host);

// A row's second line: a plain text, or the host line shown as "SSH · "
// and the text in the monospace family.
struct PickerSecondLine {
    std::string text{};
    bool host_line = false;
};
ui_toolkit::Response picker_row(ui_toolkit::Ui& ui, vorlinth_app_widgets::AppIcon icon, std::string_view title,
                                const PickerSecondLine& second, bool chevron);
void picker_section_label(ui_toolkit::Ui& ui, std::string_view caption);

// Draws the picker. A group row sets `group_filter`; a host row returns the
// host's id.
std::optional<vorlinth_domain::Uuid> sftp_host_picker(ui_toolkit::Ui& ui, std::optional<vorlinth_domain::Uuid>& group_filter,
                                                      std::string_view query,
                                                      std::span<const vorlinth_domain::Group> groups,
                                                      std::span<const vorlinth_domain::Host> hosts);

}  // namespace vorlinth_desktop
