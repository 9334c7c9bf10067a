// The cloud page: its header, the connection list with each row's actions,
// the empty state, and the editor or the preview in the list's place.
#include <algorithm>
#include <cmath>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/form_widgets.hpp"
#include "vorlinth_app_widgets/warning_notice_line.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/cloud/cloud_editor.hpp"
#include "vorlinth_desktop/cloud/cloud_page.hpp"
#include "vorlinth_desktop/cloud/cloud_texts.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/error_messages.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

namespace vc = vorlinth_cloud;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

namespace {

std::string cloud_page_tr(std::string_view korean) {
    return vorlinth_i18n::translate_current(korean);
}

// The first `count` characters, whole characters only.
std::string cloud_page_first_chars(std::string_view text, std::size_t count) {
    // Advances by whole encoded characters, so the cut can't fall inside a multi-byte one. With
    // count 2 and "가나다", at three bytes each, pos goes 0, 3, 6 and the result is "가나". A text
    // shorter than count comes back whole, because the loop also stops at its end.
    std::size_t pos = 0;
    for (std::size_t i = 0; i < count && pos < text.size(); ++i) pos += vorlinth_domain::next_utf8(text, pos).length;
    return std::string(text.substr(0, pos));
}

std::string cloud_page_last_chars(std::string_view text, std::size_t count) {
    const std::size_t chars = vorlinth_domain::char_count(text);
    // The comparison comes before the subtraction because both values are unsigned: 3 characters
    // with count 4 would wrap round to a huge skip. 20 characters with count 4 skip 16, and a
    // short text skips none and is returned whole.
    std::size_t skip = chars > count ? chars - count : 0;
    std::size_t pos = 0;
    while (skip-- > 0 && pos < text.size()) pos += vorlinth_domain::next_utf8(text, pos).length;
    return std::string(text.substr(pos));
}

struct CloudRowAction {
    vorlinth_domain::Uuid id;
    enum class Kind : std::uint8_t { Sync, Edit, Remove, Cancel } kind;
};

std::shared_ptr<const ui_toolkit::Galley> cloud_page_galley(ui_toolkit::Ui& ui, std::string text, float size,
                                                            ui_toolkit::Color color, float wrap = 0) {
    auto job = ui_toolkit::TextJob::simple(std::move(text), {.size = size, .color = color});
    // A wrap of 0 leaves the job's wrap width as TextJob::simple set it. cloud_connection_row
    // depends on this to measure a status before it decides where the status goes.
    if (wrap > 0) job.wrap_width = wrap;
    return ui.layout(job);
}

void cloud_page_label(ui_toolkit::Ui& ui, std::string text, float size, ui_toolkit::Color color, float wrap) {
    // The text is passed as a copy here because the last statement moves it into the accessibility
    // description.
    auto galley = cloud_page_galley(ui, text, size, color, wrap);
    const Rect at = ui.allocate(galley->size);
    ui.painter().text(at.min, galley);
    ui.describe(ui.next_auto_id(), ui_toolkit::AccessRole::Label, std::move(text), at);
}

// The room between buttons drawn side by side.
constexpr float kCloudButtonGap = 6;

// A button drawn with its right edge at `right`; its response.
ui_toolkit::Response cloud_page_button_at(ui_toolkit::Ui& ui, float& right, float top, std::string_view salt,
                                          vorlinth_app_widgets::ButtonStyle style, vorlinth_app_widgets::AppIcon icon,
                                          const std::string& label, bool enabled, float height) {
    // Measured with the same function that cloud_connection_row and cloud_page_header use to
    // reserve room, so the reserved width and the drawn width agree for the same label and icon.
    const Vec2 size =
        vorlinth_app_widgets::icon_text_button_size(ui, icon != vorlinth_app_widgets::AppIcon::None, label);
    const Rect cell = Rect::from_min_size({right - size.x, top}, {size.x, height});
    ui_toolkit::Response pressed{};
    // The salt sets the button's child id apart from its neighbours', so buttons drawn in the same
    // parent need different salts. The rows get this by adding the connection id to theirs.
    ui.child(cell, ui.make_id(salt), [&](ui_toolkit::Ui& inner) {
        pressed = vorlinth_app_widgets::icon_text_button(inner, style, icon, label, enabled, height);
        if (!enabled) inner.mark_access_disabled(pressed.id);
    });
    // Moves the caller's edge past this button, so successive calls fill a line from right to
    // left. With right at 500 and a button 80 wide, the cell covers 420 to 500 and the next button
    // ends at 414.
    right = cell.min.x - kCloudButtonGap;
    return pressed;
}

void cloud_page_header(DesktopApp& app, ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette) {
    const Rect room = ui.available();
    const std::string add = cloud_page_tr("연결 추가");
    const Vec2 button = vorlinth_app_widgets::icon_text_button_size(ui, true, add);
    auto title = cloud_page_galley(ui, cloud_page_tr("클라우드"), 18, palette.text);
    // The subtitle wraps before the add button, with 16 points between them: a room of 600 and a
    // button of 100 leave 484. The floor of 120 keeps the wrap width positive in a narrow window.
    auto subtitle = cloud_page_galley(
        ui, cloud_page_tr("공급자 계정의 서버 목록을 읽어 호스트로 들여옵니다. 자격 증명은 이 기기에만 저장됩니다."), 12,
        palette.text_muted, std::max(room.width() - button.x - 16, 120.0f));
    // 34 is also the height passed for the add button below, so the header is never shorter than
    // its button, even when title and subtitle need less.
    const float height = std::max(title->size.y + 4 + subtitle->size.y, 34.0f);
    const Rect header = ui.allocate({room.width(), height});
    auto painter = ui.painter();
    painter.text(header.min, title);
    painter.text({header.min.x, header.min.y + title->size.y + 4}, subtitle);
    ui.describe(ui.make_id("cloud-title"), ui_toolkit::AccessRole::Label, cloud_page_tr("클라우드"),
                Rect::from_min_size(header.min, title->size));
    float right = header.max.x;
    const CloudPageState& state = app.cloud_page();
    // The button is disabled while an editor is open, so a click can't replace the form being
    // filled in. show_cloud_page tests the editor after this header is drawn, so whatever the
    // click changes in the page state already counts in the same frame.
    if (cloud_page_button_at(ui, right, header.min.y, "cloud-add", vorlinth_app_widgets::ButtonStyle::Primary,
                             vorlinth_app_widgets::AppIcon::Plus, add, !state.editor, 34)
            .clicked)
        open_cloud_editor(app, std::nullopt);
    ui.add_space(10);
}

// Picks one status by priority: a running sync hides the last error, and an error hides the host
// counts. The colour is returned through `color`, which is set on every path; only the error path
// changes it from muted.
std::string cloud_row_status(const DesktopApp& app, const vc::Connection& connection, bool syncing,
                             const kestrune_ui_kit::Palette& palette, ui_toolkit::Color& color) {
    color = palette.text_muted;
    if (syncing) return cloud_page_tr("동기화 중…");
    const auto language = vorlinth_i18n::current_language();
    if (connection.last_error) {
        color = palette.danger;
        return cloud_last_error_text(language, connection);
    }
    const CloudHostCounts counts = cloud_host_counts(app, connection.id);
    std::string text = vorlinth_i18n::translate_fmt(language, "호스트 {0}", counts.hosts);
    text += " · ";
    text += last_sync_text(connection.last_sync_ms);
    // The vanished part appears only when it isn't zero. Those hosts are also included in the host
    // count before it, so the two numbers must not be added together.
    if (counts.vanished > 0) {
        text += " · ";
        text += vorlinth_i18n::translate_fmt(language, "사라짐 {0}", counts.vanished);
    }
    return text;
}

// One line cut with an ellipsis at `width`.
std::shared_ptr<const ui_toolkit::Galley> cloud_page_line(ui_toolkit::Ui& ui, std::string text, float size,
                                                          ui_toolkit::Color color, float width) {
    auto job = ui_toolkit::TextJob::simple(std::move(text), {.size = size, .color = color});
    job.wrap = false;
    job.max_rows = 1;
    // Keeps the limit at 1 or more even if a caller's column has shrunk to zero or below.
    job.wrap_width = std::max(width, 1.0f);
    return ui.layout(job);
}

// Text painted at `at` that may have been cut: the whole text shows while
// the pointer rests on it.
void cloud_page_cut_text(ui_toolkit::Ui& ui, ui_toolkit::Id id, ui_toolkit::Vec2 at,
                         const std::shared_ptr<const ui_toolkit::Galley>& galley, const std::string& whole,
                         const kestrune_ui_kit::WidgetTheme& theme) {
    ui.painter().text(at, galley);
    // The rectangle comes from the galley as laid out, after any cut, so the hover area matches
    // the painted text. The description gets `whole`, so assistive tools read the full text even
    // where the screen shows an ellipsis.
    const Rect rect = Rect::from_min_size(at, galley->size);
    ui.describe(id, ui_toolkit::AccessRole::Label, whole, rect);
    vorlinth_app_widgets::whole_text_on_hover(ui, id.with("hover"), rect, galley->elided, whole, theme);
}

// The buttons take the row's right end; the name, the summary and the
// status share what is left and never reach the buttons. A status that
// fits beside the name stays there on the right; a longer one (an error)
// takes lines of its own under the summary, wrapped, cut after the last
// with the whole text on hover.
std::optional<CloudRowAction> cloud_connection_row(DesktopApp& app, ui_toolkit::Ui& ui, const vc::Connection& connection,
                                                   const kestrune_ui_kit::Palette& palette) {
    using vorlinth_app_widgets::AppIcon;
    using vorlinth_app_widgets::ButtonStyle;
    constexpr float kButtonHeight = 28;
    constexpr std::uint32_t kStatusRows = 3;
    const CloudPageState& state = app.cloud_page();
    // `running` is true for a job on any connection, `syncing` only for a job on this row's. The
    // difference decides the buttons: a job elsewhere disables just this row's sync button, while
    // a job here disables edit and remove and turns sync into cancel.
    const bool running = state.job.has_value();
    const bool syncing = running && state.job->connection_id == connection.id;
    const bool armed = state.pending_delete == connection.id;
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    const std::string remove_label = cloud_page_tr(armed ? "한 번 더 누르면 연결을 지웁니다" : "연결 끊기");
    const std::string edit_label = cloud_page_tr("설정");
    const std::string third_label = cloud_page_tr(syncing ? "취소" : "지금 동기화");
    // Adds up the three buttons before anything is drawn, since the text column depends on them.
    // The labels and icon flags must match the calls further down; the third button has no icon
    // while it reads as cancel. Widths of 80, 60 and 100 give 240 plus three gaps of 6, so 258.
    float buttons = 0;
    for (const auto& [label, icon] :
         {std::pair{&remove_label, true}, std::pair{&edit_label, true}, std::pair{&third_label, !syncing}})
        buttons += vorlinth_app_widgets::icon_text_button_size(ui, icon, *label).x + kCloudButtonGap;

    const Rect room = ui.available();
    // 17 is the icon's right edge, its centre at 9 plus half its size of 8; the other 22 is the
    // gap before the text.
    const float text_left = room.min.x + 17 + 22;
    // With a room from 0 to 800 and 258 for the buttons, the text ends at 800 - 258 - 8 = 534 and
    // the column is 534 - 39 = 495 wide. In a very narrow room the column is held at 40, so the
    // widths derived from it stay positive.
    const float text_right = std::max(room.max.x - buttons - 8, text_left + 40);
    const float column = text_right - text_left;
    const std::string line1 = std::string(cloud_provider_label(connection.provider)) + " · " + connection.name;
    const std::string line2 = cloud_connection_summary(connection);
    auto first = cloud_page_line(ui, line1, 13, palette.text, column);
    auto second = cloud_page_line(ui, line2, 12, palette.text_muted, column);
    ui_toolkit::Color color{};
    const std::string status = cloud_row_status(app, connection, syncing, palette, color);
    auto status_galley = cloud_page_galley(ui, status, 12, color);
    // The room right of the wider text line, less a gap of 12. In a column of 495 with a widest
    // line of 300 this leaves 183: a status 150 wide stays beside the lines, one 200 wide goes
    // below them.
    const float beside = column - std::max(first->size.x, second->size.x) - 12;
    const bool below = status_galley->size.x > beside;
    if (below) {
        // The first layout served only to measure the status on its own terms. It is laid out
        // again here, limited to the column and to kStatusRows, and this has to happen before the
        // row height is computed from it.
        auto job = ui_toolkit::TextJob::simple(status, {.size = 12, .color = color});
        job.wrap_width = std::max(column, 1.0f);
        job.max_rows = kStatusRows;
        status_galley = ui.layout(job);
    }
    // The spacings 2 and 4 are used again where the summary and the status are placed, so they
    // have to change together. Lines of 16 and 15 without a status below give 33, and the row
    // becomes 45 high; anything under 40 is raised to 40.
    const float text_height = first->size.y + 2 + second->size.y + (below ? 4 + status_galley->size.y : 0);
    const float height = std::max(40.0f, text_height + 12);
    const Rect row = ui.allocate({room.width(), height});
    // Built from the connection's id and not its position in the list, so hover state and
    // accessibility nodes stay with the connection when rows are added or removed.
    const ui_toolkit::Id row_id = ui.make_id("cloud-row").with(connection.id.hyphenated());
    ui.describe(row_id, ui_toolkit::AccessRole::ListItem, connection.name, row);
    auto painter = ui.painter();
    const Vec2 icon_center{row.min.x + 9, row.min.y + 20};
    kestrune_ui_kit::paint_icon(ui.ctx(), painter, Rect{icon_center - Vec2{8, 8}, icon_center + Vec2{8, 8}},
                                kestrune_ui_kit::Icon::Cloud, palette.text_muted);
    const float text_top = row.min.y + (height - text_height) / 2;
    cloud_page_cut_text(ui, row_id.with("name"), {text_left, text_top}, first, line1, theme);
    cloud_page_cut_text(ui, row_id.with("summary"), {text_left, text_top + first->size.y + 2}, second, line2, theme);

    // A click is only recorded and handed back. cloud_connection_list runs it after the last row,
    // so the page state isn't changed while rows are still being drawn from it.
    std::optional<CloudRowAction> action;
    const float button_top = row.center().y - kButtonHeight / 2;
    float right = row.max.x;
    // Drawn from the right edge inwards: remove first, then edit, then sync or cancel. `right`
    // carries the position from one call to the next, so the order of the calls is the order on
    // screen, reversed.
    const auto remove =
        cloud_page_button_at(ui, right, button_top, "cloud-row-remove-" + connection.id.hyphenated(),
                             ButtonStyle::Ghost, AppIcon::Disconnect, remove_label, !syncing, kButtonHeight);
    kestrune_ui_kit::hover_tooltip(ui, remove, theme, cloud_page_tr("이 연결 설정만 지웁니다(볼트의 호스트는 남음)"));
    if (remove.clicked) action = CloudRowAction{connection.id, CloudRowAction::Kind::Remove};
    if (cloud_page_button_at(ui, right, button_top, "cloud-row-edit-" + connection.id.hyphenated(), ButtonStyle::Ghost,
                             AppIcon::Settings, edit_label, !syncing, kButtonHeight)
            .clicked)
        action = CloudRowAction{connection.id, CloudRowAction::Kind::Edit};
    // Cancel and sync share a place but have different salts, so they are separate widgets, and
    // pointer or focus state of one doesn't pass to the other when a job starts or ends. Sync is
    // enabled only when no job runs on any connection.
    if (syncing) {
        if (cloud_page_button_at(ui, right, button_top, "cloud-row-cancel-" + connection.id.hyphenated(),
                                 ButtonStyle::Secondary, AppIcon::None, third_label, true, kButtonHeight)
                .clicked)
            action = CloudRowAction{connection.id, CloudRowAction::Kind::Cancel};
    } else if (cloud_page_button_at(ui, right, button_top, "cloud-row-sync-" + connection.id.hyphenated(),
                                    ButtonStyle::Secondary, AppIcon::Refresh, third_label, !running, kButtonHeight)
                   .clicked) {
        action = CloudRowAction{connection.id, CloudRowAction::Kind::Sync};
    }
    const Vec2 status_at = below ? Vec2{text_left, text_top + first->size.y + 2 + second->size.y + 4}
                                 : Vec2{text_right - status_galley->size.x, row.center().y - status_galley->size.y / 2};
    cloud_page_cut_text(ui, row_id.with("status"), status_at, status_galley, status, theme);

    // The divider under the row, then 2 points of space.
    const Rect divider = ui.allocate({room.width(), 1});
    painter.rect(divider, 0, palette.border);
    ui.add_space(2);
    return action;
}

void cloud_run_row_action(DesktopApp& app, const CloudRowAction& action) {
    CloudPageState& state = app.cloud_page();
    switch (action.kind) {
        case CloudRowAction::Kind::Sync:
            start_cloud_job(app, action.id, false);
            break;
        case CloudRowAction::Kind::Edit:
            open_cloud_editor(app, action.id);
            break;
        // Removal takes two presses on the same row. The first stores the id, which makes the row
        // show its confirming label; the second finds the id stored, clears it and deletes.
        // Pressing remove on row A and then on row B leaves only B armed, so A needs two presses
        // again.
        case CloudRowAction::Kind::Remove:
            if (state.pending_delete == action.id) {
                state.pending_delete.reset();
                delete_cloud_connection(app, action.id);
            } else {
                state.pending_delete = action.id;
            }
            break;
        case CloudRowAction::Kind::Cancel:
            cancel_cloud_job(state);
            break;
    }
}

// A vertical scroll area over what is left of the page, its content's
// height remembered from the frame before.
void cloud_page_scroll(ui_toolkit::Ui& ui, std::string_view id, float width,
                       const std::function<void(ui_toolkit::Ui&)>& body) {
    // Made from the given string alone, and the content height is stored under it. Each area needs
    // its own string, or two areas would overwrite each other's remembered height.
    const ui_toolkit::Id area_id = ui_toolkit::Id::from(id);
    const Rect room = ui.available();
    // Nothing is stored at first, so the first frame lays out with a content height of 0. If the
    // body then measures 512.3, 513 is stored and a repaint requested; the next frame measures 513
    // again, finds no change and asks for no further repaint.
    const float remembered = ui.memory().get_or<float>(area_id, 0.0f);
    const Rect area = Rect::from_min_size(room.min, {width, std::max(room.height(), 40.0f)});
    float content = remembered;
    ui.scroll_area(area_id, area, {width, remembered}, 16, [&](ui_toolkit::Ui& scroll) {
        const Rect inner = scroll.available();
        // Room for the scroll bar on the right.
        const Rect used = scroll.child(Rect{inner.min, {inner.min.x + width - 14, inner.max.y}}, scroll.make_id("body"),
                                       [&](ui_toolkit::Ui& column) { body(column); });
        content = std::ceil(used.max.y - inner.min.y);
    });
    if (content != remembered) {
        ui.memory().insert<float>(area_id, content);
        ui.request_repaint();
    }
    ui.mark_used(area);
}

void cloud_connection_list(DesktopApp& app, ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette) {
    // Drawn from a copy: an action changes the list only after the rows.
    const std::vector<vc::Connection> rows = app.cloud_page().connections;
    std::optional<CloudRowAction> action;
    cloud_page_scroll(ui, "cloud-connections", ui.available().width(), [&](ui_toolkit::Ui& list) {
        list.set_spacing(0);
        for (const vc::Connection& connection : rows) {
            // One action is kept for the whole list; if several rows reported one in the same
            // frame, the last would win.
            if (auto pressed = cloud_connection_row(app, list, connection, palette)) action = pressed;
        }
    });
    if (action) cloud_run_row_action(app, *action);
}

void cloud_empty_state(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette) {
    const float width = ui.available().width();
    cloud_page_label(ui, cloud_page_tr("연결이 없습니다. 「연결 추가」로 AWS 계정을 이으세요."), 13, palette.text_muted,
                     width);
    ui.add_space(6);
    cloud_page_label(ui, cloud_page_tr("읽기 전용 권한이면 충분합니다: ec2:DescribeInstances · ec2:DescribeRegions"), 12,
                     palette.text_muted, width);
}

// The connections file that could not be read: where it is and why, so
// that an empty list is not taken for a fresh start.
void cloud_file_problem(ui_toolkit::Ui& ui, const CloudFileProblem& problem, const kestrune_ui_kit::Palette& palette) {
    const float width = ui.available().width();
    vorlinth_app_widgets::warning_notice_line(
        ui, palette,
        vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "클라우드 연결 파일을 읽지 못했습니다: {0}",
                                     problem.path.string()));
    ui.add_space(4);
    cloud_page_label(ui, vorlinth_i18n::user_error_text(problem.error), 12, palette.text_muted, width);
    ui.add_space(4);
    cloud_page_label(ui,
                     cloud_page_tr("고친 뒤 프로그램을 다시 시작하면 다시 읽습니다. 새 연결을 저장하면 읽지 못한 "
                                   "파일은 옆에 따로 보관됩니다."),
                     12, palette.text_muted, width);
    ui.add_space(12);
}

