// Snippet text into terminals, and the snippet cards' actions.
#include "vorlinth_desktop/sessions/snippet_typing.hpp"

#include <algorithm>

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/menus/app_commands.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"
#include "vorlinth_desktop/sessions/session_confirm.hpp"
#include "vorlinth_sessions/session_lookup.hpp"

namespace vorlinth_desktop {
namespace {


}  // namespace

std::vector<vorlinth_domain::Uuid> snippet_target_sessions(
    const SnippetTargetState& targets, const std::vector<vorlinth_sessions::TerminalSession>& sessions) {
    std::vector<vorlinth_domain::Uuid> out;
    if (targets.all_terminals) {
        for (const auto& session : sessions)
            if (session_connected(session)) out.push_back(session.session_id);
        return out;
    }
    if (targets.explicit_mode || !targets.explicit_targets.empty()) {
        for (const auto& id : targets.explicit_targets)
            if (const auto* session = vorlinth_sessions::find_session(sessions, id);
                session && session_connected(*session))
                out.push_back(id);
        return out;
    }
    if (targets.current)
        if (const auto* session = vorlinth_sessions::find_session(sessions, *targets.current);
            session && session_connected(*session))
            out.push_back(*targets.current);
    return out;
}

void type_into_target_terminals(DesktopApp& app, std::string bytes) {
    if (session_confirm_open(app)) return;
    auto& sessions = app.session_registry.sessions;
    const auto targets = snippet_target_sessions(app.snippet_targets, sessions);
    std::optional<std::string> failure;
    const auto* data = reinterpret_cast<const std::byte*>(bytes.data());
    for (auto& session : sessions) {
        if (!session.connection || std::ranges::find(targets, session.session_id) == targets.end()) continue;
        auto sent = vorlinth_sessions::send_session_input(*session.connection,
                                                          vorlinth_sessions::InputChunk(data, data + bytes.size()));
        if (sent) {
            session.screen.set_scroll_offset(0);
        } else {
            failure = sent.error().user_text();
        }
    }
    if (failure) app.set_status(std::move(*failure), true);
}

void run_snippet_action(DesktopApp& app, bool from_rail, std::size_t rail_index,
                        std::optional<SnippetCardAction> action) {
    auto& sessions = app.session_registry.sessions;
    if (from_rail && rail_index < sessions.size()) app.snippet_targets.current = sessions[rail_index].session_id;
    if (!action) return;
    struct Visitor {
        DesktopApp& app;
        void operator()(snippet_card::ToggleExpanded& toggle) const {
            auto& expanded = app.session_registry.terminal.snippet_expanded;
            if (expanded.erase(toggle.snippet_id) == 0) expanded.insert(toggle.snippet_id);
            app.save_prefs();
        }
        void operator()(snippet_card::TypeText& typed) const { type_into_target_terminals(app, std::move(typed.text)); }
        void operator()(snippet_card::RunText& run) const { type_into_target_terminals(app, std::move(run.text)); }
        // The editor is the library's: asked for, it opens after the rail.
        void operator()(snippet_card::NewFromTexts& texts) const {
            queue_app_command(app, {.command = AppCommand::NewSnippet,
                                    .subject = SnippetTexts{.name = std::move(texts.texts[0]),
                                                            .description = std::move(texts.texts[1]),
                                                            .script = std::move(texts.texts[2])}});
        }
        void operator()(snippet_card::EditSnippet& edit) const {
            queue_app_command(app, {.command = AppCommand::EditSnippet, .subject = edit.snippet_id});
        }
    };
    std::visit(Visitor{app}, *action);
}

}  // namespace vorlinth_desktop
