/*
 * Decides which page the central area shows and holds the small rules for the terminal split and
 * the serial font size, without drawing anything. A store error comes first, then the kind of the
 * current tab, and the vault section matters only while the vaults tab is current. The split is
 * first checked for sessions shown elsewhere, and then asked whether it applies to the current
 * tab.
 */
#include "vorlinth_desktop/shell/content_route.hpp"

#include <algorithm>

namespace vorlinth_desktop {

const std::array<VaultSectionRow, 9> kVaultSectionRows{{
    {VaultSection::Hosts, vorlinth_app_widgets::AppIcon::GridView, "호스트"},
    {VaultSection::Keychain, vorlinth_app_widgets::AppIcon::Key, "키체인"},
    {VaultSection::PortForwarding, vorlinth_app_widgets::AppIcon::Send, "포트 포워딩"},
    {VaultSection::Snippets, vorlinth_app_widgets::AppIcon::Snippet, "스니펫"},
    {VaultSection::KnownHosts, vorlinth_app_widgets::AppIcon::Fingerprint, "알려진 호스트"},
    {VaultSection::Logs, vorlinth_app_widgets::AppIcon::History, "로그"},
    {VaultSection::Monitoring, vorlinth_app_widgets::AppIcon::Server, "모니터링"},
    {VaultSection::Triggers, vorlinth_app_widgets::AppIcon::Bell, "이벤트 트리거"},
    {VaultSection::Cloud, vorlinth_app_widgets::AppIcon::Cloud, "클라우드"},
}};

namespace {

// Four sections share the library page, so that page has to look at the section itself to tell
// them apart.
ContentPage route_vault_section(VaultSection section) {
    switch (section) {
        case VaultSection::Hosts:
            return ContentPage::Hosts;
        case VaultSection::Logs:
            return ContentPage::SessionLogs;
        case VaultSection::Monitoring:
            return ContentPage::Fleet;
        case VaultSection::Triggers:
            return ContentPage::Triggers;
        case VaultSection::Cloud:
            return ContentPage::Cloud;
        case VaultSection::Keychain:
        case VaultSection::PortForwarding:
        case VaultSection::Snippets:
        case VaultSection::KnownHosts:
            return ContentPage::VaultLibrary;
    }
    // Reached only by a value outside the enumerators. Without a default case, a compiler that
    // checks enum switches can point out a section added later.
    return ContentPage::Hosts;
}

// std::visit needs an overload for each tab kind, so a new kind without one fails to compile.
struct RouteVisitor {
    VaultSection section;
    ContentPage operator()(const DesktopTab::Vaults&) const { return route_vault_section(section); }
    ContentPage operator()(const DesktopTab::Workspace&) const { return ContentPage::WorkspaceSettings; }
    ContentPage operator()(const DesktopTab::HostMonitor&) const { return ContentPage::HostMonitor; }
    ContentPage operator()(const DesktopTab::Sftp&) const { return ContentPage::Sftp; }
    ContentPage operator()(const DesktopTab::Serial&) const { return ContentPage::Serial; }
    ContentPage operator()(const DesktopTab::Session&) const { return ContentPage::Session; }
    ContentPage operator()(const DesktopTab::NewTab&) const { return ContentPage::NewTab; }
};

}  // namespace

ContentPage route_page(bool store_error, const DesktopTab& tab, VaultSection section) {
    if (store_error) return ContentPage::StoreError;
    return std::visit(RouteVisitor{section}, tab.value);
}

// Switches the split off for good once either side is shown elsewhere; nothing here turns it back
// on.
void check_terminal_split(TerminalSplit& split, std::size_t sessions,
                          const std::function<bool(std::size_t)>& shown_in_workspace_window) {
    if (!split.active) return;
    // The bound is tested first, so the callback never gets an index past the list. Such an index
    // leaves the split active, and shows_terminal_split hides it instead.
    auto detached = [&](std::size_t index) { return index < sessions && shown_in_workspace_window(index); };
    if (detached(split.left) || detached(split.right)) split.active = false;
}

// The split shows only on the tabs of its own two sessions; any other tab leaves it active but
// undrawn.
bool shows_terminal_split(const TerminalSplit& split, std::size_t current, std::size_t sessions) {
    return split.active && (current == split.left || current == split.right) && split.left < sessions &&
           split.right < sessions && split.left != split.right;
}

// Shares its id, bounds and default with terminal_split_panel. The session page uses both for one
// divider, so they must change together.
vorlinth_app_widgets::Splitter terminal_split_splitter() {
    return {.value_min = 0.25f,
            .value_max = 0.75f,
            .id = ui_toolkit::Id::from("terminal-split"),
            .default_value = 0.5f,
            .first_min = 280,
            .second_min = 280,
            .mode = vorlinth_app_widgets::SplitMode::Fraction};
}

vorlinth_app_widgets::SplitPanel terminal_split_panel() {
    return {.minimum = 0.25f, .maximum = 0.75f, .id = ui_toolkit::Id::from("terminal-split"), .default_width = 0.5f};
}

// Each step is half a point, held within 9 to 22: 12 with 3 steps gives 13.5, and 21 with 4 steps
// stops at 22.
float serial_font_size(float size, int steps) {
    return std::clamp(size + static_cast<float>(steps) * 0.5f, 9.0f, 22.0f);
}

}  // namespace vorlinth_desktop
