/*
 * Drives TerminalFonts frame by frame over a temporary font folder and reads the result from the
 * fake engine's current fonts. The system fonts come from a scan handed to a task runner, so a
 * family asked for early is remembered and applied by a later frame. Installing fonts replaces the
 * whole set, which also drops the families loaded for single hosts. Most tests hold the scan back
 * and run it by hand; the last one uses a real thread.
 */
#include "vorlinth_terminal_view/terminal_fonts.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <thread>

#include "font_test_support.hpp"

namespace vorlinth_terminal_view {
namespace {

using namespace testing;
using vorlinth_i18n::UiLanguage;
using Families = std::vector<std::string>;

// A system whose font folder is also where the interface fonts are looked
// for: Inter, Noto CJK, DejaVu and JetBrains Mono at Debian's paths.
class TerminalFontsTest : public ::testing::Test {
protected:
    // The files must be in place before the folder is configured as the one place the system scan
    // looks in.
    void SetUp() override {
        place_system_fonts(folder, {inter_regular, inter_semibold, inter_medium, noto_regular, noto_bold, dejavu_sans,
                                    dejavu_mono, jetbrains / "JetBrainsMono-Regular.ttf"});
        folder.configure({folder.root() / "usr/share/fonts"});
    }
    // Points the search for interface fonts at the temporary root, so the fonts of the machine
    // running the test play no part.
    TerminalFonts::Options options() { return {.places = {.root = folder.root()}}; }
    // Loads the system fonts in a first frame.
    void load(TerminalFonts& fonts) {
        // This frame only hands the scan to the task runner; the fonts are there once run_all has
        // finished.
        frames.frame([&](ui_toolkit::Ui& ui) { fonts.apply_pending_terminal_font(ui, tasks); });
        tasks.run_all();
        // A fatal check inside a helper ends the helper and not the test that called it.
        ASSERT_TRUE(fonts.system_fonts());
    }
    void install(TerminalFonts& fonts, std::optional<std::string> family) {
        frames.frame([&](ui_toolkit::Ui& ui) { fonts.install_terminal_font(ui, family); });
    }
    // The fonts of the Monospace family in the order they are tried, first one first.
    const Families& monospace() const { return frames.engine->family(ui_toolkit::monospace_family); }

