/*
 * Shows one recorded session log in a resizable dialog with search, a comment field, a bookmark,
 * copying and saving to a file. run_log_viewer_dialog wraps the app in a LogViewerHost and hands
 * over to session_log_viewer_step, which does nothing while the state is empty and empties it on
 * close. The body draws and at most leaves a request in `pending`; the step carries out storing,
 * copying and saving after the dialog has returned. The search text is kept in the toolkit's
 * memory under an id made from the log's, while the comment draft is kept in the state.
 */
#include "vorlinth_desktop/dialogs/log_viewer.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "dialog_box.hpp"
#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/app_fields.hpp"
#include "vorlinth_app_widgets/card_text.hpp"
#include "vorlinth_app_widgets/log_text.hpp"
#include "vorlinth_app_widgets/log_time.hpp"
#include "vorlinth_app_widgets/text_search.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_domain/file_read.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_sessions/plain_log_text.hpp"

namespace vorlinth_desktop::dialogs {
namespace {

using kestrune_ui_kit::ButtonKind;
using kestrune_ui_kit::dialog::ButtonRole;
using ui_toolkit::Rect;
using ui_toolkit::Ui;

// The cap of the XDG user-dirs file: a few lines of folder names.
constexpr std::uint64_t kUserDirsMaxBytes = 64 * 1024;

// The download folder named in the user's XDG user-dirs file, when it exists.
std::optional<std::filesystem::path> xdg_download_folder(const std::filesystem::path& home) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // An empty variable is treated like an unset one, as the XDG rules ask, and leads to ".config"
    // in the home folder.
    const std::filesystem::path base = config && *config ? std::filesystem::path(config) : home / ".config";
    const auto text = vorlinth_domain::read_regular_file(base / "user-dirs.dirs", kUserDirsMaxBytes);
    // A failed read becomes empty text: the loop finds nothing and the plain "Downloads" folder
    // gets its chance.
    std::istringstream file(text ? *text : std::string());
    std::string line;
    while (std::getline(file, line)) {
        constexpr std::string_view key = "XDG_DOWNLOAD_DIR=";
        // The key must stand at the very start of the line, so a commented-out entry is passed
        // over.
        if (!line.starts_with(key)) continue;
        std::string value = line.substr(key.size());
        // The size test matters for a lone quote, which is front and back at once; size() - 2
        // would wrap around for it.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // 5 is the length of "$HOME": with the home folder /home/u, "$HOME/Files" becomes
        // "/home/u/Files".
        if (value.starts_with("$HOME")) value = home.string() + value.substr(5);
        std::error_code ec;
        // An entry that names no existing folder doesn't end the search; later lines are still
        // tried. The error_code overload reports trouble as false instead of throwing.
        if (std::filesystem::is_directory(value, ec)) return std::filesystem::path(value);
    }
    std::error_code ec;
    if (std::filesystem::is_directory(home / "Downloads", ec)) return home / "Downloads";
    return std::nullopt;
}

ui_toolkit::Id log_viewer_id(std::string_view name) {
    return ui_toolkit::Id::from(name);
}

// Draws a one-line notice with a tooltip that repeats its text. The row senses hovering only, so
// it doesn't act as a button.
void log_truncation_notice(Ui& ui, const kestrune_ui_kit::Palette& palette) {
    const std::string text = dialog_text("긴 세션이라 앞부분이 잘렸습니다.");
    const Rect line = ui.allocate({ui.available().width(), 30});
    auto p = ui.painter();
    p.rect(line, 8, palette.bg_inset, {.width = 1, .color = palette.border});
    kestrune_ui_kit::paint_icon(ui.ctx(), p, Rect::from_min_size({line.min.x + 10, line.center().y - 7}, {14, 14}),
                                kestrune_ui_kit::Icon::Info, palette.text_muted);
    auto g = ui.layout(ui_toolkit::TextJob::simple(text, {.size = 12, .color = palette.text_muted}));
    p.text({line.min.x + 32, line.center().y - g->size.y / 2}, g);
    ui.describe(ui.make_id("truncated-text"), ui_toolkit::AccessRole::Label, text, line);
    const auto r = ui.interact(line, log_viewer_id("log-viewer-truncated"), ui_toolkit::Sense::hover_only());
    kestrune_ui_kit::hover_tooltip(ui, r, kestrune_ui_kit::widget_theme(palette), text);
    ui.add_space(8);
}

// `count` was worked out before the field is drawn, so a letter typed in this frame shows up in
// the number one frame later.
void log_find_row(Ui& ui, const LogViewerBody& body, std::size_t count, const kestrune_ui_kit::Palette& palette) {
    const Rect row = ui.allocate({ui.available().width(), 34});
    ui.child(row, log_viewer_id("log-viewer-find-region"), [&](Ui& find) {
        find.set_horizontal(true);
        find.set_spacing(10);
        vorlinth_app_widgets::search_field(find, *body.query, dialog_text("검색"), std::min(row.width(), 260.0f), 34);
        // An empty search shows no number at all, which keeps it apart from a search without hits,
        // shown as 0 in the danger colour.
        if (vorlinth_app_widgets::prepare_search_query(*body.query).empty()) return;
        const std::string number = std::to_string(count);
        auto g = find.layout(ui_toolkit::TextJob::simple(
            number, {.size = 12, .color = count > 0 ? palette.text_muted : palette.danger}));
        const Rect r = find.allocate(g->size);
        find.painter().text(r.min, g);
        find.describe(find.make_id("count"), ui_toolkit::AccessRole::Label, number, r);
    });
}

void log_comment_row(Ui& ui, const LogViewerBody& body, Rect area, const kestrune_ui_kit::Palette& palette) {
    ui.child(area, log_viewer_id("log-viewer-comment-region"), [&](Ui& row) {
        row.set_horizontal(true);
        row.set_spacing(6);
        const std::string save_label = dialog_text("코멘트 저장");
        // The button is measured first because the field gets what is left: in a row of 400 with a
        // button of 90 the field is 400 - 90 - 6 = 304 wide, and it doesn't shrink below 60.
        const float button_w = vorlinth_app_widgets::icon_text_button_size(row, false, save_label).x;
        const auto theme = kestrune_ui_kit::widget_theme(palette);
        kestrune_ui_kit::field::text_edit(row,
                                          {.text = *body.comment,
                                           .id = log_viewer_id("log-viewer-comment-input"),
                                           .hint = dialog_text("코멘트 (북마크와 함께 저장)"),
                                           .width_mode = kestrune_ui_kit::WidthMode::Exact,
                                           .width = std::max(row.available().width() - button_w - 6, 60.0f),
                                           .height = 28.0f},
                                          theme);
        const auto r =
            vorlinth_app_widgets::icon_text_button(row, vorlinth_app_widgets::ButtonStyle::Secondary,
                                                   vorlinth_app_widgets::AppIcon::None, save_label, true, 28);
        // Passes the bookmark on as it is, so saving a comment doesn't change it. The comment is
        // left empty here and filled in by session_log_viewer_step once the dialog has returned.
        if (r.clicked && body.pending) *body.pending = PendingLogAnnotation{body.bookmarked, {}};
    });
}

// The left footer buttons say what they do while the pointer rests on them.
void log_footer_hover_texts(Ui& ui, bool bookmarked, const kestrune_ui_kit::WidgetTheme& theme) {
    // Needs the button rectangles of the dialog, so it is called after the dialog was drawn.
    const auto pointer = ui.input().pointer();
    if (!pointer) return;
    const auto rects = kestrune_ui_kit::dialog::button_rects(ui);
    // Matched to the rectangles by position: the entries must keep the order of the first three
    // buttons in session_log_viewer_step. The closing button, the fourth, gets no hover text.
    const std::array<std::pair<std::string_view, std::string_view>, 3> hovers = {{
        {"log-viewer-star", bookmarked ? "북마크에서 뺍니다" : "북마크해 로그 목록에 남깁니다"},
        {"log-viewer-copy", "본문을 클립보드로 복사"},
        {"log-viewer-save", "다운로드 폴더에 텍스트 파일로 저장"},
    }};
    for (std::size_t i = 0; i < hovers.size() && i < rects.size(); ++i) {
        if (!rects[i].contains(*pointer)) continue;
        // The dialog draws the buttons itself and gives back only their rectangles here, so a
        // response is put together by hand with what the tooltip is to be drawn from.
        ui_toolkit::Response r;
        r.id = log_viewer_id(hovers[i].first);
        r.rect = rects[i];
        r.hovered = true;
        kestrune_ui_kit::hover_tooltip(ui, r, theme, dialog_text(hovers[i].second));
    }
}

}  // namespace

