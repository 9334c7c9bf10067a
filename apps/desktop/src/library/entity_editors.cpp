/*
 * Opens, draws and saves the editors for groups, snippets and port forwarding rules. An open
 * function fills the state in app.editors, the show function draws that state as a modal while its
 * open flag is set, and the Save button leads to a save function that creates or updates through
 * app.store. Which of the two happens depends on editing_group for groups and on the editing flag
 * for the others. A save the store refuses sets the status text and leaves the editor open with
 * its fields; a successful one closes it, clears the typed text and refreshes the vault view.
 */
#include "vorlinth_desktop/library/entity_editors.hpp"

#include <algorithm>
#include <charconv>

#include "vorlinth_app_widgets/form_modal.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/forms/dialog_bodies.hpp"
#include "vorlinth_desktop/forms/host_form.hpp"
#include "vorlinth_desktop/library/vault_library_page.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_app_widgets::AppModal;
using vorlinth_domain::trim_ws;

// Key of a flag in the toolkit's memory that says a save was tried without a host. It lives there
// between frames because ForwardEditor does not carry it.
const ui_toolkit::Id forward_tried_id = ui_toolkit::Id::from("new-forward-modal-tried");

// A port the forms accept (trimmed, one optional "+", 1 to 65535); none
// for anything else.
std::optional<std::uint16_t> editor_port(std::string_view text) {
    if (!forms::valid_port(text)) return std::nullopt;
    text = trim_ws(text);
    // std::from_chars does not accept a leading plus, so it is taken off first: " +22 " is trimmed
    // to "+22", then read as 22. The range was checked by valid_port, so the cast to 16 bits loses
    // nothing.
    if (text.front() == '+') text.remove_prefix(1);
    unsigned value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return static_cast<std::uint16_t>(value);
}

template <class Error>
void editor_failed(DesktopApp& app, const Error& error) {
    app.set_status(vorlinth_i18n::user_error_text(error), true);
}

void editor_saved(DesktopApp& app, std::string_view message) {
    app.set_status(vorlinth_i18n::translate_current(message), false);
    app.refresh_vault_view();
}

// forward_draft_kind is the inverse of this and must be changed along with it, or a rule would
// come back from the editor as another kind. Local is what both give for a value they do not list.
vorlinth_domain::ForwardRuleKind rule_kind(forms::ForwardKind kind) {
    switch (kind) {
        case forms::ForwardKind::Remote:
            return vorlinth_domain::ForwardRuleKind::Remote;
        case forms::ForwardKind::Dynamic:
            return vorlinth_domain::ForwardRuleKind::Dynamic;
        case forms::ForwardKind::Local:
            break;
    }
    return vorlinth_domain::ForwardRuleKind::Local;
}

forms::ForwardKind forward_draft_kind(vorlinth_domain::ForwardRuleKind kind) {
    switch (kind) {
        case vorlinth_domain::ForwardRuleKind::Remote:
            return forms::ForwardKind::Remote;
        case vorlinth_domain::ForwardRuleKind::Dynamic:
            return forms::ForwardKind::Dynamic;
        case vorlinth_domain::ForwardRuleKind::Local:
            break;
    }
    return forms::ForwardKind::Local;
}

// The first line of a text, at most `limit` characters.
std::string first_line_name(std::string_view text, std::size_t limit) {
    std::string_view line = text.substr(0, text.find('\n'));
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = trim_ws(line);
    std::size_t end = 0;
    // Counts UTF-8 characters, not bytes: each step takes a lead byte and then its continuation
    // bytes, those of the form 10xxxxxx. With a limit of 2, "한글abc" ends at byte 6, after two
    // characters of three bytes each, so no character is cut in half.
    for (std::size_t count = 0; end < line.size() && count < limit; ++count) {
        ++end;
        while (end < line.size() && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80)
            ++end;
    }
    // The cut can fall just after a space, hence the second trim: "ls -la" with a limit of 3 is
    // cut to "ls " and returned as "ls".
    return std::string(trim_ws(line.substr(0, end)));
}

}  // namespace

