/*
 * Draws the smaller dialogs for known_hosts import, configuration names, the error-report preview
 * and settings import, and prepares the text they show. The modal functions draw one frame per
 * call and return what was answered, so the caller calls again until it gets something other than
 * the open state. Applying an answer, such as saving a name or replacing settings, is left to the
 * caller. For a settings import, settings_import_rows first turns the parsed file into display
 * rows, which are then passed to the modal together with the same import.
 */
#include "vorlinth_desktop/dialogs/small_dialogs.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <iterator>
#include <nlohmann/json.hpp>

#include "dialog_box.hpp"
#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "vorlinth_app_widgets/form_rows.hpp"
#include "vorlinth_domain/file_read.hpp"
#include "vorlinth_domain/io_error.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_workspace/workspace_file.hpp"

namespace vorlinth_desktop::dialogs {
namespace {

using kestrune_ui_kit::ButtonKind;
using kestrune_ui_kit::dialog::ButtonRole;
using ui_toolkit::Rect;
using ui_toolkit::Ui;

// Turns a system error code into a message in the user's language by way of the domain's IoError.
std::string known_hosts_system_text(const std::error_code& code) {
    return vorlinth_i18n::user_error_text(vorlinth_domain::IoError::from_code(code));
}

// The frame shared by the modals below: id, title, close label, width and style. Buttons, the
// Enter setting and any title icon are left for the caller to fill in.
kestrune_ui_kit::dialog::DialogOptions small_dialog_options(Ui& ui, std::string_view id, std::string title,
                                                            float width) {
    kestrune_ui_kit::dialog::DialogOptions o;
    o.id = ui_toolkit::Id::from(id);
    o.head = {.title = std::move(title), .close_label = dialog_text("닫기 (Esc)")};
    o.width = width;
    o.style = kestrune_ui_kit::dialog::DialogStyle{};
    (void)ui;
    return o;
}

// Built from the current palette on each call, so a change of palette shows on the next frame.
kestrune_ui_kit::WidgetTheme small_dialog_theme(Ui& ui) {
    return kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
}

// Draws one fixed-height line with the icon on the left, the label beside it and an optional value
// at the right edge. The accessibility ids are derived from row.label, so labels must differ
// within one list.
void settings_import_row(Ui& ui, const SettingsImportRow& row, const kestrune_ui_kit::Palette& palette) {
    const Rect r = ui.allocate({ui.available().width(), 32});
    auto p = ui.painter();
    // Half of the 16 high icon is taken off the row's centre to place it in the middle; the label
    // starts at 26, which leaves a gap of 10 after the icon.
    vorlinth_app_widgets::paint_app_icon(ui.ctx(), p, Rect::from_min_size({r.min.x, r.center().y - 8}, {16, 16}),
                                         row.icon, palette.text_muted);
    const std::string label = dialog_text(row.label);
    auto l = ui.layout(ui_toolkit::TextJob::simple(label, {.size = 12.5f, .color = palette.text}));
    p.text({r.min.x + 26, r.center().y - l->size.y / 2}, l);
    ui.describe(ui.make_id("label").with(row.label), ui_toolkit::AccessRole::Label, label, r);
    // An empty value means the row is only a label, and no empty accessibility node is made for
    // it.
    if (row.value.empty()) return;
    auto v = ui.layout(ui_toolkit::TextJob::simple(row.value, {.size = 12, .color = palette.text_muted}));
    // The value is laid out first because its width decides where it starts: in a row ending at
    // 400, a value 60 wide begins at 340.
    const Rect vr = Rect::from_min_size({r.max.x - v->size.x, r.center().y - v->size.y / 2}, v->size);
    p.text(vr.min, v);
    ui.describe(ui.make_id("value").with(row.label), ui_toolkit::AccessRole::Label, row.value, vr);
}

}  // namespace

// --- known_hosts import --------------------------------------------------------

std::string known_hosts_import_message(const KnownHostsImportProblem& problem) {
    using Kind = KnownHostsImportProblem::Kind;
    const auto language = vorlinth_i18n::current_language();
    // Only the Open and Read texts use problem.detail; the other two kinds explain themselves.
    // There is no default branch, so a compiler that warns about unhandled enum values can point
    // here when a kind is added.
    switch (problem.kind) {
        case Kind::NotAFile:
            return dialog_text("known_hosts 파일 경로가 아닙니다.");
        case Kind::TooLarge:
            return dialog_text("파일이 4MB 를 넘어 가져올 수 없습니다.");
        case Kind::Open:
            return vorlinth_i18n::translate_fmt(language, "파일을 열 수 없습니다: {0}", problem.detail);
        case Kind::Read:
            return vorlinth_i18n::translate_fmt(language, "파일을 읽지 못했습니다: {0}", problem.detail);
    }
    return {};
}

// Reads the whole file into memory, up to known_hosts_import_limit, and gives back either the
// bytes or a problem that known_hosts_import_message can put into words. The content is not parsed
// here.
std::expected<std::string, KnownHostsImportProblem> read_known_hosts_import(const std::filesystem::path& path) {
    using Kind = KnownHostsImportProblem::Kind;
    auto bytes = vorlinth_domain::read_regular_file(path, known_hosts_import_limit);
    if (bytes) return std::move(*bytes);
    // The two specific reasons are ruled out before io_error() is asked for. Whatever remains is
    // reported as Open, together with the system's own explanation.
    if (bytes.error().not_regular_kind()) return std::unexpected(KnownHostsImportProblem{Kind::NotAFile});
    if (bytes.error().too_large_size()) return std::unexpected(KnownHostsImportProblem{Kind::TooLarge});
    return std::unexpected(KnownHostsImportProblem{Kind::Open, known_hosts_system_text(bytes.error().io_error().code)});
}

// Edits `path` in place and reports a press of the browse button through `browse`.
void import_known_hosts_dialog_body(Ui& ui, std::string& path, bool& browse) {
    const auto layout = vorlinth_app_widgets::fixed_stacked_layout("import-known-form");
    const auto row = vorlinth_app_widgets::form_row(
        ui, layout, dialog_text("known_hosts 파일"),
        kestrune_ui_kit::FieldMessage::help(dialog_text("이미 있는 지문과 겹치는 줄은 건너뛰고 나머지를 병합합니다.")),
        {.kind = vorlinth_app_widgets::ControlKind::Path,
         .text = &path,
         // Where OpenSSH keeps it on this system, as a person's path.
         .hint = std::string("/home/me/.ssh/known_hosts"),
         .autofocus = true});
    // The flag is only ever set here, never cleared, so the caller has to reset it once it has
    // opened the file chooser.
    if (row.browse) browse = true;
}

// --- Configuration name ----------------------------------------------------------

std::expected<std::string, std::string_view> validate_configuration_name(std::string_view name,
                                                                         std::span<const std::string> others) {
    // The rules for a name live with the workspace layouts, so this dialog accepts the same names
    // as they do.
    return vorlinth_workspace::validate_layout_name_among(name, others);
}

// Edits `name` in place. An error both marks the field and adds a line below it; it is translated
// here, so the caller passes the untranslated text.
void configuration_name_dialog_body(Ui& ui, std::string& name, std::optional<std::string_view> error) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    ui.set_spacing(4);
    kestrune_ui_kit::field::label(ui, theme, dialog_text("구성 이름"));
    const auto field = kestrune_ui_kit::field::text_edit(ui,
                                                         {.text = name,
                                                          .id = ui.make_id("configuration-name"),
                                                          .hint = dialog_text("구성 이름"),
                                                          .error = error.has_value()},
                                                         theme);
    kestrune_ui_kit::focus::autofocus(ui, field.response);
    if (error) kestrune_ui_kit::settings::wrapped_label(ui, dialog_text(*error), {.size = 12, .color = palette.danger});
}

