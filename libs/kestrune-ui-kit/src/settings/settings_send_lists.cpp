/*
 * Draws two lists side by side as outlined cards of equal height, and reports the row rectangles
 * of both. A card's height is known only after its content has been laid out, so the taller
 * content height is kept in the toolkit's memory and handed to both cards as a minimum on the next
 * pass. When the measured value moves away from the remembered one, it is stored and the current
 * pass is asked to be discarded. Inside a card the outline's place in the paint order is reserved
 * first and filled in last.
 */
#include "kestrune_ui_kit/settings/settings_send_lists.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune_ui_kit::settings {
namespace {

using ui_toolkit::Rect;

constexpr float card_margin_x = 14;
constexpr float card_margin_y = 12;
constexpr float card_outline = 1;
constexpr float card_gap = 12;

std::shared_ptr<const ui_toolkit::Galley> send_list_label(ui_toolkit::Ui& ui, const std::string& text,
                                                          ui_toolkit::TextFormat font, float width) {
    // The wrap width is kept at 1 or more, so a very narrow column still gives the layout a
    // positive width.
    auto job = ui_toolkit::TextJob::simple(text, std::move(font));
    job.wrap_width = std::max(width, 1.0F);
    return ui.layout(job);
}

// Paints text that was already laid out and registers the same rectangle for hover and for
// accessibility. The full string is passed separately because it is what the accessibility label
// carries.
void send_list_text(ui_toolkit::Ui& ui, Rect rect, const std::shared_ptr<const ui_toolkit::Galley>& galley,
                    const std::string& text) {
    const auto id = ui.next_auto_id();
    ui.interact(rect, id, ui_toolkit::Sense::hover_only());
    ui.painter().text(rect.min, galley);
    ui.describe(id, ui_toolkit::AccessRole::Label, text, rect);
}

}  // namespace

// The content is laid out first, from the same top-left corner the frame will take, and the frame
// is allocated afterwards around it. The returned content_height is the natural height, without
// margins, outline or the stretching from min_height; send_lists relies on this to let the cards
// shrink again.
SendListCard send_list_card(ui_toolkit::Ui& ui, const SettingsColors& colors, float column_width, float min_height,
                            const SendList& list, ui_toolkit::Color title_color, Icon icon,
                            ui_toolkit::Color icon_color) {
    SendListCard card;
    // Margin and outline are taken off both sides: a 200-wide column leaves 200 - 2 * (14 + 1) =
    // 170 for the content.
    const float content_width = std::max(column_width - 2 * (card_margin_x + card_outline), 1.0F);
    const Rect avail = ui.available();
    const float left = avail.min.x + card_margin_x + card_outline;
    const float top = avail.min.y + card_margin_y + card_outline;
    auto painter = ui.painter();
    // The slot is reserved before any content is painted, so the outline keeps its place beneath
    // the content although its size is not known yet.
    const std::size_t outline = painter.reserve();

    const Rect content_max{{left, top}, {left + content_width, std::max(avail.max.y, top)}};
    const Rect used = ui.child(content_max, ui.make_id("content"), [&](ui_toolkit::Ui& content) {
        content.set_spacing(6);
        auto title_font = colors.strong(12);
        title_font.color = title_color;
        auto title = send_list_label(content, list.title, title_font, content_width);
        // An empty title still keeps its row.
        const float title_height = std::max(title->size.y, title_font.size);
        send_list_text(content, content.allocate({title->size.x, title_height}), title, list.title);

        ui_toolkit::TextFormat item_font;
        item_font.size = 12.5F;
        item_font.color = colors.text;
        for (const auto& item : list.items) {
            // The icon takes 14 and the gap after it 8, the same 22 that offsets the text below.
            // With a content width of 170 the text wraps at 148.
            const float text_width = std::max(content_width - 14 - 8, 1.0F);
            auto galley = send_list_label(content, item, item_font, text_width);
            // A single line shorter than 17 still gets a 17-high row. A wrapped item makes the row
            // grow, and icon and text are both centred on the row's middle.
            const float row_height = std::max(17.0F, galley->size.y);
            const Rect row = content.allocate({14 + 8 + galley->size.x, row_height});
            const Rect cell = Rect::from_min_size({row.min.x, row.center().y - 8.5F}, {14, 17});
            const Rect square = Rect::from_min_size({cell.min.x, cell.center().y - 7}, {14, 14});
            auto icon_painter = content.painter();
            paint_icon_styled(content.ctx(), icon_painter, square, icon, icon_color, IconStyle::ordinary(square));
            const Rect text{{row.min.x + 22, row.center().y - galley->size.y / 2},
                            {row.min.x + 22 + galley->size.x, row.center().y + galley->size.y / 2}};
            send_list_text(content, text, galley, item);
            card.item_rects.push_back(row);
        }
    });
    card.content_height = used.height();
    // min_height is compared with the content height alone; the margins and outline are added
    // after that. With a minimum of 120 and content of 80 the frame is 120 + 2 * (12 + 1) = 146
    // high.
    const float height = std::max(card.content_height, min_height);
    const Rect frame = ui.allocate({std::max(column_width, 1.0F), height + 2 * (card_margin_y + card_outline)});
    // The stroke is centred on its rectangle, so moving that in by half the outline width keeps
    // the whole line inside the frame.
    const Rect outline_rect{{frame.min.x + card_outline / 2, frame.min.y + card_outline / 2},
                            {frame.max.x - card_outline / 2, frame.max.y - card_outline / 2}};
    painter.replace(outline, ui_toolkit::RectShape{outline_rect, 8, ui_toolkit::Color::transparent(),
                                                   {card_outline, colors.surface_alt}});
    return card;
}

