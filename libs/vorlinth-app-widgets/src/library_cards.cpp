/*
 * Draws library lists as framed stacks of cards and reports what the user asked for. The list body
 * splits the rows into frames, a frame draws one card per row, and a card places its buttons from
 * the right edge and gives the remaining width to the text. Clicks change no data here: they are
 * written to the shared outcome, and the caller passes the armed row id and can_send back in.
 * Deleting takes two steps, first arming the row and then confirming. The height function repeats
 * the body's layout sums, so the two must change together.
 */
#include "vorlinth_app_widgets/library_cards.hpp"

#include <cmath>
#include <functional>
#include <vector>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/card_text.hpp"
#include "vorlinth_app_widgets/gui_memory.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_app_widgets/tag_chip.hpp"
#include "vorlinth_app_widgets/ui_density.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_app_widgets {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Ui;
using ui_toolkit::Vec2;

// Side of the square icon buttons and height of the text buttons, in points.
constexpr float kLibraryCardsButton = 28;
constexpr float kLibraryCardsGap = 6;

std::string library_cards_text(std::string_view korean) {
    return std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), korean));
}

// A 28-point text button's width (the measure is of the 34-point one,
// whose icon takes 2 points more).
float library_cards_button_width(Ui& ui, bool has_icon, std::string_view label) {
    return icon_text_button_size(ui, has_icon, label).x - (has_icon ? 2.0f : 0.0f);
}

// Runs `body` in a region at `rect` (a button placed from the right).
Rect library_cards_place(Ui& ui, Rect rect, std::string_view salt, const std::function<void(Ui&)>& body) {
    return ui.child(rect, ui.make_id(salt), body);
}

// The rectangle is claimed in one piece before any card is drawn, so its height must equal what
// the cards will take: 4 points of padding above and below plus one card height per row. Three
// default cards give 8 + 3 * 48 = 152.
void library_cards_frame(Ui& ui, std::string_view salt, std::span<const ListRow> rows,
                         const std::optional<std::string>& armed, bool can_send, LibraryListOutcome& outcome) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const float card = library_card_height(current_density(ui.ctx()));
    const float height = 8 + card * static_cast<float>(rows.size());
    const Rect frame = ui.allocate({ui.available().width(), height});
    auto painter = ui.painter();
    kestrune_ui_kit::paint_snapped_rect(painter, frame, 8, palette.bg_surface, {.width = 1, .color = palette.border});
    const Rect inner{{frame.min.x, frame.min.y + 4}, {frame.max.x, frame.max.y - 4}};
    ui.child(inner, ui.make_id(salt), [&](Ui& cards) {
        // Extra spacing between cards would push the last ones past the frame, whose height counts
        // none.
        cards.set_spacing(0);
        for (const auto& row : rows)
            library_card(cards, row, armed, can_send, outcome);
    });
}

}  // namespace

// No density means the default one. The final return also covers a value outside the enum.
float library_card_height(std::optional<vorlinth_desktop_prefs::Density> density) {
    switch (density.value_or(vorlinth_desktop_prefs::Density::Default)) {
        case vorlinth_desktop_prefs::Density::Comfortable:
            return 52;
        case vorlinth_desktop_prefs::Density::Compact:
            return 44;
        case vorlinth_desktop_prefs::Density::Default:
            break;
    }
    return 48;
}

// The hover text serves both as the tooltip and as the button's accessible name, since the button
// shows only an icon. The caller reads the click from the returned response.
ui_toolkit::Response delete_icon_button(Ui& ui, std::string_view hover_text) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const Rect rect = ui.allocate({kLibraryCardsButton, kLibraryCardsButton});
    const ui_toolkit::Id id = ui.next_auto_id();
    const auto response = ui.interact(rect, id, ui_toolkit::Sense::focusable());
    // The same id as in the interaction above, so the description belongs to the widget that takes
    // focus and clicks.
    ui.describe(id, ui_toolkit::AccessRole::Button, std::string(hover_text), rect);
    auto painter = ui.painter();
    if (response.hovered) kestrune_ui_kit::fill_snapped_rect(painter, rect, 6, palette.danger.faded(0.14f));
    const Rect icon = Rect::from_min_size(rect.center() - Vec2{8, 8}, {16, 16});
    kestrune_ui_kit::paint_icon(ui.ctx(), painter, icon, kestrune_ui_kit::Icon::Trash,
                                response.hovered ? palette.danger : palette.text_muted);
    kestrune_ui_kit::hover_tooltip(ui, response, kestrune_ui_kit::widget_theme(palette), hover_text);
    return response;
}