    FontFolder folder;
    Frames frames;
    // Keeps the jobs it is given until run_all, which lets a test look at the state between the
    // request and the scan.
    HeldTasks tasks;
    // Names are shown in the interface language, so it is fixed here for the English texts
    // compared below.
    LanguageScope english{UiLanguage::En};
};

TEST_F(TerminalFontsTest, EarlyRequestsWaitForTheScanAndTheLastOneApplies) {
    TerminalFonts fonts(options());
    // A pool that cannot take the scan yet: the next frame asks again.
    tasks.full = true;
    frames.frame([&](ui_toolkit::Ui& ui) { fonts.apply_pending_terminal_font(ui, tasks); });
    tasks.full = false;
    // The scan is accepted in this frame, but it has not run, so the family asked for can only be
    // remembered.
    frames.frame([&](ui_toolkit::Ui& ui) {
        fonts.apply_pending_terminal_font(ui, tasks);
        fonts.install_terminal_font(ui, "JetBrains Mono");
    });
    EXPECT_EQ(fonts.terminal_font_display_name(), "Built-in monospace");
    EXPECT_EQ(monospace().front(), "mono") << "the user-interface fonts are installed meanwhile";
    frames.frame([&](ui_toolkit::Ui& ui) {
        fonts.apply_pending_terminal_font(ui, tasks);
        // Replaces the earlier request for JetBrains Mono; the two are not applied one after the
        // other.
        fonts.install_terminal_font(ui, "dejavu sans mono");
    });
    EXPECT_EQ(fonts.terminal_font_display_name(), "Built-in monospace");
    ASSERT_EQ(tasks.jobs.size(), 1u) << "one scan, however many frames ask";

    EXPECT_FALSE(frames.ctx.repaint().deadline());
    tasks.run_all();
    EXPECT_TRUE(frames.ctx.repaint().deadline()) << "the scan asks for the frame that applies the request";
    // The finished scan changes no fonts by itself. That happens in the next frame, which has the
    // Ui to install them through.
    EXPECT_EQ(fonts.terminal_font_display_name(), "Built-in monospace");

    frames.frame([&](ui_toolkit::Ui& ui) { fonts.apply_pending_terminal_font(ui, tasks); });
    // The name comes from the font and not from the request, which was in lower case.
    EXPECT_EQ(fonts.terminal_font_display_name(), "DejaVu Sans Mono");
    // The number is still 0, so the overwritten JetBrains request never installed a font.
    ASSERT_EQ(monospace().front(), "term-mono-0");
    const auto& data = frames.engine->current.data.at("term-mono-0");
    // The size shows that the bytes come from the DejaVu file and not merely that the name is
    // right.
    EXPECT_EQ(data.bytes->size(), fs::file_size(dejavu_mono));
    EXPECT_EQ(data.face_index, 0u);

    // Counts how often the engine's fonts were replaced, so an idle frame that installs them again
    // would show.
    const int replacements = frames.engine->replacements;
    frames.frame([&](ui_toolkit::Ui& ui) { fonts.apply_pending_terminal_font(ui, tasks); });
    EXPECT_EQ(frames.engine->replacements, replacements) << "the request was applied once";
    EXPECT_TRUE(tasks.jobs.empty());
}

// The chosen font goes in front and the built-in chain stays behind it, for characters the chosen
// font lacks. Each font added gets a new number, and a request that falls back uses none: the rows
// give 0, 1, three without a font, then 2.
TEST_F(TerminalFontsTest, TheChosenFamilyGoesInFrontOfTheMonospaceFamily) {
    TerminalFonts fonts(options());
    load(fonts);
    const Families builtin_chain{"mono", "kr", "symbols", "DejaVu Sans Mono", "Noto Sans Mono CJK KR", "DejaVu Sans"};
    const struct {
        std::optional<std::string> request;
        const char* shown;
        const char* font;  // nullptr: none added
    } rows[] = {
        {"jetbrains MONO", "JetBrains Mono", "term-mono-0"},
        {"DejaVu Sans Mono", "DejaVu Sans Mono", "term-mono-1"},
        // No family of that name: the terminal keeps the Monospace family.
        {"DéjaVu Sans Mono", "Built-in monospace", nullptr},
        {"Noto Sans Mono CJK KR", "Built-in monospace", nullptr},
        {std::nullopt, "Built-in monospace", nullptr},
        {"DEJAVU SANS MONO", "DejaVu Sans Mono", "term-mono-2"},
    };
    // The rows share one TerminalFonts, so their order matters: each starts from what the row
    // before it left.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.request.value_or("(none)"));
        install(fonts, row.request);
        EXPECT_EQ(fonts.terminal_font_display_name(), row.shown);
        Families expected = builtin_chain;
        if (row.font) expected.insert(expected.begin(), row.font);
        EXPECT_EQ(monospace(), expected);
        // Only the latest terminal font remains.
        std::size_t term_fonts = 0;
        for (const auto& [name, data] : frames.engine->current.data)
            term_fonts += name.starts_with("term-mono-");
        // Checks that the font of the previous row is gone from the engine's data, not just from
        // the family.
        EXPECT_EQ(term_fonts, row.font ? 1u : 0u);
    }
}

TEST_F(TerminalFontsTest, AFamilyWhoseFileIsGoneFallsBack) {
    TerminalFonts fonts(options());
    load(fonts);
    // Removed after the scan and before the installation, so the family is still known while its
    // file can no longer be read.
    fs::remove(folder.root() / "usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Regular.ttf");
    install(fonts, "JetBrains Mono");
    EXPECT_EQ(fonts.terminal_font_display_name(), "Built-in monospace");
    EXPECT_EQ(monospace().front(), "mono");
}

TEST_F(TerminalFontsTest, TheBuiltinNameIsShownTranslated) {
    TerminalFonts fonts(options());
    EXPECT_EQ(fonts.terminal_font_display_name(), "Built-in monospace");
    // The same object gives the Korean name at once, so the name is looked up on each call and not
    // stored.
    const LanguageScope korean(UiLanguage::Ko);
    EXPECT_EQ(fonts.terminal_font_display_name(), "내장 고정폭");
}

// A host family cannot be used in the pass that first asks for it. That pass returns nothing, and
// a later one returns the family's name once its font is in the engine.
TEST_F(TerminalFontsTest, HostFamiliesFirstAskedForInOnePassWorkFromTheNext) {
    TerminalFonts fonts(options());
    load(fonts);
    // Makes all requests within one frame and returns the answers in the same order.
    const auto host_fonts = [&](std::vector<std::optional<std::string>> requests) {
        std::vector<std::optional<std::string>> got;
        frames.frame([&](ui_toolkit::Ui& ui) {
            for (const auto& request : requests)
                got.push_back(fonts.load_host_fonts(ui, request));
        });
        return got;
    };
    using Got = std::vector<std::optional<std::string>>;

    // The pass that re-installs the fonts gives no host family.
    frames.frame([&](ui_toolkit::Ui& ui) {
        fonts.install_terminal_font(ui, "JetBrains Mono");
        EXPECT_EQ(fonts.load_host_fonts(ui, "DejaVu Sans Mono"), std::nullopt);
    });
    EXPECT_EQ(host_fonts({"dejavu sans mono", "JetBrains Mono", "No Such Mono", std::nullopt}),
              (Got{std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
    // The second pass finds both families whatever case they are asked for in, and answers with
    // the font's own spelling. An unknown family keeps giving nothing.
    EXPECT_EQ(host_fonts({"DejaVu Sans Mono", "jetbrains mono", "No Such Mono"}),
              (Got{"DejaVu Sans Mono", "JetBrains Mono", std::nullopt}));

    // Each host family is its font in front of the terminal's chain.
    const Families& chain = monospace();
    // The family's expected chain is built from the current Monospace family, which already starts
    // with the JetBrains font installed above.
    Families dejavu{"host-terminal-DejaVu Sans Mono"};
    dejavu.insert(dejavu.end(), chain.begin(), chain.end());
    EXPECT_EQ(frames.engine->family("DejaVu Sans Mono"), dejavu);
    EXPECT_EQ(frames.engine->family("JetBrains Mono").front(), "host-terminal-JetBrains Mono");
    EXPECT_EQ(frames.engine->current.data.at("host-terminal-DejaVu Sans Mono").bytes->size(),
              fs::file_size(dejavu_mono));

    // A re-installation drops them; they come back a pass later.
    frames.frame([&](ui_toolkit::Ui& ui) {
        // Asking in the installing pass does not count as the first request: the next pass still
        // gets nothing, and the name comes in the one after it.
        fonts.install_terminal_font(ui, std::nullopt);
        EXPECT_EQ(fonts.load_host_fonts(ui, "DejaVu Sans Mono"), std::nullopt);
    });
    EXPECT_FALSE(frames.engine->current.families.contains("DejaVu Sans Mono"));
    EXPECT_EQ(host_fonts({"DejaVu Sans Mono"}), Got{std::nullopt});
    EXPECT_EQ(host_fonts({"DejaVu Sans Mono"}), Got{"DejaVu Sans Mono"});
}

TEST_F(TerminalFontsTest, HostFamiliesWaitForTheScan) {
    TerminalFonts fonts(options());
    // No frame here starts a scan, so the system fonts stay unknown for the whole test.
    frames.frame([&](ui_toolkit::Ui& ui) { fonts.install_terminal_font(ui, std::nullopt); });
    // Two passes are needed. The first would give nothing even with the fonts loaded; the second
    // is the one that shows the missing scan.
    for (int i = 0; i < 2; ++i) {
        frames.frame(
            [&](ui_toolkit::Ui& ui) { EXPECT_EQ(fonts.load_host_fonts(ui, "DejaVu Sans Mono"), std::nullopt); });
    }
    EXPECT_FALSE(frames.engine->current.families.contains("DejaVu Sans Mono"));
}

// Without a font that draws Hangul every installation says so on standard
// error and raises the flag the workspace shows its notice for.
TEST(TerminalFonts, AFontRootWithoutKoreanFontsSaysSo) {
    const struct {
        const char* name;
        std::vector<fs::path> files;
        bool missing;
    } rows[] = {
        {"Inter and DejaVu", {inter_regular, inter_semibold, inter_medium, dejavu_sans}, true},
        {"with Noto CJK", {inter_regular, dejavu_sans, noto_regular}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets its own folder, so the Noto font of one cannot hide its absence in
        // another.
        FontFolder folder;
        place_system_fonts(folder, row.files);
        TerminalFonts fonts({.places = {.root = folder.root()}});
        Frames frames;
        // The second round shows that the line is printed for each installation and not just once
        // per object.
        for (int i = 0; i < 2; ++i) {
            ::testing::internal::CaptureStderr();
            frames.frame([&](ui_toolkit::Ui& ui) { fonts.install_terminal_font(ui, std::nullopt); });
            const std::string printed = ::testing::internal::GetCapturedStderr();
            EXPECT_EQ(fonts.korean_font_missing(), row.missing);
            // Compares the whole output, so a row with a Korean font must print nothing at all.
            EXPECT_EQ(printed, row.missing ? std::string(korean_font_missing_line) : "");
        }
    }
    EXPECT_EQ(
        korean_font_missing_line,
        "[VORLINTH] Korean font not found; install e.g. fonts-noto-cjk (한글 글꼴이 없어 □ 로 보일 수 있습니다)\n");
}

// With no terminal font chosen the terminal draws with the Monospace
// family; its name is that of a monospace family living in a file the
// interface fonts came from, if one does.
TEST(TerminalFonts, WithoutAChoiceTheNameComesFromTheInterfaceFontFiles) {
    // A DejaVu Sans Mono file is stored under the name of a Korean font. The name shown at the end
    // is therefore read from the font itself and not from the file's name.
    FontFolder folder;
    // A monospace font where the Korean fonts are looked for.
    folder.copy(dejavu_mono, folder.root() / "usr/share/fonts/truetype/nanum/NanumGothic.ttf");
    folder.configure({folder.root() / "usr/share/fonts"});
    // An empty warn function keeps messages about the fonts out of the test's output.
    TerminalFonts fonts({.places = {.root = folder.root()}, .warn = [](std::string_view) {}});
    Frames frames;
    HeldTasks tasks;
    frames.frame([&](ui_toolkit::Ui& ui) {
        fonts.apply_pending_terminal_font(ui, tasks);
        fonts.install_terminal_font(ui, std::nullopt);
    });
    tasks.run_all();
    frames.frame([&](ui_toolkit::Ui& ui) { fonts.apply_pending_terminal_font(ui, tasks); });
    EXPECT_EQ(fonts.terminal_font_display_name(), "DejaVu Sans Mono");
    // Only the name changes: no terminal font was put in front of the family.
    EXPECT_EQ(frames.engine->family(ui_toolkit::monospace_family).front(), "mono");
}

TEST_F(TerminalFontsTest, TheScanRunsOnAThreadOfItsOwn) {
    // Written on the scanning thread and read by the test, hence atomic. It is declared before the
    // thread runner and so outlives it.
    std::atomic<std::thread::id> scanned_on{};
    auto opts = options();
    // Wraps the real scan to note which thread runs it.
    opts.load_system_fonts = [&] {
        scanned_on = std::this_thread::get_id();
        return load_system_font_set();
    };
    TerminalFonts fonts(opts);
    std::promise<void> woken;
    // A waker may be called more than once, and setting a promise's value twice throws, so only
    // the first call sets it.
    std::once_flag once;
    frames.ctx.repaint().set_waker([&] { std::call_once(once, [&] { woken.set_value(); }); });
    ThreadPerTask threads("vorlinth-fonts");
    frames.frame([&](ui_toolkit::Ui& ui) {
        fonts.apply_pending_terminal_font(ui, threads);
        fonts.install_terminal_font(ui, "DejaVu Sans Mono");
    });
    // The limit makes a scan that never wakes the window fail the test instead of hanging it.
    ASSERT_EQ(woken.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
    // The fonts must already be stored when the wake-up arrives, or the frame it asks for would
    // find nothing to apply.
    ASSERT_TRUE(fonts.system_fonts());
    EXPECT_NE(scanned_on.load(), std::this_thread::get_id());
    frames.frame([&](ui_toolkit::Ui& ui) { fonts.apply_pending_terminal_font(ui, threads); });
    EXPECT_EQ(fonts.terminal_font_display_name(), "DejaVu Sans Mono");
}

}  // namespace
}  // namespace vorlinth_terminal_view
