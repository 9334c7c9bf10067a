#include "vorlinth_desktop/scenes/scene_market.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>

#include "../../../../libs/kestrune-ui-kit/tests/account_peer.hpp"
#include "../../../../libs/ui-toolkit/tests/fake_text.hpp"
#include "frame_window.hpp"
#include "kestrune_ui_kit/account/account_service.hpp"
#include "kestrune_ui_kit/account/account_worker.hpp"
#include "kestrune_ui_kit/scenes/scene_packs.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/scenes/scene_themes.hpp"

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
                                         [&](std::string url) { urls.push_back(std::move(url)); },
                                         [] {}};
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

// Enter is no way into the browser from the list: it opens nothing and
// posts nothing.
TEST(SceneMarketDialog, EnterOpensNoWebPage) {
    SceneMarketFixture f;
    f.account.show("kim", {"p1"});
    f.frame();
    f.frame();
    (void)f.account.sent();
    f.h.key(ui_toolkit::Key::Enter);
    f.frame();
    f.frame();
    EXPECT_TRUE(f.urls.empty());
    EXPECT_TRUE(f.account.sent().empty());
}

using ui_toolkit::AccessRole;

// The scene market as a person reaches it, in the app's own frames: Effects ›
// "색 묶음" › "마켓에서 색 묶음 받기…" opens the dialog, which lists the
// account's scene library from the fake account service; "받기" downloads
// the pack through the account worker into the scene store, after which
// "색 묶음" lists it and it can be chosen; "지우기" takes it off again.

const nlohmann::json kSceneMarketDusk = {{"packId", "dusk"},    {"versionId", "v1"},       {"version", 2},
                                  {"name", "Dusk 노을"}, {"state", "owned"},        {"active", false},
                                  {"updateAvailable", false}, {"swatches", {"#C2410C", "#34D399"}}};

// The account worker of the fake service on a thread of its own, as the
// program runs it; ended before the peer it works for.
struct SceneMarketWorkerThread {
    kestrune_ui_kit::account::testing::AccountPeer& peer;
    std::thread thread{[this] { kestrune_ui_kit::account::run_account_worker(peer.worker()); }};
    ~SceneMarketWorkerThread() {
        peer.made.service.send(AccountCommand{AccountCommand::Shutdown{}});
        thread.join();
    }
};

struct SceneMarketData {
    test_support::TempDir dir{"vorlinth-scene-market"};
};

struct SceneMarketWindow : SceneMarketData, testing::FrameWindow {
    SceneMarketWindow() : FrameWindow(vorlinth_vault_service::VaultService::open(dir.path() / "vault.json"), 1280) {}
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    // Frames until `done`, a minute at most: the worker answers in its own time.
    bool frames_until(const std::function<bool()>& done) {
        return testing::wait_until([&] {
            frame();
            return done();
        });
    }
    void hover(const ui_toolkit::AccessNode* n) {
        ASSERT_TRUE(n);
        platform().input(window())->push(ui_toolkit::PointerMoved{n->rect.center()});
        frames(2);
    }
    // Effects › "색 묶음": the submenu open.
    void open_bundles() {
        ASSERT_TRUE(click(node(AccessRole::Menu, "연출")));
        frame();  // a popup takes its width from the frame before
        hover(node(AccessRole::MenuItem, "색 묶음"));
    }
    const ui_toolkit::AccessNode* lowest_button(std::string_view label) {
        const ui_toolkit::AccessNode* lowest = nullptr;
        for (const auto& n : last_output().access)
            if (n.role == AccessRole::Button && n.label == label && (!lowest || n.rect.min.y > lowest->rect.min.y))
                lowest = &n;
        return lowest;
    }
    std::vector<std::string> bundle_ids() const {
        std::vector<std::string> ids;
        for (const auto& theme : scene_color_bundles(app->installed_scene_themes))
            ids.push_back(theme.id);
        return ids;
    }
    bool lists_bundle(std::string_view id) const {
        const auto ids = bundle_ids();
        return std::ranges::find(ids, id) != ids.end();
    }
};

