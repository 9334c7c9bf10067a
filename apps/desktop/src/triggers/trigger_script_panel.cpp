// The script action of the rule editor: the approval that lets a script
// run is shown afresh every frame from the file's current content.
#include "vorlinth_desktop/triggers/trigger_script_panel.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kestrune_ui_kit/menus/combo_box.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/choice.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/app_fields.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/triggers/trigger_editor_model.hpp"
#include "vorlinth_desktop/triggers/trigger_editor_parts.hpp"
#include "vorlinth_desktop/triggers/trigger_rule_table.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_triggers/script_approval.hpp"

namespace vorlinth_desktop {

namespace {

namespace vt = vorlinth_triggers;
using ui_toolkit::Rect;

// What the panel says of a shell script on the interpreter's way whose
// body the run leaves to its shell ({0}: its path).
constexpr std::string_view kScriptUncheckedShellText =
    "셸 스크립트 {0} 이(가) 시작하는 프로그램은 확인하지 않습니다. 확인하려면 그 스크립트가 exec /전체/경로 \"$@\" "
    "한 줄만 실행하게 하세요.";

// The Korean wording itself is the lookup key, so editing a literal at a call site also changes
// what is looked up. The language is the one current at the call, and since the panel asks again
// as it is drawn, a language change shows the next time it draws.
std::string script_panel_text(std::string_view korean) {
    return vorlinth_i18n::translate_current(korean);
}

// The approval's colour.
ui_toolkit::Color script_approval_color(vt::ScriptApproval approval, const TriggerPageColors& colors) {
    // The remaining states are named one by one instead of under a default, which lets a
    // compiler's switch warning point at an enumerator added later. They break out to the danger
    // colour below, which is also what a value outside the enumeration gets.
    switch (approval) {
        case vt::ScriptApproval::NotApproved:
            return colors.warning;
        case vt::ScriptApproval::Approved:
            return colors.success;
        case vt::ScriptApproval::Missing:
        case vt::ScriptApproval::TooLarge:
        case vt::ScriptApproval::InterpreterMissing:
        case vt::ScriptApproval::InterpreterRefused:
        case vt::ScriptApproval::Changed:
        case vt::ScriptApproval::InterpreterChanged:
            break;
    }
    return colors.danger;
}

// The two interpreter states carry a detail in check.problem, so their text goes through the
// formatting call with that detail as its argument. The other states have no argument and are
// translated as they stand.
std::string script_status_text(const vt::ScriptCheck& check) {
    const std::string_view key = script_approval_text(check.approval);
    if (check.approval == vt::ScriptApproval::InterpreterMissing ||
        check.approval == vt::ScriptApproval::InterpreterRefused)
        return vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), key, check.problem);
    return script_panel_text(key);
}

// Rows have a fixed height, so the view can be sized and scrolled by row count without measuring
// text. The cap of 208 is 13 rows of 16; with padding of 6 above and below, the box grows to at
// most 220.
constexpr float kScriptViewRowHeight = 16;
constexpr float kScriptViewMaxHeight = 208;
constexpr float kScriptViewPadding = 6;

// The rows of a script's view, worked out once for its content and width.
struct ScriptViewRows {
    // The digest and the column count together are the key of the cached rows: if either differs
    // from the current frame's, the rows were wrapped for something else and are rebuilt.
    std::string sha256;
    std::size_t columns = 0;
    std::vector<std::string> rows;
};

