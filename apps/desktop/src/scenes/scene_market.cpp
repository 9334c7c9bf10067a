/*
 * Draws the dialog that lists the colour packs in the account's library and turns clicks into
 * account commands. Each frame scene_market_frame takes one AccountSnapshot, brings
 * SceneMarketState in line with it, and draws the dialog from that same snapshot. The drawing
 * functions send nothing: they hand a command up through SceneMarketAsk, and the frame sends it to
 * AccountService once the dialog has been drawn. Results come back in a later snapshot, where
 * changed pack lists trigger a reload. Once the dialog is closed, follow_scene_pack_work keeps
 * watching until a pending download or removal is over.
 */
#include "vorlinth_desktop/scenes/scene_market.hpp"

#include <algorithm>

#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_i18n/translate.hpp"

namespace vorlinth_desktop {
namespace {

using kestrune_ui_kit::account::AccountCommand;
using kestrune_ui_kit::account::AccountSnapshot;
using vorlinth_i18n::translate;

// Wraps the text to the width still available, reserves the size the layout came to, and paints it
// there. Since the text is painted directly, the same id is used for the hover area and for a
// Label description, which gives accessibility tools the text.
void market_text(ui_toolkit::Ui& ui, std::string_view text, ui_toolkit::Color color) {
    ui_toolkit::TextFormat font;
    font.size = 13;
    auto galley = ui.layout(kestrune_ui_kit::wrapped_text_job(text, font, color, 0, ui.available().width()));
    const auto rect = ui.allocate(galley->size);
    const auto id = ui.next_auto_id();
    ui.interact(rect, id, ui_toolkit::Sense::hover_only());
    ui.painter().text(rect.min, galley);
    ui.describe(id, ui_toolkit::AccessRole::Label, std::string(text), rect);
}

constexpr float kMarketPackRowHeight = 28;
constexpr float kMarketListMaxHeight = 300;
constexpr float kMarketSwatchSide = 14;

// The pack's buttons, right-aligned in `rect`: an installed pack offers
// removal and a fresh download, any other one the download.
std::optional<AccountCommand> scene_pack_actions(ui_toolkit::Ui& ui, ui_toolkit::Rect rect, const AccountSnapshot& snapshot,
                                                 const kestrune_ui_kit::account::LibraryItem& pack,
                                                 vorlinth_i18n::UiLanguage language) {
    using vorlinth_app_widgets::ButtonStyle;
    // Matched by pack_id alone, so an installed pack counts as installed whatever version the
    // library lists. The second button then fetches the library's version.
    const bool installed = std::ranges::find(snapshot.installed_scene_ids, pack.pack_id) != snapshot.installed_scene_ids.end();
    struct Action {
        std::string_view label;
        ButtonStyle style;
        bool remove;
    };
    std::vector<Action> actions;
    if (installed) {
        actions = {{translate(language, "지우기"), ButtonStyle::Ghost, true},
                   {translate(language, "다시 받기"), ButtonStyle::Secondary, false}};
    } else {
        actions = {{translate(language, "받기"), ButtonStyle::Primary, false}};
    }
    // The place has to be measured before the buttons are drawn, because it is set back from the
    // right edge by their total width. Two buttons of 50 and 70 give 136, which is 8 more than the
    // buttons and the one gap between them need.
    float width = 0;
    for (const auto& action : actions)
        width += vorlinth_app_widgets::icon_text_button_size(ui, false, action.label).x + 8;
    std::optional<AccountCommand> command;
    const auto place = ui_toolkit::Rect{{rect.max.x - width, rect.min.y}, rect.max};
    // The pack id is part of the child's id, so the same buttons in different rows keep separate
    // ids.
    ui.child(place, ui.make_id("scene-pack-actions").with(pack.pack_id), [&](ui_toolkit::Ui& row) {
        row.set_horizontal(true);
        row.set_spacing(8);
        for (const auto& action : actions) {
            const bool clicked =
                vorlinth_app_widgets::icon_text_button(row, action.style, vorlinth_app_widgets::AppIcon::None,
                                                       action.label, !snapshot.busy, kMarketPackRowHeight)
                    .clicked;
            // The buttons are already drawn disabled while the worker is busy; testing it again
            // here means that no command leaves this function during that time.
            if (!clicked || snapshot.busy) continue;
            if (action.remove)
                command = AccountCommand{AccountCommand::RemoveScenePack{pack.pack_id}};
            else
                command = AccountCommand{AccountCommand::InstallScenePack{pack.pack_id, pack.version_id}};
        }
    });
    return command;
}

// One library item: its swatches, name and version, and its buttons.
std::optional<AccountCommand> scene_pack_row(ui_toolkit::Ui& ui, const AccountSnapshot& snapshot,
                                             const kestrune_ui_kit::account::LibraryItem& pack,
                                             const kestrune_ui_kit::WidgetTheme& theme,
                                             vorlinth_i18n::UiLanguage language) {
    // The full row is reserved first. Swatches and text are then painted into it from the left,
    // and the buttons are placed over its right end, so the row keeps its fixed height whatever
    // the pack contains.
    const auto row = ui.allocate({ui.available().width(), kMarketPackRowHeight});
    auto painter = ui.painter();
    float x = row.min.x;
    for (const auto& swatch : pack.swatches) {
        const auto square =
            ui_toolkit::Rect::from_min_size({x, row.center().y - kMarketSwatchSide / 2}, {kMarketSwatchSide, kMarketSwatchSide});
        // A swatch that does not parse as a colour is filled with the border colour and still
        // takes its square, so the ones after it keep their places.
        const auto colour = kestrune_ui_kit::parse_hex_color(swatch);
        painter.rect(square, 3, colour ? *colour : theme.border, {1, theme.border, ui_toolkit::StrokeKind::Inside});
        x += kMarketSwatchSide + 4;
    }
    // The last swatch has already left a gap of 4, and this widens it to 8. Three swatches put the
    // name at 3 * 18 + 4 = 58 from the left; with none it starts at the row's edge.
    if (!pack.swatches.empty()) x += 4;
    // A pack without a name is shown by its id, so the row and its description are not left blank.
    const std::string name = pack.name.empty() ? pack.pack_id : pack.name;
    const std::string version = "v" + std::to_string(pack.version);
    ui_toolkit::TextFormat font;
    font.size = 13;
    font.color = theme.text;
    const auto name_galley = ui.layout(ui_toolkit::TextJob::simple(name, font));
    font.color = theme.text_muted;
    const auto version_galley = ui.layout(ui_toolkit::TextJob::simple(version, font));
    const ui_toolkit::Vec2 name_at{x, row.center().y - name_galley->size.y / 2};
    painter.text(name_at, name_galley);
    painter.text({name_at.x + name_galley->size.x + 8, row.center().y - version_galley->size.y / 2}, version_galley);
    ui.describe(ui.make_id("scene-pack").with(pack.pack_id), ui_toolkit::AccessRole::Label, name + " " + version,
                ui_toolkit::Rect::from_min_size(name_at, name_galley->size));
    return scene_pack_actions(ui, row, snapshot, pack, language);
}

// The packs on this machine as the account worker reports them: read again
// when they changed; the work asked for is over once the worker is idle
// (it reports the packs before it says so).
void take_over_installed_packs(const AccountSnapshot& snapshot, SceneMarketState& state,
                               const std::function<void()>& reload) {
    // The lists are compared before the pending flag is cleared below. A snapshot that is idle and
    // also carries a new list therefore still causes the reload before follow_scene_pack_work
    // stops looking.
    if (snapshot.installed_scene_ids != state.installed_packs) {
        state.installed_packs = snapshot.installed_scene_ids;
        if (reload) reload();
    }
    if (!snapshot.busy) state.pack_work_pending = false;
}

// Tells the commands that need following after the dialog closes from a library refresh, which
// leaves the installed packs as they are.
bool changes_installed_packs(const AccountCommand& command) {
    return command.is<AccountCommand::InstallScenePack>() || command.is<AccountCommand::RemoveScenePack>();
}

}  // namespace

// Stores the new library list, reloads, and returns the palette key of the first pack that was not
// in the old list. With {a} stored and {a, b, c} coming in, the result is "market:b". A list that
// only lost packs or changed order is stored and reloaded but gives no key.
std::optional<std::string> take_over_owned_packs(SceneMarketState& state, const std::vector<std::string>& packs,
                                                 const std::function<void()>& reload) {
    if (packs == state.owned_packs) return std::nullopt;
    // The iterator points into `packs`, not into the stored list, so it stays valid when the
    // stored list is overwritten below.
    const auto added = std::ranges::find_if(packs, [&](const std::string& pack) {
        return std::ranges::find(state.owned_packs, pack) == state.owned_packs.end();
    });
    // Both values describe the state before this update, so they must be read before the two
    // assignments that follow.
    const bool had_packs = !state.owned_packs.empty();
    const bool seen_before = state.owned_packs_seen;
    state.owned_packs = packs;
    state.owned_packs_seen = true;
    if (reload) reload();
    // The first list to arrive is what the user already owned, so it selects nothing. A library
    // that was filled, then emptied, then given b does return "market:b", because owned_packs_seen
    // is already true.
    if (added == packs.end() || (!had_packs && !seen_before)) return std::nullopt;
    return "market:" + *added;
}

// The path brings its own leading slash, so site_base is expected to end without one.
std::string scene_market_url(std::string_view site_base) {
    return std::string(site_base) + "/marketplace/ssh/scene";
}

// Draws the content from top to bottom and reports what was clicked. It returns early for a
// signed-out user and for an empty library, so the list code below can count on at least one pack.
SceneMarketAsk scene_market_dialog_body(ui_toolkit::Ui& ui, const AccountSnapshot& snapshot,
                                        const kestrune_ui_kit::WidgetTheme& theme, vorlinth_i18n::UiLanguage language) {
    using vorlinth_app_widgets::ButtonStyle;
    SceneMarketAsk ask;
    ui.set_spacing(12);
    constexpr std::string_view intro =
        "웹 마켓의 보관함에 넣은 연출 장면 색 묶음을 받아 연출 › 색 묶음에서 씁니다. 색 · 글자 · 문구만 받습니다.";
    market_text(ui, translate(language, intro), theme.text_muted);
    if (!snapshot.user) {
        market_text(ui, translate(language, "보관함을 보려면 계정에 로그인하세요."), theme.text_muted);
        ask.sign_in =
            vorlinth_app_widgets::icon_text_button(ui, ButtonStyle::Primary, vorlinth_app_widgets::AppIcon::None,
                                                   translate(language, "로그인"), !snapshot.busy, 34)
                .clicked &&
            !snapshot.busy;
        return ask;
    }
    // Placed before the check for an empty library, so that a user who has just added a first pack
    // on the web can still fetch it.
    const auto refresh_row = ui.allocate({ui.available().width(), 28});
    ui.child(refresh_row, ui.make_id("scene-market-refresh"), [&](ui_toolkit::Ui& row) {
        row.set_horizontal(true);
        row.set_spacing(8);
        if (vorlinth_app_widgets::icon_text_button(row, ButtonStyle::Secondary, vorlinth_app_widgets::AppIcon::Refresh,
                                                   translate(language, "새로 고침"), !snapshot.busy, 28)
                .clicked &&
            !snapshot.busy)
            ask.command = AccountCommand{AccountCommand::RefreshSceneLibrary{}};
        if (snapshot.busy) {
            const auto spot = row.allocate({16, 28});
            auto painter = row.painter();
            kestrune_ui_kit::paint_spinner(painter, ui_toolkit::Rect::from_min_size({spot.min.x, spot.center().y - 8}, {16, 16}),
                                           theme.text_muted, row.time());
            // The spinner's position depends on the time, so it needs a new frame for as long as
            // the worker is busy.
            row.request_repaint();
        }
    });
    if (snapshot.scene_library.empty()) {
        market_text(ui, translate(language, "보관함에 장면 색 묶음이 없습니다. 웹 마켓에서 묶음을 보관함에 넣으세요."),
                    theme.text_muted);
        return ask;
    }
    const auto avail = ui.available();
    // A row takes 28 plus 8 of spacing. Eight packs need 288 and fit; nine need 324, so the view
    // stops at 300 and the list scrolls.
    const float rows_height = static_cast<float>(snapshot.scene_library.size()) * (kMarketPackRowHeight + 8);
    const float height = std::min(rows_height, kMarketListMaxHeight);
    const auto view = ui_toolkit::Rect::from_min_size(avail.min, {avail.width(), height});
    ui.scroll_area(ui.make_id("scene-market-list"), view, {avail.width(), rows_height}, 24, [&](ui_toolkit::Ui& list) {
        list.set_spacing(8);
        // Rows without a click return nothing and leave an earlier row's command in place.
        for (const auto& pack : snapshot.scene_library)
            if (auto command = scene_pack_row(list, snapshot, pack, theme, language)) ask.command = std::move(command);
    });
    // The scroll area was given its rectangle by hand; reserving the same size here makes the
    // surrounding layout count it.
    ui.allocate(view.size());
    return ask;
}

void scene_market_frame(ui_toolkit::Ui& ui, SceneMarketState& state, const SceneMarketContext& context) {
    using kestrune_ui_kit::account::AccountService;
    const auto snapshot = AccountService::snapshot(ui.ctx());
    // The flag is set along with the request, so the following frames do not send it again while
    // the answer is on its way.
    if (snapshot.user && !state.library_requested) {
        state.library_requested = true;
        AccountService::send(ui.ctx(), AccountCommand{AccountCommand::RefreshSceneLibrary{}});
    }
    std::vector<std::string> packs;
    for (const auto& item : snapshot.scene_library)
        packs.push_back(item.pack_id);
    // The reload happens inside this call, before the palette is set, so the market scenes have
    // been read again by the time the new key is chosen.
    if (auto palette = take_over_owned_packs(state, packs, context.reload_market_scenes)) {
        if (context.set_scene_palette) context.set_scene_palette(std::move(*palette));
    }
    // A download or a removal changes what is on this machine, not the
    // library: "색 묶음" lists the installed packs, so they are read again.
    take_over_installed_packs(snapshot, state, context.reload_market_scenes);

    using vorlinth_i18n::translate;
    kestrune_ui_kit::dialog::DialogOptions options;
    options.id = ui_toolkit::Id::from("scene-market");
    options.width = 560;
    options.head.title = translate(context.language, "마켓 색 묶음");
    options.head.close_label = std::string(translate(context.language, "닫기 (Esc)"));
    // The styled head carries the market's globe before the title.
    options.head.title_icon = kestrune_ui_kit::icon_callback(ui.ctx(), kestrune_ui_kit::Icon::Globe);
    options.style = kestrune_ui_kit::dialog::DialogStyle{};
    // Enter would open the browser from a list the user is reading.
    options.enter = false;
    const auto close_id = ui_toolkit::Id::from("scene-market-close");
    // The order matters: response.chosen is an index into this list, and the code after the dialog
    // takes 0 as opening the web market and 1 as closing.
    options.buttons = {
        {std::string(translate(context.language, "웹 마켓 열기")), {}, kestrune_ui_kit::ButtonKind::Primary,
         kestrune_ui_kit::dialog::ButtonRole::Submit, true},
        {std::string(translate(context.language, "닫기")), close_id, kestrune_ui_kit::ButtonKind::Secondary,
         kestrune_ui_kit::dialog::ButtonRole::Trailing, true},
    };
    if (kestrune_ui_kit::focus::was_shown(ui, ui_toolkit::Id::from("scene-market-shown")))
        kestrune_ui_kit::focus::request_pending_focus(ui, close_id);

    // Filled by the body while the dialog is being drawn and acted on afterwards, so neither the
    // state nor the worker is touched in the middle of drawing.
    SceneMarketAsk ask;
    const auto response = kestrune_ui_kit::dialog::open(ui, options, context.theme, [&](ui_toolkit::Ui& body) {
        ask = scene_market_dialog_body(body, snapshot, context.theme, context.language);
    });
    if (ask.command) {
        // The dialog may be closed before the worker is done with it.
        if (changes_installed_packs(*ask.command)) state.pack_work_pending = true;
        // The command is moved out here, so its kind has to be tested before this line.
        AccountService::send(ui.ctx(), std::move(*ask.command));
    }
    // Without an open_account callback the dialog stays open, since there is no page to go to.
    if (ask.sign_in && context.open_account) {
        // The account page signs in; the market is opened again afterwards.
        state.open = false;
        context.open_account();
    }
    if (response.chosen == 0U && context.open_url) context.open_url(scene_market_url(context.site_base));
    // Closing leaves pack_work_pending alone, which is how follow_scene_pack_work knows that there
    // is still something to wait for.
    if (response.chosen == 1U || response.close_requested) state.open = false;
}

void follow_scene_pack_work(ui_toolkit::Ui& ui, SceneMarketState& state, const std::function<void()>& reload) {
    // While the dialog is open, scene_market_frame does this work itself. With nothing pending,
    // the call ends before it takes a snapshot.
    if (state.open || !state.pack_work_pending) return;
    take_over_installed_packs(kestrune_ui_kit::account::AccountService::snapshot(ui.ctx()), state, reload);
}

}  // namespace vorlinth_desktop
