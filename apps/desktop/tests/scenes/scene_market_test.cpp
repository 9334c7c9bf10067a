#include "vorlinth_desktop/scenes/scene_market.hpp"

#include <gtest/gtest.h>

#include "../../../../libs/ui-toolkit/tests/fake_text.hpp"

namespace vorlinth_desktop {
namespace {

using kestrune_ui_kit::account::AccountCommand;
using kestrune_ui_kit::account::AccountSnapshot;

struct ScriptedAccount {
    AccountSnapshot now;
    std::vector<AccountCommand> sent;

    kestrune_ui_kit::account::AccountService service() {
        return {.snapshot = [this] { return now; }, .send = [this](AccountCommand c) { sent.push_back(c); }};
    }
};

TEST(SceneMarketPacks, FirstListNeverSwitchesLaterAdditionsDo) {
    SceneMarketState state;
    int reloads = 0;
    const auto reload = [&] { ++reloads; };
    EXPECT_EQ(take_over_owned_packs(state, {"a", "b", "c"}, reload), std::nullopt);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(take_over_owned_packs(state, {"a", "b", "c"}, reload), std::nullopt);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(take_over_owned_packs(state, {"a", "b", "c", "d"}, reload), "market:d");
    // A pack removed: list and scenes follow, the palette stays.
    EXPECT_EQ(take_over_owned_packs(state, {"a", "c", "d"}, reload), std::nullopt);
    EXPECT_EQ(reloads, 3);
    EXPECT_EQ(state.owned_packs, (std::vector<std::string>{"a", "c", "d"}));

    // An empty library: nothing changes; once a list was seen, the first pack
    // added later switches.
    SceneMarketState empty_first;
    EXPECT_EQ(take_over_owned_packs(empty_first, {}, reload), std::nullopt);
    EXPECT_FALSE(empty_first.owned_packs_seen);
    empty_first.owned_packs_seen = true;
    EXPECT_EQ(take_over_owned_packs(empty_first, {"x"}, reload), "market:x");
}

struct SceneMarketFixture {
    ui_toolkit::testing::Harness h;
    ScriptedAccount account;
    kestrune_ui_kit::WidgetTheme theme{};
    SceneMarketState state;

    SceneMarketFixture() { state.open = true; }
    std::vector<std::string> palettes;
    std::vector<std::string> urls;

    ui_toolkit::FrameOutput frame() {
        kestrune_ui_kit::account::install_account_service(h.ctx, account.service());
        const SceneMarketContext context{theme,
                                         vorlinth_i18n::UiLanguage::Ko,
                                         "https://kestrune.com",
                                         [] {},
                                         [&](std::string p) { palettes.push_back(std::move(p)); },
                                         [&](std::string url) { urls.push_back(std::move(url)); }};
        return h.frame([&](ui_toolkit::Ui& ui) {
            if (state.open) scene_market_frame(ui, state, context);
        });
    }
};

TEST(SceneMarketDialog, LibraryAskedOnceAndNewPackBecomesThePalette) {
    SceneMarketFixture f;
    f.frame();
    EXPECT_TRUE(f.account.sent.empty());  // signed out: nothing asked
    f.account.now.user = kestrune_ui_kit::account::AccountUser{"kim"};
    f.account.now.scene_packs = {"p1", "p2", "p3"};
    f.frame();
    f.frame();
    ASSERT_EQ(f.account.sent.size(), 1U);
    EXPECT_EQ(f.account.sent[0], AccountCommand::RequestSceneLibrary);
    EXPECT_TRUE(f.palettes.empty());
    f.account.now.scene_packs.push_back("p4");
    f.frame();
    EXPECT_EQ(f.palettes, std::vector<std::string>{"market:p4"});
    // Closed and opened again: still asked only once in the run.
    f.state.open = false;
    f.frame();
    f.state.open = true;
    f.frame();
    EXPECT_EQ(f.account.sent.size(), 1U);
}

TEST(SceneMarketDialog, SignedOutOffersSignIn) {
    SceneMarketFixture f;
    f.frame();
    const auto out = f.frame();
    bool text = false, button = false;
    for (const auto& node : out.access) {
        text |= node.label == "보관함을 보려면 계정에 로그인하세요.";
        button |= node.role == ui_toolkit::AccessRole::Button && node.label == "로그인";
    }
    EXPECT_TRUE(text);
    EXPECT_TRUE(button);
}

TEST(SceneMarketDialog, EscapeClosesAndKeepsTheMemory) {
    SceneMarketFixture f;
    f.account.now.user = kestrune_ui_kit::account::AccountUser{"kim"};
    f.account.now.scene_packs = {"p1"};
    f.frame();
    f.frame();
    f.h.key(ui_toolkit::Key::Escape);
    f.frame();
    EXPECT_FALSE(f.state.open);
    EXPECT_EQ(f.state.owned_packs, std::vector<std::string>{"p1"});
    EXPECT_TRUE(f.urls.empty());
    EXPECT_EQ(scene_market_url("https://kestrune.com"), "https://kestrune.com/marketplace/ssh/scene");
}

}  // namespace
}  // namespace vorlinth_desktop
