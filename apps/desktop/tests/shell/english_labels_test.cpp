// English labels a new user found cut at the window's default width (1180
// points): the login method "Ask for password", the session rail's snippet
// target and the menu bar's last title, "Help".
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame_window.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/forms/dialog_bodies.hpp"
#include "vorlinth_desktop/hosts/host_editor.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

constexpr float kDefaultWidth = 1180;

// The main window in English over a data file of its own; Korean again
// afterwards for the tests that follow in this process.
struct EnglishWindow {
    struct English {
        English() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En); }
        ~English() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
    } english;
    test_support::TempDir dir{"vorlinth-english-labels"};
    testing::FrameWindow w{open_named_data_file(dir / "vault.json"), kDefaultWidth};

    // The painted labels that start with `start`, and whether any of them
    // is cut.
    std::vector<ui_toolkit::testing::PaintedLabel> labels_starting(std::string_view start) {
        std::vector<ui_toolkit::testing::PaintedLabel> found;
        for (auto& label : ui_toolkit::testing::painted_labels(w.last_output()))
            if (label.text.starts_with(start)) found.push_back(std::move(label));
        return found;
    }
    void settle() {
        for (int i = 0; i < 4; ++i)
            w.frame(0.5);
    }
};

bool any_cut(const std::vector<ui_toolkit::testing::PaintedLabel>& labels) {
    return std::ranges::any_of(labels, [](const auto& l) { return l.elided || ui_toolkit::testing::cut_by_clip(l); });
}

TEST(EnglishLabels, TheLoginMethodsOfTheHostEditorReadWhole) {
    EnglishWindow e;
    open_new_host_editor(*e.w.app);
    forms::set_host_editor_page(e.w.platform().context(), 1);
    e.settle();
    e.w.shoot("english-host-editor-login");
    const auto ask = e.labels_starting("Ask for");
    ASSERT_FALSE(ask.empty());
    EXPECT_FALSE(any_cut(ask)) << ask.front().text;
    for (const char* method : {"Password", "SSH key", "SSH agent"})
        EXPECT_FALSE(any_cut(e.labels_starting(method))) << method;
}

TEST(EnglishLabels, TheRailsSnippetTargetReadsWhole) {
    EnglishWindow e;
    auto session = testing::open_session(std::nullopt);
    session.title = "Local";
    session.status = vorlinth_sessions::SessionState::Connected;
    e.w.app->session_registry.sessions.push_back(std::move(session));
    e.w.app->current_tab = DesktopTab{DesktopTab::Session{0}};
    e.w.app->rail_page = RailPage::Snippets;
    e.settle();
    e.w.shoot("english-rail-snippets");
    const auto target = e.labels_starting("Target:");
    ASSERT_FALSE(target.empty());
    EXPECT_FALSE(any_cut(target)) << target.front().text;
    EXPECT_FALSE(any_cut(e.labels_starting("My snippets")));
}

TEST(EnglishLabels, TheMenuBarShowsEveryTitle) {
    EnglishWindow e;
    e.settle();
    e.w.shoot("english-header");
    for (const char* title : {"File", "Edit", "View", "Workspace", "Monitoring", "Tools", "Effects", "Help"}) {
        const auto shown = e.labels_starting(title);
        EXPECT_TRUE(std::ranges::any_of(shown, [&](const auto& l) { return l.text == title && l.rect.min.y < 50; }))
            << title << " shows in the bar";
    }
    EXPECT_TRUE(std::ranges::none_of(ui_toolkit::testing::painted_labels(e.w.last_output()),
                                     [](const auto& l) { return l.text == "\u2026" && l.rect.min.y < 50; }))
        << "no title waits behind \"…\"";
}

}  // namespace
}  // namespace vorlinth_desktop