bool save_group_editor(DesktopApp& app) {
    if (!app.store) return false;
    GroupEditor& editor = app.editors.group;
    const forms::FormDraft& form = editor.form;
    std::optional<std::uint16_t> port;
    // A blank port means the group has no default port and is not an error. Anything else must
    // pass editor_port, so "2222" is stored as a number while "70000" stops the save with a
    // message.
    if (!trim_ws(form.group_port).empty()) {
        port = editor_port(form.group_port);
        if (!port) {
            app.set_status(vorlinth_i18n::translate_current("포트는 1부터 65535 사이여야 합니다"), true);
            return false;
        }
    }
    const std::string_view user = trim_ws(form.group_user);
    const std::optional<std::string> username = user.empty() ? std::nullopt : std::optional(std::string(user));
    std::string name(trim_ws(form.group_name));
    // The update call takes the parent and the tags along with the edited fields, but the form is
    // not the source of either. They are read from the vault view and passed back unchanged;
    // without this, saving a new name would move the group to the top level and drop its tags.
    if (editor.editing_group) {
        std::optional<vorlinth_domain::Uuid> parent;
        std::vector<std::string> tags;
        for (const auto& group : app.vault_view.groups) {
            if (group.id != *editor.editing_group) continue;
            parent = group.parent_id;
            tags = group.tags;
        }
        const auto saved = app.store->update_group_details(editor.editing_group->hyphenated(), std::move(name), parent,
                                                           username, port, std::move(tags));
        if (!saved) {
            editor_failed(app, saved.error());
            return false;
        }
    } else {
        // One call with the defaults: a failure leaves no group behind, so a
        // retry never makes a second one.
        const auto saved = app.store->create_group(std::move(name), std::nullopt, username, port, {});
        if (!saved) {
            editor_failed(app, saved.error());
            return false;
        }
    }
    editor.open = false;
    editor.editing_group.reset();
    editor.form.group_name.clear();
    editor.form.group_user.clear();
    editor.form.group_port.clear();
    editor_saved(app, "그룹을 저장했습니다");
    return true;
}

void open_new_group_editor(DesktopApp& app) {
    app.editors.group = {};
    app.editors.group.open = true;
}

bool edit_group_name(DesktopApp& app, const vorlinth_domain::Uuid& group) {
    const auto& groups = app.vault_view.groups;
    const auto found = std::ranges::find(groups, group, &vorlinth_domain::Group::id);
    if (found == groups.end()) return false;
    GroupEditor& editor = app.editors.group;
    // The whole editor is replaced first, so nothing typed for another group remains. A group
    // without a port gets an empty field, which save_group_editor reads back as no port.
    editor = {};
    editor.form.group_name = found->name;
    editor.form.group_user = found->username.value_or("");
    editor.form.group_port = found->port ? std::to_string(*found->port) : std::string();
    editor.editing_group = group;
    editor.open = true;
    return true;
}

void open_new_snippet_editor(DesktopApp& app, std::string name, std::string description, std::string script) {
    SnippetEditor& editor = app.editors.snippet;
    editor = {};
    editor.open = true;
    editor.form.snippet_name = std::move(name);
    editor.form.snippet_description = std::move(description);
    editor.form.snippet_script = std::move(script);
}

void open_snippet_editor(DesktopApp& app, const vorlinth_domain::Uuid& snippet) {
    const auto& snippets = app.vault_view.snippets;
    const auto found = std::ranges::find(snippets, snippet, &vorlinth_vault_service::Snippet::id);
    if (found == snippets.end()) return;
    // The order matters: open_new_snippet_editor resets the whole editor, so editing and
    // snippet_id must be set after it. Set before, they would be lost and the save would create a
    // second snippet.
    open_new_snippet_editor(app, found->name, found->description, found->script);
    app.editors.snippet.editing = true;
    app.editors.snippet.snippet_id = snippet;
}

void open_new_forward_editor(DesktopApp& app) {
    ForwardEditor& editor = app.editors.forward;
    editor = {};
    editor.open = true;
    const auto& hosts = app.vault_view.hosts;
    // The host selected in the app comes first, then the first host of the view. With neither, the
    // field stays empty and save_forward_editor refuses the save until one is chosen.
    if (app.selected_host) {
        editor.form.forward_host = app.selected_host;
    } else if (!hosts.empty()) {
        editor.form.forward_host = hosts.front().id;
    }
}

void open_forward_rule_editor(DesktopApp& app, const vorlinth_domain::ForwardRule& rule) {
    ForwardEditor& editor = app.editors.forward;
    editor = {};
    editor.open = true;
    editor.editing = true;
    editor.rule_id = rule.id;
    forms::FormDraft& form = editor.form;
    form.editing = true;
    form.forward_host = rule.host_id;
    form.forward_name = rule.name;
    form.forward_kind = forward_draft_kind(rule.kind);
    form.bind_host = rule.bind_host;
    form.bind_port = std::to_string(rule.bind_port);
    form.target_host = rule.target_host.value_or("127.0.0.1");
    form.target_port = rule.target_port ? std::to_string(*rule.target_port) : std::string();
    form.start_with_session = rule.auto_start;
}

