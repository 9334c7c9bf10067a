/*
 * Checks the labels, roles and states that widgets report to assistive tools, first as plain
 * description values and then as a frame's access output after attach_description.
 */
#include "vorlinth_app_widgets/access_labels.hpp"

#include <gtest/gtest.h>

#include "../../ui-toolkit/tests/fake_text.hpp"

namespace vorlinth_app_widgets {
namespace {

using vorlinth_i18n::UiLanguage;

TEST(AccessLabels, TextsFollowTheLanguage) {
    // The colour index counts from 0 and the label from 1, so index 0 reads as 1.
    EXPECT_EQ(tab_color_description(UiLanguage::Ko, 0, false).label, "탭 색 1");
    EXPECT_EQ(tab_color_description(UiLanguage::En, 0, true).label, "Tab color 1");
    EXPECT_EQ(private_key_picker_description(UiLanguage::Ko).label, "SSH 개인 키 경로");
    EXPECT_EQ(private_key_picker_description(UiLanguage::En).label, "SSH private key path");
    EXPECT_EQ(workspace_menu_description(UiLanguage::En).label, "Menu");
    EXPECT_EQ(history_range_description(UiLanguage::Ko, 3, true, false).label, "24시간");
    EXPECT_EQ(private_key_picker_description(UiLanguage::En).role, ui_toolkit::AccessRole::ComboBox);
    EXPECT_FALSE(workspace_menu_description(UiLanguage::Ko).selected.has_value());
}

TEST(AccessLabels, OneRangeSelectedAndDisabledReported) {
    ui_toolkit::testing::Harness h;
    const std::uint8_t current = 2;
    const auto out = h.frame([&](ui_toolkit::Ui& ui) {
        for (std::uint8_t range = 0; range < 4; ++range) {
            const auto rect = ui.allocate({60, 20});
            const auto response = ui.interact(rect, ui.make_id(std::to_string(range)), ui_toolkit::Sense::clickable());
            // Range 0 is the disabled one and range 2 the selected one, so the two states fall on
            // different entries and a mix-up of the flags shows.
            attach_description(ui, response, history_range_description(UiLanguage::En, range, range != 0, range == current));
        }
    });
    int selected = 0;
    ASSERT_EQ(out.access.size(), 4U);
    for (std::size_t i = 0; i < out.access.size(); ++i) {
        EXPECT_EQ(out.access[i].role, ui_toolkit::AccessRole::SelectableLabel);
        // An entry without a selected state counts as not selected.
        selected += out.access[i].selected.value_or(false) ? 1 : 0;
        EXPECT_EQ(out.access[i].enabled, i != 0);
    }
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(out.access[2].label, "6 hours");
}

}  // namespace
}  // namespace vorlinth_app_widgets
