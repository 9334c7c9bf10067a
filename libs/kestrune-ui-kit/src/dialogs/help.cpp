/*
 * Lays out and paints a help dialog: titled sections of key caps with descriptions, set in one or
 * two columns, with an optional search field above them and optional notes below. The show
 * function reads the last query from the UI memory, filters and measures the sections, sizes the
 * dialog, and hands a Frame to the drawing callbacks. Measuring and painting are separate passes
 * that share the same font, wrap and row helpers, so a change to a spacing or font has to reach
 * both. A typed query takes effect on the following frame, since filtering comes before the field
 * is drawn.
 */
#include "kestrune_ui_kit/dialogs/help.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dialog_parts.hpp"
#include "kestrune_ui_kit/text/text_case.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"
#include "text/unicode_text.hpp"

namespace kestrune_ui_kit::help {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::TextFormat;
using ui_toolkit::TextJob;
using ui_toolkit::Vec2;

// At the full dialog width of 760 the content is 722 wide, which leaves (722 - 28) / 2 = 347 for
// each column.
constexpr float kColumnGap = 28;
constexpr float kSectionGap = 14;
// Covers the title text and the hairline at 21.5 below the section's top; the first row starts
// right after it.
constexpr float kTitleBand = 24;
constexpr float kRowHeight = 24;
// Short keys share this width, so descriptions line up from row to row; wider keys push only their
// own description to the right.
constexpr float kMinKeyColumn = 132;
constexpr float kDescriptionGap = 12;
constexpr float kCapPadding = 12;
constexpr float kCapGap = 3;
// Height taken from the body for the search field and the 10 points of space under it.
constexpr float kSearchAllowance = 44;
constexpr float kNoResultsHeight = 48;
// Balancing tries every assignment: 2^15 of them at most.
constexpr std::size_t kMaxBalancedSections = 16;
// The blanks belong to the separator: "A / B" gives two caps, while "A/B" stays one.
constexpr std::string_view kKeySeparator = " / ";

TextFormat description_font() {
    return {.size = 12.5f};
}

TextFormat cap_font() {
    return {.family = ui_toolkit::monospace_family, .size = 11.5f};
}

// Unwrapped at an infinite wrap width.
std::shared_ptr<const ui_toolkit::Galley> lay_out(ui_toolkit::Ui& ui, std::string_view text, TextFormat format,
                                                  Color color, float wrap_width) {
    // The given colour replaces any colour in the format. Measuring callers pass an empty one, as
    // they read only the size.
    format.color = color;
    TextJob job = TextJob::simple(std::string(text), std::move(format));
    job.wrap_width = wrap_width;
    job.wrap = std::isfinite(wrap_width);
    return ui.layout(job);
}

std::shared_ptr<const ui_toolkit::Galley> unwrapped(ui_toolkit::Ui& ui, std::string_view text, TextFormat format,
                                                    Color color) {
    return lay_out(ui, text, std::move(format), color, std::numeric_limits<float>::infinity());
}

// Returns views into `keys`, which must outlive them. The tail after the last separator is added
// even when empty, so there is at least one part, and callers may subtract one from the count.
std::vector<std::string_view> key_parts(std::string_view keys) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (std::size_t at = keys.find(kKeySeparator); at != std::string_view::npos; at = keys.find(kKeySeparator, from)) {
        parts.push_back(keys.substr(from, at - from));
        from = at + kKeySeparator.size();
    }
    parts.push_back(keys.substr(from));
    return parts;
}

// Worked out per row, for measuring and painting alike; a differing value would wrap the
// description at another width and so change its height.
float key_column(ui_toolkit::Ui& ui, const HelpRow& row) {
    return std::max(keys_width(ui, row.keys), kMinKeyColumn);
}

// A 347 wide column with the minimum key column leaves 347 - 132 - 12 = 203. The floor of 40 keeps
// the wrap width positive when the keys take nearly the whole column.
float description_wrap(float column_width, float key_column_width) {
    return std::max(column_width - key_column_width - kDescriptionGap, 40.0f);
}

// Height of one description line, the reference for telling how much a wrapped description adds to
// its row.
float line_height(ui_toolkit::Ui& ui) {
    return unwrapped(ui, "Ag", description_font(), {})->size.y;
}

// A one-line description keeps the row at 24. With a line of 15, a three-line description of 45
// gives 24 + 30 = 54.
float row_height(float description_height, float line) {
    return kRowHeight + std::max(description_height - line, 0.0f);
}

