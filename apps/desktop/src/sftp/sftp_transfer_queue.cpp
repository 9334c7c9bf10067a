// The transfer area's two pieces. Each row copies its job's state once and
// draws from the copy, so the worker is never held up by a frame.
#include "vorlinth_app_widgets/form_widgets.hpp"
#include "vorlinth_desktop/sftp/sftp_transfer_queue.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/lists/file_rows.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"
#include "kestrune_ui_kit/widgets/states.hpp"
#include "vorlinth_desktop/sftp/sftp_widgets.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

namespace status = vorlinth_sessions::transfer_status;

// Builds the caption and the bar fraction for the one transfer in progress. The fraction stays
// empty while the total is 0, which lets transfer_activity_line tell an unknown size from a
// transfer that has just begun.
TransferActivity transfer_activity(const vorlinth_sftp::TransferState& transfer) {
    using vorlinth_sftp::TransferKind;
    const char* label = transfer.kind == TransferKind::Upload     ? "올리는 중"
                        : transfer.kind == TransferKind::Download ? "내려받는 중"
                                                                  : "복사하는 중";
    // A download is named by its source path, while an upload or a copy is named by its
    // destination.
    const std::string& path = transfer.kind == TransferKind::Download ? transfer.source : transfer.destination;
    // A total of 0 is read as unknown and printed as "?", so a file of no bytes looks the same as
    // one whose size hasn't been reported.
    const std::string total =
        transfer.bytes_total == 0 ? std::string("?") : kestrune_ui_kit::format_byte_size(transfer.bytes_total);
    TransferActivity activity{.text = vorlinth_i18n::translate_current(label) + " " + path + " · " +
                                      kestrune_ui_kit::format_byte_size(transfer.bytes_done) + " / " + total};
    // The check keeps the division away from zero, and the cap holds the bar at full if more bytes
    // are counted than the total promised. With 512 of 2048 bytes done the fraction is 0.25.
    if (transfer.bytes_total > 0)
        activity.fraction = std::min(
            1.0f, static_cast<float>(transfer.bytes_done) / static_cast<float>(transfer.bytes_total));
    return activity;
}

// The count includes the transfer under way, so 3 unfinished jobs give a chip that says 2. The
// test for fewer than 2 also keeps the unsigned subtraction from wrapping at 0. Below a width of
// 240 the chip gives its room to the caption.
std::optional<std::string> transfer_waiting_chip(std::uint64_t unfinished, float width) {
    if (unfinished < 2 || width < 240) return std::nullopt;
    return vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "대기 {0}건", unfinished - 1);
}

// Splits at the last slash of either kind, since local and remote paths may differ:
// "/srv/logs/a.txt" becomes the name "a.txt" and the folder "/srv/logs". A bare name, or a file
// directly under "/", leaves the folder empty, and a path that ends in a slash leaves the name
// empty.
TransferJobName transfer_job_name(std::string_view path) {
    const std::size_t cut = path.find_last_of("/\\");
    if (cut == std::string_view::npos) return {.name = std::string(path)};
    return {.name = std::string(path.substr(cut + 1)), .folder = std::string(path.substr(0, cut))};
}

// A row of 540 is the first wide one; at 539 the progress bar moves to a second line.
bool transfer_job_row_narrow(float width) { return width - 20 < 520; }

// Must agree with what transfer_job_row draws, because the list sizes its slots and its scroll
// content from this. A wide row takes 34 and a narrow one 60; a failure that carries a message
// adds 18, giving 52 or 78. A failure with an empty message adds nothing.
float transfer_job_row_height(float width, const vorlinth_sessions::TransferStatus& state) {
    const float base = transfer_job_row_narrow(width) ? 60 : 34;
    const auto* failed = std::get_if<status::Failed>(&state);
    return failed && !failed->message.empty() ? base + 18 : base;
}