void show_group_editor(DesktopApp& app, ui_toolkit::Ui& ui) {
    GroupEditor& editor = app.editors.group;
    if (!editor.open) return;
    editor.form.editing = editor.editing_group.has_value();
    const auto buttons = forms::group_buttons(editor.form);
    const auto response = vorlinth_app_widgets::app_modal(
        ui, AppModal::NewGroup, vorlinth_i18n::translate_current(editor.editing_group ? "그룹 편집" : "새 그룹"),
        vorlinth_i18n::translate_current("그룹 안의 호스트는 기본 사용자 이름과 포트를 함께 씁니다"), buttons,
        [&](ui_toolkit::Ui& body) { forms::new_group_dialog_body(body, editor.form); });
    if (response.chosen == 0u && forms::group_save_enabled(editor.form)) {
        save_group_editor(app);
    } else if (response.chosen == 1u || response.dismissed) {
        editor.open = false;
        editor.editing_group.reset();
    }
}

bool save_snippet_editor(DesktopApp& app) {
    if (!app.store) return false;
    SnippetEditor& editor = app.editors.snippet;
    const forms::FormDraft& form = editor.form;
    if (editor.editing) {
        // The folder is taken from the vault view and handed back with the update, because the
        // form is not its source; passing none would take the snippet out of its folder. New
        // snippets start without one.
        std::optional<vorlinth_domain::Uuid> folder;
        for (const auto& snippet : app.vault_view.snippets)
            if (snippet.id == editor.snippet_id) folder = snippet.package_id;
        const auto saved = app.store->update_snippet(editor.snippet_id.hyphenated(), form.snippet_name,
                                                     form.snippet_description, form.snippet_script, folder);
        if (!saved) {
            editor_failed(app, saved.error());
            return false;
        }
    } else {
        const auto saved =
            app.store->create_snippet(form.snippet_name, form.snippet_description, form.snippet_script, std::nullopt);
        if (!saved) {
            editor_failed(app, saved.error());
            return false;
        }
    }
    editor.open = false;
    editor.editing = false;
    editor.form.snippet_name.clear();
    editor.form.snippet_description.clear();
    editor.form.snippet_script.clear();
    editor_saved(app, "스니펫을 저장했습니다");
    return true;
}

void show_snippet_editor(DesktopApp& app, ui_toolkit::Ui& ui) {
    SnippetEditor& editor = app.editors.snippet;
    if (!editor.open) return;
    const auto buttons = forms::snippet_buttons(editor.form);
    const auto response = vorlinth_app_widgets::app_modal(
        ui, AppModal::NewSnippet, vorlinth_i18n::translate_current(editor.editing ? "스니펫 편집" : "새 스니펫"),
        vorlinth_i18n::translate_current("세션에서 실행할 저장된 명령"), buttons,
        [&](ui_toolkit::Ui& body) { forms::new_snippet_dialog_body(body, editor.form); });
    if (response.chosen == 0u && forms::snippet_save_enabled(editor.form)) {
        // Must be read before the save, which sets editing to false on success. Only a newly
        // created snippet leads to show_user_snippets; an edited one does not.
        const bool made = !editor.editing;
        if (save_snippet_editor(app) && made) show_user_snippets(ui.ctx());
    } else if (response.chosen == 1u || response.dismissed) {
        editor.open = false;
        editor.editing = false;
    }
}

// Fills the editor for a new snippet without saving it. The script keeps the whole text while the
// name is made from its first line: "uptime\ndf -h" is named "uptime". Clearing editing makes the
// later save create a record, whatever snippet_id still holds.
void save_text_as_snippet(DesktopApp& app, std::string_view text) {
    SnippetEditor& editor = app.editors.snippet;
    editor.form.snippet_name = first_line_name(text, 40);
    editor.form.snippet_description.clear();
    editor.form.snippet_script = std::string(text);
    editor.editing = false;
    editor.open = true;
}

