#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/account_views/account_page.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_i18n/languages.hpp"

namespace vorlinth_desktop {

// The scene market's memory for the whole run: it only changes while the
// dialog is open, and closing the dialog keeps it.
struct SceneMarketState {
    bool open = false;
    bool library_requested = false;
    std::vector<std::string> owned_packs;
    bool owned_packs_seen = false;
    // The installed pack ids as last seen, to read the packs again when a
    // download or a removal changed them.
    std::vector<std::string> installed_packs;
    // A download or removal the dialog asked for is still on its way: it is
    // followed after the dialog closed too, until the account worker is done.
    bool pack_work_pending = false;
};

// Takes a changed library list over. Returns the scene palette to switch to
// when a pack showed up that was not there before, except for the first list
// of the run taken over from nothing; `reload` runs whenever the list changed.
std::optional<std::string> take_over_owned_packs(SceneMarketState& state, const std::vector<std::string>& packs,
                                                 const std::function<void()>& reload);

// The market's web page, under the maker's site.
std::string scene_market_url(std::string_view site_base);

// What the frame hands the dialog besides its state. The account service is
// the one installed in the toolkit's context (none: a signed-out account).
struct SceneMarketContext {
    const kestrune_ui_kit::WidgetTheme& theme;
    vorlinth_i18n::UiLanguage language;
    std::string_view site_base;
    std::function<void()> reload_market_scenes;
    // Sets the active scene palette and writes the preferences at once.
    std::function<void(std::string palette)> set_scene_palette;
    std::function<void(std::string url)> open_url;
    // Shows the account page, where the sign-in starts.
    std::function<void()> open_account;
};

// One frame of the dialog while `state.open`.
void scene_market_frame(ui_toolkit::Ui& ui, SceneMarketState& state, const SceneMarketContext& context);

// Once a frame while the dialog is closed: a pack download or removal it
// asked for that ends after it closed still changes what "색 묶음" lists
// (`reload` reads the scene store again). Nothing to follow, nothing read.
void follow_scene_pack_work(ui_toolkit::Ui& ui, SceneMarketState& state, const std::function<void()>& reload);

// What the body asks of the frame: one account command to post (a list
// refresh, a pack's download or removal), or the account page to sign in.
struct SceneMarketAsk {
    std::optional<kestrune_ui_kit::account::AccountCommand> command;
    bool sign_in = false;
};

// The dialog's body.
SceneMarketAsk scene_market_dialog_body(ui_toolkit::Ui& ui, const kestrune_ui_kit::account::AccountSnapshot& snapshot,
                                        const kestrune_ui_kit::WidgetTheme& theme, vorlinth_i18n::UiLanguage language);

}  // namespace vorlinth_desktop