// Draws the name dialog for one frame; `renaming` changes only the title.
NameDialogAnswer configuration_name_modal(Ui& ui, bool renaming, std::string& name,
                                          std::optional<std::string_view> error) {
    auto o = small_dialog_options(ui, "workspace-view-name", dialog_text(renaming ? "이름 바꾸기" : "새 구성으로 저장"),
                                  440);
    o.buttons = {{.label = dialog_text("저장"), .kind = ButtonKind::Primary, .role = ButtonRole::Submit},
                 {.label = dialog_text("취소"), .kind = ButtonKind::Secondary, .role = ButtonRole::Trailing}};
    o.enter = true;
    const auto r = kestrune_ui_kit::dialog::open(ui, o, small_dialog_theme(ui),
                                                 [&](Ui& body) { configuration_name_dialog_body(body, name, error); });
    // Save can come from the button or from Enter, which arrives as `submitted`. Neither path
    // looks at `error`, so the caller must validate the name before using it and keep the dialog
    // open if it is refused.
    if (r.chosen == 0u || r.submitted) return NameDialogAnswer::Save;
    if (r.chosen || r.close_requested) return NameDialogAnswer::Cancel;
    return NameDialogAnswer::Open;
}

// --- Error-report preview ---------------------------------------------------------

std::string readable_report_json(std::string_view report) {
    // The report's own JSON, one member a line: the lines break between
    // members and after ": ", never inside a token. A text that does not
    // parse is shown as it is.
    auto parsed = nlohmann::ordered_json::parse(report, nullptr, false);
    // Parsing runs with exceptions turned off, so bad input arrives as a discarded value instead
    // of a throw.
    if (parsed.is_discarded()) return std::string(report);
    // The ordered JSON type keeps the members in the order of the report. {"a":1,"b":2} comes out
    // as four lines, with the members indented by two spaces.
    return parsed.dump(2);
}