bool save_forward_editor(DesktopApp& app, bool& save_tried) {
    ForwardEditor& editor = app.editors.forward;
    const forms::FormDraft& form = editor.form;
    // A new rule without a host sets save_tried instead of a status text, so that the dialog's own
    // checks can report it. This comes before the store test. For an existing rule the same lack
    // is told through the status text further down.
    if (!editor.editing && !form.forward_host) {
        save_tried = true;
        return false;
    }
    if (!app.store) return false;
    if (!form.forward_host) {
        app.set_status(vorlinth_i18n::translate_current("규칙을 붙일 호스트를 고르세요"), true);
        return false;
    }
    const auto bind_port = editor_port(form.bind_port);
    if (!bind_port) {
        app.set_status(vorlinth_i18n::translate_current("바인드 포트는 1부터 65535 사이여야 합니다"), true);
        return false;
    }
    const auto kind = rule_kind(form.forward_kind);
    std::optional<std::string> target_host;
    std::optional<std::uint16_t> target_port;
    if (kind != vorlinth_domain::ForwardRuleKind::Dynamic) {
        target_port = editor_port(form.target_port);
        if (!target_port) {
            app.set_status(vorlinth_i18n::translate_current("대상 포트는 1부터 65535 사이여야 합니다"), true);
            return false;
        }
        target_host = std::string(trim_ws(form.target_host));
    }
    std::string bind_host(trim_ws(form.bind_host));
    if (editor.editing) {
        // The dialog never shows the non-loopback permission: keep it.
        bool allow_non_loopback = false;
        // The permission stays false when the rules cannot be read or none has this id, so it is
        // never granted by a failed lookup.
        if (const auto rules = app.store->forward_rules_for_host(std::nullopt))
            for (const auto& rule : *rules)
                if (rule.id == editor.rule_id) allow_non_loopback = rule.allow_non_loopback;
        // The update is not given the host from the form, so this call does not ask for a move to
        // another host; only a new rule is created with forward_host.
        const auto saved =
            app.store->update_forward_rule(editor.rule_id, form.forward_name, kind, std::move(bind_host), *bind_port,
                                           std::move(target_host), target_port, form.start_with_session,
                                           allow_non_loopback);
        if (!saved) {
            editor_failed(app, saved.error());
            return false;
        }
    } else {
        const auto saved = app.store->create_forward_rule(*form.forward_host, form.forward_name, kind,
                                                          std::move(bind_host), *bind_port, std::move(target_host),
                                                          target_port, form.start_with_session, false);
        if (!saved) {
            editor_failed(app, saved.error());
            return false;
        }
    }
    editor.open = false;
    editor.editing = false;
    editor.form.reset();
    editor_saved(app, "규칙을 저장했습니다");
    forward_rules_changed(app);
    return true;
}

// Raises the flag of each session that has a connection with one, after a rule was saved; sessions
// without either are passed over. It does not pick by host, so sessions on other hosts are
// signalled too.
void forward_rules_changed(DesktopApp& app) {
    for (auto& session : app.session_registry.sessions)
        if (session.connection && session.connection->forward_rules) session.connection->forward_rules->raise();
}

void show_forward_editor(DesktopApp& app, ui_toolkit::Ui& ui) {
    ForwardEditor& editor = app.editors.forward;
    auto& memory = ui.ctx().memory();
    if (!editor.open) {
        memory.remove<bool>(forward_tried_id);
        return;
    }
    const bool* stored = memory.get<bool>(forward_tried_id);
    bool tried = stored && *stored;
    editor.form.editing = editor.editing;
    // These checks are made before the body is drawn and describe the form as it stood at the
    // start of this frame. The save parses the ports again, so a field changed in the same frame
    // is still tested. The tried flag it may set is stored below and reaches the checks on the
    // next frame.
    const auto checks = forms::forward_checks(editor.form, tried);
    std::vector<forms::NamedId> hosts;
    for (const auto& host : app.vault_view.hosts)
        hosts.push_back({host.id, host.name});
    const auto buttons = forms::forward_buttons(checks);
    const auto response = vorlinth_app_widgets::app_modal(
        ui, AppModal::NewForward, vorlinth_i18n::translate_current(editor.editing ? "규칙 편집" : "새 규칙"),
        vorlinth_i18n::translate_current("로컬 · 원격 · 동적 포트 포워딩"), buttons,
        [&](ui_toolkit::Ui& body) { forms::new_forward_dialog_body(body, editor.form, hosts, checks); });
    if (response.chosen == 0u && checks.save_enabled) {
        save_forward_editor(app, tried);
        memory.insert<bool>(forward_tried_id, tried);
    } else if (response.chosen == 1u || response.dismissed) {
        editor.open = false;
        editor.editing = false;
    }
    // The frame skips the step of a closed dialog: forget the attempt now.
    if (!editor.open) memory.remove<bool>(forward_tried_id);
}

}  // namespace vorlinth_desktop