// The bytes an approval would cover, read-only, in a framed box that
// scrolls: every row of the file, long lines wrapped and hidden characters
// written out.
void script_content_view(ui_toolkit::Ui& ui, const TriggerPageColors& colors, const vt::ScriptContent& content,
                         float width) {
    // The font is monospaced, so the width of one "0" stands for the width of a cell. The floor of
    // 1 keeps the division that yields the column count away from zero.
    const ui_toolkit::TextFormat font = trigger_mono_font(12);
    const float cell = std::max(ui.layout(ui_toolkit::TextJob::simple("0", font))->size.x, 1.0f);
    // Both paddings and 12 more units come off the width, with a floor of eight cells so that a
    // very narrow pane still gives at least eight columns. With a width of 400 and a cell of 7,
    // inner is 400 - 12 - 12 = 376 and columns is 53.
    const float inner = std::max(width - 2 * kScriptViewPadding - 12, cell * 8);
    const auto columns = static_cast<std::size_t>(inner / cell);
    const ui_toolkit::Id id = ui.make_id("trigger-script-view");
    // This is a reference into the ui's own memory, so assigning to memo below stores the rows for
    // later frames. It starts out as a null pointer, which the test that follows treats as nothing
    // cached.
    auto& memo = ui.memory().get_or_default<std::shared_ptr<const ScriptViewRows>>(id);
    // Wrapping the whole content is done when the digest or the column count changes, not on each
    // frame. A change of width alone rewraps but leaves the scroll offset where it was; new
    // content also resets it.
    if (!memo || memo->sha256 != content.sha256 || memo->columns != columns) {
        // Other content is shown from its first line.
        if (memo && memo->sha256 != content.sha256) ui.set_scroll_offset(id.with("rows"), {0, 0});
        memo = std::make_shared<const ScriptViewRows>(ScriptViewRows{
            .sha256 = content.sha256, .columns = columns, .rows = script_view_rows(content.bytes, columns)});
    }
    // Holding a second owner keeps these rows alive through the drawing below, whatever happens to
    // the entry in ui memory that memo refers to.
    const std::shared_ptr<const ScriptViewRows> view = memo;
    const float rows_height = kScriptViewRowHeight * static_cast<float>(view->rows.size());
    // Short files get a box just tall enough: 5 rows give 80 + 12 = 92. With 100 rows the 1600 is
    // capped at 208, the box is 220 high and the rest is reached by scrolling.
    const float height = std::min(rows_height, kScriptViewMaxHeight) + 2 * kScriptViewPadding;
    const Rect box = ui.allocate({width, height});
    ui.painter().rect(box, 4, colors.sunken, {1.0f, colors.border});
    const Rect inside = box.expand(-kScriptViewPadding);
    ui.child(inside, id, [&](ui_toolkit::Ui& body) {
        // The callback receives a half-open range, first up to but not including last, and lays
        // out text for those rows alone. Each row allocates exactly kScriptViewRowHeight, which
        // has to match the height given to scroll_rows or the rows drift from their scroll
        // positions.
        body.scroll_rows(id.with("rows"), inside, kScriptViewRowHeight, view->rows.size(),
                         [&](ui_toolkit::Ui& rows, std::size_t first, std::size_t last) {
                             for (std::size_t i = first; i < last; ++i) {
                                 const Rect row = rows.allocate({inner, kScriptViewRowHeight});
                                 auto galley = rows.layout(ui_toolkit::TextJob::simple(
                                     view->rows[i], {.family = font.family, .size = font.size, .color = colors.text}));
                                 // Half the galley's height is taken off the row's centre so that
                                 // the text sits in the middle of the 16-unit row.
                                 rows.painter().text({row.min.x, row.center().y - galley->size.y / 2}, galley);
                             }
                         });
    });
    // The accessible label gets the content's bytes as one text, not the wrapped rows, so the line
    // breaks added for display do not reach it.
    ui.describe(id, ui_toolkit::AccessRole::Label, content.bytes, box);
}