// Gaps lie only between sections: three with a sum of 210 take 210 + 2 * 14 = 238. The zero case
// comes first because `count - 1` is unsigned and would wrap round.
float stacked_height(float sum, std::size_t count) {
    return count == 0 ? 0 : sum + kSectionGap * static_cast<float>(count - 1);
}

// Falls back to the query as typed when trim_unicode yields no value.
std::string trimmed_query(std::string_view query) {
    return std::string(trim_unicode(query).value_or(query));
}

// What `show` settles before the dialog and its body draw.
struct Frame {
    // The references point at arguments and locals of `show`, so a Frame must not outlive that
    // call.
    const HelpWindow& window;
    const WidgetTheme& theme;
    std::vector<HelpSection> sections;
    HelpLayout layout;
    // Refers to the local string in `show`: the field edits it through this otherwise constant
    // frame, and `show` stores the result after the dialog has drawn.
    std::string& query;
    float sections_height = 0;  // E - u
    bool scroll = false;
};

void content(ui_toolkit::Ui& ui, const Frame& f) {
    const float width = f.layout.content_width;
    // Both conditions are needed: a window that has no sections and no query falls through to the
    // normal painting instead of claiming that a search failed.
    if (!f.query.empty() && f.sections.empty()) {
        const Rect row = ui.allocate({width, kNoResultsHeight});
        const ui_toolkit::Response r =
            ui.interact(row, f.window.id.with("kestrune_ui_kit::help::no_results"), ui_toolkit::Sense::hover_only());
        ui.describe(r.id, ui_toolkit::AccessRole::Label, f.window.no_results, row);
        const auto text = lay_out(ui, f.window.no_results, description_font(), f.theme.text_subtle, width);
        // Centres the text vertically within the row by its laid-out height.
        ui.painter().text({row.min.x, row.center().y - text->size.y / 2}, text);
        return;
    }
    // Reserves the full measured height first; painting then works from the corner of that area
    // and allocates nothing itself.
    const Rect area = ui.allocate({width, f.layout.content_height});
    paint_sections(ui, f.theme, f.sections, f.layout, f.window.notes, area.min);
}

void body(ui_toolkit::Ui& ui, const Frame& f) {
    if (f.window.search_hint) {
        // With automatic spacing off, the explicit space below is the whole gap under the field,
        // as the fixed search allowance expects.
        ui.set_spacing(0);
        const FieldOutput out = field::text_edit(ui,
                                                 {.text = f.query,
                                                  .kind = field_kind::Search{f.window.clear_tooltip},
                                                  .id = query_id(f.window.id).with("field"),
                                                  .hint = f.window.search_hint,
                                                  .width_mode = WidthMode::Exact,
                                                  .width = std::min(f.layout.content_width, 320.0f)},
                                                 f.theme);
        focus::autofocus(ui, out.response);
        // The sections follow the query from the next frame on.
        if (out.changed) ui.request_repaint();
        ui.add_space(10);
    }
    if (!f.scroll) {
        content(ui, f);
        return;
    }
    // The viewport takes the height left for the sections, while the scrolled content keeps its
    // full measured height.
    const Rect view = Rect::from_min_size(ui.available().min, {f.layout.content_width, f.sections_height});
    ui.scroll_area(ui.make_id("kestrune_ui_kit::help::body"), view, {view.width(), f.layout.content_height}, 16,
                   [&](ui_toolkit::Ui& inner) { content(inner, f); });
    // Claims the viewport's room in the outer layout, with the same size as the rectangle handed
    // to the scroll area.
    ui.allocate(view.size());
}

dialog::DialogStyle help_style() {
    return {.body_left = 18,
            .body_right = 18,
            .head_gap = 14,
            .body_gap = 16,
            .head_left = 16,
            .head_right = 8,
            .head_height = 44,
            .head_text_gap = 8,
            .head_reserved = 16,
            .title_size = 14,
            .close_size = 28,
            .footer_inset = 16,
            .footer_pad = 8,
            .footer_bottom = 12};
}

}  // namespace

// Fills in the common parts and leaves the rest at their defaults. The id is fixed, so two windows
// built here share one stored query unless the caller gives one of them another id.
HelpWindow window(std::string title, std::string subtitle, std::string close_label, IconCallback head_icon,
                  IconCallback close_icon, std::vector<HelpSection> sections) {
    HelpWindow w;
    w.title = std::move(title);
    w.subtitle = std::move(subtitle);
    w.close_label = std::move(close_label);
    w.head_icon = std::move(head_icon);
    w.close_icon = std::move(close_icon);
    w.sections = std::move(sections);
    w.id = ui_toolkit::Id::from("kestrune_ui_kit::help");
    return w;
}

