/*
 * Lays out one settings row: a text column, a caller-drawn control beside or below it, a highlight
 * and a divider. item, item_with_layout and row all end in item_row. The control's size is unknown
 * until it has been drawn, so item_row places everything from the size remembered under the row's
 * id, draws, measures and, when the size changed, stores it and asks for the pass to be discarded.
 * Text is laid out before the control because its height decides the placement, and the row's
 * space is allocated near the end, once the final height is known.
 */
#include "kestrune_ui_kit/settings/settings_item.hpp"

#include <algorithm>
#include <cmath>

#include "kestrune_ui_kit/settings/settings_item_layout.hpp"
#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/settings/settings_page_mode.hpp"
#include "kestrune_ui_kit/widgets/choice.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"

namespace kestrune_ui_kit::settings {
namespace {

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx): "é", stored as C3 A9, counts
// once. The link's caret positions are counted this way.
std::size_t item_code_points(std::string_view text) {
    return static_cast<std::size_t>(
        std::ranges::count_if(text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

struct ItemText {
    std::shared_ptr<const ui_toolkit::Galley> title;
    // The description (and link) block; one paragraph for the plain row.
    std::shared_ptr<DescriptionBlock> block;
    // Link range within the block's text, in code points; both ends stay 0 for caller-laid text.
    std::size_t link_from = 0;
    std::size_t link_to = 0;
    float height = 0;
};

std::shared_ptr<const ui_toolkit::Galley> item_title_galley(ui_toolkit::Ui& ui, const SettingsColors& colors,
                                                            std::string_view title, float wrap) {
    ui_toolkit::TextFormat font;
    font.size = 12.5F;
    font.color = colors.text;
    auto job = ui_toolkit::TextJob::simple(std::string(title), font);
    job.wrap_width = wrap;
    return ui.layout(job);
}

// Call once, after the title's height is set. A title 16 high and a block 30 high give 16 + 3 + 30
// = 49; without a title there is no gap and the result is 30.
void item_add_title_height(ItemText& out) {
    if (!out.block) return;
    out.height += (out.title ? 3 : 0) + out.block->size.y;
}

ItemText item_layout_text(ui_toolkit::Ui& ui, const SettingsColors& colors, std::string_view title,
                          std::string_view description, std::string_view link, float width) {
    ItemText out;
    const float wrap = std::max(width, 1.0F);
    if (!title.empty()) {
        out.title = item_title_galley(ui, colors, title, wrap);
        out.height = out.title->size.y;
    }
    if (description.empty() && link.empty()) return out;
    ui_toolkit::TextFormat muted;
    muted.size = 12;
    muted.color = colors.text_muted;
    ui_toolkit::TextJob job;
    job.wrap_width = wrap;
    std::string lead(description);
    // The space belongs to the lead, so the link's range starts after it: "Off by default." has 15
    // characters, the lead 16, and a 10 character link covers 16 to 26. The count must come before
    // lead is moved into the job.
    if (!link.empty() && !description.empty()) lead += ' ';
    out.link_from = item_code_points(lead);
    out.link_to = out.link_from + item_code_points(link);
    if (!lead.empty()) job.sections.push_back({std::move(lead), muted});
    if (!link.empty()) {
        auto accent = muted;
        accent.color = colors.accent;
        job.sections.push_back({std::string(link), accent});
    }
    auto galley = ui.layout(job);
    out.block = std::make_shared<DescriptionBlock>(DescriptionBlock{{{{}, galley}}, galley->size});
    item_add_title_height(out);
    return out;
}

// The caller's paragraphs stacked: each wrapped at the text width less its
// lead. The block exists even when it lays out empty.
ItemText item_layout_caller_text(ui_toolkit::Ui& ui, const SettingsColors& colors, std::string_view title,
                                 const DescriptionLayout& layout, float width) {
    ItemText out;
    const float wrap = std::max(width, 1.0F);
    if (!title.empty()) {
        out.title = item_title_galley(ui, colors, title, wrap);
        out.height = out.title->size.y;
    }
    out.block = std::make_shared<DescriptionBlock>();
    // An empty function counts as no paragraphs; calling it would throw.
    for (auto& paragraph : layout ? layout(wrap) : std::vector<DescriptionParagraph>{}) {
        paragraph.job.wrap_width = std::max(wrap - paragraph.lead, 1.0F);
        for (auto& section : paragraph.job.sections) {
            // Only sections still in the style's default color are muted; a color the caller chose
            // stays.
            if (section.format.color == ui_toolkit::style_text_color) section.format.color = colors.text_muted;
        }
        auto galley = ui.layout(paragraph.job);
        // The height so far is the next offset, so this push precedes the size update: paragraphs
        // 18 and 14 high land at 0 and 18 and give a block 32 high.
        out.block->paragraphs.push_back({{paragraph.lead, out.block->size.y}, galley});
        out.block->size = {std::max(out.block->size.x, paragraph.lead + galley->size.x),
                           out.block->size.y + galley->size.y};
    }
    item_add_title_height(out);
    return out;
}

// The link's hit area: where it starts to where it ends, or only its last
// row when it wraps.
ui_toolkit::Rect item_link_rect(const ui_toolkit::Galley& block, ui_toolkit::Vec2 at, std::size_t from,
                                std::size_t to) {
    auto start = block.caret_rect(from);
    const auto end = block.caret_rect(to);
    // Rows are told apart by top edges that differ by half a unit or more. The hit area then
    // begins at the left edge of the link's last row.
    if (std::abs(start.min.y - end.min.y) >= 0.5F) start = {{0, end.min.y}, {0, end.max.y}};
    return ui_toolkit::Rect{start.min, end.max}.translate(at);
}

// Joins the parts as they are shown: title, line break, then description and link with a space
// between. Empty parts leave no stray separator.
std::string item_access_label(std::string_view title, std::string_view description, std::string_view link) {
    std::string block(description);
    if (!description.empty() && !link.empty()) block += ' ';
    block += link;
    std::string label(title);
    if (!title.empty() && !block.empty()) label += '\n';
    return label + block;
}

// The steps both row forms share, from the remembered size to the claim.
struct ItemRowSpec {
    std::string_view title;
    std::string_view description;
    std::string_view link;
    TextClick mode = TextClick::HoverOnly;
    // The caller-laid form always has a text column.
    bool caller_layout = false;
    // Borrowed for the duration of item_row, and required when caller_layout is set, since
    // item_row dereferences it in that case.
    const DescriptionLayout* layout = nullptr;
};

// The block is shared so that a caller can still read the paragraph positions after the row is
// done.
struct ItemRowOut {
    ItemResponse response;
    std::shared_ptr<const DescriptionBlock> block;
    ui_toolkit::Vec2 block_at{};
};

std::string item_layout_access_label(std::string_view title, std::string_view description) {
    std::string label(title);
    if (!title.empty() && !description.empty()) label += '\n';
    return label + std::string(description);
}

ItemRowOut item_row(ui_toolkit::Ui& ui, const SettingsColors& colors, const ItemRowSpec& spec,
                    const ItemControl& control, const std::function<void()>& text_action) {
    const std::string_view title = spec.title;
    const std::string_view description = spec.description;
    const std::string_view link = spec.link;
    const auto row_id = ui.next_auto_id().with("kestrune_ui_kit::settings::item");
    const float available = std::max(ui.available().width(), 1.0F);
    const ui_toolkit::Vec2 cursor = ui.available().min;
    const bool has_text = spec.caller_layout || !title.empty() || !description.empty() || !link.empty();
    auto remembered = load_item_size(ui, row_id);
    // With no text there is nothing to stack under, so a stale flag is dropped before it reaches
    // place_item and measure_item.
    if (!has_text) remembered.stacked = false;
    const bool stacked = !has_text || remembered.stacked;

    const float text_width = item_text_width(has_text, stacked, available, remembered.width);
    const auto text = spec.caller_layout ? item_layout_caller_text(ui, colors, title, *spec.layout, text_width)
                                         : item_layout_text(ui, colors, title, description, link, text_width);
    auto painter = ui.painter();
    // Reserved before the text and control are painted, so the highlight lies beneath them
    // although its height is known only later.
    const auto highlight_slot = painter.reserve();
    const auto place = place_item(cursor, available, text.height, has_text, remembered);

    ItemRowOut row_out;
    ItemResponse& out = row_out.response;
    const auto used =
        ui.child(place.control_max, row_id.with("control"), [&](ui_toolkit::Ui& area) {
            area.set_horizontal(true);
            area.set_spacing(6);
            out.control = control(area);
        });
    // Compares with the size this pass was placed by. On a change the rest of the pass still runs
    // with the old placement; the next one uses the new size.
    const auto measured = measure_item(remembered, has_text, available, used);
    remember_item_size(ui, row_id, measured);

    const auto text_top = place.text_pos;
    if (text.title && !title.empty()) painter.text(text_top, text.title);
    // The gap of 3 must match item_add_title_height, or the painted block and text.height
    // disagree.
    const ui_toolkit::Vec2 block_at{text_top.x, text_top.y + (text.title ? text.title->size.y + 3 : 0)};
    if (text.block) {
        if (!link.empty()) {
            // Links occur only in the form built by item_layout_text, whose block has exactly one
            // paragraph, so front() is valid here.
            const auto link_rect =
                item_link_rect(*text.block->paragraphs.front().galley, block_at, text.link_from, text.link_to);
            auto hit = ui.interact(link_rect, row_id.with("link"), ui_toolkit::Sense::focusable());
            if (focus::take_activation(ui, hit)) hit.clicked = true;
            if (hit.hovered) ui.set_cursor(ui_toolkit::CursorShape::PointingHand);
            ui.describe(hit.id, ui_toolkit::AccessRole::Button, std::string(link), link_rect);
            out.link_clicked = hit.clicked;
        }
        for (const auto& paragraph : text.block->paragraphs)
            painter.text(block_at + paragraph.offset, paragraph.galley);
        row_out.block = text.block;
        row_out.block_at = block_at;
    }

    const ui_toolkit::Rect text_area{
        text_top, {text_top.x + (has_text ? text_width : 0), text_top.y + (has_text ? text.height : 0)}};
    const auto text_sense = spec.mode == TextClick::Click ? ui_toolkit::Sense::focusable() : ui_toolkit::Sense::hover_only();
    auto text_hit = ui.interact(text_area, row_id.with("text"), text_sense);
    if (spec.mode == TextClick::Click && text_hit.hovered) ui.set_cursor(ui_toolkit::CursorShape::PointingHand);
    if (has_text) {
        ui.describe(text_hit.id, ui_toolkit::AccessRole::Label,
                    spec.caller_layout ? item_layout_access_label(title, description)
                                       : item_access_label(title, description, link),
                    text_area);
    }

    const bool beside = has_text && !stacked;
    // When stacked, a control that drew nothing has no usable bottom edge, so its planned top
    // stands in.
    const float content_bottom =
        beside ? place.text_pos.y + std::max(text.height, used.height())
               : std::max(used.is_positive() ? used.max.y : place.control_max.min.y, text_top.y + text.height);
    const float bottom = std::max(content_bottom + 12, cursor.y + 1);
    const ui_toolkit::Rect row_rect{cursor, {cursor.x + available, bottom}};

    const float inset = page_inset(ui.ctx());
    if (row_matches(ui.ctx(), title, description)) {
        const float grow = std::max(4.0F, inset);
        if (ui.visible()) {
            painter.replace(highlight_slot,
                            ui_toolkit::RectShape{.rect = {{cursor.x - grow, cursor.y}, {row_rect.max.x + grow, bottom}},
                                                  .radius = 6,
                                                  .fill = colors.accent_tint});
        }
        // Only the page's first match scrolls: it uses the request up.
        if (take_scroll_request(ui.ctx())) ui.scroll_to_rect(row_rect);
    }
    const float ppp = painter.pixels_per_point();
    const float line_y = hairline_center(bottom - 0.5F, ppp);
    // The divider gets a slot of its own because page_lines is handed that slot to refer to the
    // line.
    const auto line_slot = painter.reserve();
    painter.replace(line_slot,
                    ui_toolkit::PathShape{.points = {{cursor.x - inset, line_y}, {row_rect.max.x + inset, line_y}},
                                          .stroke = {hairline_width(ppp), colors.divider}});
    page_lines(ui.ctx(), ui.layer(), line_slot);

    // Claims the space only now; the cursor was read at the start without advancing, as the bottom
    // edge depends on the measured control.
    ui.allocate(row_rect.size());
    // The link lies inside the text area, so a link click must not run the row's action as well.
    if (spec.mode == TextClick::Click && !out.link_clicked && ui.enabled()) {
        if (focus::take_activation(ui, text_hit)) text_hit.clicked = true;
        if (text_hit.clicked && text_action) {
            text_action();
            // The control was drawn earlier in this pass with the old value, so the change is
            // reported by hand and a repaint is requested.
            out.control.changed = true;
            ui.request_repaint();
        }
    }
    return row_out;
}

}  // namespace

ItemResponse item(ui_toolkit::Ui& ui, const SettingsColors& colors, std::string_view title,
                  std::string_view description, std::optional<std::string_view> link_text, TextClick mode,
                  const ItemControl& control, const std::function<void()>& text_action) {
    const ItemRowSpec spec{.title = title, .description = description, .link = link_text.value_or(""), .mode = mode};
    return item_row(ui, colors, spec, control, text_action).response;
}

LayoutItemResponse item_with_layout(ui_toolkit::Ui& ui, const SettingsColors& colors, std::string_view title,
                                    std::string_view description, const DescriptionLayout& layout,
                                    const ItemControl& control) {
    const ItemRowSpec spec{
        .title = title, .description = description, .link = "", .caller_layout = true, .layout = &layout};
    auto out = item_row(ui, colors, spec, control, {});
    return {out.response, std::move(out.block), out.block_at};
}

ItemResponse row(ui_toolkit::Ui& ui, const SettingsColors& colors, std::string_view title, std::string_view description,
                 bool& flag) {
    // Taken before the switch can alter flag. Should switch and text both fire in one pass, the
    // text action sets !before rather than flipping again: false becomes true and stays true.
    const bool before = flag;
    const auto theme = widget_theme_of(colors);
    return item(
        ui, colors, title, description, std::nullopt, TextClick::Click,
        [&](ui_toolkit::Ui& area) { return choice::toggle_switch(area, theme, flag, title); }, [&] { flag = !before; });
}

}  // namespace kestrune_ui_kit::settings