// A list read from a file another user could have written: where and why,
// so that the connections are looked at before they are synced.
void cloud_file_untrusted(ui_toolkit::Ui& ui, const vorlinth_domain::TrustProblem& why,
                          const kestrune_ui_kit::Palette& palette) {
    // The reason is rendered first and then inserted into the translated sentence, both in the one
    // language read here, so the notice can't mix two languages.
    const auto language = vorlinth_i18n::current_language();
    vorlinth_app_widgets::warning_notice_line(
        ui, palette,
        vorlinth_i18n::translate_fmt(language, "다른 사용자가 바꿀 수 있는 클라우드 연결 파일입니다: {0}",
                                     vorlinth_i18n::localize_trust_problem(why).render(language)));
    ui.add_space(4);
    cloud_page_label(ui, cloud_page_tr("동기화하기 전에 각 연결의 설정을 확인하세요."), 12, palette.text_muted,
                     ui.available().width());
    ui.add_space(12);
}

void cloud_editor_area(DesktopApp& app, ui_toolkit::Ui& ui) {
    // Needs state.editor to be set, as it is dereferenced without a test; show_cloud_page calls
    // this only in that branch.
    CloudPageState& state = app.cloud_page();
    const float width = std::min(ui.available().width(), 420.0f);
    CloudEditorButton pressed = CloudEditorButton::None;
    cloud_page_scroll(ui, "cloud-editor", width, [&](ui_toolkit::Ui& form) {
        // 14 is the width cloud_page_scroll keeps free for its scroll bar, so the form is told the
        // width it really gets: 406 of 420. The two numbers must change together. The pressed
        // button is handled after the scroll area, when the form no longer uses the editor it was
        // given by reference.
        pressed = cloud_editor_body(form, *state.editor, width - 14, state.job.has_value());
    });
    switch (pressed) {
        case CloudEditorButton::SaveAndSync:
            save_cloud_editor(app, false);
            break;
        case CloudEditorButton::Test:
            save_cloud_editor(app, true);
            break;
        case CloudEditorButton::Cancel:
            cancel_cloud_editor(app);
            break;
        case CloudEditorButton::None:
            break;
    }
}

}  // namespace