// Depends on the screen width alone; `measure` adds the section columns and the content height
// later.
HelpLayout frame_size(float screen_width) {
    HelpLayout l;
    // 808 is 760 plus a margin of 24 on each side. Below that the dialog shrinks with the screen,
    // down to 240, where it may be wider than the screen allows for.
    l.dialog_width = screen_width >= 808 ? 760 : std::max(screen_width - 48, 240.0f);
    l.content_width = std::max(l.dialog_width - 38, 1.0f);
    // 668 is two columns of 320 plus the gap of 28, so a column in the two-column layout is never
    // narrower than 320. A screen 754 wide just reaches it: 754 - 48 - 38 = 668.
    l.column_count = l.content_width >= 668 ? 2 : 1;
    l.column_width = l.column_count == 2 ? (l.content_width - kColumnGap) / 2 : l.content_width;
    return l;
}

// Picks the split whose taller column is shortest, keeping sections in their order within a
// column. Heights {100, 60, 50} give 164 with only the second on the right, 174 with only the
// third there, and 124 with both there, so the result is {0, 1, 1} with height 124.
Balance balance_columns(std::span<const float> heights, int column_count) {
    const std::size_t n = heights.size();
    Balance best{std::vector<std::uint8_t>(n, 0), 0};
    // One column, fewer than two sections or more than the limit: everything stays in column 0.
    // This also protects the search below, which reads `heights[0]` and shifts by `n - 1`.
    if (column_count != 2 || n < 2 || n > kMaxBalancedSections) {
        float sum = 0;
        for (const float h : heights)
            sum += h;
        best.height = stacked_height(sum, n);
        return best;
    }
    bool found = false;
    float best_left = 0;
    float best_right = 0;
    // Section 0 is fixed in the left column, so only the other n - 1 sections need a bit. Bit k -
    // 1 set puts section k on the right.
    const std::uint32_t masks = 1u << (n - 1);
    for (std::uint32_t mask = 0; mask < masks; ++mask) {
        if (mask == 0) continue;  // column 1 would be empty
        float sums[2] = {heights[0], 0};
        std::size_t counts[2] = {1, 0};
        for (std::size_t k = 1; k < n; ++k) {
            const int column = (mask >> (k - 1)) & 1u;
            sums[column] += heights[k];
            ++counts[column];
        }
        const float left = stacked_height(sums[0], counts[0]);
        const float right = stacked_height(sums[1], counts[1]);
        const float cost = std::max(left, right);
        // Costs within 0.01 count as equal, so rounding noise doesn't decide. On such a tie a new
        // split wins only if the best so far has the taller column on the right and the new one
        // does not; otherwise the earlier split stays.
        const bool better =
            !found || cost < best.height - 0.01f ||
            (std::abs(cost - best.height) <= 0.01f && best_right > best_left + 0.01f && !(right > left + 0.01f));
        if (!better) continue;
        found = true;
        best.height = cost;
        best_left = left;
        best_right = right;
        best.columns[0] = 0;
        for (std::size_t k = 1; k < n; ++k)
            best.columns[k] = static_cast<std::uint8_t>((mask >> (k - 1)) & 1u);
    }
    return best;
}

// Every cap is its text plus 12 of padding, with 3 between caps: texts of 20 and 30 give 32 + 3 +
// 42 = 77. `paint_keys` advances by the same amounts and relies on this total to end at its right
// edge.
float keys_width(ui_toolkit::Ui& ui, std::string_view keys) {
    const auto parts = key_parts(keys);
    float width = kCapGap * static_cast<float>(parts.size() - 1);
    for (const std::string_view part : parts)
        width += unwrapped(ui, part, cap_font(), {})->size.x + kCapPadding;
    return width;
}

// Must add up exactly what `paint_sections` advances for a section. The gap between sections is
// left out, as `stacked_height` adds it.
float section_height(ui_toolkit::Ui& ui, const WidgetTheme&, const HelpSection& section, float column_width) {
    if (section.rows.empty()) return kTitleBand;
    const float line = line_height(ui);
    float height = kTitleBand;
    for (const HelpRow& row : section.rows) {
        const auto text =
            lay_out(ui, row.description, description_font(), {}, description_wrap(column_width, key_column(ui, row)));
        height += row_height(text->size.y, line);
    }
    return height;
}

