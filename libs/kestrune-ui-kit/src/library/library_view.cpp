/*
 * Draws the theme library (account row, notices, toolbar, heading and framed item list) and holds
 * the rules for which items are listed and which actions are open to them. Each frame works on one
 * account snapshot: the library and installed lists are merged, filtered by the search text and
 * drawn as cards, and clicks go out as commands to the account service. The search text and the
 * grid flag live in the UI memory between frames. The toolbar and the heading can change them, so
 * both run before the items that depend on them.
 */
#include "kestrune_ui_kit/library/library_view.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "kestrune_ui_kit/account/account_service.hpp"
#include "kestrune_ui_kit/account_views/account_page.hpp"
#include "kestrune_ui_kit/account_views/account_texts.hpp"
#include "kestrune_ui_kit/account_views/account_views.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/empty_state.hpp"
#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/account_views/kit_texts.hpp"
#include "kestrune_ui_kit/library/library_items.hpp"
#include "kestrune_ui_kit/library/library_toolbar.hpp"
#include "kestrune_ui_kit/settings/settings_blocks.hpp"
#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/text/text_case.hpp"
#include "kestrune_ui_kit/library/theme_library_section.hpp"
#include "text/ascii.hpp"

namespace kestrune_ui_kit::account {
namespace {

using ui_toolkit::Id;
using ui_toolkit::Rect;
using ui_toolkit::TextFormat;
using ui_toolkit::TextJob;
using ui_toolkit::Ui;
using ui_toolkit::Vec2;

constexpr float kLibraryViewHeight = 34;
// Limits the entries examined, not the squares drawn: an entry that is no valid colour still uses
// up one of the eight places.
constexpr std::size_t kLibrarySwatchesLooked = 8;

// Built from a fixed string alone and not from the current region, so the stored text is found
// again wherever the view is drawn. The grid flag's key works the same way.
Id library_view_search_id() {
    return Id::from("kestrune-library-search");
}
Id library_view_grid_id() {
    return Id::from("kestrune-library-grid-view");
}

bool library_view_same(const LibraryItem& item, const ThemeVersion& version) {
    return item.pack_id == version.pack_id && item.version_id == version.version_id;
}

float library_view_text_width(Ui& ui, std::string_view text, float size) {
    return std::ceil(ui.layout(TextJob::simple(std::string(text), TextFormat{.size = size}))->size.x);
}

// A wrapping label at the region's width.
void library_view_label(Ui& ui, std::string_view text, float size, Color color) {
    TextJob job = TextJob::simple(std::string(text), TextFormat{.size = size, .color = color});
    job.wrap_width = ui.available().width();
    const auto galley = ui.layout(job);
    const Rect rect = ui.allocate(galley->size);
    ui.painter().text(rect.min, galley);
    ui.describe(ui.next_auto_id(), ui_toolkit::AccessRole::Label, std::string(text), rect);
}

// One line cut with an ellipsis at `width`, the whole text as its tooltip.
void library_view_line(Ui& ui, Rect rect, Id id, std::string_view text, float size, Color color,
                       const WidgetTheme& theme) {
    const auto line = settings::one_line_text(ui.ctx(), text, color, TextFormat{.size = size}, rect.width());
    // Centred on the row's height: a text 16 high in a row of 34 starts 9 below its top. Nothing
    // is allocated here, so the caller must have reserved the rectangle.
    ui.painter().text({rect.min.x, rect.center().y - line.galley->size.y / 2}, line.galley);
    const auto hovered = ui.interact(rect, id, ui_toolkit::Sense::hover_only());
    ui.describe(id, ui_toolkit::AccessRole::Label, std::string(text), rect);
    hover_tooltip(ui, hovered, theme, text);
}

// The account row: the user or "Account" on the left, sign-in or sign-out
// on the right.
void library_view_account_row(Ui& ui, const WidgetTheme& theme, const AccountSnapshot& snapshot,
                              const AccountTexts& texts) {
    const bool signed_in = snapshot.user.has_value();
    const std::string_view label = signed_in ? texts.sign_out : texts.sign_in;
    // The label plus 28, but at least 72: a label of 60 gives 88, one of 30 gives 72. Measuring
    // the label in use lets the button follow the language and the sign-in state.
    const float button_width = std::max(library_view_text_width(ui, label, 12.5f) + 28, 72.0f);
    const Rect row = ui.allocate({ui.available().width(), kLibraryViewHeight});
    const Rect button_rect{{row.max.x - button_width, row.min.y}, row.max};
    const auto clicked = button_in_rect(ui, button_rect, ui.make_id("kestrune-library-account-button"), theme,
                                        signed_in ? ButtonKind::Secondary : ButtonKind::Primary, label,
                                        !snapshot.busy);
    if (clicked.clicked && !snapshot.busy) {
        if (signed_in)
            AccountService::send(ui.ctx(), AccountCommand{AccountCommand::SignOut{}});
        else
            // The sign-in starts on the account page; the browser closes.
            request_open_account(ui.ctx());
    }
    // The name gets what the button and a gap of 8 leave, counted from the row's left edge, so a
    // long user name is cut before it reaches the button.
    const float left_width = std::max(row.width() - button_width - 8, 40.0f);
    const Rect icon{{row.min.x, row.center().y - 9}, {row.min.x + 18, row.center().y + 9}};
    auto painter = ui.painter();
    paint_icon(ui.ctx(), painter, icon, Icon::User, theme.text_muted);
    const Rect name{{icon.max.x + 8, row.min.y}, {row.min.x + left_width, row.max.y}};
    library_view_line(ui, name, ui.make_id("kestrune-library-account-name"),
                      signed_in ? std::string_view(snapshot.user->name) : texts.account, 13, theme.text, theme);
}

// "My library" on the left, the toggles and the count on the right.
void library_view_heading(Ui& ui, const WidgetTheme& theme, std::string_view language, bool& grid,
                          std::size_t matched, std::size_t shown) {
    const AccountTexts texts = account_text(language);
    const ViewModeTexts modes = library_view_mode_text(language);
    const library::LibraryTexts layout{texts.get_theme, texts.apply, modes.grid_view, modes.list_view};
    const std::string count = std::to_string(matched) + " / " + std::to_string(shown);
    const float count_width = ui.layout(TextJob::simple(count, TextFormat{.size = 11}))->size.x;
    // Room for two toggles of 34, two gaps of 4 and the measured count: with a count 30 wide the
    // block is 106 wide and ends at the row's right edge.
    const float toggles_width = 2 * 34 + 2 * 4 + count_width;
    const Rect row = ui.allocate({ui.available().width(), kLibraryViewHeight});
    const auto heading = ui.layout(TextJob::simple(std::string(texts.my_library),
                                                   TextFormat{.size = 11, .color = theme.text_muted}));
    ui.painter().text({row.min.x, row.center().y - heading->size.y / 2}, heading);
    ui.describe(ui.make_id("kestrune-library-heading"), ui_toolkit::AccessRole::Label, std::string(texts.my_library),
                Rect::from_min_size({row.min.x, row.center().y - heading->size.y / 2}, heading->size));
    // The flag is handed on by reference, so a click on a toggle reaches the caller's variable,
    // which the caller then stores and draws with.
    ui.child(Rect{{row.max.x - toggles_width, row.min.y}, row.max}, ui.make_id("kestrune-library-toggles"),
             [&](Ui& right) { library::view_toggles(right, settings::settings_colors_of(theme), layout, grid, matched, shown); });
}

void library_view_swatches(Ui& ui, const WidgetTheme& theme, const LibraryItem& item) {
    const auto swatches = library_swatches(item);
    if (swatches.empty()) return;
    const Rect row = ui.allocate({ui.available().width(), 18});
    auto painter = ui.painter();
    float x = row.min.x;
    for (const auto& [color, text] : swatches) {
        const Rect square = Rect::from_min_size({x, row.min.y}, {18, 18});
        painter.rect(square, 6, color, {1, theme.pressed, ui_toolkit::StrokeKind::Inside});
        // The position is part of the id because a theme may list the same colour twice; squares
        // are 22 apart, so two equal ones still get ids of their own for hover and tooltip.
        const Id id = ui.make_id("swatch").with(text).with(static_cast<std::uint64_t>(x));
        const auto hovered = ui.interact(square, id, ui_toolkit::Sense::hover_only());
        ui.describe(id, ui_toolkit::AccessRole::Other, text, square);
        hover_tooltip(ui, hovered, theme, text);
        x += 18 + 4;
    }
}

struct LibraryViewButtons {
    float apply = 72;
    float get = 72;
    // Width of the whole action group: both buttons, 34 for the removal control and two gaps of 8.
    // With both buttons at 72 that is 194. It has to match the placement in library_view_actions.
    float block() const { return apply + get + 34 + 16; }
};

LibraryViewButtons library_view_buttons(Ui& ui, const AccountTexts& texts) {
    return {std::max(library_view_text_width(ui, texts.apply, 12.5f) + 44, 72.0f),
            std::max(library_view_text_width(ui, texts.get_theme, 12.5f) + 44, 72.0f)};
}

// From the right edge inwards: the removal control's place, Apply, Get theme.
void library_view_actions(Ui& ui, Rect row, const WidgetTheme& theme, const AccountSnapshot& snapshot,
                          const LibraryItem& item, const AccountTexts& texts, const LibraryViewButtons& widths) {
    // Pack and version together name the item, so two versions of one pack on screen keep separate
    // button states.
    const Id item_id = ui.make_id(item.pack_id).with(item.version_id);
    const Rect remove{{row.max.x - 34, row.min.y}, {row.max.x, row.min.y + kLibraryViewHeight}};
    ui.child(remove, item_id.with("remove-theme"), [&](Ui& cell) {
        library_item_remove_button(cell, theme, library_item_installed(snapshot, item), snapshot, item);
    });
    // With the row's right edge at 500 and both widths 72, the removal control takes 466 to 500,
    // Apply 386 to 458 and Get theme 306 to 378. The place for the removal control is kept even
    // when that control is disabled, so the buttons line up from card to card.
    const Rect apply = Rect::from_min_size({remove.min.x - 8 - widths.apply, row.min.y}, {widths.apply, 34});
    const Rect get = Rect::from_min_size({apply.min.x - 8 - widths.get, row.min.y}, {widths.get, 34});
    const bool can_apply = library_apply_enabled(snapshot, item);
    const bool can_get = library_get_enabled(snapshot, item);
    bool applied = false;
    bool got = false;
    ui.child(apply, item_id.with("apply"), [&](Ui& cell) {
        applied = button(cell, theme, ButtonKind::Primary, icon_callback(cell.ctx(), Icon::Check), texts.apply,
                         can_apply, kLibraryViewHeight)
                      .clicked;
    });
    ui.child(get, item_id.with("get"), [&](Ui& cell) {
        got = button(cell, theme, ButtonKind::Secondary, icon_callback(cell.ctx(), Icon::Download), texts.get_theme,
                     can_get, kLibraryViewHeight)
                  .clicked;
    });
    // The permission is checked beside the click, so a command goes out only if the snapshot of
    // this frame allows it, whatever the button reports.
    if (applied && can_apply)
        AccountService::send(ui.ctx(),
                             AccountCommand{AccountCommand::ApplyLibraryTheme{item.pack_id, item.version_id}});
    if (got && can_get)
        AccountService::send(ui.ctx(),
                             AccountCommand{AccountCommand::InstallLibraryTheme{item.pack_id, item.version_id}});
}

void library_view_card(Ui& ui, const WidgetTheme& theme, const AccountSnapshot& snapshot, const LibraryItem& item,
                       bool framed, std::string_view language) {
    const AccountTexts texts = account_text(language);
    const LibraryViewButtons widths = library_view_buttons(ui, texts);
    const float width = ui.available().width();
    // Beside the actions the name needs at least 180 or so to be readable. With an action block of
    // 194, an unframed card narrower than 374 moves the actions to a row of their own below the
    // swatches; a framed card does so at any width.
    const bool narrow = framed || width < widths.block() + 180;
    ui.set_spacing(6);
    const Rect title_row = ui.allocate({width, narrow ? 20.0f : kLibraryViewHeight});
    const float title_width = narrow ? width : std::max(width - widths.block() - 8, 40.0f);
    library_view_line(ui, Rect::from_min_size(title_row.min, {title_width, title_row.height()}),
                      ui.make_id("kestrune-library-item-name"), item.name, 13, theme.text, theme);
    // Drawn in exactly one of two places, here in the title row or at the end of the card; both
    // tests rest on the same flag, so the buttons never appear twice.
    if (!narrow) library_view_actions(ui, title_row, theme, snapshot, item, texts, widths);
    library_item_status(ui, item, theme, snapshot, language, settings_text(language).installed,
                        settings_text(language).new_version);
    library_view_swatches(ui, theme, item);
    if (narrow) {
        const Rect row = ui.allocate({width, kLibraryViewHeight});
        library_view_actions(ui, row, theme, snapshot, item, texts, widths);
    }
}

// The frame around the items, at least as large as what is left.
void library_view_items_area(Ui& ui, const WidgetTheme& theme, const AccountSnapshot& snapshot,
                             std::span<const LibraryItem* const> matching, const std::string& query, bool grid,
                             std::string_view language) {
    const Rect left = ui.available();
    const float inner_width = std::max(left.width() - 16, 0.0f);
    // Inside a scrolled or unbounded parent the height left can be infinite; 0 then stands for "no
    // limit given" and the measured height of the rows is used further down.
    const float inner_height = std::isfinite(left.height()) ? std::max(left.height() - 16, 0.0f) : 0.0f;
    const Rect inner = Rect::from_min_size({left.min.x + 8, left.min.y + 8}, {inner_width, inner_height});
    float content_height = inner_height;
    if (matching.empty()) {
        const LibraryEmptyText empty = library_empty_text(snapshot, query, language);
        const EmptyState panel{.title = empty.title,
                               .message = empty.message ? std::optional<std::string_view>(*empty.message)
                                                        : std::nullopt,
                               .icon = icon_callback(ui.ctx(), Icon::Palette)};
        ui.child(inner, ui.make_id("kestrune-library-empty"), [&](Ui& area) {
            (void)empty_state(panel, area, inner, expand(kit_colors(theme)));
        });
        // The area changes as soon as the service is done.
        if (snapshot.busy) ui.request_repaint();
    } else {
        // Runs parallel to the matching items: the index handed to the card callback is used to
        // look up the item, so both lists must keep the same order and length.
        std::vector<std::string> ids;
        ids.reserve(matching.size());
        for (const LibraryItem* item : matching)
            ids.push_back(item->pack_id + "/" + item->version_id);
        const AccountTexts texts = account_text(language);
        const ViewModeTexts modes = library_view_mode_text(language);
        const library::LibraryTexts layout{texts.get_theme, texts.apply, modes.grid_view, modes.list_view};
        const Id rows_id = ui.make_id("kestrune-library-rows");
        // The rows' height of the last frame sizes the scrolled content.
        float& measured = ui.memory().get_or<float>(rows_id.with("height"), 0.0f);
        // With a known height the list scrolls inside the frame. Without one the view is as tall
        // as the rows were in the last frame, so the frame grows with its content.
        const Rect view = inner_height > 0 ? inner : Rect::from_min_size(inner.min, {inner_width, measured});
        float used = 0;
        ui.scroll_area(rows_id, view, {inner_width, std::max(measured, view.height())}, 24, [&](Ui& rows) {
            const Rect top = rows.available();
            const Rect drawn = rows.child(top, rows.make_id("items"), [&](Ui& list) {
                library::items(list, settings::settings_colors_of(theme), layout, grid, ids,
                               [&](Ui& card, std::size_t index, bool framed) {
                                   library_view_card(card, theme, snapshot, *matching[index], framed, language);
                               });
            });
            used = drawn.height();
        });
        // The comparison has to come before the new height is stored. If the rows took 300 in the
        // last frame and 420 now, one more frame is asked for and uses 420; once both agree the
        // repaints stop. The first frame starts from 0 and corrects itself this way.
        if (used != measured) ui.request_repaint();
        measured = used;
        content_height = std::max(view.height(), 0.0f);
    }
    // Painted after the content because its height is known only now; the fill is transparent, so
    // just the outline lands on top. The 16 are the margins of 8 above and below the content.
    const Rect frame = Rect::from_min_size(left.min, {left.width(), content_height + 16});
    ui.painter().rect(frame, 6, Color::transparent(), {1, theme.pressed, ui_toolkit::StrokeKind::Inside});
    ui.allocate(frame.size());
}

}  // namespace

// Merges the library with the installed themes, library first. Where both hold the same pack and
// version the library's entry is kept: A1, B1 plus installed B1, C1 gives A1, B1, C1. Different
// versions of one pack stay separate entries. The result points into the snapshot, which must
// outlive it and must not have its lists changed meanwhile.
std::vector<const LibraryItem*> library_shown_items(const AccountSnapshot& snapshot) {
    std::vector<const LibraryItem*> shown;
    const auto add = [&](const std::vector<LibraryItem>& items) {
        for (const LibraryItem& item : items) {
            const bool seen = std::ranges::any_of(shown, [&](const LibraryItem* kept) {
                return kept->pack_id == item.pack_id && kept->version_id == item.version_id;
            });
            if (!seen) shown.push_back(&item);
        }
    };
    add(snapshot.theme_library);
    add(snapshot.installed_themes);
    return shown;
}

// Trims and lowers the query, then looks for it anywhere in the lowered name, so " dark " finds
// "Midnight Dark". A query that is empty or only blanks keeps every item. Order is preserved, and
// the pointers are the ones passed in, with the same lifetime.
std::vector<const LibraryItem*> library_matching_items(std::span<const LibraryItem* const> shown,
                                                       std::string_view query) {
    const std::string needle = lower_text(ascii_trim(query));
    std::vector<const LibraryItem*> matching;
    for (const LibraryItem* item : shown)
        if (needle.empty() || lower_text(item->name).find(needle) != std::string::npos) matching.push_back(item);
    return matching;
}

// Pairs each colour that can be parsed with its original text, which serves as the tooltip.
// Entries that fail to parse are left out, so the result may be shorter than the list or empty,
// and the card then draws no swatch row.
std::vector<std::pair<Color, std::string>> library_swatches(const LibraryItem& item) {
    std::vector<std::pair<Color, std::string>> out;
    const std::size_t looked = std::min(item.swatches.size(), kLibrarySwatchesLooked);
    for (std::size_t i = 0; i < looked; ++i)
        if (const auto color = parse_hex_color(item.swatches[i])) out.emplace_back(*color, item.swatches[i]);
    return out;
}

bool library_item_installed(const AccountSnapshot& snapshot, const LibraryItem& item) {
    return std::ranges::any_of(snapshot.installed_theme_ids,
                               [&](const ThemeVersion& version) { return library_view_same(item, version); });
}

// After a failed apply no item counts as applied, which lets library_apply_enabled offer the same
// theme again. The test for a set theme must stay first, as the last term dereferences it.
bool library_item_applied(const AccountSnapshot& snapshot, const LibraryItem& item) {
    return snapshot.applied_theme && !snapshot.applied_failed && library_view_same(item, *snapshot.applied_theme);
}

// Needs no signed-in user: a theme that is already installed can be applied while signed out.
bool library_apply_enabled(const AccountSnapshot& snapshot, const LibraryItem& item) {
    return library_item_installed(snapshot, item) && !snapshot.busy && !library_item_applied(snapshot, item);
}

// Being installed does not rule this out, so the same version can be fetched again; only a missing
// user, a running operation or the blocked state does.
bool library_get_enabled(const AccountSnapshot& snapshot, const LibraryItem& item) {
    return snapshot.user && !snapshot.busy && item.state != "blocked";
}

// Picks the text for a list with nothing to show. While busy without a sign-in code it is the
// refresh text; when idle and signed out it is the request to sign in, and what was typed is not
// repeated. Otherwise it says that there are no themes. The first and last case carry the query as
// message, or none if it is empty.
LibraryEmptyText library_empty_text(const AccountSnapshot& snapshot, std::string_view query,
                                    std::string_view language) {
    const AccountTexts texts = account_text(language);
    const std::optional<std::string> typed =
        query.empty() ? std::nullopt : std::optional<std::string>(std::string(query));
    if (snapshot.busy && !snapshot.user_code) return {std::string(texts.refresh), typed};
    if (!snapshot.busy && !snapshot.user)
        return {std::string(texts.no_themes), std::string(library_text(language).sign_in_for_themes)};
    return {std::string(texts.no_themes), typed};
}

std::string library_web_page() {
    return marketplace_library_url(AccountServiceOptions::default_base_address());
}

void library_view(Ui& ui, const WidgetTheme& palette, std::string_view language) {
    auto& ctx = ui.ctx();
    const AccountTexts texts = account_text(language);
    // One copy serves the whole frame, so all rows agree on what is busy or installed. The item
    // pointers collected below point into it and stay valid until the function returns.
    const AccountSnapshot snapshot = AccountService::snapshot(ctx);
    const bool signed_in = snapshot.user.has_value();
    ui.set_spacing(8);

    library_view_account_row(ui, palette, snapshot, texts);
    if (signed_in && !snapshot.persisted) library_view_label(ui, texts.session_only, 12, palette.text_muted);
    if (snapshot.applied_failed) library_view_label(ui, settings_text(language).theme_missing, 12.5f, palette.danger);
    // Only errors of the inline kind get a line here; the others leave this view unchanged.
    if (snapshot.error && account_error_kind(*snapshot.error) == AccountErrorKind::Inline)
        library_view_label(ui, account_error_text(language, *snapshot.error), 12.5f, palette.danger);

    std::string query = ui.memory().get_or<std::string>(library_view_search_id(), {});
    const LibraryToolbarTexts toolbar_texts{.search_hint = std::string(texts.search_themes),
                                            .refresh_tooltip = std::string(texts.refresh),
                                            .marketplace_tooltip = std::string(texts.open_browser)};
    const std::string site = AccountServiceOptions::default_base_address();
    // The sign-in state is passed as the account flag, so the refresh button is enabled only for a
    // signed-in user while nothing else runs.
    const LibraryView toolbar{toolbar_texts, query, ui.make_id("kestrune-library-search"), signed_in, snapshot.busy,
                              palette,       site};
    if (library_toolbar(ui, toolbar).refresh)
        AccountService::send(ctx, AccountCommand{AccountCommand::RefreshThemeLibrary{}});
    // Stored after the toolbar has run, so the text the field left in the query survives to the
    // next frame, and the filter below already uses it in this one.
    ui.memory().insert(library_view_search_id(), query);

    const auto shown = library_shown_items(snapshot);
    const auto matching = library_matching_items(shown, query);
    // List mode is the default until a toggle is used. The heading may flip the flag, so it is
    // stored afterwards and the items are drawn in the new mode at once.
    bool grid = ui.memory().get_or<bool>(library_view_grid_id(), false);
    library_view_heading(ui, palette, language, grid, matching.size(), shown.size());
    ui.memory().insert(library_view_grid_id(), grid);

    library_view_items_area(ui, palette, snapshot, matching, query, grid, language);
}

void library_dialog_body(Ui& ui, float width, const WidgetTheme& palette, std::string_view language) {
    const Rect left = ui.available();
    const Rect used = ui.child(Rect::from_min_size(left.min, {width, left.height()}),
                               ui.make_id("kestrune-library-body"), [&](Ui& body) {
                                   // Marks the full width as used at zero height, so the body does
                                   // not shrink to narrow content, while its height still comes
                                   // from what library_view draws.
                                   body.mark_used(Rect::from_min_size(body.available().min, {width, 0}));
                                   library_view(body, palette, language);
                               });
    ui.allocate({width, used.height()});
}

}  // namespace kestrune_ui_kit::account
