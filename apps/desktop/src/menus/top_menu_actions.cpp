// What the top menu's requests and chosen command do, after the bar has
// been drawn. Requests that are application commands are queued for the
// frame, which runs them as the palette's.
#include <string>

#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/system/sounds.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/scenes/scene_hosts.hpp"
#include "vorlinth_desktop/scenes/scene_market.hpp"
#include "vorlinth_desktop/scenes/scene_themes.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"
#include "vorlinth_desktop/sessions/terminal_view.hpp"
#include "vorlinth_desktop/menus/top_menu.hpp"
#include "vorlinth_desktop/workspace/workspace_commands.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_desktop/workspace/workspace_toolbar.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_terminal/selection.hpp"
#include "vorlinth_terminal_view/terminal_command_run.hpp"

namespace vorlinth_desktop {
namespace {

// One key for both ends of the hook: set_menu_sound_hook stores under it and menu_sound looks it
// up. The stored type, MenuSoundHook, has to stay the same on both sides as well, since the lookup
// names it.
const ui_toolkit::Id kMenuSoundHookId = ui_toolkit::Id::from("vorlinth-menu-sound-hook");
const ui_toolkit::Id kTopMenuBarId = ui_toolkit::Id::from("ssh-menu-bar");

// Exactly one of two players runs. A stored hook that is not empty gets the number and the kit's
// own sound is skipped; with no hook, or an empty one, the kit plays it.
void menu_sound(ui_toolkit::Context& ctx, std::uint8_t number) {
    if (const auto* hook = ctx.memory().get<MenuSoundHook>(kMenuSoundHookId); hook && *hook) {
        (*hook)(number);
        return;
    }
    kestrune_ui_kit::play_sound(number);
}

// Appends and returns: the command has not run when the caller goes on, so nothing after the call
// may count on its effect. The value is the command's one argument, such as a section, a settings
// page or a scene, and stays 0 for commands that take none.
void queue(DesktopApp& app, AppCommand command, std::uint8_t value = 0) {
    app.queued_app_commands.push_back({command, value});
}

void split_with_new_local(DesktopApp& app, ui_toolkit::Ui& ui) {
    const auto* tab = std::get_if<DesktopTab::Session>(&app.current_tab.value);
    if (!tab) return;
    // The index and the count are copied before the opening. The pointer looks into
    // app.current_tab, and open_local_session gets the whole app, so neither may be read from
    // there afterwards as the old state.
    const std::size_t current = tab->index;
    const std::size_t count = app.session_registry.sessions.size();
    open_local_session(app, ui);
    // Growth of the list is the sign that a session was really opened. With three sessions and the
    // tab on 1, count is 3; after the opening the size is 4 and the split becomes left 1, right 3,
    // the new last entry. If nothing was added, the split stays as it was.
    if (app.session_registry.sessions.size() > count)
        app.terminal_split = {.active = true, .left = current, .right = count};
}

void split_with(DesktopApp& app, std::size_t other) {
    const auto* tab = std::get_if<DesktopTab::Session>(&app.current_tab.value);
    // A session cannot be split with itself, and the index must still exist: with two sessions and
    // the tab on 0, only 1 passes.
    if (!tab || other == tab->index || other >= app.session_registry.sessions.size()) return;
    app.terminal_split = {.active = true, .left = tab->index, .right = other};
}

void run_terminal_action(ui_toolkit::Ui& ui, const MenuView& view, std::uint64_t action) {
    // The bound comes before the cast below: 0 to 6 are the seven entries of the edit menu. The
    // number becomes a TerminalCommand as it stands, so that enum and the menu's tables of labels,
    // icons and shortcuts have to keep one order.
    if (!view.terminal || action > 6) return;
    vorlinth_terminal_view::send_terminal_command(ui.ctx(), *view.terminal,
                                                  static_cast<vorlinth_terminal_view::TerminalCommand>(action));
}

void apply_arrangement(DesktopApp& app, std::uint64_t value) {
    // Grid33 serves as the highest accepted value, so an arrangement numbered after it is refused
    // until this bound moves. The refusal comes first, before the tab, the workspace or the
    // preferences are touched.
    if (value > static_cast<std::uint64_t>(workspace_records::Arrangement::Grid33)) return;
    // As the settings entry does: the first space made when the tab first
    // shows would otherwise replace the state chosen here.
    ensure_workspace(app);
    app.current_tab = DesktopTab{DesktopTab::Workspace{}};
    TerminalWorkspace& workspace = app.workspace;
    choose_layout_arrangement(workspace.settings.current, static_cast<workspace_records::Arrangement>(value));
    // As applying a saved configuration does: a zoomed area of the old
    // arrangement may not exist in the new one.
    workspace.zoomed_area.reset();
    app.save_prefs();
}

// The scenes take the theme on their next frame; the choice is kept by id.
void choose_scene_color_bundle(DesktopApp& app, std::uint64_t index) {
    // Built by the same call that fills the submenu and its labels, so the index means the same
    // bundle as long as the installed themes have not changed in between. An index past the end
    // leaves both the choice and the preferences alone.
    const auto bundles = scene_color_bundles(app.installed_scene_themes);
    if (index >= bundles.size()) return;
    app.session_registry.terminal.scene_palette = bundles[index].id;
    app.save_prefs();
}

void toggle_sound_effects(DesktopApp& app, ui_toolkit::Ui& ui) {
    bool& on = app.session_registry.terminal.effect_sound;
    on = !on;
    // Tested after the flip: turning sounds on gives an audible sample, unless the app is locked,
    // and turning them off is silent. The new setting is saved in either case.
    if (on && !app.locked) menu_sound(ui.ctx(), 2);
    app.save_prefs();
}

}  // namespace

// The hook belongs to this context's memory, so it affects sounds played with the same context.
// Storing an empty hook hands playing back to the kit.
void set_menu_sound_hook(ui_toolkit::Context& ctx, MenuSoundHook hook) {
    ctx.memory().insert(kMenuSoundHookId, std::move(hook));
}

// Gives code outside this unit the same path as the menu's own sounds, hook included.
void play_interface_sound(ui_toolkit::Context& ctx, std::uint8_t number) {
    menu_sound(ctx, number);
}

// Takes a snapshot of what the entries need to know. The width and the announcements flag are
// filled in every case; the terminal fields only if all checks pass, so a reader must test
// view.terminal before trusting the others.
MenuView gather_menu_view(const DesktopApp& app, ui_toolkit::Ui& ui) {
    MenuView view{.window_width = ui.screen_rect().width(), .announcements_enabled = app.update_settings.announcements};
    // The terminal of the current session tab, once its widget has been
    // drawn; the workspace's areas arrive with the workspaces.
    const auto* tab = std::get_if<DesktopTab::Session>(&app.current_tab.value);
    // The tab keeps an index, not a session, so it is checked against the list before it is used.
    if (!tab || tab->index >= app.session_registry.sessions.size()) return view;
    const auto& session = app.session_registry.sessions[tab->index];
    const ui_toolkit::Id id = session_terminal_id(session.session_id);
    // The selection stored under the terminal's id is the sign that the widget exists. Without it
    // the view has no terminal, and terminal_action_enabled greys all entries of the edit menu.
    if (!ui.memory().get<vorlinth_terminal::TerminalSelection>(id.with(vorlinth_terminal_view::kSelectionKey)))
        return view;
    view.terminal = id;
    view.terminal_has_selection = vorlinth_terminal_view::terminal_has_selection(ui.ctx(), id);
    view.terminal_takes_input = session.connection.has_value();
    // Offset 0 is the bottom of the history, where there is nothing to go down to.
    view.terminal_scrolled_back = session.screen.scroll_offset() != 0;
    return view;
}

// Carries out one command without asking whether it is allowed: apply_menu_requests does that
// first, and a new caller has to do the same. Values that are numbers or indexes are checked here
// or in the helpers, not by the menu.
void execute_menu_command(DesktopApp& app, ui_toolkit::Ui& ui, const MenuCommand& c) {
    const MenuView view = gather_menu_view(app, ui);
    switch (c.tag) {
        case MenuTag::Separator:
            break;
        case MenuTag::SceneColorBundle:
            choose_scene_color_bundle(app, c.value);
            break;
        case MenuTag::PauseAll:
            run_workspace_command(app, ui, {.kind = workspace_records::WorkspaceCommand::Kind::Pause, .id = {}});
            app.current_tab = DesktopTab{DesktopTab::Workspace{}};
            break;
        case MenuTag::ApplyConfiguration:
            run_workspace_command(app, ui, {.kind = workspace_records::WorkspaceCommand::Kind::Apply, .id = c.id});
            app.current_tab = DesktopTab{DesktopTab::Workspace{}};
            app.save_prefs();
            break;
        case MenuTag::OperationMode:
            open_operation_mode(app);
            break;
        case MenuTag::ImportHosts:
            import_hosts_action(app, ui);
            break;
        case MenuTag::ExportHosts:
            export_hosts_action(app, ui, std::nullopt);
            break;
        case MenuTag::NewGroup:
            queue(app, AppCommand::NewGroup);
            break;
        case MenuTag::ImportKnownHosts:
            queue(app, AppCommand::ImportKnownHosts);
            break;
        case MenuTag::CloseTab:
            queue(app, AppCommand::CloseTab);
            break;
        case MenuTag::Sidebar:
            queue(app, AppCommand::Sidebar);
            break;
        case MenuTag::Sftp:
            queue(app, AppCommand::Sftp);
            break;
        case MenuTag::CardView:
        case MenuTag::ListView:
            // Both tags share this line; the flag turns true for the list and false for the cards.
            app.vault_view.hosts_page.list_view = c.tag == MenuTag::ListView;
            break;
        case MenuTag::Sort:
            // Manual is the upper bound, so it must stay the last sort order. A larger number
            // leaves the present order in place instead of being cast.
            if (c.value <= static_cast<std::uint64_t>(vorlinth_desktop_prefs::HostSort::Manual))
                app.vault_view.hosts_page.sort = static_cast<vorlinth_desktop_prefs::HostSort>(c.value);
            break;
        case MenuTag::LocalTerminal:
            open_local_session(app, ui);
            break;
        case MenuTag::AdminTerminal:
            open_local_session(app, ui, true);
            break;
        case MenuTag::Serial:
            app.serial_open = true;
            app.current_tab = DesktopTab{DesktopTab::Serial{}};
            break;
        case MenuTag::ZoomIn:
            queue(app, AppCommand::ZoomIn);
            break;
        case MenuTag::ZoomOut:
            queue(app, AppCommand::ZoomOut);
            break;
        case MenuTag::ZoomReset:
            queue(app, AppCommand::ZoomReset);
            break;
        case MenuTag::SplitWithNewLocal:
            split_with_new_local(app, ui);
            break;
        case MenuTag::SplitWith:
            split_with(app, c.value);
            break;
        case MenuTag::Unsplit:
            // Clears the flag only. The left and right indexes keep their old numbers, so code
            // that reads them has to test active first, as menu_command_checked does.
            app.terminal_split.active = false;
            break;
        case MenuTag::OpenWorkspace:
            app.current_tab = DesktopTab{DesktopTab::Workspace{}};
            // Opening the workspace this way also leaves its settings window; WorkspaceSettings is
            // the entry that brings it up.
            app.workspace.settings_page.reset();
            break;
        case MenuTag::CreateWorkspace:
            add_workspace(app);
            app.current_tab = DesktopTab{DesktopTab::Workspace{}};
            break;
        case MenuTag::WorkspaceSettings:
            // The first space is made when the workspace tab first shows,
            // and with it a fresh workspace: make it now, so what is set
            // here is not set on the one it replaces.
            ensure_workspace(app);
            app.current_tab = DesktopTab{DesktopTab::Workspace{}};
            // An open window keeps the page the user is on.
            if (!app.workspace.settings_page) app.workspace.settings_page = 0;
            break;
        case MenuTag::SaveAsConfiguration:
            // Needed before the naming starts, as that state is kept in app.workspace, which
            // making the first space later would replace.
            ensure_workspace(app);
            app.current_tab = DesktopTab{DesktopTab::Workspace{}};
            open_configuration_naming(app.workspace, false, {});
            break;
        case MenuTag::Arrangement:
            apply_arrangement(app, c.value);
            break;
        case MenuTag::FleetOverview:
            app.current_tab = DesktopTab{DesktopTab::Vaults{}};
            app.vault_section = VaultSection::Monitoring;
            break;
        case MenuTag::HostMonitor:
            app.current_tab = DesktopTab{DesktopTab::HostMonitor{c.id}};
            break;
        case MenuTag::TerminalAction:
            run_terminal_action(ui, view, c.value);
            break;
        case MenuTag::Scene:
            // The queue carries one byte. The scene numbers offered by the effects menu run from 0
            // to 42 and fit.
            queue(app, AppCommand::SceneInWorkspace, static_cast<std::uint8_t>(c.value));
            break;
        case MenuTag::StartScreenSaver:
            queue(app, AppCommand::ScreenSaver);
            break;
        case MenuTag::TerminalEffect:
            // The three effects are 0, 1 and 2, as in the table of labels; another number changes
            // and saves nothing.
            if (c.value > 2) break;
            app.session_registry.terminal.effect = static_cast<vorlinth_desktop_prefs::TermEffectPref>(c.value);
            app.save_prefs();
            break;
        case MenuTag::GetColorBundles:
            app.scene_market.open = true;
            break;
        case MenuTag::SoundEffects:
            toggle_sound_effects(app, ui);
            break;
        case MenuTag::EventTriggers:
            queue(app, AppCommand::GoToSection, static_cast<std::uint8_t>(VaultSection::Triggers));
            break;
    }
}

// Tests each request on its own, so several may be served in one call. Most are only queued; the
// palette flag, the help link and the chosen command take effect here, the command last.
void apply_menu_requests(DesktopApp& app, ui_toolkit::Ui& ui, const MenuView& view, const MenuRequests& r) {
    if (r.new_host) queue(app, AppCommand::NewHost);
    if (r.new_tab) queue(app, AppCommand::NewTab);
    if (r.vault_section) queue(app, AppCommand::GoToSection, static_cast<std::uint8_t>(*r.vault_section));
    if (r.toggle_drawer) queue(app, AppCommand::DetailsDrawer);
    if (r.palette) app.palette_open = true;
    // An optional, not a plain number: page 0 is a real request, which tools_menu makes, and only
    // an unset value means none.
    if (r.settings_page) queue(app, AppCommand::Settings, *r.settings_page);
    if (r.update_check) queue(app, AppCommand::CheckForUpdates);
    if (r.notices && view.announcements_enabled) queue(app, AppCommand::Notices);
    if (r.shortcut_help) queue(app, AppCommand::ShortcutHelp);
    if (r.about) queue(app, AppCommand::About);
    if (r.help_link) {
        // Opening a link may return a note, which is shown as a toast; with no note nothing is
        // shown.
        if (auto note = kestrune_ui_kit::open_help_link(*r.help_link, "ssh", vorlinth_i18n::current_language_code()))
            app.toasts().push(kestrune_ui_kit::ToastLevel::Info, std::move(*note), {});
    }
    if (r.quit) queue(app, AppCommand::Quit);
    if (r.command) {
        // The entry may have turned unavailable since it was drawn.
        if (menu_command_enabled(app, view, *r.command)) execute_menu_command(app, ui, *r.command);
        // Asked for even when the command was refused, so the next frame shows the entries in
        // their present state.
        ui.request_repaint();
    }
}

// Works in three steps: gather the view, draw the bar while clicks collect in requests, then apply
// them. The entries get the app as const, so all menus of a frame are drawn from one state and
// changes come only afterwards. Returns the right edge of the last title, in the coordinates of
// ui.
float show_menu_bar(DesktopApp& app, ui_toolkit::Ui& ui, bool header) {
    MenuRequests requests;
    const MenuView view = gather_menu_view(app, ui);
    const bool enabled = menu_bar_enabled(app);
    const auto colors = kestrune_ui_kit::to_kit_colors(kestrune_ui_kit::current_palette(ui.ctx()));
    // Starts at the left edge of the free area, which is also the result if there are no titles.
    float right = ui.available().min.x;
    ui.scope(ui.make_id("top-menu-bar"), ui.available(), ui.clip_rect(), [&](ui_toolkit::Ui& inner) {
        // A menu left open when a dialog or the palette came up closes.
        if (!enabled) inner.set_enabled(false);
        const auto result = kestrune_ui_kit::menu::bar(
            inner, kTopMenuBarId, top_menu_titles(), colors, enabled,
            header ? kestrune_ui_kit::menu::Placement::Header : kestrune_ui_kit::menu::Placement::Separate,
            [&](ui_toolkit::Ui& body, std::size_t index) { top_menu_contents(requests, app, view, body, index); });
        for (const auto& title : result.titles)
            right = std::max(right, title.rect.max.x);
    });
    // Has to follow the scope: before it, requests is still empty.
    apply_menu_requests(app, ui, view, requests);
    return right;
}

}  // namespace vorlinth_desktop
