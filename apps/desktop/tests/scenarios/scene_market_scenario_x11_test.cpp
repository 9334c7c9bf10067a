// A person who signed in on another copy of the program takes a scene colour
// pack from the web market in the built program, through X input alone,
// against the fake account service on loopback: "연출" › "색 묶음" › "마켓에서
// 색 묶음 받기…" lists the account's library, "받기" downloads the pack into
// the scene store, "색 묶음" then lists it and choosing it keeps
// "market:dusk" as "scene_palette" in "ui.json"; "지우기" in the market takes
// it off the machine again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "effects_menu_steps.hpp"
#include "kestrune_ui_kit/account/account_file.hpp"
#include "kestrune_ui_kit/account/account_service.hpp"
#include "kestrune_ui_kit/account/account_worker.hpp"
#include "kestrune_ui_kit/scenes/scene_packs.hpp"
#include "restart_steps.hpp"
#include "scenario_on_x.hpp"
#include "test_support/account_service_fake.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/secret_service.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/account_service_options.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/scenes/scene_market.hpp"
#include "vorlinth_desktop/scenes/scene_themes.hpp"
#include "vorlinth_secrets/secret_store.hpp"

namespace vorlinth_desktop {
namespace scene_market_scenario_x11_test {

namespace account = kestrune_ui_kit::account;
using testing::FrameWindow;
using testing::effects_menu_steps::EffectsPath;
using testing::restart_steps::saved_prefs;
using ui_toolkit::AccessRole;

constexpr int kWindowWidth = 1180;
constexpr std::string_view kMarketEntry = "마켓에서 색 묶음 받기…";
constexpr std::string_view kPackName = "Dusk 노을";

const nlohmann::json kDusk = {{"packId", "dusk"},          {"versionId", "v1"},      {"version", 2},
                              {"name", kPackName},         {"state", "owned"},       {"active", false},
                              {"updateAvailable", false}, {"swatches", {"#C2410C", "#34D399"}}};

std::string dusk_payload() {
    return nlohmann::json{{"format", "kestrune-scene-design"}, {"product", "ssh"}, {"name", kPackName}}.dump();
}

// The fake service: Mina's refresh token, her scene library of one pack
// and the pack's file.
nlohmann::json market_control() {
    return {{"refresh_tokens", {{"rt-one", {{"user", {{"id", "u-1"}, {"name", "Mina"}}}}}}},
            {"library",
             {{"scene", {{"schemaVersion", 1}, {"product", "ssh"}, {"items", nlohmann::json::array({kDusk})}}}}},
            {"packs", {{"scenes/dusk/v1", {{"payload", dusk_payload()}}}}}};
}

// Where the dialog and the menus put what the scenario clicks.
struct MarketPlaces {
    // The market's entry moves down a row once the pack is listed above it.
    EffectsPath market, dusk, market_again;
    std::optional<ui_toolkit::Rect> take, remove, close;
};

// The signed-in account as the headless window shows it: a service of its
// own whose worker never runs, holding what the fake's answers make of it.
void show_library(const account::AccountService& service, bool installed) {
    service.update([&](account::AccountShared& s) {
        s.user = account::User{"u-1", "Mina"};
        s.busy = false;
        s.scene_library = {{.pack_id = "dusk",
                            .version_id = "v1",
                            .version = 2,
                            .name = std::string(kPackName),
                            .state = "owned",
                            .swatches = {"#C2410C", "#34D399"}}};
        s.installed_scene_ids = installed ? std::vector<std::string>{"dusk"} : std::vector<std::string>{};
    });
}

const ui_toolkit::AccessNode* lowest_button(FrameWindow& w, std::string_view label) {
    const ui_toolkit::AccessNode* lowest = nullptr;
    for (const auto& n : w.last_output().access)
        if (n.role == AccessRole::Button && n.label == label && (!lowest || n.rect.min.y > lowest->rect.min.y))
            lowest = &n;
    return lowest;
}

MarketPlaces market_places() {
    MarketPlaces p;
    test_support::TempDir data{"vorlinth-scene-market-places"};
    // A scene store of the mirror's own: packs another test of this process
    // left in the default one would be listed too and move the rows.
    const test_support::ScopedEnv store("KESTRUNE_THEME_STORE", (data / "store" / "color-themes.json").string());
    FrameWindow w(vorlinth_vault_service::VaultService::open(data / "vault.json"), kWindowWidth);
    w.frame();
    // The window's own account worker reads the environment the scenario
    // changes next: it is stopped and waited for, not left to end beside it.
    const auto started = account::account_service(w.platform().context());
    account::stop_account_services();
    if (started) {
        EXPECT_TRUE(started->wait_for_worker_end(std::chrono::seconds(30)));
    }
    auto made = account::AccountService::make(nullptr, "ssh", {});
    account::install_account_service(w.platform().context(), made.service);
    show_library(made.service, false);
    for (int i = 0; i < 4; ++i)
        w.frame(0.5);
    p.market = testing::effects_menu_steps::choose_headless(w, "색 묶음", kMarketEntry);
    EXPECT_TRUE(w.app->scene_market.open) << "the mirror opened the market";
    // The dialog's own refresh marked the service busy; its answer clears it.
    show_library(made.service, false);
    for (int i = 0; i < 4; ++i)
        w.frame(0.5);
    const auto place = [&](const ui_toolkit::AccessNode* n) {
        EXPECT_NE(n, nullptr);
        return n ? std::optional(n->rect) : std::nullopt;
    };
    p.take = place(w.button("받기"));
    show_library(made.service, true);
    for (int i = 0; i < 4; ++i)
        w.frame(0.5);
    p.remove = place(w.button("지우기"));
    p.close = place(lowest_button(w, "닫기"));
    w.click(lowest_button(w, "닫기"));
    w.frame();
    EXPECT_FALSE(w.app->scene_market.open) << "the mirror closed the market";
    // The pack as the download leaves it in the mirror's own scene store.
    const auto packs = kestrune_ui_kit::scene_pack_dir("ssh");
    EXPECT_TRUE(packs);
    if (packs) {
        std::filesystem::create_directories(*packs);
        test_support::write_file(*packs / "dusk.json", dusk_payload());
    }
    reload_market_scenes(w.app->installed_scene_themes);
    p.dusk = testing::effects_menu_steps::choose_headless(w, "색 묶음", kPackName);
    EXPECT_EQ(w.app->session_registry.terminal.scene_palette, "market:dusk") << "the mirror took the pack";
    p.market_again = testing::effects_menu_steps::choose_headless(w, "색 묶음", kMarketEntry);
    return p;
}

// What a sign-in on another copy of the program leaves for this one: the
// account file beside the colour-theme store and the refresh token in the
// Secret Service, under the test service's own name.
struct SignedInElsewhere {
    explicit SignedInElsewhere(const testing::ScenarioOnX& scenario)
        : store_env("KESTRUNE_THEME_STORE", (scenario.run.home / "store" / "color-themes.json").string()) {
        // The program's private Secret Service, which this process starts.
        EXPECT_TRUE(test_support::SecretServiceSession::shared().ok());
        std::filesystem::create_directories(scenario.run.home / "store");
        EXPECT_TRUE(account::write_account_state({1, 1, account::User{"u-1", "Mina"}}));
        EXPECT_TRUE(tokens.write_secret("refresh-1", "rt-one"));
    }
    ~SignedInElsewhere() { (void)tokens.delete_secret("refresh-1"); }
    test_support::ScopedEnv store_env;
    vorlinth_secrets::OsSecretStore tokens{std::string(kTestAccountCredentialService)};
};

// Pixels of a primary button's accent fill inside `place` (a disabled
// button's faded fill is not counted).
int accent_pixels(const ui_toolkit::Image& shot, const ui_toolkit::Rect& place) {
    return testing::pixels_where(shot, static_cast<int>(place.min.x), static_cast<int>(place.min.y),
                                 static_cast<int>(place.max.x), static_cast<int>(place.max.y),
                                 [](ui_toolkit::Color c) { return c.b > c.r + 120; });
}

// One click: a second one on the same place would press the button that
// replaced the first.
void click_once(testing::ScenarioOnX& scenario, const ui_toolkit::Rect& place) {
    scenario.run.x->click(static_cast<int>(place.center().x), static_cast<int>(place.center().y));
}

TEST(SceneMarketScenarioOnX11, APackFromTheMarketBecomesAColourBundleThatIsChosenAndRemoved) {
    const MarketPlaces at = market_places();
    ASSERT_TRUE(at.market.entry && at.dusk.entry && at.market_again.entry && at.take && at.remove && at.close);
    test_support::AccountServiceFake fake;
    fake.control(market_control());
    testing::ScenarioOnX scenario("scene-market");
    const SignedInElsewhere signed_in(scenario);
    const auto pack_file = scenario.run.home / "store" / "installed-scenes" / "ssh" / "dusk.json";
    // The built program, run from its build folder, takes the test service.
    ASSERT_TRUE(scenario.start({{std::string(kTestAccountServiceVariable), fake.address()},
                                {std::string(kTestAccountCaFileVariable), fake.ca_file().string()}}));
    auto& run = scenario.run;
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();
    testing::effects_menu_steps::choose(scenario, at.market, "market");
    ASSERT_TRUE(fake.wait_for_requests("/api/desktop/library", 1))
        << "the opened market asks the test service for the scene library\n" << scenario.log();
    const auto lists = fake.requests_to("/api/desktop/library");
    EXPECT_NE(lists[0].dump().find("scene"), std::string::npos) << lists[0].dump();
    EXPECT_NE(lists[0].value("authorization", "").find("Bearer "), std::string::npos)
        << "asked as Mina, with the access token her refresh token got";
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) { return accent_pixels(shot, *at.take) > 150; }))
        << "the pack is listed with its 받기 button\n" << scenario.log();
    scenario.shoot("market-listed");
    const auto listed = run.shot();

    click_once(scenario, *at.take);
    ASSERT_TRUE(fake.wait_for_requests("/api/desktop/scenes/dusk/v1", 1)) << "받기 downloads the pack\n"
                                                                          << scenario.log();
    ASSERT_TRUE(testing::wait_until([&] { return std::filesystem::exists(pack_file); }))
        << "the pack lands in the scene store\n" << scenario.log();
    EXPECT_NE(test_support::read_file(pack_file).find("kestrune-scene-design"), std::string::npos);
    // 받기 greys out as soon as it is pressed; 지우기 shows only once the
    // program has the download, which is what the steps below rely on.
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        return accent_pixels(shot, *at.take) < 20 &&
               testing::restart_steps::changed_pixels(listed, shot, *at.remove) > 60;
    })) << "받기 gave way to 지우기 and 다시 받기\n"
        << scenario.log();
    scenario.shoot("market-installed");

    const auto open = run.shot();
    ASSERT_TRUE(scenario.click_until(at.close, [&](const ui_toolkit::Image& shot) {
        return testing::restart_steps::changed_pixels(open, shot, *at.take) > 200;
    })) << "닫기 closes the market\n" << scenario.log();

    testing::effects_menu_steps::choose(scenario, at.dusk, "dusk");
    EXPECT_TRUE(testing::wait_until([&] {
        const auto prefs = saved_prefs(scenario);
        return prefs && prefs->scene_palette == "market:dusk";
    })) << "the downloaded pack is the scenes' colour bundle\n"
        << test_support::read_file(run.home / "ui.json");
    scenario.shoot("dusk-chosen");

    const auto closed = run.shot();
    testing::effects_menu_steps::choose(scenario, at.market_again, "market-again");
    // The dialog's first frame places it by a guessed height and the next
    // by its own: 지우기 is clicked once it stands where it stood before.
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        using testing::restart_steps::changed_pixels;
        return changed_pixels(closed, shot, *at.remove) > 100 && changed_pixels(open, shot, *at.remove) < 10;
    })) << "the market shows the installed pack again\n" << scenario.log();
    // Clicked again only where nothing else stands once the pack is gone.
    const auto removed = [&](const ui_toolkit::Image&) { return !std::filesystem::exists(pack_file); };
    EXPECT_TRUE(scenario.click_until(at.remove, removed)) << "지우기 takes the pack off the machine\n" << scenario.log();
    EXPECT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) { return accent_pixels(shot, *at.take) > 150; }))
        << "받기 is offered again\n" << scenario.log();
    scenario.shoot("market-removed");
    EXPECT_EQ(fake.requests_to("/api/desktop/library").size(), 1U) << "the library is asked once in a run";
}

}  // namespace scene_market_scenario_x11_test
}  // namespace vorlinth_desktop