// Wraps the sections for the chosen column width, assigns columns and totals the height. The
// result is valid only for these same sections, in this order, since `section_columns` is matched
// by index.
HelpLayout measure(ui_toolkit::Ui& ui, const WidgetTheme& theme, std::span<const HelpSection> sections,
                   const std::optional<std::vector<std::uint8_t>>& columns, const std::optional<std::string>& notes,
                   float screen_width) {
    HelpLayout l = frame_size(screen_width);
    std::vector<float> heights;
    heights.reserve(sections.size());
    for (const HelpSection& section : sections)
        heights.push_back(section_height(ui, theme, section, l.column_width));
    float tallest = 0;
    // The caller's columns count only in a two-column layout and with one entry per section;
    // otherwise the sections are balanced here. Any nonzero entry means the right column.
    if (columns && l.column_count == 2 && columns->size() == sections.size()) {
        float sums[2] = {0, 0};
        std::size_t counts[2] = {0, 0};
        for (std::size_t i = 0; i < sections.size(); ++i) {
            const int column = (*columns)[i] != 0 ? 1 : 0;
            l.section_columns.push_back(static_cast<std::uint8_t>(column));
            sums[column] += heights[i];
            ++counts[column];
        }
        tallest = std::max(stacked_height(sums[0], counts[0]), stacked_height(sums[1], counts[1]));
    } else {
        Balance balance = balance_columns(heights, l.column_count);
        l.section_columns = std::move(balance.columns);
        tallest = balance.height;
    }
    float notes_height = 0;
    // The extra 12 is the gap that `paint_sections` leaves between the taller column and the
    // notes.
    if (notes) notes_height = lay_out(ui, *notes, {.size = 12}, {}, l.content_width)->size.y + 12;
    l.content_height = tallest + notes_height;
    return l;
}

// Caps are right-aligned: the last one ends at `right`, beside the description. Only the painted
// box is snapped to pixels; `x` advances unsnapped, so rounding doesn't pile up over several caps.
void paint_keys(ui_toolkit::Ui& ui, const WidgetTheme& theme, std::string_view keys, float right, float centre_y) {
    auto painter = ui.painter();
    const float ppp = ui.pixels_per_point();
    float x = right - keys_width(ui, keys);
    for (const std::string_view part : key_parts(keys)) {
        const auto text = unwrapped(ui, part, cap_font(), theme.text_muted);
        const float width = text->size.x + kCapPadding;
        const Rect cap = snap_rect({{x, centre_y - 10}, {x + width, centre_y + 10}}, ppp);
        painter.rect(cap, 4, theme.inset, {.width = 1, .color = theme.pressed});
        painter.text(cap.center() - text->size * 0.5f, text);
        x += width + kCapGap;
    }
}

// Walks the sections once with a separate running height for each column, so the columns fill
// independently while the input order is kept.
void paint_sections(ui_toolkit::Ui& ui, const WidgetTheme& theme, std::span<const HelpSection> sections,
                    const HelpLayout& layout, const std::optional<std::string>& notes, Vec2 top_left) {
    const float g = layout.column_width;
    const float line = line_height(ui);
    float ys[2] = {top_left.y, top_left.y};
    bool started[2] = {false, false};
    auto painter = ui.painter();
    for (std::size_t i = 0; i < sections.size(); ++i) {
        // A section without an entry in the layout goes to the left column.
        const int column = i < layout.section_columns.size() && layout.section_columns[i] != 0 ? 1 : 0;
        const float x = top_left.x + static_cast<float>(column) * (g + kColumnGap);
        float& y = ys[column];
        // The gap goes before each section but the first in its column, matching `stacked_height`.
        if (started[column]) y += kSectionGap;
        started[column] = true;
        const auto title = lay_out(ui, sections[i].title, theme.font(11), theme.text_muted, g);
        painter.text({x, y + (21 - title->size.y) / 2}, title);
        dialog::hairline(painter, x, x + g, y + 21.5f, theme.pressed);
        y += kTitleBand;
        for (const HelpRow& row : sections[i].rows) {
            const float k = key_column(ui, row);
            paint_keys(ui, theme, row.keys, x + k, y + kRowHeight / 2);
            const auto text = lay_out(ui, row.description, description_font(), theme.text, description_wrap(g, k));
            // Centres the first line, not the whole text, on the key caps; further lines run
            // downwards into the height added by `row_height`.
            painter.text({x + k + kDescriptionGap, y + kRowHeight / 2 - line / 2}, text);
            y += row_height(text->size.y, line);
        }
    }
    if (notes) {
        const auto text = lay_out(ui, *notes, {.size = 12}, theme.text_subtle, layout.content_width);
        // Starts below the taller column, so the notes overlap neither.
        painter.text({top_left.x, std::max(ys[0], ys[1]) + 12}, text);
    }
}