// Shows the report text in a scrolling frame under a sentence that depends on consent: either this
// goes out with the next report, or nothing is being sent for now.
void diagnostics_preview_dialog_body(Ui& ui, bool consented, std::string_view preview) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    ui.set_spacing(0);
    kestrune_ui_kit::settings::wrapped_label(
        ui,
        dialog_text(consented ? "다음 보고서 1건을 보낼 때 이 내용이 그대로 나갑니다."
                              : "동의하면 보고서마다 이 내용만 보냅니다. 지금은 보내지 않습니다."),
        {.size = 12.5f, .color = palette.text_muted});
    ui.add_space(8);
    ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(
        readable_report_json(preview), {.family = ui_toolkit::monospace_family, .size = 12, .color = palette.text});
    // The 24 is the frame's left and right margin of 12 each, so lines wrap inside the frame. The
    // lower bound of 1 keeps the width positive in a very narrow window.
    job.wrap_width = std::max(ui.available().width() - 24, 1.0f);
    auto galley = ui.layout(job);
    framed_box(ui, "vorlinth-diagnostics-preview-frame",
               {.fill = palette.bg_inset, .stroke = palette.border, .margin_x = 12, .margin_y = 10, .radius = 6},
               [&](Ui& box) {
                   // The frame should be 160 to 300 high, and its top and bottom margins of 10
                   // take 20 of that. Text 100 high therefore gets an area of 140, and text 900
                   // high gets 280 and scrolls.
                   const float h = std::clamp(galley->size.y, 160.0f - 20, 300.0f - 20);
                   const Rect area = Rect::from_min_size(box.available().min, {box.available().width(), h});
                   box.scroll_area(ui_toolkit::Id::from("vorlinth-diagnostics-preview-box"), area, galley->size, 16,
                                   [&](Ui& content) {
                                       const Rect r = content.allocate(galley->size);
                                       content.painter().text(r.min, galley);
                                   });
                   box.allocate(area.size());
               });
}

// Returns true on the frame in which the preview should go away.
bool diagnostics_preview_modal(Ui& ui, bool consented, std::string_view preview) {
    auto o = small_dialog_options(ui, "vorlinth-diagnostics-preview", dialog_text("보낼 내용 미리보기"), 560);
    o.head.title_icon = kestrune_ui_kit::icon_callback(ui.ctx(), kestrune_ui_kit::Icon::Bug);
    o.buttons = {{.label = dialog_text("닫기"), .kind = ButtonKind::Primary, .role = ButtonRole::Submit}};
    o.enter = true;
    const auto r = kestrune_ui_kit::dialog::open(
        ui, o, small_dialog_theme(ui), [&](Ui& body) { diagnostics_preview_dialog_body(body, consented, preview); });
    // There is one button and nothing to decide, so a click, a close request and Enter all mean
    // the same.
    return r.chosen.has_value() || r.close_requested || r.submitted;
}

