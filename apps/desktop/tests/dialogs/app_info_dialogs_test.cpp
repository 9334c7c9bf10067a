// The software update and about dialogs and the host import preview, drawn
// headless.
#include "vorlinth_desktop/dialogs/app_info_dialogs.hpp"

#include <gtest/gtest.h>

#include "dialog_harness.hpp"
#include "vorlinth_desktop/dialogs/host_import_preview.hpp"
#include "vorlinth_desktop/dialogs/info_dialogs.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop::dialogs {
namespace {

using ui_toolkit::Ui;
using vorlinth_i18n::UiLanguage;

struct InfoLanguage {
    explicit InfoLanguage(UiLanguage language) { vorlinth_i18n::set_ui_language(language); }
    ~InfoLanguage() { vorlinth_i18n::set_ui_language(UiLanguage::Ko); }
};

TEST(UpdateDialog, ScrollAreaKeepsEightyPointsInAShortWindow) {
    struct Case {
        float available;
        float height;
    };
    for (const Case c : {Case{0, 80}, Case{200, 80}, Case{260, 80}, Case{261, 81}, Case{700, 520}})
        EXPECT_EQ(update_dialog_scroll_height(c.available), c.height) << c.available;

    testing::DialogWindow short_window({700, 240});
    UpdateCardState card{.version = "0.3.15"};
    float area_height = 0;
    short_window.draw = [&](Ui& ui) {
        const float top = ui.available().min.y;
        update_dialog_body(ui, card);
        area_height = ui.available().min.y - top;
    };
    short_window.frames();
    EXPECT_GE(area_height, 80.0f);
}

TEST(UpdateDialog, ShowsTheVersionNeverCheckedAndClosesWithItsOneButton) {
    for (const auto language : {UiLanguage::Ko, UiLanguage::En}) {
        InfoLanguage scoped(language);
        const bool ko = language == UiLanguage::Ko;
        testing::DialogWindow w({900, 640});
        UpdateCardState card{.version = "0.3.15"};
        SoftwareUpdateOutcome outcome;
        w.draw = [&](Ui& ui) {
            if (!outcome.closed) outcome = software_update_modal(ui, card);
        };
        w.frames(6);
        EXPECT_TRUE(w.has(ko ? "현재 버전" : "Current version"));
        EXPECT_TRUE(w.has("0.3.15"));
        EXPECT_TRUE(w.has(ko ? "업데이트를 확인하지 않았습니다" : "Updates haven't been checked"));
        const auto* check = w.node(ko ? "업데이트 확인" : "Check for updates");
        ASSERT_NE(check, nullptr);
        w.shoot(ko ? "software-update-ko" : "software-update-en");
        EXPECT_TRUE(w.click(ko ? "자동 업데이트" : "Automatic updates"));
        EXPECT_TRUE(card.auto_check);
        EXPECT_FALSE(outcome.closed);
        EXPECT_TRUE(w.click(ko ? "닫기" : "Close"));
        EXPECT_TRUE(outcome.closed);
    }
}

TEST(UpdateDialog, TheCheckButtonWorksOnlyWhenACheckCanRun) {
    testing::DialogWindow w({900, 640});
    UpdateCardState card{.version = "0.3.15", .status = std::string("최신 버전입니다"), .check_available = true};
    UpdateCardActions actions;
    w.draw = [&](Ui& ui) {
        const auto a = update_dialog_body(ui, card);
        actions.check_requested |= a.check_requested;
    };
    w.frames();
    EXPECT_TRUE(w.has("최신 버전입니다"));
    EXPECT_TRUE(w.click("업데이트 확인"));
    EXPECT_TRUE(actions.check_requested);
    actions = {};
    card.checking = true;
    w.frames();
    EXPECT_TRUE(w.has("확인 중…"));
    EXPECT_TRUE(w.click("업데이트 확인"));
    EXPECT_FALSE(actions.check_requested) << "no second check while one runs";
}

TEST(AboutDialog, ShowsTheProductAndOpensTheSettingsFolder) {
    for (const auto language : {UiLanguage::Ko, UiLanguage::En}) {
        InfoLanguage scoped(language);
        const bool ko = language == UiLanguage::Ko;
        testing::DialogWindow w({900, 640});
        const AboutPageState about{.version = "0.3.15",
                                   .build_commit = "0123456789abcdef0123456789abcdef01234567",
                                   .settings_folder = std::filesystem::path("/home/me/.config/vorlinth"),
                                   .homepage = "https://kestrune.com"};
        AboutOutcome outcome;
        bool folder_opened = false;
        w.draw = [&](Ui& ui) {
            if (outcome.closed) return;
            outcome = about_modal(ui, about);
            folder_opened |= outcome.actions.open_settings_folder;
        };
        w.frames(6);
        EXPECT_TRUE(w.has(ko ? "VORLINTH 정보" : "About VORLINTH"));
        EXPECT_TRUE(w.has(ko ? "제품 버전" : "Product version"));
        EXPECT_TRUE(w.has("0123456789ab")) << "the commit, shortened";
        EXPECT_TRUE(w.has("/home/me/.config/vorlinth"));
        EXPECT_TRUE(w.has("https://kestrune.com"));
        w.shoot(ko ? "about-ko" : "about-en");
        EXPECT_TRUE(w.click(ko ? "열기" : "Open"));
        EXPECT_TRUE(folder_opened) << "the first 열기 is the settings folder's";
        w.key(ui_toolkit::Key::Escape);
        EXPECT_TRUE(outcome.closed);
    }
}

vorlinth_domain::Host import_host(std::string name, std::string address) {
    auto host =
        vorlinth_domain::Host::create(vorlinth_domain::Uuid::new_v4(), std::move(name), std::move(address), 22, "ops");
    EXPECT_TRUE(host.has_value());
    return *host;
}

HostImportPreviewState three_host_preview() {
    return host_import_preview_state(
        {import_host("web-1", "10.0.0.1"), import_host("db-1", "10.0.0.2"), import_host("cache", "cache.lan")},
        {"줄 4: 주소가 없어 건너뜀", "줄 7: 포트 99999 는 22 로 바꿈"},
        {{vorlinth_domain::Uuid::new_v4(), "개인"}, {vorlinth_domain::Uuid::new_v4(), "팀"}});
}

TEST(HostImportPreview, CountsSelectsAndPicksTheTargetVault) {
    testing::DialogWindow w({900, 700});
    auto state = three_host_preview();
    w.draw = [&](Ui& ui) { host_import_preview(ui, true, state); };
    w.frames();
    EXPECT_TRUE(w.has("호스트 3개"));
    EXPECT_TRUE(w.has("볼트"));
    EXPECT_TRUE(w.has("ssh, ops@cache.lan:22"));
    EXPECT_TRUE(w.has("줄 7: 포트 99999 는 22 로 바꿈"));
    EXPECT_EQ(selected_import_count(state), 3u);

    EXPECT_TRUE(w.click("db-1"));
    EXPECT_EQ(selected_import_count(state), 2u);
    const auto chosen = selected_import_hosts(state);
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0].name, "web-1");
    EXPECT_EQ(chosen[1].name, "cache");

    EXPECT_TRUE(w.click("모두 선택"));
    EXPECT_EQ(selected_import_count(state), 3u) << "a partial selection becomes all";
    EXPECT_TRUE(w.click("모두 선택"));
    EXPECT_EQ(selected_import_count(state), 0u);

    EXPECT_TRUE(w.click("개인"));
    EXPECT_TRUE(w.click("팀"));
    EXPECT_EQ(state.target_vault, 1u);
}

