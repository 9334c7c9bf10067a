#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kestrune_ui_kit/dialogs/help.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/menus/app_command.hpp"
#include "vorlinth_desktop/app/app_state.hpp"

// The top menu: its eight menus, the entries they hold, and what a chosen
// entry does. The menus keep no state: each frame in which one is open it
// is rebuilt from the application state.
namespace vorlinth_desktop {

class DesktopApp;

// The entries of the top menu that are more than a request: the number is
// stable, and a few carry a value.
enum class MenuTag : std::uint8_t {
    Separator = 0,
    NewGroup = 1,
    ImportHosts = 2,
    ExportHosts = 3,
    ImportKnownHosts = 4,
    CloseTab = 5,
    Sidebar = 6,
    Sftp = 7,
    CardView = 8,
    ListView = 9,
    Sort = 10,  // value: the `HostSort`
    LocalTerminal = 11,
    AdminTerminal = 12,
    Serial = 13,
    ZoomIn = 14,
    ZoomOut = 15,
    ZoomReset = 16,
    SplitWithNewLocal = 17,
    SplitWith = 18,  // value: the session index
    Unsplit = 19,
    OpenWorkspace = 20,
    CreateWorkspace = 21,
    WorkspaceSettings = 22,
    PauseAll = 23,
    Arrangement = 24,  // value: the arrangement, 0 to 11
    SaveAsConfiguration = 25,
    ApplyConfiguration = 26,  // id: the saved configuration
    FleetOverview = 27,
    HostMonitor = 28,     // id: the host
    TerminalAction = 29,  // value: the terminal command, 0 to 6
    Scene = 30,           // value: the scene, 0 to 42
    OperationMode = 31,
    StartScreenSaver = 32,
    SceneColorBundle = 33,  // value: the position in the bundle list
    TerminalEffect = 34,    // value: 0 off, 1 glow, 2 CRT
    GetColorBundles = 35,
    SoundEffects = 36,
    EventTriggers = 37,
};

struct MenuCommand {
    MenuTag tag = MenuTag::Separator;
    std::uint64_t value = 0;
    Uuid id{};
    friend bool operator==(const MenuCommand&, const MenuCommand&) = default;
};

// What a menu reads beyond the application state, gathered once a frame:
// the window's width and the terminal the Edit menu acts on.
struct MenuView {
    float window_width = 1280;
    // The terminal widget of the current session (or none), and what it
    // allows.
    std::optional<ui_toolkit::Id> terminal{};
    bool terminal_has_selection = false;
    bool terminal_takes_input = false;
    bool terminal_scrolled_back = false;
    // Whether the announcements are switched on ("공지사항").
    bool announcements_enabled = false;
};

// The one-shot requests of the menus' direct entries and the chosen
// command, cleared before the bar is drawn each frame.
struct MenuRequests {
    bool new_host = false;
    bool new_tab = false;
    std::optional<MenuCommand> command{};
    bool quit = false;
    bool palette = false;
    bool update_check = false;
    std::optional<std::uint8_t> settings_page{};
    bool toggle_drawer = false;
    std::optional<VaultSection> vault_section{};
    bool notices = false;
    bool shortcut_help = false;
    bool about = false;
    std::optional<kestrune_ui_kit::HelpLinkKind> help_link{};
};

// The eight titles, translated.
std::vector<std::string> top_menu_titles();

// What a command entry shows and allows.
std::string menu_command_label(const DesktopApp& app, const MenuCommand& command);
bool menu_command_enabled(const DesktopApp& app, const MenuView& view, const MenuCommand& command);
// None: the entry has no check mark.
std::optional<bool> menu_command_checked(const DesktopApp& app, const MenuView& view, const MenuCommand& command);

// The menus' fixed texts.
std::string_view arrangement_label(std::size_t arrangement);
std::string_view scene_name(std::size_t scene);
std::string_view host_sort_menu_label(vorlinth_desktop_prefs::HostSort sort);
// A session title as the split submenu shows it: longer than 32 characters,
// its first 31 and "…".
std::string split_entry_title(std::string_view title);

// The width classes of the drawer and sidebar entries (and the header's
// buttons): whether the drawer in use is the overlay one, and whether the
// sidebar entry works on the docked sidebar.
bool drawer_uses_overlay(const DesktopApp& app, float window_width);
bool sidebar_is_docked(float window_width);

// Whether the menu bar takes clicks and keys: no modal, no palette.
bool menu_bar_enabled(const DesktopApp& app);

// Fills the open menu `index` (above 6: Help) with its entries; a click
// sets a request or the command and closes the menus.
void top_menu_contents(MenuRequests& requests, const DesktopApp& app, const MenuView& view, ui_toolkit::Ui& ui,
                       std::size_t index);

// The body of the vault sections popup the workspace views open: the nine
// pages of the vault tab, then the settings.
void vault_sections_menu(DesktopApp& app, ui_toolkit::Ui& ui);

// Acts on the frame's requests in their fixed order, then on the chosen
// command when it is still available. Requests that are application
// commands go to `app.queued_app_commands`.
void apply_menu_requests(DesktopApp& app, ui_toolkit::Ui& ui, const MenuView& view, const MenuRequests& requests);
void execute_menu_command(DesktopApp& app, ui_toolkit::Ui& ui, const MenuCommand& command);

// What the menus read this frame beyond the application state.
MenuView gather_menu_view(const DesktopApp& app, ui_toolkit::Ui& ui);

// The interface sounds the menus play; tests put their own in the GUI
// memory.
using MenuSoundHook = std::function<void(std::uint8_t)>;
void set_menu_sound_hook(ui_toolkit::Context& ctx, MenuSoundHook hook);
// Plays an interface sound through that hook when a test set one.
void play_interface_sound(ui_toolkit::Context& ctx, std::uint8_t number);

// The menu bar of a frame: drawn in the header (`header`) or in its own
// bar, disabled while a modal or the palette is open; what was chosen is
// carried out after it. Returns the right edge of the titles.
float show_menu_bar(DesktopApp& app, ui_toolkit::Ui& ui, bool header);

}  // namespace vorlinth_desktop