namespace {

// The most height the list takes before it scrolls. Four plain wide rows with their three
// separators need 139 and fit; five need 174 and don't.
constexpr float kTransferJobListHeight = 158;
constexpr float kTransferJobListScrollBar = 12;
constexpr std::array<ui_toolkit::Vec2, 2> kTransferArrowShaft{{{12, 5}, {12, 19}}};
constexpr std::array<ui_toolkit::Vec2, 3> kTransferArrowHead{{{19, 12}, {12, 19}, {5, 12}}};
constexpr std::array<kestrune_ui_kit::GlyphSubpath, 2> kTransferArrowPaths{
    {{.points = kTransferArrowShaft}, {.points = kTransferArrowHead}}};

// Lays out one line cut to the given width. Callers use the returned size to centre it and to
// place what follows, so they work with the shortened text's real extent.
std::shared_ptr<const ui_toolkit::Galley> transfer_queue_line(ui_toolkit::Ui& ui, std::string text, float size,
                                                              ui_toolkit::Color color, float width) {
    return vorlinth_app_widgets::elided_line_galley(ui.ctx(), text, {.size = size}, color, width);
}

// Rounds to the nearest whole number, so 0.996 already reads "100%" before the last bytes have
// arrived.
std::string transfer_queue_percent(float fraction) {
    return std::to_string(static_cast<int>(std::lround(fraction * 100))) + "%";
}

// The word is a translation key, not yet display text, and the colour is a pointer to a palette
// member, so a look can be chosen without knowing the current theme.
struct TransferRowLook {
    const char* word;
    ui_toolkit::Color kestrune_ui_kit::Palette::*colour;
};

// Cancelled has no test of its own: it is what remains after the other four, so a status added
// later would be shown as cancelled until it gets a branch here.
TransferRowLook transfer_queue_look(const vorlinth_sessions::TransferStatus& state) {
    if (std::holds_alternative<status::Queued>(state)) return {"대기 중", &kestrune_ui_kit::Palette::text_muted};
    if (std::holds_alternative<status::Running>(state)) return {"전송 중", &kestrune_ui_kit::Palette::accent};
    if (std::holds_alternative<status::Done>(state)) return {"완료", &kestrune_ui_kit::Palette::success};
    if (std::holds_alternative<status::Failed>(state)) return {"실패", &kestrune_ui_kit::Palette::danger};
    return {"취소됨", &kestrune_ui_kit::Palette::text_faint};
}

// The bar and its percentage in `area`, centred on the line at `cy`.
void transfer_queue_progress(ui_toolkit::Ui& ui, ui_toolkit::Rect area, float cy, float fraction,
                             const kestrune_ui_kit::Palette& palette, ui_toolkit::Id id) {
    auto percent =
        ui.layout(ui_toolkit::TextJob::simple(transfer_queue_percent(fraction), {.size = 12, .color = palette.text}));
    // The percentage is measured first and the bar gets what is left after a gap of 8. In an area
    // of 100 with a percentage 24 wide, the bar is 68. Under 6 the bar is dropped and the number
    // alone stays, held to the right edge.
    const float bar = area.width() - 8 - percent->size.x;
    if (bar >= 6) {
        const ui_toolkit::Rect slot = ui_toolkit::Rect::from_min_size({area.min.x, cy - 10}, {bar, 20});
        ui.child(slot, id, [&](ui_toolkit::Ui& inner) {
            (void)kestrune_ui_kit::states::progress_bar(inner, kestrune_ui_kit::widget_theme(palette), fraction, bar,
                                                        std::nullopt);
        });
    }
    ui.painter().text({area.max.x - percent->size.x, cy - percent->size.y / 2}, percent);
}

}  // namespace

// The static is built on the first call and lives until the program ends, so callers may keep the
// reference.
const kestrune_ui_kit::GlyphRecord& transfer_arrow_down_glyph() {
    static const kestrune_ui_kit::GlyphRecord glyph{.name = "arrow-down", .subpaths = kTransferArrowPaths};
    return glyph;
}

