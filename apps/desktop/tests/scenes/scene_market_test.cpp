#include "vorlinth_desktop/scenes/scene_market.hpp"

#include <gtest/gtest.h>

#include "../../../../libs/ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/account/account_worker.hpp"

namespace vorlinth_desktop {
namespace {

using kestrune_ui_kit::account::AccountCommand;
using kestrune_ui_kit::account::AccountSnapshot;

// An account service whose worker never runs: the test sets its state and
// reads what the dialog posted from the queue.
struct ScriptedAccount {
    kestrune_ui_kit::account::AccountService::Made made =
        kestrune_ui_kit::account::AccountService::make(nullptr, "ssh", {});

    void show(const std::string& user, const std::vector<std::string>& packs) const {
        made.service.update([&](AccountSnapshot& s) {
            s.user = kestrune_ui_kit::account::User{"u-" + user, user};
            s.scene_library.clear();
            for (const auto& pack : packs)
                s.scene_library.push_back({.pack_id = pack, .name = pack});
        });
    }
    std::vector<AccountCommand> sent() const {
        std::vector<AccountCommand> out;
        while (true) {
            auto got = made.worker->receiver->receive(std::chrono::milliseconds(0));
            if (!got.message) return out;
            out.push_back(got.message->command);
        }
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
        kestrune_ui_kit::account::install_account_service(h.ctx, account.made.service);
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
    EXPECT_TRUE(f.account.sent().empty());  // signed out: nothing asked
    f.account.show("kim", {"p1", "p2", "p3"});
    f.frame();
    f.frame();
    const auto sent = f.account.sent();
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0], AccountCommand{AccountCommand::RefreshSceneLibrary{}});
    EXPECT_TRUE(f.palettes.empty());
    f.account.show("kim", {"p1", "p2", "p3", "p4"});
    f.frame();
    EXPECT_EQ(f.palettes, std::vector<std::string>{"market:p4"});
    // Closed and opened again: still asked only once in the run.
    f.state.open = false;
    f.frame();
    f.state.open = true;
    f.frame();
    EXPECT_TRUE(f.account.sent().empty());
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
    f.account.show("kim", {"p1"});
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
