/*
 * Tests the settings section through what a user can see and click: the labels, enabled states and
 * rows that each frame reports for accessibility. The page polls the loader and then draws the
 * section, so a result that arrives in a frame is already shown by it. A scripted dialog stands in
 * for the system's file picker, and polling can be switched off to hold a load in its running
 * state. The last tests check the translated texts and the filling of their placeholders without a
 * page.
 */
#include "kestrune_ui_kit/icons/icon_package_section.hpp"

#include <gtest/gtest.h>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "icon_package_fixture.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "settings_colors_fixture.hpp"

namespace kestrune_ui_kit {
namespace {

using testing::IconPackageFolder;
using ui_toolkit::AccessRole;

// The open-file dialog as a script: the test answers it when it likes.
class ScriptedIconPicker : public IconPackageFilePicker {
public:
    // Every request is kept, so a test can count the dialogs opened and read what each one asked
    // for.
    std::vector<IconPackageFileRequest> started;
    bool showing = false;
    std::optional<std::optional<std::filesystem::path>> answer;

    void start(const IconPackageFileRequest& request) override {
        started.push_back(request);
        showing = true;
    }
    bool open() const override { return showing; }
    // Hands the answer over once and closes the dialog with it; exchange empties the stored
    // answer, so the next frame finds none and can't start the same load twice.
    std::optional<std::optional<std::filesystem::path>> take_answer() override {
        if (!answer) return std::nullopt;
        showing = false;
        return std::exchange(answer, std::nullopt);
    }
    // An empty path still makes an answer: the outer optional is set and the inner one is empty,
    // which is a cancelled dialog. The dialog counts as open until take_answer() is called.
    void choose(std::optional<std::filesystem::path> path) { answer = std::move(path); }
};

// A 640-point page showing the section, with the theme upkeep's poll
// before it as in the program.
struct IconSectionPage {
    ui_toolkit::testing::Harness h;
    settings::SettingsColors colors = testing::settings_colors_from(widget_theme(builtin_light_palette()));
    ScriptedIconPicker picker;
    std::string code = "en";
    // While this is false a finished result waits in its channel, so the state keeps its receiver
    // and the section stays busy for as long as a test needs.
    bool poll = true;
    std::vector<std::string> notices;
    ui_toolkit::FrameOutput out;

