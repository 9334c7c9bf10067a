/*
 * Runs the settings window for one frame: it prepares the BodyState from the caller's description,
 * shows the dialog around nav_panel, then turns what the body reported into an OpenOutcome. The
 * account page is not one of the caller's pages; it takes the index just past them, and a flag in
 * the Ui's memory records that it is showing. The caller owns the selection among its own pages,
 * so a request for one of those is returned, while a request for the account page only sets the
 * flag.
 */
#include "kestrune_ui_kit/settings/settings_open.hpp"

#include <algorithm>

#include "kestrune_ui_kit/account_views/account_page.hpp"
#include "kestrune_ui_kit/account_views/account_views.hpp"
#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"

namespace kestrune_ui_kit::settings {
namespace {

// The settings layout: the body 11 points in from the window's sides and
// bottom and 5 under the title bar, where the body paints out to the edges.
dialog::DialogStyle open_style() {
    dialog::DialogStyle style;
    style.body_left = 11;
    style.body_right = 11;
    style.head_gap = 5;
    style.body_gap = 11;
    style.head_height = 48;
    return style;
}

void open_forget_search(ui_toolkit::Ui& ui, ui_toolkit::Id window_id) {
    remove_query(ui.ctx(), window_id);
    reset_footer(ui.ctx(), window_id);
}

// Where a centred window goes: its size plus 24 on each side centred on the
// screen, never above the screen's top.
ui_toolkit::Vec2 open_centred_position(ui_toolkit::Rect screen, ui_toolkit::Vec2 size) {
    const ui_toolkit::Vec2 outer{size.x + 48, size.y + 48};
    const ui_toolkit::Vec2 corner{screen.center().x - outer.x / 2, screen.center().y - outer.y / 2};
    return {corner.x + 24, std::max(corner.y, screen.min.y) + 24};
}

}  // namespace

ui_toolkit::Id account_page_flag_id(ui_toolkit::Id window_id) {
    return window_id.with("kestrune-account-page");
}

// With 4 caller pages the account page is index 4, and a selected value of 9 is cut to 3. With no
// caller pages the result is 0 either way, which equals the account index, so open then shows the
// account page if there is one, even without the flag.
std::size_t choose_page(std::size_t caller_pages, bool has_account_page, bool account_flag, std::size_t selected) {
    if (has_account_page && account_flag) return caller_pages;
    return caller_pages == 0 ? 0 : std::min(selected, caller_pages - 1);
}

OpenOutcome open(ui_toolkit::Ui& ui, const WindowDescription& d, BodyState& body, const WidgetTheme& theme) {
    const auto w = d.id;
    const auto flag_id = account_page_flag_id(w);
    if (focus::was_shown(ui, w.with("kestrune_ui_kit::settings::open"))) open_forget_search(ui, w);
    const auto& account = d.account;
    // Without a hook of the caller's, the kit's own request of the account views.
    const bool open_asked =
        account.take_open_request ? account.take_open_request(ui) : account::take_open_account_request(ui.ctx());
    // The flag is written before it is read further down, so the account page shows in this same
    // frame. The query is dropped along with it.
    if (open_asked) {
        ui.memory().insert(flag_id, true);
        remove_query(ui.ctx(), w);
    }

    // A language in the description is what switches the account page on.
    const bool has_account = d.language.has_value();
    // The account entry is appended after the caller's pages, which leaves their indices as the
    // caller knows them; body.order alone decides that it is listed first.
    body.pages = d.pages;
    if (has_account) {
        if (account.set_language)
            account.set_language(*d.language);
        else
            account::set_account_language(ui.ctx(), *d.language);
        // Without a title of the caller's, the account texts' own word.
        body.pages.push_back({account.title ? account.title(*d.language)
                                            : std::string(account::account_text(*d.language).account),
                              icon_callback(ui.ctx(), Icon::User)});
    }
    const std::size_t caller_pages = d.pages.size();
    const bool flag = ui.memory().get_or<bool>(flag_id, false);
    body.selected = choose_page(caller_pages, has_account, flag, d.selected);
    body.account_showing = has_account && body.selected == caller_pages;
    body.window_id = w;
    // Without an id from the caller, the scroll base already in the body stays as it is.
    if (d.page_memory_id) body.page_scroll_base = *d.page_memory_id;
    body.order.clear();
    // The account page comes first in the list when there is one.
    if (has_account) body.order.push_back(caller_pages);
    for (std::size_t p = 0; p < caller_pages; ++p)
        body.order.push_back(p);
    if (!has_account) body.account_texts.clear();
    // Only an empty value is filled in, so a language already set in the body takes precedence
    // over the description's.
    if (has_account && !body.account_language) body.account_language = d.language;
    // The kit's own account page unless the caller draws another.
    if (has_account && !body.account_page) body.account_page = account::settings_page;

    const auto size = dialog::fit_size(ui, w, default_size(ui.screen_rect().width(), ui.screen_rect().height()),
                                       smallest_size);
    std::optional<ui_toolkit::Vec2> position;
    if (d.centred) {
        // was_shown stands first in the condition, so it is called on each centred run, whether or
        // not recentring is wanted.
        if (focus::was_shown(ui, w.with("settings-centered-open")) && d.recentre) dialog::reset_position(ui, w);
        position = open_centred_position(ui.screen_rect(), size);
    }
    // Written by the head callback and read once dialog::open has returned, to be merged with the
    // other ways of closing.
    bool head_closed = false;
    dialog::DialogOptions options{
        .id = w,
        .custom_head = [&](ui_toolkit::Ui& head, ui_toolkit::Rect rect) {
            head_closed = title_bar(head, body.colors, rect, w, d.texts, d.close_icon);
            return head_closed;
        },
        .head = {.title = std::string(d.texts.title), .subtitle = std::string(d.texts.subtitle)},
        .grip_label = d.grip_label,
        .size_mode = dialog::SizeMode::UserSized,
        .width = size.x,
        .height = size.y,
        .min_width = smallest_size.x,
        .min_height = smallest_size.y,
        .style = open_style(),
        .position = position,
        .keep_geometry = true,
    };
    const auto response = dialog::open(ui, options, theme, [&](ui_toolkit::Ui& inner) { nav_panel(body, inner); });

    OpenOutcome out{.page_request = std::nullopt,
                    .closed = response.close_requested || head_closed || body.result.done, .close_id = close_id(w)};
    // body.selected was settled before the dialog ran, so a switch made here shows from the next
    // call on. For a caller's page the flag must be cleared too, or choose_page would keep
    // returning the account page.
    if (body.pending) {
        if (has_account && *body.pending == caller_pages) {
            ui.memory().insert(flag_id, true);
        } else {
            ui.memory().insert(flag_id, false);
            out.page_request = body.pending;
        }
    }
    // Both hooks are optional, so each is tested before it is called. A sign-in is abandoned only
    // when the window closes while one is in progress.
    if (out.closed && account.sign_in_in_progress && account.sign_in_in_progress() && account.abandon_sign_in)
        account.abandon_sign_in();
    return out;
}

}  // namespace kestrune_ui_kit::settings
