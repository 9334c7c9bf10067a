// The workspace's key bindings: registering, listing and deleting them.
#include "vorlinth_desktop/settings/workspace_commands_section.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "kestrune_ui_kit/settings/settings_item.hpp"
#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/settings/settings_window.hpp"
#include "vorlinth_desktop/settings/workspace_chooser.hpp"
#include "vorlinth_desktop/workspace/workspace_commands.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_terminal_view/shortcut_chord.hpp"

namespace vorlinth_desktop {
namespace {

using workspace_records::Binding;
using workspace_records::SavedLayout;
using workspace_records::WorkspaceCommand;

constexpr std::uint8_t kApplyChoice = 5;
constexpr float kBindingButtonHeight = 30;
constexpr float kChordFieldWidth = 220;
constexpr float kChordFormHeight = 34;

std::string command_text(std::string_view korean) {
    return vorlinth_i18n::translate_current(korean);
}

void command_choosers(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme, TerminalWorkspace& workspace) {
    std::vector<ChooserEntry> commands;
    for (std::size_t n = 0; n < kWorkspaceCommandChoices.size(); ++n)
        commands.push_back({command_text(kWorkspaceCommandChoices[n].label), workspace.binding_command == n});
    const std::uint8_t shown = std::min<std::uint8_t>(workspace.binding_command, kApplyChoice);
    if (const auto picked = workspace_chooser(ui, theme, "workspace-command",
                                              command_text(kWorkspaceCommandChoices[shown].label), commands))
        workspace.binding_command = static_cast<std::uint8_t>(*picked);
    if (workspace.binding_command != kApplyChoice) return;
    const auto& saved = workspace.settings.saved;
    std::vector<ChooserEntry> configurations;
    for (const SavedLayout& layout : saved)
        configurations.push_back({layout.name, workspace.binding_configuration == layout.id});
    if (const auto picked =
            workspace_chooser(ui, theme, "workspace-shortcut-saved", command_text("저장된 구성 적용"), configurations))
        workspace.binding_configuration = saved[*picked].id;
}

// The chord field and "단축키 등록"; whether that was clicked.
bool chord_form(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme, std::string& chord) {
    bool clicked = false;
    // A row of fixed height: a horizontal region centres its widgets in
    // the height it is given.
    const ui_toolkit::Rect place =
        ui_toolkit::Rect::from_min_size(ui.available().min, {ui.available().width(), kChordFormHeight});
    (void)ui.child(place, ui.make_id("workspace-shortcut-form"), [&](ui_toolkit::Ui& row) {
        row.set_horizontal(true);
        row.set_spacing(8);
        kestrune_ui_kit::TextField field{.text = chord,
                                         .id = row.make_id("workspace-shortcut-chord"),
                                         .hint = "Ctrl+Alt+W",
                                         .width_mode = kestrune_ui_kit::WidthMode::Exact,
                                         .width = std::min(kChordFieldWidth, row.available().width()),
                                         .enabled = row.enabled()};
        (void)kestrune_ui_kit::field::text_edit(row, std::move(field), theme);
        clicked = kestrune_ui_kit::button(row, theme, kestrune_ui_kit::ButtonKind::Primary, {},
                                          command_text("단축키 등록"), row.enabled(), kBindingButtonHeight)
                      .clicked;
    });
    ui.allocate(place.size());
    return clicked;
}

}  // namespace

BindingRegistration register_binding(std::vector<Binding>& live, const BindingForm& form,
                                     std::string_view lock_shortcut) {
    const std::uint8_t index = std::min<std::uint8_t>(form.command, kApplyChoice);
    WorkspaceCommand command{.kind = kWorkspaceCommandChoices[index].kind, .id = {}};
    if (index == kApplyChoice) {
        if (!form.configuration) return {};
        command.id = *form.configuration;
    }
    const std::string_view chord = vorlinth_domain::trim_ws(form.chord);
    const std::vector<std::string_view> bound = binding_chords(live);
    if (const auto refused = vorlinth_terminal_view::shortcut_error(chord, bound)) return {true, refused};
    const auto lock = vorlinth_terminal_view::parse_shortcut_chord(lock_shortcut);
    if (lock && lock == vorlinth_terminal_view::parse_shortcut_chord(chord))
        return {true, vorlinth_terminal_view::kShortcutTakenError};
    live.push_back({.command = command, .chord = std::string(chord)});
    return {true, std::nullopt};
}

std::string binding_row_text(const Binding& binding, std::span<const SavedLayout> saved) {
    std::string label;
    if (binding.command.kind == WorkspaceCommand::Kind::Apply) {
        const auto found = std::ranges::find(saved, binding.command.id, &SavedLayout::id);
        label = found != saved.end() ? found->name : command_text("사용할 수 없는 구성");
    } else {
        const auto* choice =
            std::ranges::find(kWorkspaceCommandChoices, binding.command.kind, &WorkspaceCommandChoice::kind);
        if (choice != kWorkspaceCommandChoices.end()) label = command_text(choice->label);
    }
    return fmt::format("{} · {}", label, binding.chord);
}

bool binding_row(ui_toolkit::Ui& ui, const Binding& binding, std::span<const SavedLayout> saved) {
    const kestrune_ui_kit::settings::SettingsColors colors = settings_window_colors(ui.ctx());
    bool deleted = false;
    (void)kestrune_ui_kit::settings::item(ui, colors, binding_row_text(binding, saved), {}, std::nullopt,
                                          kestrune_ui_kit::settings::TextClick::HoverOnly, [&](ui_toolkit::Ui& area) {
                                              const ui_toolkit::Response r = kestrune_ui_kit::button(
                                                  area, kestrune_ui_kit::settings::widget_theme_of(colors),
                                                  kestrune_ui_kit::ButtonKind::Danger, {}, command_text("삭제"),
                                                  area.enabled(), kBindingButtonHeight);
                                              deleted = r.clicked;
                                              return r;
                                          });
    return deleted;
}

void workspace_commands_section(DesktopApp& app, ui_toolkit::Ui& ui) {
    const auto theme = kestrune_ui_kit::settings::widget_theme_of(settings_window_colors(ui.ctx()));
    TerminalWorkspace& workspace = app.workspace;
    std::vector<Binding>& live = workspace.shared->bindings;
    ui.add_space(6);
    command_choosers(ui, theme, workspace);
    ui.add_space(4);
    if (chord_form(ui, theme, workspace.binding_chord)) {
        const BindingRegistration done = register_binding(live,
                                                          {.command = workspace.binding_command,
                                                           .configuration = workspace.binding_configuration,
                                                           .chord = workspace.binding_chord},
                                                          app.session_registry.terminal.lock_shortcut);
        if (done.checked) {
            if (done.message) {
                workspace.status_message = std::string(*done.message);
            } else {
                workspace.status_message.reset();
            }
        }
    }
    ui.add_space(8);
    std::optional<std::size_t> deleted;
    for (std::size_t n = 0; n < live.size(); ++n) {
        // Each row under its place: two equal bindings keep apart ids.
        const ui_toolkit::Rect used =
            ui.child(ui.available(), ui.make_id("workspace-binding").with(n), [&](ui_toolkit::Ui& row) {
                if (binding_row(row, live[n], workspace.settings.saved)) deleted = n;
            });
        ui.allocate(used.size());
    }
    if (deleted) live.erase(live.begin() + static_cast<std::ptrdiff_t>(*deleted));
    workspace.settings.bindings = live;
}

}  // namespace vorlinth_desktop