TEST(HostImportPreview, ABusyDialogTakesNoClicks) {
    testing::DialogWindow w({900, 700});
    auto state = three_host_preview();
    HostExchangeBody body{.export_mode = false, .busy = true};
    body.preview = [&](Ui& ui) { host_import_preview(ui, true, state); };
    w.draw = [&](Ui& ui) { host_exchange_dialog_body(ui, body); };
    w.frames();
    EXPECT_TRUE(w.click("모두 선택"));
    EXPECT_TRUE(w.click("web-1"));
    EXPECT_EQ(selected_import_count(state), 3u);
}

TEST(HostImportPreview, AThousandHostsKeepTheListWithinItsHeight) {
    std::vector<vorlinth_domain::Host> hosts;
    for (int i = 0; i < 1000; ++i)
        hosts.push_back(import_host("host-" + std::to_string(i), "10.1.0." + std::to_string(i % 250)));
    auto state = host_import_preview_state(std::move(hosts), {}, {});
    testing::DialogWindow w({900, 700});
    float drawn = 0;
    w.draw = [&](Ui& ui) {
        const float top = ui.available().min.y;
        host_import_preview(ui, true, state);
        drawn = ui.available().min.y - top;
    };
    w.frames();
    EXPECT_TRUE(w.has("호스트 1000개"));
    EXPECT_LT(drawn, 340.0f);
    EXPECT_FALSE(w.has("host-999")) << "rows out of view are not built";
}

TEST(HostExchangeDialog, ImportOffersItsButtonOnlyWithAPreviewAndASelection) {
    testing::DialogWindow w({760, 640});
    auto state = three_host_preview();
    HostExchangeBody body{.export_mode = false, .chosen_file = std::string("/home/me/hosts.csv")};
    HostImportPreviewState* preview = nullptr;
    bool job_running = false;
    auto answer = HostExchangeAnswer::Open;
    bool cancel_focused = false;
    w.draw = [&](Ui& ui) {
        const auto a = host_exchange_modal(ui, body, preview, job_running);
        if (a != HostExchangeAnswer::Open) answer = a;
        cancel_focused = ui.has_focus(ui_toolkit::Id::from("host-exchange-cancel"));
    };
    w.frames(6);
    EXPECT_TRUE(cancel_focused);
    EXPECT_FALSE(w.has("가져오기")) << "no preview loaded yet";
    EXPECT_TRUE(w.click("찾아보기…"));
    EXPECT_EQ(answer, HostExchangeAnswer::Browse);

    preview = &state;
    answer = HostExchangeAnswer::Open;
    w.frames(2);
    EXPECT_TRUE(w.has("/home/me/hosts.csv"));
    EXPECT_TRUE(w.has("web-1"));
    w.shoot("host-import-preview");
    state.selected.assign(3, false);
    EXPECT_TRUE(w.click("가져오기"));
    EXPECT_EQ(answer, HostExchangeAnswer::Open) << "nothing selected";
    state.selected[2] = true;
    job_running = true;
    EXPECT_TRUE(w.click("가져오기"));
    EXPECT_TRUE(w.click("찾아보기…"));
    EXPECT_EQ(answer, HostExchangeAnswer::Open) << "an exchange job is running";
    job_running = false;
    EXPECT_TRUE(w.click("가져오기"));
    EXPECT_EQ(answer, HostExchangeAnswer::Import);

    body.export_mode = true;
    w.frames(2);
    EXPECT_TRUE(w.has("호스트 내보내기…"));
    EXPECT_FALSE(w.has("가져오기")) << "export offers no import";
    w.key(ui_toolkit::Key::Escape);
    EXPECT_EQ(answer, HostExchangeAnswer::Cancel);
}

}  // namespace
}  // namespace vorlinth_desktop::dialogs
