// The rule editor: the selected rule edited in place, section by section,
// and its footer.
#include "vorlinth_desktop/triggers/trigger_editor.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "kestrune_ui_kit/menus/combo_box.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/choice.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"
#include "ui_toolkit/text_edit.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/app_fields.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/menus/app_commands.hpp"
#include "vorlinth_desktop/triggers/trigger_editor_model.hpp"
#include "vorlinth_desktop/triggers/trigger_editor_parts.hpp"
#include "vorlinth_desktop/triggers/trigger_number_field.hpp"
#include "vorlinth_desktop/triggers/trigger_page_model.hpp"
#include "vorlinth_desktop/triggers/trigger_script_panel.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_triggers/webhook.hpp"
#include "vorlinth_triggers/webhook_secret.hpp"
#include "vorlinth_triggers/webhook_secret_store.hpp"

namespace vorlinth_desktop {

namespace {

namespace vt = vorlinth_triggers;
using ui_toolkit::Rect;
using vorlinth_app_widgets::ButtonStyle;

// Passed as the hint of the webhook field, so it stays an example and does not get into the rule.
// It is handed over as it stands, without going through the translation.
constexpr std::string_view kRuleEditorWebhookExample = "https://hooks.slack.com/services/T000/B000/XXXX";

// The field a webhook draft is typed into, while it has the focus.
ui_toolkit::Id rule_editor_draft_field_key() {
    // A fixed key in the ui memory. The webhook field stores its own id under it while it has the
    // focus, and settle_webhook_draft, which has no access to the Ui the field was made in, finds
    // the field again through it.
    return ui_toolkit::Id::from("vorlinth.triggers.webhook-draft-field");
}

// What a click in the footer asks for. It is recorded while drawing and carried out at the end of
// show_rule_editor; None, the default, leaves the rules as they are.
enum class RuleEditorAction { None, Delete, Duplicate, TestRun };

// What one frame of the editor asks for once it is drawn.
struct RuleEditorRequests {
    RuleEditorAction action = RuleEditorAction::None;
    bool open_monitoring = false;
};

// Everything a section needs: the frame's lists and counts, the width and
// the colours.
struct RuleEditorFrame {
    // The references and the index hold for one call of show_rule_editor, which builds the frame
    // on its stack. Nothing that outlives that call may keep the frame or a reference to it.
    DesktopApp& app;
    const TriggerPageColors& colors;
    kestrune_ui_kit::WidgetTheme theme;
    // Position of the rule in store.triggers, checked against the list's size before the frame is
    // built.
    std::size_t index;
    float width;
    std::vector<ScopeChoice> scopes;
    std::vector<SendTargetChoice> targets;
    // This label, `local` and `coverage` are worked out from the rule's scope before the body is
    // drawn. A scope picked in the menu changes the rule at once but reaches these three in the
    // next frame.
    std::string scope_label;
    bool local;
    MonitoringCoverage coverage;
    RuleEditorRequests requests;