// Draws a full-width bar with one text row below it: percentage at the left, caption in the
// middle, waiting chip at the right. The chip is laid out before the caption because its width
// decides where the caption must end.
void transfer_activity_line(ui_toolkit::Ui& ui, const vorlinth_sftp::TransferState& transfer,
                            std::uint64_t unfinished) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const TransferActivity activity = transfer_activity(transfer);
    const float width = ui.available().width();
    (void)kestrune_ui_kit::states::progress_bar(ui, kestrune_ui_kit::widget_theme(palette), activity.fraction, width,
                                                std::nullopt);
    const ui_toolkit::Rect row = ui.allocate({width, 24});
    const float cy = row.center().y;
    auto painter = ui.painter();
    if (activity.fraction) {
        auto percent = ui.layout(ui_toolkit::TextJob::simple(transfer_queue_percent(*activity.fraction),
                                                             {.size = 12, .color = palette.text}));
        painter.text({row.min.x, cy - percent->size.y / 2}, percent);
    }
    const std::optional<std::string> chip_text = transfer_waiting_chip(unfinished, width);
    std::shared_ptr<const ui_toolkit::Galley> chip;
    float chip_width = 0;
    if (chip_text) {
        chip = ui.layout(ui_toolkit::TextJob::simple(*chip_text, {.size = 12, .color = palette.text_muted}));
        chip_width = chip->size.x + 16;
    }
    // The 42 units at the left are kept even when no percentage is drawn, so the caption doesn't
    // jump once the size becomes known. At a width of 400 with a chip 60 wide, the caption runs
    // from 42 to 330.
    const float text_left = row.min.x + 32 + 10;
    const float text_right = row.max.x - (chip ? chip_width + 10 : 0);
    auto text = transfer_queue_line(ui, activity.text, 12, palette.text_muted, text_right - text_left);
    painter.text({text_left, cy - text->size.y / 2}, text);
    // The description carries the whole caption, although the drawn one may be shortened.
    ui.describe(ui.make_id("sftp-transfer-activity"), ui_toolkit::AccessRole::Label, activity.text,
                {{text_left, cy - 10}, {text_right, cy + 10}});
    if (chip) {
        const ui_toolkit::Rect box = kestrune_ui_kit::snap_rect(
            ui_toolkit::Rect::from_min_size({text_right + 10, cy - 10}, {chip_width, 20}), ui.pixels_per_point());
        painter.rect(box, 10, palette.bg_inset, {1, palette.border});
        painter.text({box.min.x + 8, cy - chip->size.y / 2}, chip);
        ui.describe(ui.make_id("sftp-transfer-waiting"), ui_toolkit::AccessRole::Label, *chip_text, box);
    }
}