// --- Settings import -----------------------------------------------------------------

std::vector<SettingsImportRow> settings_import_rows(const vorlinth_desktop_prefs::SettingsImport& import) {
    // Lists the groups that the file would change. Labels stay untranslated until
    // settings_import_row draws them, while values are finished text.
    std::vector<SettingsImportRow> rows;
    // This row is always present, even when the count is 0, so the list is never empty.
    rows.push_back(
        {"표시 · 터미널 설정", vorlinth_app_widgets::AppIcon::Settings,
         vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "{0}개",
                                      std::to_string(vorlinth_desktop_prefs::count_importable_settings(import)))});
    if (vorlinth_desktop_prefs::has_sync_settings(import))
        rows.push_back({"동기화 대상 설정", vorlinth_app_widgets::AppIcon::Sync, {}});
    // Either of the two update settings is enough for the one shared row.
    if (import.update_auto || import.update_announcements)
        rows.push_back({"업데이트 설정", vorlinth_app_widgets::AppIcon::Refresh, {}});
    // A file can send the reports elsewhere: an address other than the
    // built-in one is named by its host on the group's line.
    if (import.error_reporting)
        rows.push_back(
            {"오류 보고 설정", vorlinth_app_widgets::AppIcon::Bug, foreign_report_host(import).value_or("")});
    return rows;
}

// Cuts an address down to its host for display. From host:8443/path the path goes first and the
// port second, leaving host. It does not check that the address is well formed.
std::string report_address_host(std::string_view address) {
    std::string_view rest = vorlinth_domain::trim_ws(address);
    if (const auto scheme = rest.find("://"); scheme != std::string_view::npos) rest.remove_prefix(scheme + 3);
    // The path, query and fragment are cut before looking for '@' and ':', because those
    // characters may also appear there. When none of the delimiters is found, the whole rest is
    // kept.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    // The last '@' ends the user part, so one inside that part does not end it early, and a user
    // name or password is not shown.
    if (const auto at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
    // A bracketed IPv6 host contains colons of its own, so it ends at the closing bracket, which
    // is kept, and not at the first colon.
    if (rest.starts_with('[')) {
        if (const auto close = rest.find(']'); close != std::string_view::npos) return std::string(rest.substr(0, close + 1));
    } else if (const auto colon = rest.find(':'); colon != std::string_view::npos) {
        rest = rest.substr(0, colon);
    }
    // Something that names no host is shown as it was written.
    return rest.empty() ? std::string(vorlinth_domain::trim_ws(address)) : std::string(rest);
}

// Gives a host only when the file sets an endpoint that differs from the built-in one. A missing
// group, a missing endpoint and an equal one all give nullopt, which leaves the row's value empty.
std::optional<std::string> foreign_report_host(const vorlinth_desktop_prefs::SettingsImport& import) {
    if (!import.error_reporting || !import.error_reporting->endpoint) return std::nullopt;
    const std::string& endpoint = *import.error_reporting->endpoint;
    // The comparison is by exact text, so an address that is merely spelled differently is still
    // named.
    if (endpoint == vorlinth_diagnostics::default_report_endpoint()) return std::nullopt;
    return report_address_host(endpoint);
}

// Draws the warning, the rows of what will change, the file's name and where the file came from.
// `rows` should be built from the same `import`, since the body shows both side by side.
void settings_import_dialog_body(Ui& ui, const vorlinth_desktop_prefs::SettingsImport& import,
                                 std::span<const SettingsImportRow> rows, const std::filesystem::path& path) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    ui.set_spacing(0);
    kestrune_ui_kit::settings::wrapped_label(
        ui, dialog_text("지금 설정을 파일의 설정으로 바꿉니다. 저장된 비밀번호는 그대로 둡니다."),
        {.size = 12.5f, .color = palette.text_muted});
    ui.add_space(8);
    framed_box(
        ui, "settings-import-rows",
        {.fill = ui_toolkit::Color::transparent(),
         .stroke = palette.border,
         .margin_x = 10,
         .margin_y = 2,
         .radius = 8},
        [&](Ui& box) {
            box.set_spacing(0);
            // The size of one physical pixel in layout units, so separators stay one pixel thin on
            // scaled displays. The lower bound prevents a division by zero.
            const float px = 1 / std::max(box.pixels_per_point(), 1e-6f);
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (i > 0) {
                    const Rect strip = box.allocate({box.available().width(), 1});
                    // Moves the line to the middle of a pixel row so that it is drawn sharp. At 2
                    // pixels per point px is 0.5; a strip centred at 10.5 rounds to 21 pixels,
                    // back to 10.5, and half a pixel more gives 10.75.
                    const float y = std::round(strip.center().y / px) * px + px / 2;
                    box.painter().line({strip.min.x, y}, {strip.max.x, y}, {.width = px, .color = palette.separator});
                }
                settings_import_row(box, rows[i], palette);
            }
        });
    ui.add_space(8);
    ui_toolkit::TextJob name =
        ui_toolkit::TextJob::simple(path.filename().string(), {.size = 12, .color = palette.text_muted});
    // The file name stays on a single row within the available width, whatever its length, so it
    // cannot push the lines below it down.
    name.wrap = false;
    name.max_rows = 1;
    name.wrap_width = std::max(ui.available().width(), 1.0f);
    auto g = ui.layout(name);
    const Rect nr = ui.allocate({ui.available().width(), g->size.y});
    ui.painter().text(nr.min, g);
    // Accessibility gets the name from the path and not from the laid-out row, so it is complete
    // even when the row has no room for it.
    ui.describe(ui.make_id("file-name"), ui_toolkit::AccessRole::Label, path.filename().string(), nr);
    kestrune_ui_kit::settings::wrapped_label(
        ui,
        vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "만든 제품 {0} {1} · {2}", import.product,
                                     import.app_version, import.created),
        {.size = 12, .color = palette.text_faint});
}