// Places the two buttons leftwards from `right`, centred on center_y, and writes the left edge of
// the delete button to left_edge so the caller can go on from there. With right 388 and widths of
// 50 and 60, cancel starts at 338 and delete at 338 - 6 - 60 = 272.
ConfirmDeleteResult confirm_delete_pair(Ui& ui, float right, float center_y, float& left_edge) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    ConfirmDeleteResult result;
    const std::string cancel = library_cards_text("취소");
    const std::string remove = library_cards_text("삭제");
    const float cancel_width = library_cards_button_width(ui, false, cancel);
    const float remove_width = library_cards_button_width(ui, true, remove);
    const float top = center_y - kLibraryCardsButton / 2;
    // Cancel gets the right edge, where library_card shows the trash button while the row is not
    // armed; delete comes to its left.
    float x = right - cancel_width;
    library_cards_place(
        ui, Rect::from_min_size({x, top}, {cancel_width, kLibraryCardsButton}), "armed-cancel", [&](Ui& at) {
            const auto r = icon_text_button(at, ButtonStyle::Ghost, AppIcon::None, cancel, true, kLibraryCardsButton);
            result.cancelled = r.clicked;
            // The request was left by the trash click that armed the row. It is taken here because
            // this button did not exist when that click was handled.
            if (take_vault_armed_focus_cancel(at.ctx())) at.request_focus(r.id);
        });
    x -= kLibraryCardsGap + remove_width;
    library_cards_place(ui, Rect::from_min_size({x, top}, {remove_width, kLibraryCardsButton}), "armed-delete",
                        [&](Ui& at) {
                            const auto r = icon_text_button(at, ButtonStyle::Danger, AppIcon::Trash, remove, true,
                                                            kLibraryCardsButton);
                            result.confirmed = r.clicked;
                            kestrune_ui_kit::hover_tooltip(at, r, kestrune_ui_kit::widget_theme(palette),
                                                           library_cards_text("한 번 더 누르면 삭제합니다"));
                        });
    left_edge = x;
    return result;
}

// The row's id is the base of the widget ids and is what the armed id is compared with, so two
// rows in one frame must not share it. Drawing goes from the hover fill to the actions and then to
// the text, whose right limit is known only once the actions are placed.
void library_card(Ui& ui, const ListRow& row, const std::optional<std::string>& armed, bool can_send,
                  LibraryListOutcome& outcome) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const float height = library_card_height(current_density(ui.ctx()));
    const Rect card = ui.allocate({ui.available().width(), height});
    const ui_toolkit::Id id = ui.make_id(row.id);
    // The card itself senses hover only; clicks belong to the buttons inside it.
    const auto response = ui.interact(card, id, ui_toolkit::Sense::hover_only());
    ui.describe(id, ui_toolkit::AccessRole::ListItem, row.title, card);
    if (response.hovered) {
        auto painter = ui.painter();
        kestrune_ui_kit::fill_snapped_rect(painter, {{card.min.x + 4, card.min.y}, {card.max.x - 4, card.max.y}}, 6,
                                           palette.bg_hover);
    }

    // The actions, right to left, vertically centred.
    ui.child(card, id.with("actions"), [&](Ui& actions) {
        const float middle = card.center().y;
        const float top = middle - kLibraryCardsButton / 2;
        // x is the left edge of the leftmost action so far. With the card's right edge at 400 it
        // starts at 388, the trash button moves it to 360 and the edit button to 326.
        float x = card.max.x - 12;
        if (armed && *armed == row.id) {
            float left = x;
            const auto pair = confirm_delete_pair(actions, x, middle, left);
            if (pair.confirmed) outcome.delete_request = row.id;
            // The value assigned is the new armed id: empty here to disarm, this row's id in the
            // trash branch to arm. Applying it is left to the caller.
            if (pair.cancelled) outcome.armed_change = std::optional<std::string>{};
            x = left;
        } else {
            x -= kLibraryCardsButton;
            library_cards_place(actions, Rect::from_min_size({x, top}, {kLibraryCardsButton, kLibraryCardsButton}),
                                "delete", [&](Ui& at) {
                                    if (delete_icon_button(at, library_cards_text("삭제")).clicked) {
                                        outcome.armed_change = std::optional<std::string>(row.id);
                                        // Stored along with the arming, so the cancel button can
                                        // take the focus when confirm_delete_pair draws it.
                                        set_vault_armed_focus_cancel(at.ctx());
                                    }
                                });
        }
        // The icon decides whether there is an edit button. Known hosts carry the fingerprint
        // icon, and so do Windows Hello credentials, so neither gets one.
        if (row.icon != kestrune_ui_kit::Icon::Fingerprint) {
            x -= kLibraryCardsGap + kLibraryCardsButton;
            library_cards_place(actions, Rect::from_min_size({x, top}, {kLibraryCardsButton, kLibraryCardsButton}),
                                "edit", [&](Ui& at) {
                                    if (app_icon_button(at, AppIcon::Rename, library_cards_text("편집"), true,
                                                        kLibraryCardsButton, false)
                                            .clicked)
                                        outcome.edit_request = row.id;
                                });
        }
        // Of the rows built in list_rows.cpp, snippets are the ones with a payload. Both buttons
        // send the same text; the flag is true for run and false for typing it in.
        if (row.payload) {
            const float ppp = std::max(actions.pixels_per_point(), 0.01f);
            x -= kLibraryCardsGap;
            // Moves the one-pixel line to the centre of a physical pixel so it is not smeared over
            // two. At 2 pixels per point, 320.3 becomes 640.6, then 640.5, then 320.25.
            const float line_x = (std::floor(x * ppp) + 0.5f) / ppp;
            actions.painter().line({line_x, middle - 8}, {line_x, middle + 8},
                                   {.width = 1 / ppp, .color = palette.separator});
            const std::string run = library_cards_text("실행");
            const std::string type = library_cards_text("터미널에 입력");
            const float run_width = library_cards_button_width(actions, true, run);
            x -= kLibraryCardsGap + run_width;
            library_cards_place(actions, Rect::from_min_size({x, top}, {run_width, kLibraryCardsButton}), "run",
                                [&](Ui& at) {
                                    const auto r = icon_text_button(at, ButtonStyle::Secondary, AppIcon::Terminal, run,
                                                                    can_send, kLibraryCardsButton);
                                    if (!can_send) at.mark_access_disabled(r.id);
                                    // can_send is tested again here, so a click reported for a
                                    // disabled button sends nothing.
                                    if (r.clicked && can_send) outcome.send = LibrarySend{*row.payload, true};
                                });
            const float type_width = library_cards_button_width(actions, false, type);
            x -= kLibraryCardsGap + type_width;
            library_cards_place(
                actions, Rect::from_min_size({x, top}, {type_width, kLibraryCardsButton}), "type", [&](Ui& at) {
                    const auto r =
                        icon_text_button(at, ButtonStyle::Ghost, AppIcon::None, type, can_send, kLibraryCardsButton);
                    if (!can_send) at.mark_access_disabled(r.id);
                    if (r.clicked && can_send) outcome.send = LibrarySend{*row.payload, false};
                });
        }
        // The icon and the text block, which ends 10 points left of the
        // leftmost action.
        auto painter = actions.painter();
        const Rect box = Rect::from_min_size({card.min.x + 4, middle - 14}, {28, 28});
        kestrune_ui_kit::fill_snapped_rect(painter, box, 6, palette.bg_inset);
        kestrune_ui_kit::paint_icon(actions.ctx(), painter, Rect::from_min_size(box.center() - Vec2{8, 8}, {16, 16}),
                                    row.icon, palette.text_muted);
        // The text starts at 42: 4 points of inset, the 28-point icon box and a gap of 10.
        card_text_block(actions, card, card.min.x + 42, x - 10, row.title, row.monospace_title, row.subtitle,
                        row.detail);
    });
}