// Draws one job and returns true only in the frame its retry button is clicked; starting the retry
// is left to the caller. Cancelling is done here, directly on the job.
bool transfer_job_row(ui_toolkit::Ui& ui, const vorlinth_sessions::SftpTransfer& job,
                      const vorlinth_sessions::TransferSnapshot& snapshot) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const float width = ui.available().width();
    const bool narrow = transfer_job_row_narrow(width);
    const ui_toolkit::Rect rect = ui.allocate({width, transfer_job_row_height(width, snapshot.status)});
    // 17 is the middle of the 34-high first line, and 43 is the middle of the second line that
    // only narrow rows use.
    const float cy = rect.min.y + 17;
    const float second = rect.min.y + 43;
    auto painter = ui.painter();
    const TransferRowLook look = transfer_queue_look(snapshot.status);
    const std::string word = vorlinth_i18n::translate_current(look.word);
    auto status_text = transfer_queue_line(ui, word, 12, palette.*look.colour, 72);
    painter.text({rect.min.x + 12, cy - status_text->size.y / 2}, status_text);
    ui.describe(ui.make_id("status"), ui_toolkit::AccessRole::Label, word,
                ui_toolkit::Rect::from_min_size({rect.min.x + 12, cy - 9}, {72, 18}));

    const ui_toolkit::Rect icon = kestrune_ui_kit::snap_icon_square(
        ui_toolkit::Rect::from_min_size({rect.min.x + 96, cy - 7}, {14, 14}), ui.pixels_per_point());
    const bool download = std::holds_alternative<vorlinth_sessions::sftp_requests::Download>(job.request());
    if (download)
        kestrune_ui_kit::paint_lucide_glyph(painter, icon, transfer_arrow_down_glyph(), palette.text_muted,
                                            kestrune_ui_kit::IconStyle::ordinary(icon));
    else
        kestrune_ui_kit::paint_icon(ui.ctx(), painter, icon, kestrune_ui_kit::Icon::Up, palette.text_muted);

    // Failed and cancelled jobs offer a retry, unfinished ones a cancel, and a completed one no
    // button. The 72 units are still set aside for the completed row, while retry takes 84 because
    // it also carries an icon.
    const bool retryable = std::holds_alternative<status::Failed>(snapshot.status) ||
                           std::holds_alternative<status::Cancelled>(snapshot.status);
    const bool unfinished = !vorlinth_sessions::is_finished(snapshot.status);
    const ui_toolkit::Rect buttons{{rect.max.x - 8 - (retryable ? 84.0f : 72.0f), cy - 14}, {rect.max.x - 8, cy + 14}};
    const float name_left = rect.min.x + 96 + 14 + 6;
    float name_right = buttons.min.x - 12;
    // A running job whose snapshot has no progress yet gets no bar, and its name keeps the full
    // column.
    const bool running = std::holds_alternative<status::Running>(snapshot.status) && snapshot.progress;
    if (running) {
        const auto& progress = *snapshot.progress;
        const float fraction =
            progress.bytes_total == 0
                ? 0.0f
                : std::min(1.0f, static_cast<float>(progress.bytes_done) / static_cast<float>(progress.bytes_total));
        ui_toolkit::Rect area;
        if (narrow) {
            area = {{rect.min.x + 12, second - 10}, {rect.max.x - 8, second + 10}};
        } else {
            const float end = buttons.min.x - 12;
            // A wide row gives the bar 40 percent of the space between the icon and the buttons,
            // less a gap of 12. For a running row 600 wide starting at 0, the space ends at 508,
            // the bar takes 152.8 and the name must stop at 343.2.
            const float take = std::max(0.0f, (end - (rect.min.x + 96)) * 0.4f - 12);
            area = {{end - take, cy - 10}, {end, cy + 10}};
            name_right = area.min.x - 12;
        }
        transfer_queue_progress(ui, area, narrow ? second : cy, fraction, palette, ui.make_id("progress"));
    }

    const TransferJobName parts = transfer_job_name(job.name());
    const float column = std::max(0.0f, name_right - name_left);
    // The name may use at most 60 percent of the column. The folder starts where the name really
    // ends, so a short name leaves it more room, and it is skipped when nothing is left.
    auto name = transfer_queue_line(ui, parts.name, 12.5f, palette.text, column * 0.6f);
    painter.text({name_left, cy - name->size.y / 2}, name);
    if (!parts.folder.empty()) {
        const float folder_left = name_left + name->size.x + 6;
        auto folder = transfer_queue_line(ui, parts.folder, 12, palette.text_faint, name_right - folder_left);
        if (name_right - folder_left > 0) painter.text({folder_left, cy - folder->size.y / 2}, folder);
    }
    ui.describe(ui.make_id("name"), ui_toolkit::AccessRole::Label, parts.name,
                {{name_left, cy - 9}, {std::max(name_left, name_right), cy + 9}});
    if (const auto* failed = std::get_if<status::Failed>(&snapshot.status); failed && !failed->message.empty()) {
        // The message starts 10 below the middle of the last line, at 27 in a wide row and 53 in a
        // narrow one, inside the 18 that transfer_job_row_height added.
        const float top = (narrow ? second : cy) + 10;
        auto message = transfer_queue_line(ui, failed->message, 12, palette.danger, column);
        painter.text({name_left, top + (18 - message->size.y) / 2}, message);
        ui.describe(ui.make_id("message"), ui_toolkit::AccessRole::Label, failed->message,
                    {{name_left, top}, {std::max(name_left, name_right), top + 18}});
    }

    bool retry = false;
    if (unfinished || retryable) {
        ui.child(buttons, ui.make_id("buttons"), [&](ui_toolkit::Ui& inner) {
            if (unfinished) {
                const ToolbarButtonSpec spec{.height = 28, .kind = kestrune_ui_kit::ButtonKind::Ghost};
                if (toolbar_button(inner, spec, vorlinth_i18n::translate_current("취소"), true).clicked) {
                    // The job may have ended since the copy was taken.
                    if (!vorlinth_sessions::is_finished(job.snapshot().status)) job.cancel().cancel();
                }
            } else {
                const ToolbarButtonSpec spec{.leading = vorlinth_app_widgets::AppIcon::Refresh,
                                             .height = 28,
                                             .kind = kestrune_ui_kit::ButtonKind::Secondary};
                retry = toolbar_button(inner, spec, vorlinth_i18n::translate_current("재시도"), true).clicked;
            }
        });
    }
    return retry;
}

