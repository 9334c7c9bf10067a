// The snippet target terminals: the selector, its menu and the view after a
// send.
#include "vorlinth_desktop/sessions/snippet_targets.hpp"

#include <algorithm>

#include "kestrune_ui_kit/menus/combo_box.hpp"
#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/choice.hpp"
#include "vorlinth_app_widgets/app_fields.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"
#include "vorlinth_desktop/sessions/session_page.hpp"
#include "vorlinth_desktop/sessions/session_windows.hpp"
#include "vorlinth_desktop/sessions/snippet_typing.hpp"
#include "vorlinth_desktop/sessions/tab_bar.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_sessions/session_lookup.hpp"

namespace vorlinth_desktop {
namespace {

std::string snippet_targets_counted(std::string_view label, std::size_t count) {
    return vorlinth_i18n::translate_current(label) + " (" + std::to_string(count) + ")";
}

}  // namespace

std::string normalize_snippet_text(std::string_view text, bool run) {
    if (!run) return std::string(text);
    std::string out;
    out.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += '\r';
        } else if (text[i] == '\n') {
            out += '\r';
        } else {
            out += text[i];
        }
    }
    if (out.empty() || out.back() != '\r') out += '\r';
    return out;
}

std::vector<std::pair<vorlinth_domain::Uuid, std::string>> connected_session_labels(
    const std::vector<vorlinth_sessions::TerminalSession>& sessions) {
    std::vector<std::pair<vorlinth_domain::Uuid, std::string>> labels;
    for (const auto& session : sessions)
        if (session_connected(session))
            labels.emplace_back(session.session_id, session.title + " \u00b7 " + session.subtitle);
    return labels;
}

void toggle_snippet_target(SnippetTargetState& targets, const std::vector<vorlinth_sessions::TerminalSession>& sessions,
                           const vorlinth_domain::Uuid& id, bool checked) {
    auto selection = snippet_target_sessions(targets, sessions);
    std::erase(selection, id);
    if (checked)
        if (const auto* session = vorlinth_sessions::find_session(sessions, id); session && session_connected(*session))
            selection.push_back(id);
    targets.explicit_targets = std::move(selection);
    targets.all_terminals = false;
    targets.explicit_mode = true;
}

void toggle_snippet_target(DesktopApp& app, const vorlinth_domain::Uuid& id, bool checked) {
    toggle_snippet_target(app.snippet_targets, app.session_registry.sessions, id, checked);
}

SnippetTargetLabel snippet_target_label(const SnippetTargetState& targets,
                                        const std::vector<vorlinth_sessions::TerminalSession>& sessions) {
    const auto chosen = snippet_target_sessions(targets, sessions);
    if (targets.all_terminals) return {snippet_targets_counted("전체", chosen.size()), false};
    if (targets.explicit_targets.empty() && !targets.explicit_mode) {
        std::string text = vorlinth_i18n::translate_current("현재 터미널");
        // The title stays while its session is gone from the targets.
        if (targets.current)
            if (const auto* session = vorlinth_sessions::find_session(sessions, *targets.current))
                text += " \u00b7 " + session->title;
        return {std::move(text), true};
    }
    if (chosen.size() == 1)
        if (const auto* session = vorlinth_sessions::find_session(sessions, chosen.front()))
            return {session->title + " \u00b7 " + session->subtitle, false};
    return {snippet_targets_counted("대상 터미널", chosen.size()), false};
}

namespace {

// The kit's box keeps 38 points of its width for its frame and chevron.
constexpr float kTargetBoxChrome = 38;

// The box's text: the targets, or (compact) "대상: …".
std::string snippet_target_text(const SnippetTargetLabel& label, bool compact) {
    if (!compact) return label.text;
    return vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "대상: {0}",
                                        label.current_mode ? vorlinth_i18n::translate_current("현재 터미널")
                                                           : label.text);
}

ui_toolkit::TextJob snippet_target_job(ui_toolkit::Ui& ui, std::string text) {
    const kestrune_ui_kit::WidgetTheme theme =
        kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    auto job = ui_toolkit::TextJob::simple(std::move(text), theme.font(12));
    job.wrap = false;
    job.max_rows = 1;
    return job;
}

}  // namespace

float snippet_target_compact_width(const DesktopApp& app, ui_toolkit::Ui& ui) {
    const SnippetTargetLabel label = snippet_target_label(app.snippet_targets, app.session_registry.sessions);
    return ui.layout(snippet_target_job(ui, snippet_target_text(label, true)))->size.x + kTargetBoxChrome;
}