// A keychain list gets one headed frame for each group that has rows, keys first. Any other list
// gets a single frame, which is drawn even when there are no rows.
void library_list_body(Ui& ui, bool keychain, std::span<const ListRow> rows, const std::optional<std::string>& armed,
                       bool can_send, LibraryListOutcome& outcome) {
    ui.set_spacing(0);
    if (keychain) {
        const auto groups = split_keychain_rows(rows);
        bool first = true;
        for (const auto& [heading, group] : {std::pair{std::string_view("키"), &groups.keys},
                                             std::pair{std::string_view("자격 증명"), &groups.credentials}}) {
            if (group->empty()) continue;
            // The gap goes between groups, so a list with only credentials starts at the top
            // without it.
            if (!first) ui.add_space(12);
            first = false;
            tag_chip(ui, library_cards_text(heading));
            ui.add_space(8);
            // The untranslated heading is the region's salt, so its id stays the same when the
            // interface language changes.
            library_cards_frame(ui, heading, *group, armed, can_send, outcome);
        }
    } else {
        library_cards_frame(ui, "cards", rows, armed, can_send, outcome);
    }
    ui.add_space(16);
}

// Computes the height library_list_body takes without drawing it. Two keys and one credential at
// card height 48 give 16 for the end space, 18 + 8 + 104 = 130 for the keys and 12 + 18 + 8 + 56 =
// 94 for the credential, 240 in all.
float library_list_body_height(bool keychain, std::span<const ListRow> rows, float card_height) {
    const auto frame = [&](std::size_t count) { return 8 + card_height * static_cast<float>(count); };
    float height = 16;
    if (!keychain) return height + frame(rows.size());
    const auto groups = split_keychain_rows(rows);
    bool first = true;
    for (const auto* group : {&groups.keys, &groups.credentials}) {
        if (group->empty()) continue;
        // The gap between groups, the chip, the space below it, then the frame.
        height += (first ? 0 : 12) + 18 + 8 + frame(group->size());
        first = false;
    }
    return height;
}

}  // namespace vorlinth_app_widgets