// Returns the id of the job whose retry was clicked in this frame, or nothing. An empty list takes
// no space at all.
std::optional<vorlinth_domain::Uuid> transfer_job_list(ui_toolkit::Ui& ui,
                                                       const std::vector<vorlinth_sessions::SharedTransfer>& jobs,
                                                       const kestrune_ui_kit::Palette& palette) {
    std::optional<vorlinth_domain::Uuid> retry;
    if (jobs.empty()) return retry;
    const float outer = ui.available().width();
    std::vector<vorlinth_sessions::TransferSnapshot> shots;
    shots.reserve(jobs.size());
    const auto content_height = [&](float width) {
        // Starts from one unit for each separator between rows; the early return above keeps the
        // size from wrapping below zero. It reads the snapshots, so it gives the right height only
        // after they are filled.
        float content = static_cast<float>(jobs.size() - 1);
        for (const auto& shot : shots)
            content += transfer_job_row_height(width, shot.status);
        return content;
    };
    for (const auto& job : jobs)
        shots.push_back(job->snapshot());
    // A list taller than the area leaves the scroll bar its own strip, so
    // it never lies over a row's buttons or percentage.
    const bool scrolls = content_height(outer) > kTransferJobListHeight;
    // The height is measured again because losing the strip can turn rows narrow. Five plain rows
    // at 545 need 174 and so scroll; at the remaining 533 each takes 60, and the content becomes
    // 304.
    const float width = scrolls ? std::max(1.0f, outer - kTransferJobListScrollBar) : outer;
    const float content = content_height(width);
    const ui_toolkit::Rect rect = ui.allocate({outer, std::min(kTransferJobListHeight, content)});
    ui.scroll_area(ui_toolkit::Id::from("sftp-transfer-jobs"), rect, {width, content}, 18, [&](ui_toolkit::Ui& list) {
        // Spacing between rows isn't part of content_height, so any left on would push the last
        // rows past the scroll content.
        list.set_spacing(0);
        const float ppp = list.pixels_per_point();
        // Runs backwards so the last job in the vector is drawn on top. The test comes before the
        // decrement, which lets the unsigned index reach 0 and stop.
        for (std::size_t i = jobs.size(); i-- > 0;) {
            if (i + 1 != jobs.size()) {
                const ui_toolkit::Rect strip = list.allocate({width, 1});
                // Puts the line through the middle of a physical pixel so it stays one pixel
                // sharp: at a scale of 1.5, a strip at 10 gives 15.5 / 1.5, about 10.33.
                const float y = (std::floor(strip.min.y * ppp) + 0.5f) / ppp;
                list.painter().line({strip.min.x, y}, {strip.max.x, y}, {1.0f / ppp, palette.border});
            }
            // The row's own region under its job's id: its buttons keep
            // their identity while rows come and go.
            const ui_toolkit::Rect slot = list.allocate({width, transfer_job_row_height(width, shots[i].status)});
            bool clicked = false;
            list.child(slot, ui_toolkit::Id::from("sftp-transfer-job").with(jobs[i]->id().hyphenated()),
                       [&](ui_toolkit::Ui& row) { clicked = transfer_job_row(row, *jobs[i], shots[i]); });
            if (clicked) retry = jobs[i]->id();
        }
    });
    return retry;
}

}  // namespace vorlinth_desktop