// Draws the question for one frame. Apply only reports the choice; no setting is changed here.
SettingsImportAnswer settings_import_modal(Ui& ui, const vorlinth_desktop_prefs::SettingsImport& import,
                                           std::span<const SettingsImportRow> rows, const std::filesystem::path& path) {
    // The focus request goes to the cancel button, so this id and the one in the button list below
    // have to match.
    if (kestrune_ui_kit::focus::was_shown(ui, ui_toolkit::Id::from("settings-sub-shown").with("import")))
        kestrune_ui_kit::focus::request_pending_focus(ui, ui_toolkit::Id::from("settings-import-cancel"));
    auto o = small_dialog_options(ui, "settings-sub", dialog_text("설정을 가져올까요?"), 460);
    // Replaces the plain id from small_dialog_options with one salted by "import", the same salt
    // as in the shown check above.
    o.id = ui_toolkit::Id::from("settings-sub").with("import");
    auto& ctx = ui.ctx();
    o.head.title_icon = [&ctx](ui_toolkit::Painter& p, Rect r, ui_toolkit::Color c) {
        vorlinth_app_widgets::paint_app_icon(ctx, p, r, vorlinth_app_widgets::AppIcon::Download, c);
    };
    o.buttons = {{.label = dialog_text("가져오기"), .kind = ButtonKind::Primary, .role = ButtonRole::Submit},
                 {.label = dialog_text("취소"),
                  .id = ui_toolkit::Id::from("settings-import-cancel"),
                  .kind = ButtonKind::Secondary,
                  .role = ButtonRole::Trailing}};
    // Replacing every setting is not the answer to a stray Enter.
    o.enter = false;
    const auto r = kestrune_ui_kit::dialog::open(
        ui, o, small_dialog_theme(ui), [&](Ui& body) { settings_import_dialog_body(body, import, rows, path); });
    // Index 0 is the import button, so the order of o.buttons must not change without this line.
    // Any other button or a close request keeps the present settings.
    if (r.chosen == 0u) return SettingsImportAnswer::Apply;
    if (r.chosen || r.close_requested) return SettingsImportAnswer::Keep;
    return SettingsImportAnswer::Open;
}

}  // namespace vorlinth_desktop::dialogs