// The order of steps matters. The runtime and path controls edit script in place first, then the
// check is made, and everything below is drawn from that single check. Status, interpreter, digest
// and bytes therefore agree with each other and with this frame's edits. field_width sizes the
// path field, while width bounds the rows and labels.
void script_approval_panel(ui_toolkit::Ui& ui, DesktopApp& app, const TriggerPageColors& colors,
                           const vorlinth_domain::Uuid& rule_id, vt::Script& script, float field_width,
                           float width, std::span<const SendTargetChoice> choices) {
    const kestrune_ui_kit::WidgetTheme theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    // The runtime is set by these two options only, never by a file's name.
    trigger_editor_row(ui, "runtime", width, 24, [&](ui_toolkit::Ui& row) {
        if (kestrune_ui_kit::choice::radio(row, theme, script.runtime == vt::ScriptRuntime::Python, "Python").changed)
            script.runtime = vt::ScriptRuntime::Python;
        if (kestrune_ui_kit::choice::radio(row, theme, script.runtime == vt::ScriptRuntime::Node, "Node.js").changed)
            script.runtime = vt::ScriptRuntime::Node;
    });
    // A copy is needed because the text field edits script.path in place; the comparison after the
    // row is what detects typing.
    const std::string path_before = script.path;
    // 120 units are set aside beside the field for the browse button, with a floor of 140 for the
    // field: a field_width of 300 gives 180, and 200 gives 140 instead of 80.
    const float path_width = std::max(field_width - 120, 140.0f);
    trigger_editor_row(ui, "path", width, 30, [&](ui_toolkit::Ui& row) {
        const std::string hint = script_panel_text("스크립트 파일 경로");
        kestrune_ui_kit::field::text_edit(row,
                                          {.text = script.path,
                                           .id = row.make_id("trigger-script-path"),
                                           .hint = hint,
                                           .width_mode = kestrune_ui_kit::WidthMode::Exact,
                                           .width = path_width,
                                           .height = 28},
                                          theme);
        // The click merely opens the dialog. The chosen path arrives in a later frame through
        // take_trigger_script_pick, which is why the rule's id is handed over and not a reference
        // to script.
        if (vorlinth_app_widgets::icon_text_button(row, vorlinth_app_widgets::ButtonStyle::Primary,
                                                   vorlinth_app_widgets::AppIcon::None, script_panel_text("찾아보기…"),
                                                   true, 28)
                .clicked)
            browse_trigger_script(app, row, rule_id);
    });
    // A new path always needs a new approval, even one typed back.
    if (script.path != path_before) clear_script_approval(script);

    // Through the digest memory: an unchanged file is not read again each
    // frame, and anything but a regular file answers at once. The
    // interpreter is looked for as a run would look for it.
    const vt::ScriptCheck check = vt::check_script(app.triggers.runners.digests, app.triggers.store, script);
    // The status and its button share a line while both fit; in a narrow
    // pane the text wraps and the button goes under it.
    const std::string status = script_status_text(check);
    // There is nothing to offer when this content is already approved, or when can_approve turns
    // the check down; the status text then stands alone.
    const bool offer = vt::can_approve(check) && check.approval != vt::ScriptApproval::Approved;
    const std::string approve = script_panel_text("이 내용으로 승인");
    // Without a button the reserved width is zero, so the one-line test below weighs the text by
    // itself. The 8 is the gap between text and button.
    const float button_width = offer ? vorlinth_app_widgets::icon_text_button_size(ui, false, approve).x + 8 : 0.0f;
    auto status_job =
        ui_toolkit::TextJob::simple(status, {.size = 13, .color = script_approval_color(check.approval, colors)});
    // The wrap width must be set before the layout, since the galley's measured size decides
    // between the two arrangements below.
    status_job.wrap_width = width;
    auto status_galley = ui.layout(status_job);
    // With a width of 300, a text of 220 and a button of 90 + 8, the sum is 318, so the button
    // goes on its own line; a text of 200 gives 298 and shares it.
    const bool one_line = status_galley->size.x + button_width <= width;
    // Both arrangements call this, so the test of offer sits inside and the call does nothing when
    // there is no button. The click passes on the same check that the status, digest and content
    // view are drawn from, which ties the approval to what is on screen. The status already laid
    // out in this frame is from before the click; the next check reflects the approval.
    const auto approve_button = [&](ui_toolkit::Ui& at) {
        if (offer && vorlinth_app_widgets::icon_text_button(at, vorlinth_app_widgets::ButtonStyle::Secondary,
                                                            vorlinth_app_widgets::AppIcon::None, approve, true, 28)
                         .clicked)
            vt::approve_script(script, check);
    };
    const auto status_text = [&](ui_toolkit::Ui& at) {
        const Rect placed = at.allocate(status_galley->size);
        at.painter().text(placed.min, status_galley);
        at.describe(at.make_id("trigger-script-status"), ui_toolkit::AccessRole::Label, status, placed);
    };
    if (one_line) {
        // The row is at least 28 high, the button's height, and grows when the status text itself
        // is taller.
        trigger_editor_row(ui, "status", width, std::max(28.0f, status_galley->size.y), [&](ui_toolkit::Ui& row) {
            status_text(row);
            approve_button(row);
        });
    } else {
        status_text(ui);
        approve_button(ui);
    }
    // What an approval covers, shown before it is given: the interpreter,
    // the digest and the bytes themselves.
    if (check.interpreter) {
        // The label reads as a path of arrows, starting with the interpreter as it was found. Its
        // target is added when it differs, as in "/a/python → /b/python", then each program of the
        // chain in order.
        std::string shown = check.interpreter->path;
        if (check.interpreter->target != check.interpreter->path) shown += " \u2192 " + check.interpreter->target;
        // A shim's line leads on: the programs it hands the script to are
        // approved with it.
        if (check.binding)
            for (const vt::ChainedInterpreter& next : check.binding->chain)
                shown += " \u2192 " + next.path;
        trigger_editor_label(ui,
                             vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "해석기: {0}", shown), 12,
                             colors.muted, width);
    }
    // A shell script on the way whose body its shell runs: the approval
    // covers that script's bytes, not what they start.
    if (check.unchecked_shell)
        trigger_editor_label(ui,
                             vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), kScriptUncheckedShellText,
                                                          *check.unchecked_shell),
                             12, colors.warning, width);
    // The content is optional. Without it there is neither a digest nor a view, and the status
    // above is what explains the state.
    if (check.content) {
        trigger_editor_label(ui, script_digest_label(check.content->sha256), 12, colors.muted, width);
        script_content_view(ui, colors, *check.content, width);
    }
    trigger_editor_label(ui,
                         script_panel_text("승인은 이 파일의 내용과 위 해석기에만 적용됩니다. 스크립트는 승인한 "
                                           "내용의 사본으로 실행되어, 같은 폴더의 다른 파일은 모듈로 불러오지 "
                                           "않습니다."),
                         12, colors.secondary, width);
    // The box writes straight into the script, and the next statement reads the new value, so the
    // target picker appears or goes in the same frame. Clearing the box here leaves reply_to as it
    // was.
    kestrune_ui_kit::choice::checkbox(ui, theme, script.reply_to_terminal,
                                      script_panel_text("스크립트 출력을 터미널로 보내기"));
    if (script.reply_to_terminal) terminal_target_picker(ui, "trigger-script-reply-to", script.reply_to, width, choices);
    trigger_editor_label(ui,
                         script_panel_text("이벤트는 JSON 으로 표준 입력에 넘깁니다. 비밀번호 · 키는 넘기지 "
                                           "않으며, 30초가 지나면 멈춥니다."),
                         12, colors.secondary, width);
}

}  // namespace