TEST(SceneMarketFlow, TheMenuOpensTheMarketWhosePackDownloadsIntoTheColourBundles) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    kestrune_ui_kit::account::testing::AccountPeer peer;
    peer.signed_in({{"library",
                     {{"scene", {{"schemaVersion", 1}, {"product", "ssh"}, {"items", nlohmann::json::array({kSceneMarketDusk})}}}}},
                    {"packs",
                     {{"scenes/dusk/v1",
                       {{"payload",
                         nlohmann::json{{"format", "kestrune-scene-design"}, {"product", "ssh"}, {"name", "Dusk 노을"}}
                             .dump()}}}}}});
    SceneMarketWindow w;
    // The app's own service would reach the maker's address: this run's
    // service is the fake's, its worker on a thread as in the program.
    kestrune_ui_kit::account::stop_account_services();
    kestrune_ui_kit::account::install_account_service(w.platform().context(), peer.made.service);
    SceneMarketWorkerThread worker{peer};
    const std::string palette_before = w.app->session_registry.terminal.scene_palette;
    ASSERT_FALSE(w.lists_bundle("market:dusk"));

    w.open_bundles();
    ASSERT_TRUE(w.click(w.node(AccessRole::MenuItem, "마켓에서 색 묶음 받기…")));
    ASSERT_TRUE(w.frames_until([&] { return w.node("Dusk 노을 v2") != nullptr; }))
        << "the library from the fake service is listed";
    const auto lists = peer.fake.requests_to("/api/desktop/library");
    ASSERT_EQ(lists.size(), 1U) << "asked once for this opening";
    EXPECT_NE(lists[0].dump().find("scene"), std::string::npos) << lists[0].dump();
    EXPECT_EQ(w.app->session_registry.terminal.scene_palette, palette_before)
        << "the first list of the run never switches the palette";
    w.shoot("scene-market-listed");

    ASSERT_TRUE(w.click(w.button("받기")));
    ASSERT_TRUE(w.frames_until([&] { return w.lists_bundle("market:dusk") && w.button("다시 받기"); }))
        << "the download lands in the scene store and in the bundles";
    EXPECT_EQ(peer.fake.requests_to("/api/desktop/scenes/dusk/v1").size(), 1U);
    EXPECT_TRUE(std::filesystem::exists(kestrune_ui_kit::scene_pack_dir("ssh").value() / "dusk.json"));
    EXPECT_TRUE(w.button("지우기"));
    EXPECT_FALSE(w.button("받기"));
    w.shoot("scene-market-installed");

    // Closed, the pack is a colour bundle of the menu and can be chosen.
    ASSERT_TRUE(w.click(w.lowest_button("닫기"))) << "the dialog's button, not its close icon";
    w.frames(2);
    EXPECT_FALSE(w.app->scene_market.open);
    w.open_bundles();
    ASSERT_TRUE(w.node(AccessRole::MenuItem, "Dusk 노을")) << "listed under 색 묶음";
    ASSERT_TRUE(w.click(w.node(AccessRole::MenuItem, "Dusk 노을")));
    EXPECT_EQ(w.app->session_registry.terminal.scene_palette, "market:dusk");

    // Removed in the market: gone from the store and the bundles.
    w.open_bundles();
    ASSERT_TRUE(w.click(w.node(AccessRole::MenuItem, "마켓에서 색 묶음 받기…")));
    ASSERT_TRUE(w.frames_until([&] { return w.button("지우기") != nullptr; }));
    ASSERT_TRUE(w.click(w.button("지우기")));
    ASSERT_TRUE(w.frames_until([&] { return !w.lists_bundle("market:dusk") && w.button("받기"); }));
    EXPECT_FALSE(std::filesystem::exists(kestrune_ui_kit::scene_pack_dir("ssh").value() / "dusk.json"));
    EXPECT_EQ(peer.fake.requests_to("/api/desktop/library").size(), 1U) << "once per run";
}

// A person may close the market while a download still runs: once the
// account worker has the pack in the scene store, "색 묶음" lists it all the
// same, without the market opened again.
TEST(SceneMarketFlow, APackDownloadedAfterTheMarketClosedIsStillAColourBundle) {
    test_support::TempDir store{"vorlinth-scene-market-store"};
    const test_support::ScopedEnv store_env("KESTRUNE_THEME_STORE", (store / "color-themes.json").string());
    SceneMarketWindow w;
    kestrune_ui_kit::account::stop_account_services();
    // No worker: the test does the worker's part, in its order (the pack in
    // the store, then the installed list, then idle).
    const ScriptedAccount account;
    kestrune_ui_kit::account::install_account_service(w.platform().context(), account.made.service);
    account.made.service.update([](AccountSnapshot& s) {
        s.user = kestrune_ui_kit::account::User{"u-1", "Mina"};
        s.scene_library = {{.pack_id = "dusk", .version_id = "v1", .version = 2, .name = "Dusk 노을"}};
    });
    w.open_bundles();
    ASSERT_TRUE(w.click(w.node(AccessRole::MenuItem, "마켓에서 색 묶음 받기…")));
    w.frames(2);
    // The library the dialog asked for on opening is the one shown.
    account.made.service.update([](AccountSnapshot& s) { s.busy = false; });
    w.frames(2);
    ASSERT_TRUE(w.click(w.button("받기")));
    const auto sent = account.sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), (AccountCommand{AccountCommand::InstallScenePack{"dusk", "v1"}}));
    ASSERT_TRUE(w.click(w.lowest_button("닫기")));
    w.frames(2);
    ASSERT_FALSE(w.app->scene_market.open);
    EXPECT_FALSE(w.lists_bundle("market:dusk")) << "not yet downloaded";

    const auto packs = kestrune_ui_kit::scene_pack_dir("ssh");
    ASSERT_TRUE(packs);
    std::filesystem::create_directories(*packs);
    test_support::write_file(
        *packs / "dusk.json",
        nlohmann::json{{"format", "kestrune-scene-design"}, {"product", "ssh"}, {"name", "Dusk 노을"}}.dump());
    account.made.service.update([](AccountSnapshot& s) { s.installed_scene_ids = {"dusk"}; });
    account.made.service.update([](AccountSnapshot& s) { s.busy = false; });
    w.frames(2);
    EXPECT_TRUE(w.lists_bundle("market:dusk")) << "the closed market's download is a colour bundle";
    w.open_bundles();
    EXPECT_TRUE(w.node(AccessRole::MenuItem, "Dusk 노을")) << "listed under 색 묶음";
}

}  // namespace
}  // namespace vorlinth_desktop