    ui_toolkit::FrameOutput frame() {
        out = h.frame([&](ui_toolkit::Ui& ui) {
            if (poll) poll_icon_worker(ui.ctx(), "ssh");
            ui.child({{0, 0}, {640, 400}}, ui.make_id("page"), [&](ui_toolkit::Ui& page) {
                if (auto notice = icon_package_section(page, colors, "ssh", code, picker))
                    notices.push_back(std::move(*notice));
            });
        });
        return out;
    }
    bool settle() {
        // The extra frame redraws the page after the load has ended, so that out describes the
        // settled state and not the frame before it.
        return testing::icon_load_settles(h.ctx, [this] { frame(); }) && (frame(), true);
    }
    // The pointer leads into out, which the next frame() replaces, so look the node up again after
    // every frame. The label must match in full.
    const ui_toolkit::AccessNode* node(AccessRole role, std::string_view label) const {
        for (const auto& a : out.access)
            if (a.role == role && a.label == label) return &a;
        return nullptr;
    }
    // The description of the row whose title is `title`.
    std::string row_text(std::string_view title) const {
        // A row's label is its title, a line break and its description: "Icon package\nSample"
        // gives "Sample". Including the break in the match keeps a title from matching a longer
        // one that begins the same way.
        for (const auto& a : out.access)
            if (a.role == AccessRole::Label && a.label.starts_with(std::string(title) + "\n"))
                return a.label.substr(title.size() + 1);
        return "(no row)";
    }
    std::vector<std::string> list_entries() const {
        std::vector<std::string> names;
        for (const auto& a : out.access)
            if (a.role == AccessRole::ListItem) names.push_back(a.label);
        return names;
    }
    void click(const ui_toolkit::AccessNode* at) {
        // A node that wasn't found fails the test here and returns before its rect is read.
        ASSERT_NE(at, nullptr);
        // The rect is read before frame() runs, since that would replace the list the node lies
        // in.
        h.click(at->rect.center());
        frame();
        frame();
    }
};

TEST(IconPackageSection, WhileTheStartUpLoadRunsLucideIsShownAndNothingCanBePicked) {
    IconPackageFolder f;
    IconSectionPage p;
    // The start-up load, held by the test until it delivers.
    auto ends = make_icon_load_channel(&p.h.ctx.repaint());
    // The product matches the one being polled, so the poll waits on this receiver as if it had
    // started the load itself.
    store_icon_package_state(p.h.ctx, IconPackageState{.product = "ssh", .receiver = ends.receiver});
    ends.receiver.reset();
    p.frame();
    p.frame();
    const auto* combo = p.node(AccessRole::ComboBox, "Lucide");
    ASSERT_NE(combo, nullptr) << "no active package yet: the built-in name";
    EXPECT_FALSE(combo->enabled);
    const auto* button = p.node(AccessRole::Button, "Load from file…");
    ASSERT_NE(button, nullptr) << "a load without a file keeps the idle label";
    EXPECT_FALSE(button->enabled);
    EXPECT_EQ(p.row_text("Custom icon package"), "Load a JSON icon package file and add it to the end of the list.");
    // Sending only fills the channel; the page changes once a later frame polls it.
    ends.sender.send(std::make_shared<const IconPackage>(builtin_icon_package("lucide").value()));
    ASSERT_TRUE(p.settle());
    EXPECT_TRUE(p.node(AccessRole::ComboBox, "Lucide")->enabled);
    EXPECT_TRUE(p.node(AccessRole::Button, "Load from file…")->enabled);
}

TEST(IconPackageSection, APickFromTheListLoadsWithoutANotice) {
    IconPackageFolder f;
    IconSectionPage p;
    ASSERT_TRUE(p.settle());
    p.click(p.node(AccessRole::ComboBox, "Lucide"));
    EXPECT_EQ(p.list_entries(), (std::vector<std::string>{"Lucide", "Lucide Bold", "KESTRUNE Solid"}));
    p.poll = false;  // hold the result back to see the running load
    // The choice starts a load and nothing more: with polling off, the box goes on showing
    // "Lucide" below, because the active package changes only when the result is taken.
    p.click(p.node(AccessRole::ListItem, "Lucide Bold"));
    ASSERT_TRUE(icon_package_state(p.h.ctx)->receiver);
    EXPECT_FALSE(p.node(AccessRole::ComboBox, "Lucide")->enabled);
    const auto* button = p.node(AccessRole::Button, "Load from file…");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->enabled);
    // The row speaks of checking a file only when a picked path is pending, and a pick from the
    // list has none.
    EXPECT_EQ(p.row_text("Custom icon package"), "Load a JSON icon package file and add it to the end of the list.");
    p.poll = true;
    ASSERT_TRUE(p.settle());
    EXPECT_NE(p.node(AccessRole::ComboBox, "Lucide Bold"), nullptr);
    EXPECT_TRUE(p.notices.empty());
}

TEST(IconPackageSection, AFileLoadShowsItsProgressThenItsNoticeOnce) {
    IconPackageFolder f;
    const auto path = f.package(R"({"Folder":{"glyph":"FolderFilled"}})", "Mono line");
    IconSectionPage p;
    ASSERT_TRUE(p.settle());
    p.click(p.node(AccessRole::Button, "Load from file…"));
    ASSERT_EQ(p.picker.started.size(), 1u);
    EXPECT_EQ(p.picker.started[0].title, "Custom icon package");
    EXPECT_EQ(p.picker.started[0].filter_name, "Icon package (JSON)");
    EXPECT_EQ(p.picker.started[0].extensions, std::vector<std::string>{"json"});
    EXPECT_FALSE(p.node(AccessRole::Button, "Load from file…")->enabled) << "the dialog is open";
    EXPECT_FALSE(p.node(AccessRole::ComboBox, "Lucide")->enabled);
    // The button is disabled while the dialog is open, so this click must not reach the picker.
    p.click(p.node(AccessRole::Button, "Load from file…"));
    EXPECT_EQ(p.picker.started.size(), 1u) << "no second dialog";

    p.poll = false;
    p.picker.choose(path);
    // The section asks for the dialog's answer while it is drawn, so the load can't start before
    // this frame.
    p.frame();
    p.frame();
    EXPECT_EQ(p.row_text("Custom icon package"), "Checking " + path.string() + ".");
    const auto* busy = p.node(AccessRole::Button, "Loading…");
    ASSERT_NE(busy, nullptr);
    EXPECT_FALSE(busy->enabled);
    EXPECT_TRUE(p.out.repaint) << "the spinner turns";

    p.poll = true;
    ASSERT_TRUE(p.settle());
    // Each notice the section returns is appended, so these idle frames would show a repeat. The
    // row below still names the loaded file, so that text outlasts the notice.
    for (int i = 0; i < 3; ++i) p.frame();
    EXPECT_EQ(p.notices, std::vector<std::string>{"Icon package loaded: Mono line"}) << "exactly once";
    EXPECT_EQ(p.row_text("Custom icon package"), path.string() + " — added to the end of the icon package list.");
    EXPECT_NE(p.node(AccessRole::ComboBox, "Mono line"), nullptr) << "the new package is active";

    // The same file again: one entry in the list.
    p.click(p.node(AccessRole::Button, "Load from file…"));
    p.picker.choose(path);
    ASSERT_TRUE(p.settle());
    p.click(p.node(AccessRole::ComboBox, "Mono line"));
    EXPECT_EQ(p.list_entries(), (std::vector<std::string>{"Lucide", "Lucide Bold", "KESTRUNE Solid", "Mono line"}));
    // Loading the same file again announces it again although the list doesn't grow: notices go by
    // load, not by package.
    EXPECT_EQ(p.notices.size(), 2u);
}

TEST(IconPackageSection, ACancelledDialogChangesNothing) {
    IconPackageFolder f;
    IconSectionPage p;
    ASSERT_TRUE(p.settle());
    p.click(p.node(AccessRole::Button, "Load from file…"));
    // The answer is given but holds no path, so the dialog closes, no load starts and the row
    // keeps its idle text.
    p.picker.choose(std::nullopt);
    p.frame();
    p.frame();
    EXPECT_FALSE(icon_package_state(p.h.ctx)->receiver);
    EXPECT_TRUE(p.node(AccessRole::Button, "Load from file…")->enabled);
    EXPECT_EQ(p.row_text("Custom icon package"), "Load a JSON icon package file and add it to the end of the list.");
}

TEST(IconPackageSection, FailuresShowUnderTheirRow) {
    IconPackageFolder f;
    // A file that exists and parses as JSON but has a schema version the reader refuses, so the
    // failure comes from its content and not from opening it.
    const auto bad = f.put("pack/bad.json", R"({"schemaVersion":2})");
    IconSectionPage p;
    ASSERT_TRUE(p.settle());
    p.click(p.node(AccessRole::Button, "Load from file…"));
    p.picker.choose(bad);
    ASSERT_TRUE(p.settle());
    // The hint stays and the failure follows on a line of its own; row_text() cuts at the title's
    // line break only, so the second break is kept.
    EXPECT_EQ(p.row_text("Custom icon package"), "Load a JSON icon package file and add it to the end of the list.\n"
                                                 "Couldn't load " + bad.string() + ": Unsupported icon package schema");
    EXPECT_TRUE(p.notices.empty());
    EXPECT_NE(p.node(AccessRole::ComboBox, "Lucide"), nullptr) << "the active package stays";

    // A failed pick without a file goes under the first row.
    IconPackageState state = *icon_package_state(p.h.ctx);
    state.error = "Unknown icon package";
    store_icon_package_state(p.h.ctx, state);
    p.frame();
    p.frame();
    EXPECT_EQ(p.row_text("Icon package"), "Sample\nUnknown icon package");
}

TEST(IconPackageSection, TheSampleAndTheButtonAreRecordedByProduct) {
    IconPackageFolder f;
    IconSectionPage p;
    ASSERT_TRUE(p.settle());
    const auto sample = icon_package_sample_rect(p.h.ctx, "ssh");
    ASSERT_TRUE(sample);
    EXPECT_FLOAT_EQ(sample->width(), 88);
    EXPECT_FLOAT_EQ(sample->height(), 16);
    const auto load = icon_package_load_rect(p.h.ctx, "ssh");
    ASSERT_TRUE(load);
    // The recorded rect must be the very one the button reports, or whoever looks it up by product
    // would point beside the button.
    EXPECT_EQ(*load, p.node(AccessRole::Button, "Load from file…")->rect);
    // Rects are kept per product, and no section was drawn for ftp, so asking for it gives
    // nothing.
    EXPECT_FALSE(icon_package_load_rect(p.h.ctx, "ftp"));
}

TEST(IconPackageSection, TextsByLanguage) {
    // Codes are matched whole, in either case and with a hyphen or an underscore: "zh_hans" and
    // "zh-CN" give the simplified text, "zh-tw" the traditional one. There is no match by prefix,
    // so "zh-HK" and "english" fall back to English, as do an unknown and an empty code.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"ko", "아이콘 패키지"}, {"en", "Icon package"},  {"fr", "Pack d'icônes"},  {"xx", "Icon package"},
        {"zh", "图标包"},        {"zh-CN", "图标包"},      {"zh_hans", "图标包"},     {"zh-Hant", "圖示套件"},
        {"zh-tw", "圖示套件"},   {"zh_hant", "圖示套件"},  {"zh-HK", "Icon package"}, {"english", "Icon package"},
        {"", "Icon package"},
    };
    for (const auto& [code, title] : cases) EXPECT_EQ(icon_package_text(code).text[0], title) << code;
    EXPECT_EQ(icon_package_text("ko").text[9], "아이콘 패키지를 불러왔습니다: {}");
    EXPECT_EQ(icon_package_text("fr").text[4], "Charger depuis un fichier…");
    EXPECT_EQ(icon_package_search_labels("en"), (std::pair<std::string_view, std::string_view>{
                                                    "Icon package", "Custom icon package"}));
    EXPECT_EQ(icon_package_search_labels("ko").second, "사용자 아이콘 패키지");
    // Every language fills the same places.
    for (const auto* code : {"ko", "en", "ja", "zh", "zh-Hant", "de", "es", "fr", "it", "pt", "ru", "nl", "pl", "uk",
                             "tr", "cs", "sv", "da", "nb", "fi", "hu", "ro", "el", "vi", "id"}) {
        const auto& texts = icon_package_text(code).text;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // Text 7 takes two arguments, texts 6, 8 and 9 one each, and the rest none. A
            // translation short of a placeholder would silently lose its argument, and one with
            // too many would show bare braces to the user.
            const std::size_t braces = i == 7 ? 2 : (i == 6 || i == 8 || i == 9) ? 1 : 0;
            std::size_t found = 0;
            // The search goes on two characters after each match, past both braces. In "Couldn't
            // load {}: {}" it finds 14, continues at 16, finds 18 and then ends at 20 with two
            // found.
            for (auto at = texts[i].find("{}"); at != std::string_view::npos; at = texts[i].find("{}", at + 2))
                ++found;
            EXPECT_EQ(found, braces) << code << " text " << i;
        }
    }
}