std::string log_viewer_subtitle(const vorlinth_domain::SessionLog& log) {
    const std::string when = log_time_range(log.started_at_ms, log.ended_at_ms);
    // Without a time range the reason stands alone, so no separator is left hanging in front of
    // it.
    return when.empty() ? log_reason_text(log.reason) : when + " · " + log_reason_text(log.reason);
}

// The stored reasons are fixed English strings and are translated only for display. An unknown one
// is shown as stored.
std::string log_reason_text(std::string_view reason) {
    if (reason == "connection error") return dialog_text("연결 오류");
    if (reason == "session closed") return dialog_text("세션 종료");
    return std::string(reason);
}

std::string log_time_range(std::uint64_t started_at_ms, std::uint64_t ended_at_ms) {
    const auto range = vorlinth_app_widgets::format_log_time_range(started_at_ms, ended_at_ms);
    // An empty date means there is no range to show; the empty result is what log_viewer_subtitle
    // tests for.
    if (range.date.empty()) return {};
    return range.date + " " + range.time;
}

// Tries the download folder, then the home folder, and ends with the current working directory if
// HOME is unset, empty or not a folder. The result is therefore never empty.
std::filesystem::path log_save_folder() {
    const char* home = std::getenv("HOME");
    if (home && *home) {
        if (auto downloads = xdg_download_folder(home)) return *downloads;
        std::error_code ec;
        if (std::filesystem::is_directory(home, ec)) return home;
    }
    return ".";
}

