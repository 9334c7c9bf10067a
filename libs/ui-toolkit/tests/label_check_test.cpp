// The check that screenshot tests use to find cut labels: an elided label
// without a tooltip and a label its clip cuts sideways are reported; an
// elided label whose tooltip spells it out, a whole one and a row scrolled
// out of sight are not.
#include "ui_toolkit/label_check.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "headless_app.hpp"

namespace ui_toolkit::testing {
namespace {

std::shared_ptr<const Galley> check_label_galley(Ui& ui, std::string text, float width = 1e6f) {
    TextJob job = TextJob::simple(std::move(text), {});
    job.wrap = false;
    job.max_rows = 1;
    job.wrap_width = width;
    return ui.layout(job);
}

TEST(LabelCheck, ReportsCutLabelsUnlessATooltipSpellsThemOut) {
    auto app = make_app();
    ASSERT_TRUE(app);
    const std::string untold = "An elided label that nothing explains";
    const std::string told = "An elided label whose tooltip explains it";
    auto w = app->open_window({.title = "labels", .size = {400, 300}}, [&](Ui& ui) {
        ui.painter().text({10, 10}, check_label_galley(ui, untold, 90));
        const auto cut = check_label_galley(ui, told, 90);
        ui.painter().text({10, 40}, cut);
        const Rect told_rect = Rect::from_min_size({10, 40}, cut->size);
        if (ui.interact(told_rect, Id::from("told"), Sense{}).hovered)
            ui.tooltip(Id::from("told-tip"), {10, 60},
                       [&](Ui& tip) { tip.painter().text(tip.max_rect().min, check_label_galley(tip, told)); });
        ui.painter().text({10, 100}, check_label_galley(ui, "Whole"));
        // Cut sideways by a narrow region, and a row below a region's bottom.
        ui.child(Rect::from_min_size({10, 130}, {40, 60}), Id::from("narrow"), [&](Ui& narrow) {
            narrow.painter().text({10, 130}, check_label_galley(narrow, "Sideways beyond the edge"));
            narrow.painter().text({10, 200}, check_label_galley(narrow, "Scrolled"));
        });
    });
    app->step(true);
    app->step(true);
    const auto check = check_labels(*app, w);
    ASSERT_EQ(check.cut.size(), 2u);
    EXPECT_TRUE(check.cut[0].starts_with("An elided") && check.cut[0].ends_with("\u2026")) << check.cut[0];
    EXPECT_EQ(check.cut[1], "Sideways beyond the edge");
    EXPECT_TRUE(check.missing_glyphs.empty());
    EXPECT_TRUE(std::ranges::any_of(check.labels, [](const PaintedLabel& l) { return l.text == "Whole"; }));
}

}  // namespace
}  // namespace ui_toolkit::testing
