/*
 * Supplies what a file listing needs to appear as a sortable table: rows built from listing
 * entries, a filter and comparator for the list model, cell texts, and painting. An entry becomes
 * a FileEntryRow once, and the later steps work from that row. The column numbers 0 to 3 tie the
 * parts together, since the specifications, sort keys and cell texts each rely on the same order
 * of name, size, kind and date. Sorting by size or date uses the raw values, not the formatted
 * text.
 */
#include "kestrune_ui_kit/lists/file_rows.hpp"

#include <fmt/format.h>

#include <cmath>
#include <ctime>

#include "kestrune_ui_kit/text/text_case.hpp"
#include "kestrune_ui_kit/themes/library_theme.hpp"

namespace kestrune_ui_kit {
namespace {

// Uses only operator<, so it works for strings and numbers alike, and avoids subtraction, which
// would wrap for unsigned sizes.
template <class T>
int three_way(const T& a, const T& b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

// Snaps to steps of 1/32: 10.02 * 32 is 320.64, which rounds to 321 and gives 10.03125.
float round_32(float v) {
    return std::round(v * 32) / 32;
}

// A folder or a page, drawn as a simple outline.
void paint_entry_icon(ui_toolkit::Painter& p, Rect r, bool folder, Color color) {
    // The 16-point box used by paint_cell is below 17.5 and gets the thinner line.
    const ui_toolkit::Stroke stroke{r.height() >= 17.5f ? 1.5f : 1.2f, color};
    if (folder) {
        // The tab is the step from y + 3 down to y + 5 along the top edge. These offsets are
        // fixed, so a larger box stretches the body and not the tab.
        p.path({{r.min.x + 1, r.min.y + 3},
                {r.min.x + 6, r.min.y + 3},
                {r.min.x + 8, r.min.y + 5},
                {r.max.x - 1, r.min.y + 5},
                {r.max.x - 1, r.max.y - 2},
                {r.min.x + 1, r.max.y - 2}},
               true, Color::transparent(), stroke);
    } else {
        // The slanted segment from max.x - 6 to max.x - 3 cuts the page's top right corner.
        p.path({{r.min.x + 3, r.min.y + 1},
                {r.max.x - 6, r.min.y + 1},
                {r.max.x - 3, r.min.y + 4},
                {r.max.x - 3, r.max.y - 1},
                {r.min.x + 3, r.max.y - 1}},
               true, Color::transparent(), stroke);
    }
}

constexpr float icon_left = 6;
// The icon covers 6 to 22, so the name starts 8 points after it. paint_cell and measure both use
// this value and have to agree.
constexpr float name_left = 30;

}  // namespace

// Stores the lowercase name once, so that filtering and sorting by name don't convert it again for
// each comparison. A missing time becomes 0, which file_cell_text shows as blank. An entry that is
// neither directory nor file has both is_dir and is_file false.
FileEntryRow file_entry_row(const ListingEntry& e) {
    return {.name = e.name,
            .path = e.path,
            .sort_name = lower_text(e.name),
            .size = e.size,
            .modified = e.modified.value_or(0),
            .is_dir = e.kind == EntryKind::Directory,
            .hidden = e.hidden,
            .is_file = e.kind == EntryKind::File};
}

// The path is the row's key, so selection and cursor can follow an entry when the order changes.
// Two rows with the same path could not be told apart. The view points into the row and is valid
// only while that row's path is unchanged.
FileListModel make_file_list_model() {
    return FileListModel([](const FileEntryRow& r) -> std::string_view { return r.path; });
}

// The order is a contract with file_sort_key_of_column and file_cell_text, which switch on the
// index; moving a column here means changing both.
std::vector<TableColumn> file_table_columns() {
    using ui_toolkit::TextAlign;
    return {
        {.title = "이름", .min_width = 140, .max_width = 1e9f, .default_width = 300, .gap = 0},
        {.title = "크기",
         .min_width = 60,
         .max_width = 250,
         .default_width = 72,
         .gap = 8,
         .header_align = TextAlign::Right,
         .align = TextAlign::Right,
         .owner_flag = true},
        {.title = "종류", .min_width = 56, .max_width = 250, .default_width = 86, .gap = 8, .owner_flag = true},
        {.title = "수정한 날짜", .min_width = 80, .max_width = 400, .default_width = 118, .gap = 8, .owner_flag = true},
    };
}

// Inactive selection and hover share one fill, so a selected row in an inactive table looks like a
// hovered one.
TableStyle file_table_style(const Palette& p, bool active) {
    TableStyle s;
    s.header_font_size = 12;
    s.cell_font_size = 12.5f;
    s.rename_font_size = 13;
    s.header_height = 28;
    s.row_height = 26;
    s.header_text_strong = p.text;
    s.header_text_weak = p.text_muted;
    s.header_border_top = p.border;
    s.header_border_bottom = p.border;
    s.edge_accent = p.accent;
    s.selection_active = p.accent_soft;
    s.selection_inactive = p.bg_hover;
    s.hover_fill = p.bg_hover;
    s.cursor_outline = p.accent;
    s.text = p.text;
    s.editor_fill = p.bg_surface;
    s.active = active;
    return s;
}

// Any index from 3 up sorts by date, so an added column needs its own case.
FileSortKey file_sort_key_of_column(std::size_t column) {
    switch (column) {
        case 0:
            return FileSortKey::Name;
        case 1:
            return FileSortKey::Size;
        case 2:
            return FileSortKey::Kind;
        default:
            return FileSortKey::Modified;
    }
}

// The text is matched anywhere in the lowercase name, so it has to arrive in lowercase itself:
// "read" finds "README". An empty text lets every name through, but hidden entries are still
// dropped unless show_hidden is set. The lambda owns its copy of the text and can outlive this
// call.
ListModel<FileEntryRow>::Filter file_filter(std::string filter_text, bool show_hidden) {
    return [text = std::move(filter_text), show_hidden](const FileEntryRow& r) {
        if (r.hidden && !show_hidden) return false;
        return text.empty() || r.sort_name.find(text) != std::string::npos;
    };
}

ListModel<FileEntryRow>::Comparator file_comparator(FileSortKey key, bool ascending) {
    return [key, ascending](const FileEntryRow& a, const FileEntryRow& b) {
        // Returns before the direction is applied, so folders stay above files in descending order
        // too.
        if (a.is_dir != b.is_dir) return a.is_dir ? -1 : 1;
        int c = 0;
        switch (key) {
            case FileSortKey::Name:
                c = three_way(a.sort_name, b.sort_name);
                break;
            case FileSortKey::Size:
                c = three_way(a.size, b.size);
                break;
            case FileSortKey::Modified:
                c = three_way(a.modified, b.modified);
                break;
            case FileSortKey::Kind:
                // Labels are compared as bytes, so files with a Latin extension such as "pdf" come
                // before those with the Korean general label when ascending.
                c = three_way(sftp_entry_kind_label(a.is_dir, a.name), sftp_entry_kind_label(b.is_dir, b.name));
                // Files of one kind are ordered by name. The tie-break is negated along with the
                // rest, so descending order reverses names as well.
                if (c == 0) c = three_way(a.sort_name, b.sort_name);
                break;
        }
        // Size and date ties return 0, which leaves their order to the sort that calls this.
        return ascending ? c : -c;
    };
}

// Picks the largest unit that fits and shows one decimal, with GiB as the upper end.
std::string format_byte_size(std::uint64_t bytes) {
    if (bytes < 1024) return fmt::format("{} B", bytes);
    constexpr std::uint64_t kib = 1024, mib = kib * 1024, gib = mib * 1024;
    const auto [unit, name] = bytes >= gib   ? std::pair{gib, "GiB"}
                              : bytes >= mib ? std::pair{mib, "MiB"}
                                             : std::pair{kib, "KiB"};
    // Integer arithmetic cuts off instead of rounding, so the decimal is at most 9: 1536 gives
    // "1.5 KiB" and 2047 gives "1.9 KiB". The remainder is below 2^30, so multiplying by 10 cannot
    // overflow.
    return fmt::format("{}.{} {}", bytes / unit, bytes % unit * 10 / unit, name);
}

// Uses the part after the last dot: "archive.tar.gz" gives "gz". A name ending in a dot or with a
// tail over eight bytes gets the general file label. The comparator sorts by this same label, so
// the order matches what the column shows.
std::string sftp_entry_kind_label(bool is_dir, std::string_view name) {
    if (is_dir) return "폴더";
    const std::size_t dot = name.rfind('.');
    // A name whose only dot leads it (".profile") has no extension.
    if (dot != std::string_view::npos && dot > 0) {
        // Counted in bytes: a longer tail is more likely a version or a
        // date than a kind.
        const std::string_view ext = name.substr(dot + 1);
        if (!ext.empty() && ext.size() <= 8) return lower_text(ext);
    }
    return "파일";
}

std::string file_cell_text(const FileEntryRow& row, std::size_t column) {
    switch (column) {
        case 0:
            return row.name;
        case 1:
            // Folders show no size, which paint_cell then skips as an empty text.
            return row.is_dir ? std::string() : format_byte_size(row.size);
        case 2:
            return sftp_entry_kind_label(row.is_dir, row.name);
        case 3: {
            // Catches the 0 that stands for a missing time, along with anything before it.
            if (row.modified < 1) return {};
            const std::time_t t = static_cast<std::time_t>(row.modified);
            std::tm local{};
            // Fails when the year does not fit in tm; the cell then stays blank.
            if (!localtime_r(&t, &local)) return {};
            char text[32];
            // A four-digit year gives 16 characters, well inside the buffer. strftime returns 0 if
            // the text does not fit, which would yield an empty string.
            const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
            return std::string(text, n);
        }
        default:
            return {};
    }
}

// Draws one line centred on centre_y. For right-aligned text x is ignored and the start follows
// from the measured width.
void paint_cell_text(ui_toolkit::Ui& ui, Rect cell, std::string_view text, float x, float centre_y, float size,
                     Color color, bool right_aligned) {
    ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(std::string(text), {.size = size, .color = color});
    job.wrap = false;
    job.max_rows = 1;
    // A cell narrower than the offset of x would give a negative width, so it is held at 0.
    job.wrap_width = std::max(0.0f, right_aligned ? cell.width() : cell.max.x - x);
    auto galley = ui.layout(job);
    const float left = right_aligned ? cell.max.x - galley->size.x : x;
    auto painter = ui.painter();
    // Intersecting with the current clip, not replacing it, keeps text inside both the cell and
    // whatever already limits the painter.
    painter.set_clip(painter.clip().intersect(cell));
    painter.text({round_32(left), round_32(centre_y - galley->size.y / 2)}, galley);
}

// The item is an index into the model's items, not a displayed row. Column 0 draws the icon and
// name itself; the others go through file_cell_text.
void FileRowSource::paint_cell(ui_toolkit::Ui& ui, std::size_t item, std::size_t column, Rect cell,
                               const TableStyle& style, const TableColumn& spec, CellState) const {
    const FileEntryRow& row = model_.items[item];
    const float centre = cell.center().y;
    if (column == 0) {
        auto [folder, file] = library_icon_colors(ui.ctx(), palette_.accent, palette_.text_muted);
        auto painter = ui.painter();
        paint_entry_icon(painter, Rect::from_min_size({cell.min.x + icon_left, centre - 8}, {16, 16}), row.is_dir,
                         row.is_dir ? folder : file);
        // Hidden entries, visible only when the filter allows them, are told apart by the muted
        // colour.
        paint_cell_text(ui, cell, row.name, cell.min.x + name_left, centre, style.cell_font_size,
                        row.hidden ? palette_.text_muted : palette_.text, false);
        return;
    }
    const std::string text = file_cell_text(row, column);
    if (text.empty()) return;
    paint_cell_text(ui, cell, text, cell.min.x + spec.inset, centre, 12, palette_.text_muted,
                    spec.align == ui_toolkit::TextAlign::Right);
}

float FileRowSource::measure(ui_toolkit::Ui& ui, std::size_t item, std::size_t column) const {
    const std::string text = file_cell_text(model_.items[item], column);
    // Repeats the sizes used for painting: 12.5 is the cell size in file_table_style and 12 is the
    // literal in paint_cell. If one changes without the other, measured widths no longer fit the
    // drawn text.
    const float size = column == 0 ? 12.5f : 12.0f;
    const float inset = column == 0 ? name_left : 6;
    return inset + ui.layout(ui_toolkit::TextJob::simple(text, {.size = size}))->size.x;
}

}  // namespace kestrune_ui_kit