// index must refer to an existing rule, as it is used without a bounds check. The rule is edited
// in place in the store, and the reference is held until the panel has been drawn, so nothing
// called from here may add or remove rules.
void script_action_block(ui_toolkit::Ui& ui, DesktopApp& app, const TriggerPageColors& colors, std::size_t index,
                         float width, std::span<const SendTargetChoice> choices) {
    auto& rule = app.triggers.store.triggers[index];
    const kestrune_ui_kit::WidgetTheme theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    // The check box works on a local copy because the stored state is whether the optional holds a
    // script. A change is then carried over by set_script_action.
    bool on = rule.actions.script.has_value();
    if (kestrune_ui_kit::choice::checkbox(ui, theme, on, script_panel_text("스크립트 실행(Python · Node.js)")).changed)
        set_script_action(rule.actions, on);
    // This is tested after the check box has been handled, so ticking it shows the panel in the
    // same frame and clearing it returns before the dereference below.
    if (!rule.actions.script) return;
    // Indented under its check box; the panel's height is last frame's.
    constexpr float indent = 24;
    const ui_toolkit::Id block = ui.make_id("trigger-script");
    const float remembered = ui.memory().get_or<float>(block, 0.0f);
    const Rect room = ui.available();
    const float inner = std::max(width - indent, 120.0f);
    // The child starts at the indent and may use the remaining height of the room. The rectangle
    // it returns tells how far down the panel's content really went.
    const Rect used = ui.child(Rect{{room.min.x + indent, room.min.y}, {room.min.x + indent + inner, room.max.y}}, block,
                               [&](ui_toolkit::Ui& panel) {
                                   panel.set_spacing(6);
                                   // Rows keep within the indented block; the path
                                   // field takes its width from the editor's.
                                   script_approval_panel(panel, app, colors, rule.id, *rule.actions.script, width,
                                                         inner, choices);
                               });
    const float height = std::max(used.max.y - room.min.y, 0.0f);
    // The remembered height serves as a comparison: a different one is stored and another frame is
    // requested. Once two frames agree no repaint is asked for here, so the panel does not keep
    // the window redrawing.
    if (height != remembered) {
        ui.memory().insert<float>(block, height);
        ui.request_repaint();
    }
    // Reserves the measured height at full width, so that what the editor draws next starts below
    // the panel.
    ui.allocate({width, height});
}

