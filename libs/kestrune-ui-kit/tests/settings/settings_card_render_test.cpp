// The settings card painted for real (headless), light and dark: a download
// under way with the notes open, and a busy card beneath it. With
// UI_TOOLKIT_SCREENSHOTS set the images are saved.
#include <gtest/gtest.h>

#include <string>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/settings/settings_card.hpp"
#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "settings_shot_fixture.hpp"

namespace kestrune_ui_kit {
namespace {

// Draws two cards, one below the other, each inside a frame whose height depends on its content.
void settings_card_gallery(ui_toolkit::Ui& ui, const settings::SettingsColors& colors) {
    using settings::SettingsCard;
    const auto theme = settings::widget_theme_of(colors);
    const auto framed = [&](std::string_view id, const SettingsCard& card) {
        auto painter = ui.painter();
        // Reserves a place in the paint order before the body is drawn. The frame's height is
        // known only afterwards, and a frame painted then would cover the content.
        const auto slot = painter.reserve();
        const auto outer = ui.available();
        // Leaves 14 points at each side and 12 above. The bottom stays open, since the body
        // decides its own height.
        const ui_toolkit::Rect inner{{outer.min.x + 14, outer.min.y + 12}, {outer.max.x - 14, outer.max.y}};
        const auto used = ui.child(inner, ui.make_id(id), [&](ui_toolkit::Ui& in) {
            settings::settings_card_body(in, colors, ui_toolkit::Id::from(id), card);
        });
        // Spans the full width and ends 12 points below the content, matching the gap above it. A
        // body that ends at y = 200 gives a frame that ends at 212.
        const ui_toolkit::Rect frame{outer.min, {outer.max.x, used.max.y + 12}};
        painter.replace(
            slot, ui_toolkit::RectShape{.rect = frame, .radius = 8, .fill = colors.base, .stroke = {1, colors.border}});
        (void)ui.allocate(frame.size());
        // Allocating the frame's size has already moved the next card below this one; this adds
        // the gap between them.
        ui.add_space(12);
    };
    // The progress of 0.42 agrees with the 42% in the subtitle. The two are set separately, so
    // changing one means changing the other.
    framed("download", SettingsCard{
                           .icon = [&](ui_toolkit::Painter& p, ui_toolkit::Rect r,
                                       ui_toolkit::Color c) { paint_icon(ui.ctx(), p, r, Icon::Download, c); },
                           .icon_color = colors.accent,
                           .title = "VORLINTH 0.3.16",
                           .title_color = colors.text,
                           .subtitle = "내려받는 중… 42%",
                           .subtitle_color = colors.text_muted,
                           .buttons =
                               [&](ui_toolkit::Ui& area) {
                                   (void)button(area, theme, ButtonKind::Secondary, {}, "자세히 보기", true, 34);
                                   (void)button(area, theme, ButtonKind::Primary, {}, "지금 설치", false, 34);
                               },
                           .progress = 0.42F,
                           .notes = settings::SettingsCardNotes{"바뀐 점",
                                                                [&](ui_toolkit::Ui& notes) {
                                                                    // Nine notes, each starting with "- " like a list
                                                                    // item, give the opened section enough lines to show
                                                                    // its layout.
                                                                    for (int i = 1; i <= 9; ++i)
                                                                        settings::note_line(
                                                                            notes,
                                                                            "- 고친 점 " + std::to_string(i) +
                                                                                ": 긴 세션에서 스크롤이 멈추던 문제",
                                                                            colors.text);
                                                                }},
                       });
    // Sets no icon, progress or notes, so this card also shows the layout when those optional
    // parts are left out.
    framed("busy", SettingsCard{
                       .busy = true,
                       .title = "VORLINTH 0.3.15",
                       .title_color = colors.text,
                       .subtitle = "확인 중…",
                       .subtitle_color = colors.text_muted,
                       .buttons =
                           [&](ui_toolkit::Ui& area) {
                               (void)button(area, theme, ButtonKind::Secondary, {}, "지금 확인", false, 34);
                           },
                   });
}

TEST(SettingsCardRender, DownloadWithOpenNotesLightAndDark) {
    for (const bool dark : {false, true}) {
        // The name differs by theme, so the dark image does not overwrite the light one.
        testing::kit_rows_shot(dark ? "settings-card-dark" : "settings-card-light", {560, 420}, dark,
                               [](ui_toolkit::Ui& ui, const settings::SettingsColors& colors) {
                                   // Whether notes are open is kept in the context under the
                                   // card's id, not in the card. The id must be the same
                                   // "download" that the gallery passes, and it has to be set
                                   // before the card is drawn.
                                   settings::set_card_notes_open(ui.ctx(), ui_toolkit::Id::from("download"), true);
                                   settings_card_gallery(ui, colors);
                               });
    }
}

}  // namespace
}  // namespace kestrune_ui_kit