std::expected<std::filesystem::path, vorlinth_domain::IoError> save_log_text(const std::filesystem::path& folder,
                                                                             std::string_view name,
                                                                             std::string_view text) {
    const std::filesystem::path path = folder / std::string(name);
    // Opening with trunc replaces an existing file of the same name, and binary mode writes the
    // line ends as they are.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return std::unexpected(vorlinth_domain::IoError::last_os_error());
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffered data, so a write error such as a full disk may only appear now.
    // That is why the stream is checked once more before the path is returned as a success.
    out.close();
    if (!out) return std::unexpected(vorlinth_domain::IoError::last_os_error());
    return path;
}

// Salted with the log id, so each log keeps its own search text.
ui_toolkit::Id log_query_id(const vorlinth_domain::Uuid& log_id) {
    return salted_id("log-viewer-query", log_id);
}

// Stacks the notice, the search row, the output and the comment row. The matches are found once
// per frame and used for both the number and the highlighting, so the two agree.
void session_log_viewer_dialog_body(Ui& ui, const LogViewerBody& body) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    ui.set_spacing(0);
    if (body.truncated) log_truncation_notice(ui, palette);
    const auto matches = vorlinth_app_widgets::find_log_matches(body.plain_text, *body.query);
    log_find_row(ui, body, matches.size(), palette);
    const Rect rest = ui.available();
    const float comment_h = 28;
    // The comment row is fixed to the bottom, and the max keeps it from rising above the free
    // area. With 400 free it covers 372 to 400, and the output gets 8 to 364, which leaves a gap
    // of 8 on either side of it.
    const Rect comment{{rest.min.x, std::max(rest.max.y - comment_h, rest.min.y)}, rest.max};
    const float output_h = std::max(comment.min.y - 8 - (rest.min.y + 8), 0.0f);
    const Rect output = Rect::from_min_size({rest.min.x, rest.min.y + 8}, {rest.width(), output_h});
    ui.child(output, log_viewer_id("log-viewer-output-region"), [&](Ui& out) {
        if (output_h <= 0) return;
        auto p = out.painter();
        p.rect(output, 8, palette.bg_inset, {.width = 1, .color = palette.border});
        const Rect inner{{output.min.x + 12, output.min.y + 10}, {output.max.x - 12, output.max.y - 10}};
        // The lower bound keeps the layout from getting a tiny or negative wrap width when the
        // window is very narrow.
        const float wrap = std::max(inner.width() - 12, 64.0f);
        auto galley = out.layout(
            vorlinth_app_widgets::highlighted_text(body.plain_text, matches, wrap, palette.text,
                                                   palette.warning.faded(0.35f)));
        const float area_h = std::max(output_h - 22, 0.0f);
        out.scroll_area(log_viewer_id("log-viewer-content"), Rect::from_min_size(inner.min, {inner.width(), area_h}),
                        {std::max(galley->size.x, 64.0f), galley->size.y}, 16, [&](Ui& content) {
                            const Rect r = content.allocate(galley->size);
                            content.painter().text(r.min, galley);
                        });
    });
    log_comment_row(ui, body, comment, palette);
    // The parts above were placed in rectangles worked out by hand; this marks the whole remaining
    // area as used in the parent.
    ui.allocate(rest.size());
}