std::string_view cloud_provider_label(vc::CloudProvider provider) {
    return vc::provider_display_name(provider);
}

std::string cloud_connection_summary(const vc::Connection& connection) {
    // Exactly one branch fills this, by the kind of credential. Identifiers are shortened to what
    // tells two connections apart: the last four characters of an access key id, the first eight
    // of a client id. A token is named only by its kind.
    std::string credential;
    const vc::Credential& kind = connection.credential;
    if (const auto* profile = kind.get_if<vc::Credential::Profile>()) {
        credential = cloud_page_tr("프로필") + " " + profile->name;
    } else if (const auto* keys = kind.get_if<vc::Credential::Keys>()) {
        credential = cloud_page_tr("액세스 키") + " …" + cloud_page_last_chars(keys->access_key_id, 4);
    } else if (kind.is<vc::Credential::Token>()) {
        credential = cloud_page_tr("API 토큰");
    } else if (kind.is<vc::Credential::AzureCli>()) {
        credential = "Azure CLI · " + connection.subscription;
    } else if (const auto* sp = kind.get_if<vc::Credential::ServicePrincipal>()) {
        credential = cloud_page_tr("서비스 주체") + " " + cloud_page_first_chars(sp->client_id, 8) + " · " +
                     connection.subscription;
    }
    std::string regions;
    // all_regions takes precedence over a filled region list. Without it, a listed "a" and "b"
    // give "a, b", and an empty list reads as the default region for AWS but as all regions for
    // the other providers.
    if (connection.all_regions) {
        regions = cloud_page_tr("모든 지역");
    } else if (!connection.regions.empty()) {
        for (const std::string& region : connection.regions) {
            if (!regions.empty()) regions += ", ";
            regions += region;
        }
    } else {
        regions = cloud_page_tr(connection.provider == vc::CloudProvider::Aws ? "기본 지역" : "모든 지역");
    }
    return credential + " · " + regions;
}