// The pattern is filled in one pass from left to right and filled-in text is not searched again,
// since a path may itself contain braces.
TEST(IconPackageSection, BracesAreFilledInOrder) {
    struct Case {
        std::string_view pattern;
        std::vector<std::string_view> arguments;
        std::string_view expected;
    };
    // Too few arguments leave the remaining braces as they are, and extra ones are ignored. "{}{}"
    // with "{}" and "x" must give "{}x"; replacing the first braces found each time would put x
    // into the argument and give "x{}".
    const Case cases[] = {
        {"Checking {}.", {"/home/a/pack.json"}, "Checking /home/a/pack.json."},
        {"Checking {}.", {"/tmp/{}/x.json"}, "Checking /tmp/{}/x.json."},
        {"Couldn't load {}: {}", {"a", "b"}, "Couldn't load a: b"},
        {"Couldn't load {}: {}", {"a"}, "Couldn't load a: {}"},
        {"Checking {}.", {"a", "b"}, "Checking a."},
        {"no braces", {"a"}, "no braces"},
        {"{}{}", {"{}", "x"}, "{}x"},
        {"{", {"a"}, "{"},
        {"", {}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(fill_brace_placeholders(c.pattern, c.arguments), c.expected) << c.pattern;
}

}  // namespace
}  // namespace kestrune_ui_kit