// The choice is written straight into target. The combo box's id is made from id_salt alone, not
// from the surrounding ui, so two pickers shown together need different salts.
void terminal_target_picker(ui_toolkit::Ui& ui, std::string_view id_salt, vt::SendTarget& target, float width,
                            std::span<const SendTargetChoice> choices) {
    const kestrune_ui_kit::WidgetTheme theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    const std::string shown = send_target_label(target, choices);
    // The list's height is worked out from 26 units per choice, so five choices give 130; an empty
    // span gives 0.
    const kestrune_ui_kit::choice::ComboSpec spec{
        .id = ui_toolkit::Id::from(id_salt),
        .width = width,
        .height = 30,
        .selected = ui.layout(ui_toolkit::TextJob::simple(shown, theme.font(13))),
        .list_content_height = 26.0f * static_cast<float>(choices.size())};
    // The callback's result says whether an entry was clicked in this frame. The entry whose
    // target equals the current one is marked as selected.
    const auto response = kestrune_ui_kit::choice::combo_box(ui, theme, spec, [&](ui_toolkit::Ui& list) {
        kestrune_ui_kit::apply_form_style(list);
        bool chosen = false;
        for (const auto& choice : choices) {
            if (vorlinth_app_widgets::menu_choice_item(list, choice.label, choice.target == target).clicked) {
                target = choice.target;
                chosen = true;
            }
        }
        return chosen;
    });
    // The described text is the label worked out before the list ran, so a choice made in this
    // frame is announced from the next one on.
    ui.describe(spec.id, ui_toolkit::AccessRole::ComboBox, shown, response.rect);
}

// The rule's id is stored next to the dialog because the answer comes in a later frame, when
// poll_trigger_file_dialogs passes both to take_trigger_script_pick. There is one slot, so
// browsing again replaces the earlier request along with its rule.
void browse_trigger_script(DesktopApp& app, ui_toolkit::Ui& ui, const vorlinth_domain::Uuid& rule) {
    auto& dialogs = app.trigger_dialogs;
    dialogs.script_rule = rule;
    dialogs.script_dialog =
        vorlinth_app_widgets::FileDialogRequest::open(script_panel_text("찾아보기…"))
            .filter("Python · Node.js", {"py", "js", "mjs", "cjs"})
            .to_native(dialogs.options.value_or(vorlinth_app_widgets::FileDialogOptions::waking(ui.ctx())));
}

// Rules can be removed, or lose their script action, while the dialog is open. The rule is
// therefore looked up again by id, and a pick that no longer has a place to go is dropped without
// a message.
void take_trigger_script_pick(DesktopApp& app, const vorlinth_domain::Uuid& rule, const std::filesystem::path& path) {
    auto& rules = app.triggers.store.triggers;
    const auto found = std::ranges::find_if(rules, [&](const vt::Trigger& r) { return r.id == rule; });
    if (found == rules.end() || !found->actions.script) return;
    auto& script = *found->actions.script;
    // Shown as text: bytes that are not UTF-8 become replacement characters.
    std::string picked = vorlinth_domain::lossy_utf8(path.native());
    // Picking the path that is already set changes nothing and keeps the approval; a different one
    // is stored and its approval cleared, just as for a typed path.
    if (picked == script.path) return;
    script.path = std::move(picked);
    clear_script_approval(script);
}

}  // namespace vorlinth_desktop