bool snippet_target_selector(DesktopApp& app, ui_toolkit::Ui& ui, bool compact) {
    auto& sessions = app.session_registry.sessions;
    if (const auto* page = std::get_if<DesktopTab::Session>(&app.current_tab.value)) {
        if (page->index < sessions.size())
            app.snippet_targets.current = sessions[page->index].session_id;
        else
            app.snippet_targets.current.reset();
    }
    const SnippetTargetLabel label = snippet_target_label(app.snippet_targets, sessions);
    const kestrune_ui_kit::WidgetTheme theme =
        kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    auto job = snippet_target_job(ui, snippet_target_text(label, compact));
    const float available = ui.available().width();
    const float text_width = ui.layout(job)->size.x;
    kestrune_ui_kit::choice::ComboSpec spec;
    spec.id = ui.make_id("snippet-terminal-target");
    // The compact box leaves room for its whole text.
    spec.width = compact ? std::min(text_width + kTargetBoxChrome, available) : available;
    spec.height = 28;
    job.wrap_width = std::max(spec.width - kTargetBoxChrome, 10.0f);
    spec.selected = ui.layout(job);
    spec.list_content_height = kestrune_ui_kit::menu::item_height * static_cast<float>(3 + sessions.size());
    kestrune_ui_kit::choice::combo_box(ui, theme, spec, [&](ui_toolkit::Ui& list) {
        snippet_target_menu(app, list, label.current_mode);
        return false;
    });
    return !snippet_target_sessions(app.snippet_targets, sessions).empty();
}

void snippet_target_menu(DesktopApp& app, ui_toolkit::Ui& ui, bool current_mode) {
    auto& targets = app.snippet_targets;
    const auto& sessions = app.session_registry.sessions;
    const kestrune_ui_kit::WidgetTheme theme =
        kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    if (vorlinth_app_widgets::menu_choice_item(ui, vorlinth_i18n::translate_current("현재 터미널"), current_mode)
            .clicked) {
        targets.all_terminals = false;
        targets.explicit_mode = false;
        targets.explicit_targets.clear();
    }
    const auto listed = connected_session_labels(sessions);
    const auto every_listed = [&] {
        const auto chosen = snippet_target_sessions(targets, sessions);
        return !listed.empty() && std::ranges::all_of(listed, [&](const auto& entry) {
            return std::ranges::find(chosen, entry.first) != chosen.end();
        });
    };
    bool all = every_listed();
    const ui_toolkit::Rect used = ui.child(ui.available(), ui.make_id("snippet-target-all"), [&](ui_toolkit::Ui& row) {
        row.set_enabled(!listed.empty());
        if (kestrune_ui_kit::choice::checkbox(row, theme, all, vorlinth_i18n::translate_current("전체")).changed) {
            targets.all_terminals = all;
            targets.explicit_mode = true;
            targets.explicit_targets.clear();
        }
    });
    ui.allocate({used.width(), used.height()});
    for (const auto& [id, text] : listed) {
        const auto chosen = snippet_target_sessions(targets, sessions);
        bool checked = std::ranges::find(chosen, id) != chosen.end();
        if (kestrune_ui_kit::choice::checkbox(ui, theme, checked, text).changed)
            toggle_snippet_target(app, id, checked);
    }
}

void reveal_snippet_target(DesktopApp& app, ui_toolkit::Ui& ui) {
    if (app.current_tab.is<DesktopTab::Workspace>() || app.current_tab.is<DesktopTab::Session>()) return;
    const auto& sessions = app.session_registry.sessions;
    const auto chosen = snippet_target_sessions(app.snippet_targets, sessions);
    if (chosen.empty()) return;
    // A session shown in a workspace area is revealed there, its space and
    // window brought forward, rather than taken out to its own page.
    if (locate_tab(app, chosen.front())) {
        reveal_tab(app, chosen.front());
        return;
    }
    const auto* found = vorlinth_sessions::find_session(sessions, chosen.front());
    if (found == nullptr) return;
    // Its window, when it has one, takes the focus on its next frame.
    if (found->detached) ui.memory().insert(session_window_focus_request_id(found->session_id), true);
    open_session_page(app, static_cast<std::size_t>(found - sessions.data()));
}

}  // namespace vorlinth_desktop
