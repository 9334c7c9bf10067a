#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/forms/form_draft.hpp"
#include "vorlinth_domain/records/vault_records.hpp"
#include "vorlinth_domain/uuid.hpp"

// The group, snippet and port-forward rule editors of the main window: the
// dialog of each while it is open, and its save through the data file's
// service.
namespace vorlinth_desktop {

class DesktopApp;

// The openers set `open`, the ids and the texts; a cancel keeps the texts,
// a successful save empties them.
struct GroupEditor {
    bool open = false;
    // The group being changed; none for a new group.
    std::optional<vorlinth_domain::Uuid> editing_group;
    forms::FormDraft form;
};

struct SnippetEditor {
    bool open = false;
    bool editing = false;
    vorlinth_domain::Uuid snippet_id{};
    forms::FormDraft form;
};

struct ForwardEditor {
    bool open = false;
    bool editing = false;
    vorlinth_domain::Uuid rule_id{};
    forms::FormDraft form;
};

struct EntityEditors {
    GroupEditor group;
    SnippetEditor snippet;
    ForwardEditor forward;
};

// The openers. The group editor on an empty form, for a new group.
void open_new_group_editor(DesktopApp& app);
// The group editor on a stored group: its name, default user name and
// default port (empty when none); false when the in-memory data has no such
// group.
bool edit_group_name(DesktopApp& app, const vorlinth_domain::Uuid& group);
// The snippet editor on a new snippet with these texts.
void open_new_snippet_editor(DesktopApp& app, std::string name, std::string description, std::string script);
// The snippet editor on a loaded snippet; nothing when the data file no
// longer has it.
void open_snippet_editor(DesktopApp& app, const vorlinth_domain::Uuid& snippet);
// The rule editor on a new rule of the selected host (else the first one).
void open_new_forward_editor(DesktopApp& app);
// The rule editor on a stored rule, its host shown read-only: the rule's
// values, a rule without a target showing "127.0.0.1" and an empty port.
void open_forward_rule_editor(DesktopApp& app, const vorlinth_domain::ForwardRule& rule);

// The dialogs' frames; each does nothing while its editor is closed (the
// forward editor then forgets its save attempt).
void show_group_editor(DesktopApp& app, ui_toolkit::Ui& ui);
void show_snippet_editor(DesktopApp& app, ui_toolkit::Ui& ui);
void show_forward_editor(DesktopApp& app, ui_toolkit::Ui& ui);

// The saves behind the confirming buttons. Each reports its outcome in the
// status message; true when it closed its editor. Without a data file
// nothing happens.
bool save_group_editor(DesktopApp& app);
bool save_snippet_editor(DesktopApp& app);
// `save_tried` is the dialog's memory that a new rule was saved without a
// host; this sets it then. A saved rule is followed by the live sessions.
bool save_forward_editor(DesktopApp& app, bool& save_tried);

// Tells every live session that the port-forward rules changed in the data
// file: each SSH session reads its host's rules again, stops the forwards
// of rules deleted or changed and starts the changed ones (a saved rule, or
// one deleted on the port-forwarding page).
void forward_rules_changed(DesktopApp& app);

// A snippet named after a text's first line (at most 40 characters), the
// whole text as its script, in a newly opened editor.
void save_text_as_snippet(DesktopApp& app, std::string_view text);

}  // namespace vorlinth_desktop