void session_log_viewer_step(Ui& ui, std::optional<LogViewerState>& state, const LogViewerHost& host) {
    if (!state) return;
    const auto& log = state->log;
    // Searching, copying and saving all use this cleaned text, so a saved file holds what the
    // dialog shows and no terminal control sequences.
    const std::string plain = vorlinth_sessions::strip_terminal_controls(log.content);
    auto& memory = ui.ctx().memory();
    // A local copy that the search field edits through a pointer in the body; it goes back into
    // the memory after the dialog is drawn, or typed text would be lost with the frame.
    std::string query = memory.get_or<std::string>(log_query_id(log.id), {});
    std::optional<PendingLogAnnotation> pending;

    kestrune_ui_kit::dialog::DialogOptions o;
    o.id = log_viewer_id("log-viewer-modal");
    o.head = {.title = log.host_name,
              .subtitle = log_viewer_subtitle(log),
              .close_label = dialog_text("닫기 (Esc)")};
    o.size_mode = kestrune_ui_kit::dialog::SizeMode::UserSized;
    o.width = 760;
    o.height = 560;
    o.min_width = 420;
    o.min_height = 320;
    o.grip_label = dialog_text("창 크기 조절");
    o.style = kestrune_ui_kit::dialog::DialogStyle{};
    // The Submit role belongs to the closing button, so Enter is switched off to keep a press in
    // the search or comment field from closing the window.
    o.enter = false;
    // The positions carry meaning: the switch below and log_footer_hover_texts both go by index,
    // and 3 closes the dialog. Moving a button means changing all of these places.
    o.buttons = {{.label = dialog_text(log.bookmarked ? "북마크 해제" : "북마크"),
                  .id = log_viewer_id("log-viewer-star"),
                  .kind = ButtonKind::Secondary,
                  .role = ButtonRole::Leading},
                 {.label = dialog_text("복사"),
                  .id = log_viewer_id("log-viewer-copy"),
                  .kind = ButtonKind::Ghost,
                  .role = ButtonRole::Leading},
                 {.label = dialog_text("파일로 저장"),
                  .id = log_viewer_id("log-viewer-save"),
                  .kind = ButtonKind::Ghost,
                  .role = ButtonRole::Leading},
                 {.label = dialog_text("닫기"), .kind = ButtonKind::Primary, .role = ButtonRole::Submit}};
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    // Holds pointers to locals of this function and to the state, so it must not be kept beyond
    // this frame.
    const LogViewerBody body{.truncated = log.truncated,
                             .bookmarked = log.bookmarked,
                             .plain_text = plain,
                             .query = &query,
                             .comment = &state->comment,
                             .pending = &pending};
    const auto r = kestrune_ui_kit::dialog::open(ui, o, theme, [&](Ui& b) { session_log_viewer_dialog_body(b, body); });

    memory.insert(log_query_id(log.id), query);
    log_footer_hover_texts(ui, log.bookmarked, theme);
    // Filled in only now, after the field has handled its input, so the request carries the text
    // as it stands at the end of the frame.
    if (pending) pending->comment = state->comment;
    // 99 stands for no button pressed and lands in the default branch, as does 3, which is dealt
    // with at the end.
    switch (r.chosen.value_or(99)) {
        case 0:
            // Stores the comment draft together with the flipped bookmark, so text typed but not
            // yet saved is kept as well.
            pending = PendingLogAnnotation{!log.bookmarked, state->comment};
            break;
        case 1:
            ui.copy_text(plain);
            if (host.set_status) host.set_status(dialog_text("로그 본문을 복사했습니다."), false);
            break;
        case 2: {
            const auto saved =
                save_log_text(host.save_folder ? host.save_folder() : log_save_folder(),
                              vorlinth_app_widgets::log_file_name(log.host_name, log.started_at_ms), plain);
            if (host.set_status) {
                if (saved)
                    host.set_status(vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "저장했습니다: {0}",
                                                                 saved->string()),
                                    false);
                else
                    host.set_status(vorlinth_i18n::user_error_text(saved.error()), true);
            }
            break;
        }
        default:
            break;
    }
    // One place stores both kinds of request. Without a vault nothing is written, and the request
    // ends with this frame.
    if (pending && host.vault) {
        auto stored = host.vault->annotate_session_log(log.id, pending->bookmarked, pending->comment);
        if (!stored) {
            if (host.set_status) host.set_status(vorlinth_i18n::user_error_text(stored.error()), true);
        } else {
            // Takes over the record as stored, so the next frame shows the new bookmark label.
            // After a failure the old record stays and the error goes to the status line.
            state->log = std::move(*stored);
            if (host.save_store) host.save_store();
        }
    }
    // Has to come last: `log` and the body refer into the state, and the reset destroys what they
    // point to. An annotation from the same frame has been stored by then.
    if (r.chosen == 3u || r.close_requested) state.reset();
}

}  // namespace vorlinth_desktop::dialogs

namespace vorlinth_desktop::dialogs {

void run_log_viewer_dialog(DesktopApp& app, Ui& ui) {
    if (!app.log_viewer) return;
    const LogViewerHost host{
        .vault = app.store ? &*app.store : nullptr,
        .set_status = [&app](std::string message, bool is_error) { app.set_status(std::move(message), is_error); },
        // The service wrote the data file; the cached lists follow it.
        .save_store = [&app] { app.refresh_vault_view(); }};
    session_log_viewer_step(ui, app.log_viewer, host);
}

}  // namespace vorlinth_desktop::dialogs