// Keeps rows whose description or keys contain the query, ignoring case and outer blanks. Titles
// are not searched, and sections left without rows are dropped. A blank query returns everything,
// including sections that have no rows.
std::vector<HelpSection> filter(std::span<const HelpSection> sections, std::string_view query) {
    const std::string needle = lower_text(trimmed_query(query));
    if (needle.empty()) return {sections.begin(), sections.end()};
    std::vector<HelpSection> kept;
    for (const HelpSection& section : sections) {
        HelpSection matching{section.title, {}};
        for (const HelpRow& row : section.rows)
            if (lower_text(row.description).find(needle) != std::string::npos ||
                lower_text(row.keys).find(needle) != std::string::npos)
                matching.rows.push_back(row);
        if (!matching.rows.empty()) kept.push_back(std::move(matching));
    }
    return kept;
}

ui_toolkit::Id query_id(ui_toolkit::Id window) {
    return window.with("kestrune_ui_kit::help::query");
}

dialog::DialogResponse show(ui_toolkit::Ui& ui, const HelpWindow& window, const WidgetTheme& theme, Rect screen) {
    const ui_toolkit::Id qid = query_id(window.id);
    std::string query;
    // Nothing stored yet means an empty query, and so an unfiltered list.
    if (const std::string* kept = ui.memory().get<std::string>(qid)) query = *kept;

    Frame f{window, theme, filter(window.sections, query), {}, query};
    // The caller's columns belong to the full list by index. Filtering can drop sections and shift
    // those indexes, so a searched list is balanced afresh.
    if (window.search_hint && !trimmed_query(query).empty()) {
        f.layout = measure(ui, theme, f.sections, std::nullopt, window.notes, screen.width());
    } else {
        f.layout = measure(ui, theme, window.sections, window.columns, window.notes, screen.width());
    }
    // The no-results row must fit the body, which is sized by the content.
    if (!query.empty() && f.sections.empty())
        f.layout.content_height = std::max(f.layout.content_height, kNoResultsHeight);
    const float u = window.search_hint ? kSearchAllowance : 0;
    // The body takes what it needs, up to the screen height less 124. With search on a screen 600
    // high, content of 900 gives min(944, 476) = 476, leaving 432 for the sections, which then
    // scroll. The lower bound keeps at least 24 for them on a very low screen.
    const float e = std::min(f.layout.content_height + u, std::max(screen.height() - 124, 24 + u));
    f.sections_height = e - u;
    // Half a point of tolerance keeps rounding from turning scrolling on.
    f.scroll = f.layout.content_height > f.sections_height + 0.5f;

    const float d = f.layout.dialog_width;
    // The dialog is 76 higher than its body; at the maximum body height that leaves 124 - 76 = 48,
    // or 24 above and below.
    const Rect placed = Rect::from_min_size(screen.center() - Vec2{d, 76 + e} * 0.5f, {d, 76 + e});
    dialog::DialogOptions options;
    options.id = window.id;
    options.head = {.title = window.title,
                    .subtitle = window.subtitle,
                    .close_label = window.close_label,
                    .close_icon = window.close_icon,
                    .title_icon = window.head_icon};
    options.size_mode = dialog::SizeMode::FixedBodyHeight;
    options.width = d;
    options.height = e;
    options.style = help_style();
    options.position = placed.min;
    options.layer = window.layer;
    options.scrim = window.scrim;
    options.keys = window.keys;
    options.interactive = window.interactive;
    options.movable = false;
    options.head_drag = false;
    options.keep_geometry = false;
    options.wide_head = false;
    options.head_accent = true;
    const dialog::DialogResponse response =
        dialog::open(ui, options, theme, [&](ui_toolkit::Ui& region) { body(region, f); });
    // Must come after the dialog has drawn, because the field edits this string during `open`; it
    // is moved away here and must not be read afterwards.
    ui.memory().insert(qid, std::move(query));
    return response;
}

// The request is a flag in the context's memory. All three functions must use the same id and the
// type bool to find it.
void open_standalone_about(ui_toolkit::Context& ctx) {
    ctx.memory().insert(ui_toolkit::Id::from("kestrune::standalone-about"), true);
}

bool standalone_about_requested(ui_toolkit::Context& ctx) {
    const bool* flag = ctx.memory().get<bool>(ui_toolkit::Id::from("kestrune::standalone-about"));
    // A missing flag reads as not requested.
    return flag && *flag;
}

void close_standalone_about(ui_toolkit::Context& ctx) {
    ctx.memory().remove<bool>(ui_toolkit::Id::from("kestrune::standalone-about"));
}

}  // namespace kestrune_ui_kit::help
