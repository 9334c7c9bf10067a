// The help window's measure, balance, filter and body; the help links and
// the standalone about flag.
#include "kestrune_ui_kit/dialogs/help.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit::help {
namespace {

using ui_toolkit::Ui;
using ui_toolkit::testing::Harness;

// The fake engine's 8 points per byte and 16-point rows, wrapped into as
// many rows as the wrap width needs.
class HelpWrappingText : public ui_toolkit::TextEngine {
public:
    // Joins the text of the sections and ignores their fonts. Width is counted in bytes, so a
    // character of several UTF-8 bytes is wider than an ASCII one.
    std::shared_ptr<const ui_toolkit::Galley> layout(const ui_toolkit::TextJob& job) override {
        auto g = std::make_shared<ui_toolkit::testing::FakeGalley>();
        for (const auto& s : job.sections)
            g->text += s.text;
        const float width = 8.0f * static_cast<float>(g->text.size());
        // Text exactly as wide as the wrap width stays on one row. An infinite wrap width means no
        // wrapping, and is ruled out before the division below.
        const bool wraps = job.wrap && std::isfinite(job.wrap_width) && width > job.wrap_width;
        // Rows come from the width alone, not from word breaks: 320 points at a wrap width of 203
        // is 1.58, so two rows.
        g->rows = wraps ? static_cast<std::uint32_t>(std::ceil(width / job.wrap_width)) : 1;
        // A wrapped galley reports the full wrap width as its own, even if its last row is
        // shorter.
        g->size = {wraps ? job.wrap_width : width, 16.0f * static_cast<float>(g->rows)};
        return g;
    }
};

// A harness whose text engine is replaced before the first frame runs. The heights and widths
// expected below are worked out from that engine's 8 points per byte and 16-point rows. `frame`
// hands the body its `Ui` and returns the harness's output, access nodes included.
struct HelpBench {
    Harness h;
    WidgetTheme theme = widget_theme(builtin_light_palette());
    HelpBench() { h.ctx.set_text_engine(std::make_shared<HelpWrappingText>()); }
    template <class F>
    ui_toolkit::FrameOutput frame(F&& body) {
        return h.frame([&](Ui& ui) { body(ui); });
    }
};

// Rows are numbered from 1, so two rows are F1 / Action 1 and F2 / Action 2. The texts are short
// enough to stay on one line, which makes a section 24 + 24 x rows points high.
HelpSection help_section(std::string title, std::size_t rows) {
    HelpSection s{std::move(title), {}};
    for (std::size_t i = 0; i < rows; ++i)
        s.rows.push_back({"F" + std::to_string(i + 1), "Action " + std::to_string(i + 1)});
    return s;
}

// At 24 points for a title and 24 for each one-line row, the sections are 96, 96, 72 and 48 high;
// the measure test builds on these numbers. "tab" occurs in the descriptions of the second section
// and in no other description or key outside it.
std::vector<HelpSection> help_fixture() {
    return {
        {"General", {{"Ctrl+,", "Settings"}, {"Ctrl+= / Ctrl+-", "Zoom in / out"}, {"Ctrl+Q", "Exit"}}},
        {"Tabs", {{"Ctrl+T", "New tab"}, {"Ctrl+W", "Close tab"}, {"Ctrl+Tab", "Next tab"}}},
        {"Terminal", {{"Ctrl+Shift+C", "Copy selection"}, {"Ctrl+V", "Paste"}}},
        {"SFTP", {{"F2", "Rename"}}},
    };
}

// The dialog is the screen less 48, held between 240 and 760: 807 gives 759, while 200 gives 240,
// wider than the screen. The content is 38 less than the dialog. Two columns share it with 28
// between them, (722 - 28) / 2 = 347; a single column takes the whole content.
TEST(HelpWindowSize, DialogAndColumnsByScreenWidth) {
    const struct {
        float screen, dialog, content, column;
        int columns;
    } cases[] = {
        {1000, 760, 722, 347, 2}, {808, 760, 722, 347, 2}, {807, 759, 721, 346.5f, 2},
        {700, 652, 614, 614, 1},  {200, 240, 202, 202, 1},
    };
    for (const auto& c : cases) {
        const HelpLayout l = frame_size(c.screen);
        EXPECT_EQ(l.dialog_width, c.dialog) << c.screen;
        EXPECT_EQ(l.content_width, c.content) << c.screen;
        EXPECT_EQ(l.column_count, c.columns) << c.screen;
        EXPECT_FLOAT_EQ(l.column_width, c.column) << c.screen;
    }
}

// Sections in one column are 14 apart, and the split whose taller column is shortest wins. For
// 100, 50, 50 that is 100 beside 50 + 14 + 50 = 114; putting a 50 under the 100 would give 164.
TEST(HelpWindowBalance, ShortestTallerColumn) {
    EXPECT_EQ(balance_columns(std::vector<float>{100, 50, 50}, 2).columns, (std::vector<std::uint8_t>{0, 1, 1}));
    EXPECT_FLOAT_EQ(balance_columns(std::vector<float>{100, 50, 50}, 2).height, 114);
    // 10 + 14 + 20 = 44 beside 30. The order within a column is kept, but neighbours need not
    // share one: 10 beside 30 + 14 + 20 would be 64 high, and 10 + 14 + 30 beside 20 would be 54.
    EXPECT_EQ(balance_columns(std::vector<float>{10, 30, 20}, 2).columns, (std::vector<std::uint8_t>{0, 1, 0}));
    // One column, one section, or more than sixteen: all in the first.
    const Balance one = balance_columns(std::vector<float>{10, 20, 30}, 1);
    EXPECT_EQ(one.columns, (std::vector<std::uint8_t>{0, 0, 0}));
    EXPECT_FLOAT_EQ(one.height, 10 + 20 + 30 + 2 * 14);
    EXPECT_FLOAT_EQ(balance_columns(std::vector<float>{40}, 2).height, 40);
    // No sections means no gaps either, so the height is 0 and not a negative gap.
    EXPECT_FLOAT_EQ(balance_columns(std::vector<float>{}, 2).height, 0);
    // Seventeen is one past the limit for balancing, so two columns are asked for but the second
    // stays empty.
    const Balance many = balance_columns(std::vector<float>(17, 24.0f), 2);
    EXPECT_EQ(many.columns, std::vector<std::uint8_t>(17, 0));
    EXPECT_FLOAT_EQ(many.height, 17 * 24 + 16 * 14);
    // Sixteen is the last count that is balanced: eight equal sections a side, with seven gaps,
    // 290 points high.
    const Balance sixteen = balance_columns(std::vector<float>(16, 24.0f), 2);
    EXPECT_FLOAT_EQ(sixteen.height, 8 * 24 + 7 * 14);
}

TEST(HelpWindowMeasure, ExplicitColumnsThenBalancedAfterAQuery) {
    HelpBench b;
    b.frame([&](Ui& ui) {
        const auto sections = help_fixture();
        // One entry for each section, giving its column. The list is used when its length matches
        // the sections and the layout has two columns.
        const std::vector<std::uint8_t> explicit_columns{0, 1, 0, 1};
        const HelpLayout wide = measure(ui, b.theme, sections, explicit_columns, std::nullopt, 1000);
        EXPECT_EQ(wide.section_columns, explicit_columns);
        // Left: 24 + 3 rows, 14, 24 + 2 rows; right: 24 + 3 rows, 14, 24 + 1 row.
        EXPECT_FLOAT_EQ(wide.content_height, 96 + 14 + 72);
        // A list of the wrong length is ignored: balanced.
        const HelpLayout wrong = measure(ui, b.theme, sections, std::vector<std::uint8_t>{0, 1}, std::nullopt, 1000);
        // Balancing 96, 96, 72 and 48 gives 182 beside 158, the same split as the explicit list.
        // {0, 1, 1, 0} has a taller column of 182 as well, so this also fixes which of two equal
        // splits is returned.
        EXPECT_EQ(wrong.section_columns, (std::vector<std::uint8_t>{0, 1, 0, 1}));
        // At 700 the layout has a single column, so the explicit list gives way although its
        // length is right.
        const HelpLayout narrow = measure(ui, b.theme, sections, explicit_columns, std::nullopt, 700);
        EXPECT_EQ(narrow.section_columns, (std::vector<std::uint8_t>{0, 0, 0, 0}));
        EXPECT_FLOAT_EQ(narrow.content_height, 96 + 96 + 72 + 48 + 3 * 14);

        const auto kept = filter(sections, "tab");
        ASSERT_EQ(kept.size(), 1u);
        // Stands for a filtered list: the second section is gone, which leaves heights of 96, 72
        // and 48, and a four-entry column list would no longer fit.
        const auto three = std::vector<HelpSection>{sections[0], sections[2], sections[3]};
        const HelpLayout balanced = measure(ui, b.theme, three, std::nullopt, std::nullopt, 1000);
        EXPECT_EQ(balanced.section_columns, (std::vector<std::uint8_t>{0, 1, 1}));
        // 96 | 72 + 14 + 48 beats 96 + 14 + 48 | 72.
        EXPECT_FLOAT_EQ(balanced.content_height, 134);

        // "Notes" is 5 bytes, 40 points, so it takes one row of 16; with 12 more the content grows
        // from 134 to 162.
        const HelpLayout noted = measure(ui, b.theme, three, std::nullopt, std::string("Notes"), 1000);
        EXPECT_FLOAT_EQ(noted.content_height, 134 + 16 + 12);
    });
}

TEST(HelpWindowMeasure, SectionHeightAndKeyColumn) {
    HelpBench b;
    b.frame([&](Ui& ui) {
        // A section without rows still takes the height of its title.
        EXPECT_FLOAT_EQ(section_height(ui, b.theme, {"Empty", {}}, 347), 24);
        // Two caps: (8 x 6 + 12) + (8 x 6 + 12) + 3.
        EXPECT_FLOAT_EQ(keys_width(ui, "Ctrl+= / Ctrl+-"), 123);
        // One cap: 2 bytes x 8 + 12 = 28. This is the bare width of the keys; the 132-point least
        // width belongs to the column in `section_height`.
        EXPECT_FLOAT_EQ(keys_width(ui, "F1"), 28);
        // The key column is 132 at least: a description of 40 bytes (320
        // points) wraps at 347 - 132 - 12 = 203 into two rows.
        const HelpSection wrapped{"T", {{"F1", std::string(40, 'x')}}};
        // 24 for the title, 24 for a row of one line, and 16 for the second line.
        EXPECT_FLOAT_EQ(section_height(ui, b.theme, wrapped, 347), 24 + 24 + 16);
        // A wide key column leaves the description its minimum of 40 points.
        const HelpSection squeezed{"T", {{std::string(40, 'K'), std::string(10, 'x')}}};
        // The keys need 40 x 8 + 12 = 332, which would leave the description 347 - 332 - 12 = 3
        // points. At 40 points its 80 points of text take two lines.
        EXPECT_FLOAT_EQ(section_height(ui, b.theme, squeezed, 347), 24 + 24 + 16);
    });
}

TEST(HelpWindowFilter, DescriptionsThenKeysNeverTitles) {
    const auto sections = help_fixture();
    // Flattens the kept sections to "title:description" strings, so one comparison covers which
    // sections are left, which rows they hold and their order.
    const auto rows_of = [](const std::vector<HelpSection>& kept) {
        std::vector<std::string> out;
        for (const auto& s : kept)
            for (const auto& r : s.rows)
                out.push_back(s.title + ":" + r.description);
        return out;
    };
    // White space is trimmed off the query first, so a query of blanks counts as empty and keeps
    // the whole list.
    EXPECT_EQ(filter(sections, "   ").size(), 4u);
    EXPECT_EQ(filter(sections, "").size(), 4u);
    EXPECT_TRUE(filter(sections, "no such thing").empty());
    // The query is trimmed and compared without regard to case. Sections left with no matching row
    // are dropped, not kept empty.
    EXPECT_EQ(rows_of(filter(sections, "  TAB ")),
              (std::vector<std::string>{"Tabs:New tab", "Tabs:Close tab", "Tabs:Next tab"}));
    // No description contains "ctrl+v", so this match comes from the keys. The other rows of the
    // same section are left out.
    EXPECT_EQ(rows_of(filter(sections, "ctrl+v")), (std::vector<std::string>{"Terminal:Paste"}));
    EXPECT_TRUE(filter(sections, "general").empty()) << "titles are not searched";
    // Upper and lower case must match outside ASCII too: a byte-wise lowering would leave these
    // letters as they are and find nothing. The accent is on both sides.
    const std::vector<HelpSection> greek{{"Γ", {{"F1", "ΆΝΟΙΓΜΑ"}}}};
    EXPECT_EQ(filter(greek, "άνοιγμα").size(), 1u);
}

// Returns the first node with exactly this label, or null. The pointer refers into `out`, so it
// must not be used after that output is gone.
const ui_toolkit::AccessNode* help_access(const ui_toolkit::FrameOutput& out, std::string_view label) {
    for (const auto& node : out.access)
        if (node.label == label) return &node;
    return nullptr;
}

// The column list fits the four unfiltered sections. Callers take the search text's memory key
// from this window's id, so they must use the same window for `show` and `query_id`.
HelpWindow help_fixture_window() {
    HelpWindow w = window("Shortcuts", "Esc or F1 to close", "Close (Esc)", {}, {}, help_fixture());
    w.search_hint = "Search";
    w.clear_tooltip = "Clear search";
    w.no_results = "No results";
    w.columns = std::vector<std::uint8_t>{0, 1, 0, 1};
    return w;
}

TEST(HelpWindowShow, NoResultsRowAndQueryKept) {
    HelpBench b;
    b.h.viewport.inner_size = {1000, 700};
    const HelpWindow w = help_fixture_window();
    // Puts the query in memory before the first frame, so the window opens already filtered and no
    // typing is needed.
    b.h.ctx.memory().insert(query_id(w.id), std::string("zzz"));
    dialog::DialogResponse response;
    auto out = b.frame([&](Ui& ui) { response = show(ui, w, b.theme, ui.screen_rect()); });
    // The checks below read this second frame; its output and response replace those of the first.
    out = b.frame([&](Ui& ui) { response = show(ui, w, b.theme, ui.screen_rect()); });
    const auto* row = help_access(out, "No results");
    ASSERT_NE(row, nullptr);
    EXPECT_FLOAT_EQ(row->rect.height(), 48);
    // 722 is the content width for a 1000-point screen, so the row spans both columns.
    EXPECT_FLOAT_EQ(row->rect.width(), 722);
    EXPECT_FLOAT_EQ(response.window_rect.width(), 760);
    // Search field 34 + 10, then the row: the body is 92 points high (the
    // filtered content alone, nothing, would leave the row no room).
    EXPECT_FLOAT_EQ(response.body_rect.height(), 92);
    // Showing the window must leave the stored query alone, even with nothing found. The null
    // check stops the test before the next line reads through the pointer.
    ASSERT_NE(b.h.ctx.memory().get<std::string>(query_id(w.id)), nullptr);
    EXPECT_EQ(*b.h.ctx.memory().get<std::string>(query_id(w.id)), "zzz");
}

TEST(HelpWindowShow, TypingFiltersOnTheNextFrame) {
    HelpBench b;
    b.h.viewport.inner_size = {1000, 700};
    const HelpWindow w = help_fixture_window();
    b.frame([&](Ui& ui) { show(ui, w, b.theme, ui.screen_rect()); });
    b.frame([&](Ui& ui) { show(ui, w, b.theme, ui.screen_rect()); });
    // The text is pushed without a click first, so the search field must already have the keyboard
    // focus from the two frames before.
    b.h.queue.push(ui_toolkit::TextEvent{"paste"});
    b.frame([&](Ui& ui) { show(ui, w, b.theme, ui.screen_rect()); });
    // The query is stored in the same frame that takes the text. The filtered height is read one
    // frame later, and "paste" matches the "Paste" description whatever its case.
    EXPECT_EQ(*b.h.ctx.memory().get<std::string>(query_id(w.id)), "paste");
    dialog::DialogResponse response;
    b.frame([&](Ui& ui) { response = show(ui, w, b.theme, ui.screen_rect()); });
    // The search field and one section of one row.
    EXPECT_FLOAT_EQ(response.body_rect.height(), 44 + 48);
}

TEST(HelpWindowShow, TallContentScrollsWithinTheScreen) {
    HelpBench b;
    b.h.viewport.inner_size = {700, 400};
    // Each section is 24 + 2 x 24 = 72 high. In the single column of a 700-point screen that makes
    // 17 x 72 + 16 x 14 = 1448 points, far more than the 276 there is room for.
    std::vector<HelpSection> many;
    for (int i = 0; i < 17; ++i)
        many.push_back(help_section("S" + std::to_string(i), 2));
    HelpWindow w = window("Help", "", "Close", {}, {}, many);
    dialog::DialogResponse response;
    b.frame([&](Ui& ui) { response = show(ui, w, b.theme, ui.screen_rect()); });
    b.frame([&](Ui& ui) { response = show(ui, w, b.theme, ui.screen_rect()); });
    // E = min(content, 400 - 124) without a search field.
    EXPECT_FLOAT_EQ(response.body_rect.height(), 276);
    // 700 - 48; a body that scrolls does not make the window wider.
    EXPECT_FLOAT_EQ(response.window_rect.width(), 652);
}

TEST(HelpStandaloneAbout, FlagLifecycle) {
    Harness h;
    EXPECT_FALSE(standalone_about_requested(h.ctx));
    open_standalone_about(h.ctx);
    EXPECT_TRUE(standalone_about_requested(h.ctx));
    close_standalone_about(h.ctx);
    EXPECT_FALSE(standalone_about_requested(h.ctx));
    // Stores an int under the flag's id after the close above, so a true result could come from
    // nothing but this value.
    h.ctx.memory().insert(ui_toolkit::Id::from("kestrune::standalone-about"), 1);
    EXPECT_FALSE(standalone_about_requested(h.ctx)) << "another type reads as false";
}

TEST(HelpLinks, TextsAndFeedbackByLanguage) {
    EXPECT_EQ(help_link_texts("ko").homepage, "홈페이지 열기");
    EXPECT_EQ(help_link_texts("en").feedback, "Report a bug · Suggest an improvement");
    EXPECT_EQ(help_link_texts("zh-hant").no_guide, "使用指南準備中，將於網站發布後提供。");
    // Codes are matched as a whole and by case: "KO" does not find "ko". What is not found gets
    // the English texts, the empty code included.
    for (const char* other : {"en-US", "xx", "", "KO"})
        EXPECT_EQ(help_link_texts(other).homepage, "Open homepage") << other;
    const std::string home = maker_homepage();
    // Korean has no language part in the path, and other languages with a page of their own get
    // their code there. "ru", "en-US" and "xx" fall back to the "en" page. The expected addresses
    // start from `maker_homepage()`, so they follow a change of it.
    const std::pair<const char*, std::string> feedback[] = {
        {"ko", home + "/support/ssh/feedback"},    {"de", home + "/de/support/ssh/feedback"},
        {"ja", home + "/ja/support/ssh/feedback"}, {"zh-hant", home + "/zh-hant/support/ssh/feedback"},
        {"ru", home + "/en/support/ssh/feedback"}, {"en-US", home + "/en/support/ssh/feedback"},
        {"xx", home + "/en/support/ssh/feedback"},
    };
    for (const auto& [language, url] : feedback)
        EXPECT_EQ(feedback_url("ssh", language), url) << language;
}

TEST(HelpLinks, TargetsAndTheNoGuideNote) {
    // The target is either an address or a note. `std::get` throws when the variant holds the
    // other one, which fails the test.
    EXPECT_EQ(std::get<std::string>(help_link_target(HelpLinkKind::Homepage, "ssh", "ko")), maker_homepage());
    EXPECT_EQ(std::get<std::string>(help_link_target(HelpLinkKind::Feedback, "ssh", "fr")),
              maker_homepage() + "/fr/support/ssh/feedback");
    // This is the condition for the note below: once "ssh" has a guide address, the target is no
    // longer expected to be a note.
    EXPECT_FALSE(product_guide_url("ssh"));
    const auto guide = help_link_target(HelpLinkKind::UserGuide, "ssh", "ko");
    ASSERT_TRUE(std::holds_alternative<HelpLinkNote>(guide));
    EXPECT_EQ(std::get<HelpLinkNote>(guide).text, "사용 설명서를 준비 중입니다. 웹에 공개되면 이용할 수 있습니다.");
    // Nothing is opened for a product without a guide.
    EXPECT_EQ(open_help_link(HelpLinkKind::UserGuide, "no-such-product", "xx"),
              std::string(help_link_texts("en").no_guide));
}

// Painted for real (headless); with UI_TOOLKIT_SCREENSHOTS set the images
// are saved there.
ui_toolkit::Image help_render_shot(ui_toolkit::Application& app, ui_toolkit::WindowHandle handle,
                                   const std::string& name) {
    for (int i = 0; i < 3; ++i)
        app.step(true);
    auto shot = app.presented(handle);
    // An `ASSERT_` macro needs a function that returns void, so a failed shot is reported here and
    // an empty image is returned. Callers must be ready for a width of 0.
    EXPECT_TRUE(shot);
    if (!shot) return {};
    if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS"))
        (void)ui_toolkit::save_png(*shot, std::string(dir) + "/" + name + ".png");
    return *shot;
}

TEST(HelpWindowRender, TwoColumnsAndKeyCaps) {
    auto created = ui_toolkit::Application::create({.headless = true});
    ASSERT_TRUE(created) << created.error().message();
    ui_toolkit::Application& app = **created;
    const WidgetTheme theme = widget_theme(builtin_light_palette());
    HelpWindow w = help_fixture_window();
    // The icon callback is made with the application's own context, so the application has to
    // exist before the window's data is complete.
    w.head_icon = icon_callback(app.context(), Icon::Keyboard);
    w.notes = "Keys in the terminal go to the remote program first.";
    // 1000 points show two columns; 640 leaves 640 - 48 - 38 = 554 for the content, which is one
    // column.
    for (const float width : {1000.0f, 640.0f}) {
        const auto handle = app.open_window({.title = "help", .size = {width, 560}}, [&](Ui& ui) {
            ui.painter().rect(ui.screen_rect(), 0, theme.surface);
            show(ui, w, theme, ui.screen_rect());
        });
        const ui_toolkit::Image shot =
            help_render_shot(app, handle, "help_window_" + std::to_string(static_cast<int>(width)));
        // A key cap's inset fill shows inside the dialog's body.
        int caps = 0;
        // Each exact match adds 1. Blended pixels at a cap's rounded edges differ from the fill
        // and are not counted.
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x)
                caps += shot.pixel(x, y) == ui_toolkit::Color{theme.inset.r, theme.inset.g, theme.inset.b, 255};
        EXPECT_GT(caps, 200) << width;
        app.close_window(handle);
        app.step(true);
    }
    // The memory belongs to the application's context, not to a window, so the window opened next
    // starts with this query.
    app.context().memory().insert(query_id(w.id), std::string("no such key"));
    const auto handle = app.open_window({.title = "help", .size = {1000, 400}}, [&](Ui& ui) {
        ui.painter().rect(ui.screen_rect(), 0, theme.surface);
        show(ui, w, theme, ui.screen_rect());
    });
    const ui_toolkit::Image shot = help_render_shot(app, handle, "help_window_no_results");
    // Ends the test on an empty image, before the loop below reads pixels from it.
    ASSERT_GT(shot.width, 0);
    const auto* row = help_access(*app.last_output(handle), "No results");
    ASSERT_NE(row, nullptr);
    // The row's text is painted inside the row, not clipped away.
    int marked = 0;
    // The row's rect is in points but is used as pixel places, which fits because no zoom is set
    // here. The first 80 columns are compared with a pixel near the right end of the same line,
    // taken as the row's background; text shows up as a difference.
    for (int y = static_cast<int>(row->rect.min.y); y < static_cast<int>(row->rect.max.y); ++y)
        for (int x = static_cast<int>(row->rect.min.x); x < static_cast<int>(row->rect.min.x) + 80; ++x)
            marked += shot.pixel(x, y) != shot.pixel(static_cast<int>(row->rect.max.x) - 2, y);
    EXPECT_GT(marked, 20);
}

}  // namespace
}  // namespace kestrune_ui_kit::help