CloudHostCounts cloud_host_counts(const DesktopApp& app, const vorlinth_domain::Uuid& connection_id) {
    CloudHostCounts counts;
    for (const auto& host : app.vault_view.hosts) {
        // The test for an origin comes first because hosts without one have no connection id to
        // compare. Five matching hosts, two of them marked missing, count as 5 hosts and 2
        // vanished.
        if (!host.cloud_origin || host.cloud_origin->connection_id != connection_id) continue;
        ++counts.hosts;
        if (host.cloud_origin->missing) ++counts.vanished;
    }
    return counts;
}

void show_cloud_page(DesktopApp& app, ui_toolkit::Ui& ui) {
    CloudPageState& state = app.cloud_page();
    if (!state.loaded) {
        // The flag is set before loading, so a load that fails isn't tried again here on each
        // following frame.
        state.loaded = true;
        load_cloud_connections(app);
    }
    // Polled before anything is drawn, so the branches below already see what a finished job left
    // in the state. The UI thread does this once per frame, which is why the next line schedules
    // another frame while a job exists; without it, progress would wait for user input.
    poll_cloud_sync_job(app);
    if (state.job) ui.request_repaint_after(0.2);
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const Rect whole = ui.max_rect();
    const Rect area{whole.min + Vec2{14, 14}, whole.max - Vec2{14, 14}};
    ui.child(area, ui.make_id("cloud-page"), [&](ui_toolkit::Ui& page) {
        page.set_spacing(0);
        cloud_page_header(app, page, palette);
        // One view at a time: an open editor covers a waiting preview, and either one covers the
        // list. File warnings belong to the list view and are drawn above it, with or without
        // rows. The empty-state hint is left out after a read failure, where having no rows
        // doesn't mean that nothing was set up.
        if (state.editor) {
            cloud_editor_area(app, page);
        } else if (state.preview) {
            cloud_preview_body(app, page);
        } else {
            if (state.file_problem) cloud_file_problem(page, *state.file_problem, palette);
            if (state.file_untrusted) cloud_file_untrusted(page, *state.file_untrusted, palette);
            if (!state.connections.empty()) {
                cloud_connection_list(app, page, palette);
            } else if (!state.file_problem) {
                cloud_empty_state(page, palette);
            }
        }
    });
    ui.mark_used(whole);
}

}  // namespace vorlinth_desktop