    // Looked up by index on each call. Deleting or duplicating a rule changes the list behind the
    // index, which is why both wait until the frame is no longer used.
    vt::Trigger& rule() { return app.triggers.store.triggers[index]; }
};

// The Korean text in the source is itself what gets looked up for the current language. The result
// is a string of its own, so a caller that needs it twice keeps it in a local.
std::string rule_editor_text(std::string_view korean) {
    return vorlinth_i18n::translate_current(korean);
}

// A field's caption: muted, at the default size.
void rule_editor_caption(ui_toolkit::Ui& ui, RuleEditorFrame& f, std::string_view korean) {
    trigger_editor_label(ui, rule_editor_text(korean), 13, f.colors.secondary, f.width);
}

// A kind's hint: a wrapped 12-point paragraph in the faint colour.
void editor_hint(ui_toolkit::Ui& ui, RuleEditorFrame& f, std::string_view korean) {
    trigger_editor_label(ui, rule_editor_text(korean), 12, f.colors.muted, f.width);
}

void rule_editor_section(ui_toolkit::Ui& ui, RuleEditorFrame& f, std::string_view korean) {
    ui.add_space(6);
    trigger_section_heading(ui, f.colors, rule_editor_text(korean));
}

// A row left to right, `height` high and the field width across.
void rule_editor_row(ui_toolkit::Ui& ui, RuleEditorFrame& f, std::string_view salt, float height,
                     const std::function<void(ui_toolkit::Ui&)>& body) {
    trigger_editor_row(ui, salt, f.width, height, body);
}

// Edits `text` in place; callers cut or compare it right after the call. The id is made from `ui`
// and `salt` alone, so a caller that needs it, as the webhook field does, gets the same id by
// calling make_id with the same two.
kestrune_ui_kit::FieldOutput rule_editor_text_field(ui_toolkit::Ui& ui, RuleEditorFrame& f, std::string& text,
                                                    std::string_view salt, std::string label, std::string hint,
                                                    bool monospace) {
    kestrune_ui_kit::TextField field{.text = text,
                                     .id = ui.make_id(salt),
                                     .label = std::move(label),
                                     .width_mode = kestrune_ui_kit::WidthMode::Exact,
                                     .width = f.width};
    if (!hint.empty()) field.hint = std::move(hint);
    if (monospace) field.monospace();
    return kestrune_ui_kit::field::text_edit(ui, std::move(field), f.theme);
}

// A number field and its caption after it on one line.
template <class Value>
void rule_editor_number_row(ui_toolkit::Ui& ui, RuleEditorFrame& f, std::string_view salt, Value& value,
                            const TriggerNumberSpec& spec, std::string_view caption, std::string_view hover = {}) {
    // A caption longer than the room after the box wraps, and the row grows.
    const std::string text = rule_editor_text(caption);
    auto job = ui_toolkit::TextJob::simple(text, {.size = 13, .color = f.colors.secondary});
    // The room left for the caption is the field width less the number box and 8 points between
    // them: a width of 300 with a box of 90 leaves 202. The floor of 40 keeps the wrap width
    // positive in a narrow pane.
    job.wrap_width = std::max(f.width - spec.width - 8, 40.0f);
    auto galley = ui.layout(job);
    // The caption is laid out before the row is opened because its wrapped height decides the
    // row's: a caption 16 points high gives a row of 28, one of 48 gives a row of 48.
    rule_editor_row(ui, f, salt, std::max(28.0f, galley->size.y), [&](ui_toolkit::Ui& row) {
        // The number field works on a double whatever `Value` is. The result is cast back just
        // when the field reports a change, so an untouched value does not go through the
        // conversion.
        double shown = static_cast<double>(value);
        if (trigger_number_field(row, f.colors, ui.make_id(salt).with("number"), shown, spec, text))
            value = static_cast<Value>(shown);
        const Rect at = row.allocate(galley->size);
        row.painter().text(at.min, galley);
        // The caption is painted by hand, so its hover area and its accessibility label have to be
        // added by hand as well. The tooltip hangs on the caption, not on the number box.
        const auto response = row.interact(at, row.make_id("caption"), ui_toolkit::Sense::hover_only());
        row.describe(response.id, ui_toolkit::AccessRole::Label, text, at);
        if (!hover.empty()) kestrune_ui_kit::hover_tooltip(row, response, f.theme, rule_editor_text(hover));
    });
}

// A drop-down of the editor: the shown text and a list of rows.
void rule_editor_dropdown(ui_toolkit::Ui& ui, RuleEditorFrame& f, std::string_view salt, const std::string& shown,
                          std::size_t rows, const std::function<bool(ui_toolkit::Ui&)>& list) {
    // The id comes from the salt alone, with nothing of the parent Ui mixed in, so each drop-down
    // needs a salt of its own. The list gets 26 points a row, so `rows` has to match the number of
    // items `list` draws: four rows make 104 points.
    const kestrune_ui_kit::choice::ComboSpec spec{.id = ui_toolkit::Id::from(salt),
                                                  .width = f.width,
                                                  .height = 30,
                                                  .selected =
                                                      ui.layout(ui_toolkit::TextJob::simple(shown, f.theme.font(13))),
                                                  .list_content_height = 26.0f * static_cast<float>(rows)};
    // `list` returns whether a row was picked in this pass, and that answer is handed on to the
    // combo box. The callers' lambdas capture locals by reference, so they must not be kept beyond
    // this call.
    const auto response = kestrune_ui_kit::choice::combo_box(ui, f.theme, spec, [&](ui_toolkit::Ui& inner) {
        kestrune_ui_kit::apply_form_style(inner);
        return list(inner);
    });
    ui.describe(spec.id, ui_toolkit::AccessRole::ComboBox, shown, response.rect);
}

void rule_editor_kind_menu(ui_toolkit::Ui& ui, RuleEditorFrame& f) {
    auto& rule = f.rule();
    // Copied before the list is drawn, so a pick halfway through the loop does not change which
    // row is marked as current in the same pass.
    const vt::ConditionKind current = rule.condition.kind();
    const std::string shown = rule_editor_text(vt::condition_kind_label(current));
    rule_editor_dropdown(ui, f, "trigger-condition", shown, vt::kConditionPickerOrder.size(), [&](ui_toolkit::Ui& list) {
        bool chosen = false;
        for (const vt::ConditionKind kind : vt::kConditionPickerOrder) {
            const std::string label = rule_editor_text(vt::condition_kind_label(kind));
            // Refusals apply to rules on the local terminal alone; with another scope each kind
            // can be picked.
            const auto refusal = f.local ? local_scope_refusal(kind) : std::nullopt;
            // The enabled state is saved and put back right after the item. Without that, one
            // refused kind would leave the rows below it disabled too, and a list that was already
            // disabled would come out enabled.
            const bool was_enabled = list.enabled();
            if (refusal) list.set_enabled(false);
            const auto response = vorlinth_app_widgets::menu_choice_item(list, label, kind == current);
            list.set_enabled(was_enabled);
            if (refusal) {
                // A refused row still says why: its tooltip carries the translated reason. The
                // `continue` skips the click, so a refused kind cannot be chosen here.
                list.mark_access_disabled(response.id);
                kestrune_ui_kit::hover_tooltip(list, response, f.theme, rule_editor_text(*refusal));
                continue;
            }
            if (response.clicked) {
                choose_condition_kind(rule, kind);
                chosen = true;
            }
        }
        return chosen;
    });
}

void rule_editor_output_fields(ui_toolkit::Ui& ui, RuleEditorFrame& f, vt::Condition::Output& output) {
    const std::string hint = rule_editor_text("예: ERROR 또는 password:");
    // The one string serves as hint and as label: the label still names the field once typed text
    // has taken the hint's place.
    rule_editor_text_field(ui, f, output.pattern, "trigger-pattern", hint, hint, true);
    // The limit counts bytes, not characters. A Hangul syllable takes three bytes in UTF-8, so
    // Korean text reaches it after a third as many letters as ASCII. The cut comes before the
    // pattern check below, so what is checked is what the rule keeps.
    vorlinth_domain::cut_utf8_to_bytes(output.pattern, vt::limits::kPatternMaxBytes);
    rule_editor_row(ui, f, "trigger-pattern-switches", 24, [&](ui_toolkit::Ui& row) {
        kestrune_ui_kit::choice::checkbox(row, f.theme, output.regex, rule_editor_text("정규식"));
        kestrune_ui_kit::choice::checkbox(row, f.theme, output.case_sensitive, rule_editor_text("대소문자 구분"));
    });
    // Checked after the field and both switches, so the message fits the pattern and the regex
    // setting as this frame left them.
    if (const auto error = output_pattern_error(output)) trigger_editor_label(ui, *error, 12, f.colors.danger, f.width);
}

void rule_editor_host_os(ui_toolkit::Ui& ui, RuleEditorFrame& f, vt::Condition::HostOs& host_os) {
    // Looks up the label for the stored OS id. An empty id, or one that is not in kOsFamilies,
    // finds no family and shows the label for any OS.
    const auto family = std::ranges::find_if(vt::kOsFamilies, [&](const vt::OsFamily& o) { return o.id == host_os.os; });
    const std::string any = rule_editor_text(vt::kAnyOsLabel);
    const std::string shown = family != vt::kOsFamilies.end() ? std::string(family->label) : any;
    // One row more than there are families, for the "any" row on top: five families would make six
    // rows.
    rule_editor_dropdown(ui, f, "trigger-host-os", shown, vt::kOsFamilies.size() + 1, [&](ui_toolkit::Ui& list) {
        bool chosen = false;
        if (vorlinth_app_widgets::menu_choice_item(list, any, host_os.os.empty()).clicked) {
            // An empty id is how the condition says that any OS will do, so choosing that row
            // clears the string instead of storing a value.
            host_os.os.clear();
            chosen = true;
        }
        for (const auto& os : vt::kOsFamilies) {
            if (vorlinth_app_widgets::menu_choice_item(list, os.label, host_os.os == os.id).clicked) {
                host_os.os = std::string(os.id);
                chosen = true;
            }
        }
        return chosen;
    });
}

// The sustain row, then either why a local rule never fires or how many
// hosts of the scope are collecting, with the link to the monitoring page.
void rule_editor_metric_note(ui_toolkit::Ui& ui, RuleEditorFrame& f) {
    auto& rule = f.rule();
    // The sustain time is a field of the rule, not of the condition variant, so the CPU, memory,
    // disk and network kinds share this one row.
    rule_editor_number_row(ui, f, "trigger-sustain", rule.sustain_secs,
                           {.lo = 0, .hi = vt::limits::kSustainMaxSecs, .per_point = 5},
                           "초 동안 계속 넘으면(0 = 넘는 순간)");
    if (f.local) {
        trigger_editor_label(ui, rule_editor_text("로컬 터미널은 모니터링 수집 대상이 아니라 이 조건은 동작하지 않습니다."),
                          12, f.colors.danger, f.width);
        // A local rule stops at the message above: the counts and the link to monitoring are left
        // out for it.
        return;
    }
    editor_hint(ui, f, "모니터링 수집 중인 SSH 호스트에서만 동작합니다.");
    rule_editor_row(ui, f, "trigger-coverage", 18, [&](ui_toolkit::Ui& row) {
        // The counts are filled in by position, so a translation may put {1} before {0}.
        const std::string status = vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "수집 중 {0} / 대상 {1}",
                                                                f.coverage.collecting, f.coverage.targets);
        // The warning colour is for no collecting host at all: 0 of 5 is shown in it, and so is 0
        // of 0, while 2 of 5 keeps the ordinary colour.
        const ui_toolkit::Color color = f.coverage.collecting > 0 ? f.colors.secondary : f.colors.warning;
        auto galley = row.layout(ui_toolkit::TextJob::simple(status, {.size = 12, .color = color}));
        const Rect at = row.allocate(galley->size);
        row.painter().text(at.min, galley);
        row.describe(row.make_id("trigger-coverage-status"), ui_toolkit::AccessRole::Label, status, at);
        const std::string link = rule_editor_text("모니터링 열기");
        auto link_galley = row.layout(ui_toolkit::TextJob::simple(link, {.size = 12, .color = f.colors.accent}));
        const Rect link_at = row.allocate(link_galley->size);
        const auto response = row.interact(link_at, row.make_id("trigger-open-monitoring"),
                                           ui_toolkit::Sense::clickable());
        row.painter().text(link_at.min, link_galley);
        // The underline is one point thick and centred half a point above the bottom edge, so it
        // fills the last point of the link's own area and does not spill below it.
        if (response.hovered) {
            row.set_cursor(ui_toolkit::CursorShape::PointingHand);
            row.painter().line({link_at.min.x, link_at.max.y - 0.5f}, {link_at.max.x, link_at.max.y - 0.5f},
                               {1.0f, f.colors.accent});
        }
        row.describe(response.id, ui_toolkit::AccessRole::Button, link, link_at);
        // Just noted here. show_rule_editor queues the change of section after the whole editor
        // has been drawn.
        if (response.clicked) f.requests.open_monitoring = true;
    });
}

void rule_editor_condition_fields(ui_toolkit::Ui& ui, RuleEditorFrame& f) {
    using C = vt::Condition;
    // The variant holds one alternative at a time, so at most one branch draws. The pointers from
    // get_if stay valid because the kind menu, which can replace the alternative, has already run
    // in this pass and nothing below swaps it.
    auto& value = f.rule().condition.value;
    if (auto* output = std::get_if<C::Output>(&value)) return rule_editor_output_fields(ui, f, *output);
    // From ten seconds up to 86,400, which is one day (24 × 3,600).
    if (auto* idle = std::get_if<C::Idle>(&value))
        return rule_editor_number_row(ui, f, "trigger-idle", idle->seconds, {.lo = 10, .hi = 86'400, .per_point = 0.25},
                                      "출력 없는 시간(초)");
    if (auto* command = std::get_if<C::CommandFinished>(&value)) {
        rule_editor_number_row(ui, f, "trigger-command", command->min_seconds,
                               {.lo = 1, .hi = 86'400, .per_point = 0.25}, "걸린 시간(초) 이상");
        return editor_hint(ui, f, "Enter 로 보낸 명령이 끝나고 프롬프트가 다시 보이면 움직입니다.");
    }
    // One spec for the three percent kinds. Their thresholds are floats, so `whole` is off
    // although no decimals are shown.
    const TriggerNumberSpec percent{.lo = 1, .hi = 100, .per_point = 1, .whole = false, .decimals = 0};
    // Points into whichever of the three percent conditions the rule holds, so one row can edit
    // them all. It stays null for the other kinds, which are handled further down.
    float* threshold = nullptr;
    if (auto* cpu = std::get_if<C::Cpu>(&value)) threshold = &cpu->above;
    if (auto* memory = std::get_if<C::Memory>(&value)) threshold = &memory->above;
    if (auto* disk = std::get_if<C::Disk>(&value)) threshold = &disk->above;
    if (threshold) {
        rule_editor_number_row(ui, f, "trigger-threshold", *threshold, percent, "기준(%)");
        return rule_editor_metric_note(ui, f);
    }
    // Network load is an absolute rate, not a share, so it has a range and a decimal place of its
    // own. It reuses the salt "trigger-threshold", which cannot clash because the percent row is
    // not drawn in the same pass.
    if (auto* network = std::get_if<C::Network>(&value)) {
        rule_editor_number_row(ui, f, "trigger-threshold", network->above_mbps,
                               {.lo = 0.1, .hi = 100'000, .per_point = 1, .whole = false, .decimals = 1},
                               "기준(Mbit/s)");
        return rule_editor_metric_note(ui, f);
    }
    if (auto* host_os = std::get_if<C::HostOs>(&value)) {
        rule_editor_host_os(ui, f, *host_os);
        return editor_hint(ui, f, "연결할 때마다 한 번, 그 호스트의 OS 를 알게 되면 움직입니다(OS 아이콘과 같은 값).");
    }
    if (std::get_if<C::ForwardFailed>(&value))
        return editor_hint(ui, f, "연결할 때 자동 시작하는 포트 포워딩이 시작하지 못하거나 도중에 끊기면 움직입니다.");
    if (std::get_if<C::TransferDone>(&value) || std::get_if<C::TransferFailed>(&value))
        return editor_hint(ui, f, "SFTP 탭에서 올리기 · 내려받기가 끝나면 그 호스트를 대상으로 움직입니다(취소는 제외).");
}

void rule_editor_scope_menu(ui_toolkit::Ui& ui, RuleEditorFrame& f) {
    auto& rule = f.rule();
    rule_editor_dropdown(ui, f, "trigger-scope", f.scope_label, f.scopes.size(), [&](ui_toolkit::Ui& list) {
        bool chosen = false;
        for (const auto& choice : f.scopes) {
            if (vorlinth_app_widgets::menu_choice_item(list, choice.label, choice.scope == rule.scope).clicked) {
                // Takes the scope from the frame's list of choices. A stored scope equal to none
                // of them leaves all rows unmarked until one is picked.
                rule.scope = choice.scope;
                chosen = true;
            }
        }
        return chosen;
    });
}

// The webhook address. While the field has the focus it shows the whole
// address, secrets and all, as it showed it while it was first typed, and
// edits that (`webhook_draft`): nothing masked and nothing stored. Once the
// field is left the rule takes what was typed, so its user, password, path
// tokens and query go to the credential store once, when the rule is saved,
// and show masked from then on, from the address's start. Where a secret
// cannot be had from the store, the masked text is edited and a mask left
// standing keeps what it stands for.
void rule_editor_webhook_field(ui_toolkit::Ui& ui, RuleEditorFrame& f, const std::string& caption) {
    auto& state = f.app.triggers;
    auto& actions = f.rule().actions;
    // A draft of another rule (the editor moved on) is that rule's now.
    if (state.webhook_draft && state.webhook_draft->rule != f.rule().id) vt::commit_webhook_draft(state);
    // Read after the commit above, so another rule's draft is out of the way, and kept for the
    // whole pass although the branches below may begin or commit a draft.
    const bool drafting = state.webhook_draft.has_value();
    // A local copy: the field edits neither the rule nor the draft directly. The branches below
    // decide where the typed text goes.
    std::string shown = drafting ? state.webhook_draft->text : vt::masked_webhook_address(actions.webhook);
    const std::string shown_before = shown;
    constexpr std::string_view salt = "trigger-webhook";
    // Must be the id rule_editor_text_field makes from the same Ui and salt, because the caret and
    // the stored edit state are reached through it.
    const ui_toolkit::Id id = ui.make_id(salt);
    const auto field =
        rule_editor_text_field(ui, f, shown, salt, caption, std::string(kRuleEditorWebhookExample), true);
    // Cut before the text is compared or stored, so the draft and the rule both stay within the
    // byte limit.
    vorlinth_domain::cut_utf8_to_bytes(shown, vt::limits::kWebhookMaxBytes);
    // Recorded on each pass with the focus, so settle_webhook_draft can ask about this field
    // without drawing it.
    if (field.response.has_focus) ui.memory().insert(rule_editor_draft_field_key(), id);
    // Four cases follow. With the focus and a draft, the draft takes the text; with the focus and
    // no draft, one begins; without the focus, an open draft is committed; with neither, changed
    // text goes to the rule directly.
    if (field.response.has_focus && drafting) {
        state.webhook_draft->text = shown;
    } else if (field.response.has_focus) {
        // `from` is the text the draft started from and `text` what it holds now. They differ at
        // once if something was typed in the very pass that brought the focus.
        vt::WebhookDraft draft{.rule = f.rule().id, .text = shown, .from = shown_before};
        // The whole address replaces the masked one just when nothing was typed in this pass;
        // otherwise that first edit would be lost. If both texts are the same there is nothing to
        // swap and no need to paint again.
        if (shown == shown_before) {
            if (auto whole = vt::webhook_address_to_edit(state, f.rule()); whole && *whole != shown) {
                // The caret where the click put it in the masked text.
                if (auto cursor = ui_toolkit::text_edit_cursor(ui.ctx(), id)) {
                    // Both ends of the selection are offsets into the masked text, and the whole
                    // address has another length. Where a mask of three characters stands for
                    // twenty, a position after it has to move on by seventeen.
                    cursor->anchor = vt::unmasked_webhook_offset(shown, *whole, cursor->anchor);
                    cursor->cursor = vt::unmasked_webhook_offset(shown, *whole, cursor->cursor);
                    ui_toolkit::set_text_edit_cursor(ui.ctx(), id, *cursor);
                }
                draft.text = *whole;
                // Moved from last: the line above still needs the string for its copy.
                draft.from = std::move(*whole);
                // This pass painted the masked text: the whole address
                // shows in its place at once.
                ui.request_discard();
            }
        }
        // A draft begins even when the whole address could not be had; it then starts from the
        // masked text. From the next pass on, `drafting` is true.
        state.webhook_draft = std::move(draft);
    } else if (drafting) {
        // The focus can leave in the same pass as a last edit, so the text is taken over once more
        // before the commit.
        state.webhook_draft->text = shown;
        vt::commit_webhook_draft(state);
        // Masked again, shown from its start, not scrolled to where the
        // whole address was left; this pass, which painted the whole
        // address, is painted again so that no frame keeps the secret on
        // screen.
        ui_toolkit::forget_text_edit(ui.ctx(), id);
        ui.request_discard();
    } else if (shown != shown_before) {
        // The old address goes in with the new text because `shown` may still contain masks, and
        // what they stand for has to come from there.
        actions.webhook = vt::edited_webhook_address(shown, actions.webhook);
    }
    // Holds for a secret in plain view and for a masked one, so the note stays put while the field
    // switches between the two.
    if (vt::webhook_secret_in(shown) || vt::webhook_address_masked(shown))
        trigger_editor_label(ui,
                             rule_editor_text("주소의 사용자 · 비밀번호 · 경로의 토큰 · 쿼리는 OS 자격 증명 저장소에 "
                                              "두고, 입력을 마치면 ••• 로 보여 줍니다."),
                             12, f.colors.muted, f.width);
    // Tests the text in the field, not the stored address, so the warning comes and goes while the
    // address is being typed.
    if (webhook_address_is_wrong(shown))
        trigger_editor_label(ui, rule_editor_text("웹훅 주소는 http:// 또는 https:// 로 시작해야 합니다."), 12,
                             f.colors.danger, f.width);
    // A mask an edit broke stands for nothing: the webhook would fail.
    if (vt::webhook_address_has_stray_mask(drafting ? shown : actions.webhook))
        trigger_editor_label(ui, rule_editor_text(vt::kWebhookSecretMissing), 12, f.colors.danger, f.width);
}

void rule_editor_actions(ui_toolkit::Ui& ui, RuleEditorFrame& f) {
    auto& actions = f.rule().actions;
    kestrune_ui_kit::choice::checkbox(ui, f.theme, actions.notify, rule_editor_text("알림 띄우기"));
    kestrune_ui_kit::choice::checkbox(ui, f.theme, actions.sound, rule_editor_text("소리 내기"));
    // Translated once and used twice, as the drawn caption and as the field's label, so the two
    // cannot drift apart. The webhook caption below works the same way.
    const std::string send_caption = rule_editor_text("터미널에 보낼 글(비우면 보내지 않음)");
    trigger_editor_label(ui, send_caption, 13, f.colors.secondary, f.width);
    rule_editor_text_field(ui, f, actions.send, "trigger-send", send_caption, "", true);
    // Cut before the emptiness test below, so the terminal picker depends on the text the rule
    // really keeps.
    vorlinth_domain::cut_utf8_to_bytes(actions.send, vt::limits::kSendMaxBytes);
    kestrune_ui_kit::choice::checkbox(ui, f.theme, actions.send_enter, rule_editor_text("보낸 뒤 Enter"));
    // Any character at all, a space too, is something to type.
    if (!actions.send.empty()) {
        rule_editor_caption(ui, f, "보낼 터미널");
        terminal_target_picker(ui, "trigger-send-to", actions.send_to, f.width, f.targets);
    }
    const std::string webhook_caption = rule_editor_text("웹훅 주소(비우면 보내지 않음)");
    trigger_editor_label(ui, webhook_caption, 13, f.colors.secondary, f.width);
    rule_editor_webhook_field(ui, f, webhook_caption);
    kestrune_ui_kit::choice::checkbox(ui, f.theme, actions.webhook_detail,
                                      rule_editor_text("웹훅에 맞은 출력 줄 · 명령도 담기"));
    script_action_block(ui, f.app, f.colors, f.index, f.width, f.targets);
}

void rule_editor_advanced(ui_toolkit::Ui& ui, RuleEditorFrame& f) {
    // The last text is the tooltip, which rule_editor_number_row attaches to the caption.
    rule_editor_number_row(ui, f, "trigger-cooldown", f.rule().cooldown_secs,
                           {.lo = 0, .hi = vt::limits::kCooldownMaxSecs, .per_point = 0.25}, "쉬는 시간(초)",
                           "같은 터미널에서 다시 움직이기까지 기다리는 시간");
    rule_editor_caption(ui, f, "해석기");
    auto& store = f.app.triggers.store;
    // Shared by every rule, and shown as they are in every language.
    rule_editor_text_field(ui, f, store.python, "trigger-python", "Python", "Python · py / python", true);
    rule_editor_text_field(ui, f, store.node, "trigger-node", "Node.js", "Node.js · node", true);
}

// The controls write straight into the stored rule, so there is no apply step. The exception is
// the webhook address, which waits in a draft while its field has the focus.
void rule_editor_body(ui_toolkit::Ui& ui, RuleEditorFrame& f) {
    auto& rule = f.rule();
    kestrune_ui_kit::choice::checkbox(ui, f.theme, rule.enabled, rule_editor_text("사용"));
    rule_editor_caption(ui, f, "이름");
    kestrune_ui_kit::field::text_edit(ui,
                                      {.text = rule.name,
                                       .id = ui.make_id("trigger-name"),
                                       .label = rule_editor_text("이름"),
                                       .width_mode = kestrune_ui_kit::WidthMode::Exact,
                                       .width = f.width},
                                      f.theme);
    rule_editor_section(ui, f, "언제");
    // Has to come before the condition fields: a kind picked here replaces the condition, and the
    // fields drawn next then belong to the new one.
    rule_editor_kind_menu(ui, f);
    rule_editor_condition_fields(ui, f);
    rule_editor_section(ui, f, "어디서");
    rule_editor_scope_menu(ui, f);
    rule_editor_section(ui, f, "무엇을");
    rule_editor_actions(ui, f);
    rule_editor_section(ui, f, "고급");
    rule_editor_advanced(ui, f);
}

// The buttons just record a request. Acting on it here would change the list of rules while the
// frame still refers to it.
void rule_editor_footer(ui_toolkit::Ui& ui, RuleEditorFrame& f, Rect row) {
    ui.child(row, ui.make_id("trigger-editor-footer"), [&](ui_toolkit::Ui& footer) {
        footer.set_horizontal(true);
        footer.set_spacing(8);
        if (vorlinth_app_widgets::icon_text_button(footer, ButtonStyle::Danger, vorlinth_app_widgets::AppIcon::Trash,
                                                   rule_editor_text("삭제"), true, 28)
                .clicked)
            f.requests.action = RuleEditorAction::Delete;
        if (vorlinth_app_widgets::icon_text_button(footer, ButtonStyle::Ghost, vorlinth_app_widgets::AppIcon::Duplicate,
                                                   rule_editor_text("복제"), true, 28)
                .clicked)
            f.requests.action = RuleEditorAction::Duplicate;
    });
    // The test run keeps to the row's right end, in an area of its own.
    const std::string run = rule_editor_text("시험 실행");
    // Measured with the same text the button is drawn with, since its width sets where the slot
    // starts: in a row ending at 300, a button 90 wide starts at 210.
    const ui_toolkit::Vec2 size = vorlinth_app_widgets::icon_text_button_size(ui, true, run);
    const Rect slot{{row.max.x - size.x, row.min.y}, row.max};
    ui.child(slot, ui.make_id("trigger-editor-test-run"), [&](ui_toolkit::Ui& area) {
        area.set_horizontal(true);  // centred on the row like the buttons before it
        const auto response = vorlinth_app_widgets::icon_text_button(
            area, ButtonStyle::Primary, vorlinth_app_widgets::AppIcon::Play, run, true, 28);
        kestrune_ui_kit::hover_tooltip(area, response, f.theme,
                                       rule_editor_text("조건과 상관없이 이 규칙의 동작을 지금 한 번 실행합니다"));
        if (response.clicked) f.requests.action = RuleEditorAction::TestRun;
    });
}

}  // namespace

// Draws one rule in a fixed order: frame, bounds, scrolled body, bounds again, divider and footer,
// and last the requests. The body's height from the previous frame places the footer, which sits
// right under a short body and at the pane's bottom under a long one.
void show_rule_editor(DesktopApp& app, ui_toolkit::Ui& ui, const TriggerPageColors& colors, std::size_t index) {
    auto& state = app.triggers;
    // An index past the end, which an emptied list gives too, draws nothing.
    if (index >= state.store.triggers.size()) return;
    const Rect pane = ui.max_rect();
    const auto& hosts = app.vault_view.hosts;
    const auto& groups = app.vault_view.groups;
    const vt::Scope& scope = state.store.triggers[index].scope;
    RuleEditorFrame f{.app = app,
                      .colors = colors,
                      .theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx())),
                      .index = index,
                      .width = std::max(pane.width() - 14, 120.0f),
                      .scopes = trigger_scope_choices(hosts, groups),
                      .targets = trigger_send_target_choices(hosts),
                      .scope_label = vt::scope_label(scope, hosts, groups),
                      .local = scope.get_if<vt::Scope::Local>() != nullptr,
                      .coverage = monitoring_coverage(app, scope),
                      .requests = {}};
    // A stored value out of bounds is shown (and then saved) within them.
    hold_rule_to_editor_bounds(f.rule());

    // The body's height is known from the frame before; a change draws
    // again at once.
    const ui_toolkit::Id area_id = ui_toolkit::Id::from("trigger-editor");
    // Another rule is shown from its top, not where the last one was left.
    auto& shown_rule = ui.memory().get_or<vorlinth_domain::Uuid>(area_id.with("rule"), vorlinth_domain::Uuid{});
    // `shown_rule` refers to the slot in the ui memory itself, so the assignment is what remembers
    // the rule for the next frame. The slot starts as a default Uuid, so the first rule shown also
    // resets the scroll offset.
    if (shown_rule != f.rule().id) {
        shown_rule = f.rule().id;
        ui.set_scroll_offset(area_id, {0, 0});
    }
    const float remembered = ui.memory().get_or<float>(area_id, 0.0f);
    // The 44 points kept back hold the divider and footer: 4 to the divider, 3 below it and 36 of
    // footer, with one to spare. In a pane 600 high the body gets up to 556, the divider sits at
    // 560 and the footer runs from 563 to 599.
    const float most = std::max(pane.height() - 44, 80.0f);
    const float shown = std::clamp(remembered, 0.0f, most);
    // With no height remembered yet, the first frame gives the body all the room there is. Later a
    // body of 300 gets just 300, and the divider follows at 304.
    const Rect area = Rect::from_min_size(pane.min, {pane.width(), remembered > 0 ? shown : most});
    float content = remembered;
    ui.scroll_area(area_id, area, {pane.width(), remembered}, 16, [&](ui_toolkit::Ui& scroll) {
        const Rect room = scroll.available();
        const Rect used = scroll.child(Rect{room.min, {room.min.x + f.width, room.max.y}}, scroll.make_id("body"),
                                       [&](ui_toolkit::Ui& body) {
                                           body.set_spacing(6);
                                           rule_editor_body(body, f);
                                       });
        // Rounded up to whole points, so a body of 412.3 counts as 413: its last line is not cut
        // off, and tiny differences in layout do not count as a change below.
        content = std::ceil(used.max.y - room.min.y);
    });
    // Asks for another frame just when the height changed. Doing so unconditionally would keep the
    // editor repainting without end.
    if (content != remembered) {
        ui.memory().insert<float>(area_id, content);
        ui.request_repaint();
    }
    // Run a second time because the body has just edited the rule: what was typed in this frame is
    // brought within bounds before the footer can act on it.
    hold_rule_to_editor_bounds(f.rule());

    const float divider_y = area.max.y + 4;
    ui.painter().line({pane.min.x, divider_y + 0.5f}, {pane.min.x + f.width, divider_y + 0.5f},
                      {1.0f, colors.border});
    rule_editor_footer(ui, f, Rect::from_min_size({pane.min.x, divider_y + 3}, {f.width, 36}));
    // Claims the whole pane, even where a short body lets the footer end well above its bottom.
    ui.mark_used(pane);

    if (f.requests.open_monitoring)
        queue_app_command(app, {.command = AppCommand::GoToSection,
                                .value = static_cast<std::uint8_t>(VaultSection::Monitoring)});
    // The footer acts on the rule as typed so far, a webhook address too.
    if (f.requests.action != RuleEditorAction::None) vt::commit_webhook_draft(state);
    // Kept last: deleting or duplicating changes the list that the index and the references taken
    // above point into, and none of them is used after this.
    switch (f.requests.action) {
        case RuleEditorAction::Delete:
            delete_trigger_rule(state, index);
            break;
        case RuleEditorAction::Duplicate:
            duplicate_trigger_rule(state, index, vorlinth_i18n::current_language());
            break;
        case RuleEditorAction::TestRun:
            test_run_trigger_rule(app, index);
            break;
        case RuleEditorAction::None:
            break;
    }
}

// Commits a draft whose field no longer has the focus, without drawing the editor. With no draft,
// or with the field still focused, it does nothing, so typing is not cut short.
void settle_webhook_draft(DesktopApp& app, ui_toolkit::Ui& ui) {
    if (!app.triggers.webhook_draft) return;
    // Null if no webhook field has had the focus yet. A draft found in that state counts as left
    // and is committed.
    const auto* field = ui.memory().get<ui_toolkit::Id>(rule_editor_draft_field_key());
    if (field && ui.has_focus(*field)) return;
    // Commits and saves in one step, unlike the editor's own commit, which is not given a writer.
    commit_webhook_draft_and_save(app.triggers, app.trigger_writer());
    // Its caret, pre-edit and undo steps held the whole address.
    if (field) ui_toolkit::forget_text_edit(ui.ctx(), *field);
}

}  // namespace vorlinth_desktop
