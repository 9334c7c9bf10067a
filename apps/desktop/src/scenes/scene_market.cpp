#include "vorlinth_desktop/scenes/scene_market.hpp"

#include <algorithm>

#include "kestrune_ui_kit/button.hpp"
#include "kestrune_ui_kit/dialog.hpp"
#include "kestrune_ui_kit/focus.hpp"
#include "vorlinth_i18n/translate.hpp"

namespace vorlinth_desktop {
namespace {

using kestrune_ui_kit::account::AccountCommand;
using kestrune_ui_kit::account::AccountSnapshot;
using vorlinth_i18n::translate;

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

}  // namespace

std::optional<std::string> take_over_owned_packs(SceneMarketState& state, const std::vector<std::string>& packs,
                                                 const std::function<void()>& reload) {
    if (packs == state.owned_packs) return std::nullopt;
    const auto added = std::ranges::find_if(packs, [&](const std::string& pack) {
        return std::ranges::find(state.owned_packs, pack) == state.owned_packs.end();
    });
    const bool had_packs = !state.owned_packs.empty();
    const bool seen_before = state.owned_packs_seen;
    state.owned_packs = packs;
    state.owned_packs_seen = true;
    if (reload) reload();
    if (added == packs.end() || (!had_packs && !seen_before)) return std::nullopt;
    return "market:" + *added;
}

std::string scene_market_url(std::string_view site_base) {
    return std::string(site_base) + "/marketplace/ssh/scene";
}

std::optional<AccountCommand> scene_market_dialog_body(ui_toolkit::Ui& ui, const AccountSnapshot& snapshot,
                                                       const kestrune_ui_kit::WidgetTheme& theme,
                                                       vorlinth_i18n::UiLanguage language) {
    if (!snapshot.user) {
        market_text(ui, translate(language, "보관함을 보려면 계정에 로그인하세요."), theme.text_muted);
        ui.add_space(8);
        const bool ready = !snapshot.busy && !snapshot.sign_in_pending();
        const auto sign_in = kestrune_ui_kit::button(ui, theme, kestrune_ui_kit::ButtonKind::Primary, {},
                                                     translate(language, "로그인"), ready, 34);
        if (sign_in.clicked) return AccountCommand{AccountCommand::SignIn{}};
        return std::nullopt;
    }
    if (snapshot.scene_library.empty()) {
        market_text(ui, translate(language, "보관함에 장면 색 묶음이 없습니다. 웹 마켓에서 묶음을 보관함에 넣으세요."),
                    theme.text_muted);
        return std::nullopt;
    }
    const auto avail = ui.available();
    const auto used = ui.child(avail, ui.make_id("scene-market-list"), [&](ui_toolkit::Ui& list) {
        for (const auto& pack : snapshot.scene_library)
            market_text(list, pack.name.empty() ? pack.pack_id : pack.name, theme.text);
    });
    ui.allocate({avail.width(), std::max(used.max.y - avail.min.y, 0.0F)});
    return std::nullopt;
}

void scene_market_frame(ui_toolkit::Ui& ui, SceneMarketState& state, const SceneMarketContext& context) {
    using kestrune_ui_kit::account::AccountService;
    const auto snapshot = AccountService::snapshot(ui.ctx());
    if (snapshot.user && !state.library_requested) {
        state.library_requested = true;
        AccountService::send(ui.ctx(), AccountCommand{AccountCommand::RefreshSceneLibrary{}});
    }
    std::vector<std::string> packs;
    for (const auto& item : snapshot.scene_library)
        packs.push_back(item.pack_id);
    if (auto palette = take_over_owned_packs(state, packs, context.reload_market_scenes)) {
        if (context.set_scene_palette) context.set_scene_palette(std::move(*palette));
    }

    using vorlinth_i18n::translate;
    kestrune_ui_kit::dialog::DialogOptions options;
    options.id = ui_toolkit::Id::from("scene-market");
    options.width = 560;
    options.head.title = translate(context.language, "마켓 색 묶음");
    options.head.close_label = std::string(translate(context.language, "닫기 (Esc)"));
    const auto close_id = ui_toolkit::Id::from("scene-market-close");
    options.buttons = {
        {std::string(translate(context.language, "웹 마켓 열기")), {}, kestrune_ui_kit::ButtonKind::Primary,
         kestrune_ui_kit::dialog::ButtonRole::Submit, true},
        {std::string(translate(context.language, "닫기")), close_id, kestrune_ui_kit::ButtonKind::Secondary,
         kestrune_ui_kit::dialog::ButtonRole::Trailing, true},
    };
    if (kestrune_ui_kit::focus::was_shown(ui, ui_toolkit::Id::from("scene-market-shown"))) ui.request_focus(close_id);

    std::optional<AccountCommand> command;
    const auto response = kestrune_ui_kit::dialog::open(ui, options, context.theme, [&](ui_toolkit::Ui& body) {
        command = scene_market_dialog_body(body, snapshot, context.theme, context.language);
    });
    if (command) AccountService::send(ui.ctx(), std::move(*command));
    if (response.chosen == 0U && context.open_url) context.open_url(scene_market_url(context.site_base));
    if (response.chosen == 1U || response.close_requested) state.open = false;
}

}  // namespace vorlinth_desktop