// Both cards receive the same remembered height, which is 0 on the first pass. With contents of 80
// and 120 that pass gives frames of 106 and 146; 120 is then stored, and the next pass draws both
// at 146.
SendListsResult send_lists(ui_toolkit::Ui& ui, const SettingsColors& colors, const SendList& sent,
                           const SendList& not_sent) {
    ui.add_space(14);
    const Rect avail = ui.available();
    // The gap is removed before halving: an available width of 412 gives two columns of 200, the
    // second starting 212 to the right of the first.
    const float column = std::max((avail.width() - card_gap) / 2, 1.0F);
    const auto memory_id = ui.id().with("kestrune_ui_kit::settings::send_lists_h");
    const float* stored = ui.memory().get<float>(memory_id);
    const float remembered = stored ? *stored : 0.0F;
    SendListsResult result;
    float measured = 0;
    float bottom = avail.min.y;
    const auto column_rect = [&](float x) { return Rect{{x, avail.min.y}, {x + column, avail.max.y}}; };
    const Rect first_used = ui.child(column_rect(avail.min.x), ui.make_id("sent"), [&](ui_toolkit::Ui& col) {
        auto card = send_list_card(col, colors, column, remembered, sent, colors.success, Icon::Check, colors.success);
        result.first = std::move(card.item_rects);
        measured = std::max(measured, card.content_height);
    });
    const Rect second_used =
        ui.child(column_rect(avail.min.x + column + card_gap), ui.make_id("not-sent"), [&](ui_toolkit::Ui& col) {
            auto card = send_list_card(col, colors, column, remembered, not_sent, colors.text_muted, Icon::Minus,
                                       colors.text_faint);
            result.second = std::move(card.item_rects);
            measured = std::max(measured, card.content_height);
        });
    bottom = std::max({bottom, first_used.max.y, second_used.max.y});
    // Claims the row down to the lower of the two cards, so what follows starts beneath both.
    ui.allocate({avail.width(), bottom - avail.min.y});
    // The tolerance of half a point keeps small layout differences from discarding pass after
    // pass. The comparison works in both directions, so shorter content lowers the stored height
    // as well.
    if (std::abs(measured - remembered) > 0.5F) {
        ui.memory().insert(memory_id, measured);
        ui.request_discard();
    }
    ui.add_space(4);
    return result;
}

}  // namespace kestrune_ui_kit::settings
