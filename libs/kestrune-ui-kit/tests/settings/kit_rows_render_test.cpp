// The account page's states and the icon package rows painted for real
// (headless); with UI_TOOLKIT_SCREENSHOTS set the images are saved.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include "kestrune_ui_kit/account/account_worker.hpp"
#include "kestrune_ui_kit/account_views/account_page.hpp"
#include "kestrune_ui_kit/settings/settings_kit_rows.hpp"
#include "kestrune_ui_kit/themes/theme_style.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "settings_shot_fixture.hpp"

namespace kestrune_ui_kit {
namespace {

TEST(KitRowsRender, AccountPageStates) {
    using account::AccountSnapshot;
    using account::User;
    testing::kit_rows_shot("account-rows", {640, 560}, false, [](ui_toolkit::Ui& ui, const settings::SettingsColors& colors) {
        const account::AccountTexts ko = account::account_text("ko");
        // From idle to signed in: nothing set, busy, a user code to show, then three users. The
        // e-mail addresses cover surrounding spaces, nothing but spaces, and the plain form, so
        // the row is drawn with untidy account data too.
        const std::array<AccountSnapshot, 6> states{{
            {},
            {.busy = true},
            {.user_code = "WDJB-MJHT"},
            {.user = User{"u1", "  mina@example.com "}},
            {.user = User{"u1", "   "}, .busy = true, .persisted = true},
            {.user = User{"u1", "mina@example.com"}, .persisted = true},
        }};
        for (const auto& state : states)
            account::settings_item_account(ui, colors, state, ko, "ko");
        // The language tag is passed separately from the texts, so this draws the empty state with
        // Korean texts under another tag.
        account::settings_item_account(ui, colors, {}, ko, "zh-hant");
    });
}

TEST(KitRowsRender, AccountPageWithBothNotes) {
    // A service whose worker never runs, showing one state.
    const auto made = account::AccountService::make(nullptr, "ssh", {});
    testing::kit_rows_shot("account-page", {640, 360}, true,
                           [&made](ui_toolkit::Ui& ui, const settings::SettingsColors& colors) {
                               // Replaces the whole snapshot rather than single fields, so each
                               // frame starts from the same state. Both applied_failed and error
                               // are set, because the two notes have to appear together.
                               made.service.update([](account::AccountSnapshot& s) {
                                   s = {.user = account::User{"u1", "mina@example.com"},
                                        .applied_failed = true,
                                        .error = "revocation_pending",
                                        .persisted = true};
                               });
                               // settings_page is given no service, so the service has to be
                               // installed in the context before the page is drawn.
                               account::install_account_service(ui.ctx(), made.service);
                               account::settings_page(ui, colors, "ko");
                           });
}

TEST(KitRowsRender, IconPackageRows) {
    testing::kit_rows_shot(
        "icon-package-rows", {640, 500}, false, [](ui_toolkit::Ui& ui, const settings::SettingsColors& colors) {
            // Static, so that the list is built once and outlives the row input that refers to it,
            // however often the callback runs.
            static const std::vector<settings::IconPackageChoice> packages{{"lucide", "Lucide"},
                                                                           {"file:/p/mono.json", "Mono line"}};
            // Picks an icon by package id: "lucide" gets the palette and every other id the
            // shapes, which makes the two packages easy to tell apart in the image.
            const settings::PackageIconPainter icon = [&ui](ui_toolkit::Painter& p, ui_toolkit::Rect r,
                                                            std::string_view id, ui_toolkit::Color c) {
                paint_icon(ui.ctx(), p, r, id == "lucide" ? Icon::Palette : Icon::Shapes, c);
            };
            constexpr std::array<Icon, 4> sample{Icon::Terminal, Icon::Folder, Icon::Settings, Icon::Key};
            std::string current = "lucide";
            settings::IconPackageRowInput row{.title = "아이콘 패키지",
                                              .sample = "견본",
                                              .section_key = ui_toolkit::Id::from("display"),
                                              .packages = packages,
                                              .icon = icon};
            // The row is drawn first and returns what the sample painter needs, so the sample
            // icons can only be painted after it.
            auto drawn = settings::settings_item_icon_package(ui, colors, row, current);
            settings::paint_icon_package_sample(ui, drawn, sample, colors.text_muted);

            // This matches no id in the package list, so the row must show a current choice it
            // cannot find there. The same input is reused with loading and an error message added.
            std::string missing = "Retro pixels";
            row.loading = true;
            row.message = "아이콘 패키지를 읽지 못했습니다: 잘못된 JSON";
            drawn = settings::settings_item_icon_package(ui, colors, row, missing);
            settings::paint_icon_package_sample(ui, drawn, sample, colors.text_muted);

            // Drawn twice, first idle with only its labels and description, then loading and busy
            // with a message, so both button labels and the error line have a case.
            settings::IconPackageLoadInput load{.title = "사용자 아이콘 패키지",
                                                .description = "JSON 아이콘 패키지 파일을 불러와 목록 끝에 더합니다.",
                                                .idle_label = "파일에서 불러오기…",
                                                .busy_label = "불러오는 중…"};
            settings::settings_item_icon_package_load(ui, colors, load);
            load.loading = true;
            load.busy = true;
            load.message = "파일이 너무 큽니다";
            settings::settings_item_icon_package_load(ui, colors, load);

            // The picker's list as its popup shows it.
            ui.add_space(12);
            // Room for three entries of 22 points each, 66 in all. Adding a package to the list
            // below means raising this factor too.
            const auto at = ui.allocate({220, 22 * 3});
            ui.child(at, ui.make_id("list"), [&](ui_toolkit::Ui& list) {
                static const std::vector<settings::IconPackageChoice> three{
                    {"lucide", "Lucide"}, {"file:/p/mono.json", "Mono line"}, {"file:/p/retro.json", "Retro pixels"}};
                // The middle entry is the chosen one, so the image has an unselected entry both
                // above and below the selected one.
                std::string chosen = "file:/p/mono.json";
                settings::icon_package_list(list, colors, three, chosen, icon);
            });
        });
}

}  // namespace
}  // namespace kestrune_ui_kit
