// Every way a person opens a library dialog, on a real X server driven by X
// input alone: the File menu's "새 그룹…" and "known_hosts 가져오기…", the
// palette's known_hosts import, the session rail's "새 스니펫" and a
// terminal's "스니펫으로 등록" on selected text. Each dialog is used to its
// end, so what it saved is read back from the data file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop_on_x.hpp"
#include "vorlinth_desktop/library/entity_editors.hpp"
#include "vorlinth_desktop/library/known_hosts_import.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::AccessRole;

std::pair<int, int> openers_center(const std::optional<ui_toolkit::Rect>& r) {
    return {static_cast<int>(r->center().x), static_cast<int>(r->center().y)};
}

// A modal dialog's scrim darkens the window's light title bar.
bool openers_dialog_open(const ui_toolkit::Image& shot) {
    return shot.pixel(600, 20).r < 200;
}

// Typed text in a field: dark pixels inside it.
bool openers_field_holds_text(const ui_toolkit::Image& shot, const std::optional<ui_toolkit::Rect>& field) {
    return testing::pixels_where(shot, static_cast<int>(field->min.x) + 4, static_cast<int>(field->min.y) + 4,
                                 static_cast<int>(field->max.x) - 4, static_cast<int>(field->max.y) - 4,
                                 [](ui_toolkit::Color c) { return c.r + c.g + c.b < 300; }) > 20;
}

// The focus's blue ring around a field.
int openers_ring_pixels(const ui_toolkit::Image& shot, const std::optional<ui_toolkit::Rect>& field) {
    return testing::pixels_where(shot, static_cast<int>(field->min.x) - 3, static_cast<int>(field->min.y) - 3,
                                 static_cast<int>(field->max.x) + 3, static_cast<int>(field->max.y) + 3,
                                 [](ui_toolkit::Color c) { return c.b > c.r + 60; });
}

// Clicks a field and waits until it shows the focus: keys in the click's own
// frame would go to the field that had it before.
bool openers_focus(testing::DesktopOnXRun& run, const std::optional<ui_toolkit::Rect>& field) {
    const int unfocused = openers_ring_pixels(run.shot(), field);
    run.x->click(static_cast<int>(field->center().x), static_cast<int>(field->center().y));
    return run.wait_for_shot(
        [&](const ui_toolkit::Image& shot) { return openers_ring_pixels(shot, field) > unfocused + 100; });
}

// The place of a widget in the window drawn headless on a data file of its
// own (empty, as the program's is at first).
std::optional<ui_toolkit::Rect> openers_place(
    const std::function<void(testing::FrameWindow&)>& setup,
    const std::function<const ui_toolkit::AccessNode*(const testing::FrameWindow&)>& find) {
    const test_support::TempDir data{"vorlinth-library-openers-x11-place"};
    return testing::headless_place(vorlinth_vault_service::VaultService::open(data / "vault.json"), setup, find);
}

// The place of a menu's entry, with that menu opened.
std::optional<ui_toolkit::Rect> openers_menu_entry(std::string_view menu, std::string_view entry,
                                                   const std::function<void(testing::FrameWindow&)>& setup = {}) {
    return openers_place(
        [&](testing::FrameWindow& w) {
            if (setup) setup(w);
            w.frame();
            w.click(w.node(AccessRole::Menu, menu));
            w.frame();
        },
        [&](const testing::FrameWindow& w) { return w.node(AccessRole::MenuItem, entry); });
}

// The window once it shows its title bar's blue logo: the picture the
// openers compare with.
std::optional<ui_toolkit::Image> openers_ready(testing::DesktopOnXRun& run) {
    ui_toolkit::Image ready;
    if (!run.wait_for_shot([&](const ui_toolkit::Image& shot) {
            ready = shot;
            return shot.pixel(28, 25).b > shot.pixel(28, 25).r + 60;
        }))
        return std::nullopt;
    return ready;
}

// Clicks a menu's title, then its entry once the menu's popup covers where
// the entry lies (`before`: the window without it); false when it never
// opened.
bool openers_choose(testing::DesktopOnXRun& run, const std::optional<ui_toolkit::Rect>& menu,
                    const std::optional<ui_toolkit::Rect>& entry, const ui_toolkit::Image& before,
                    const std::string& shot_name) {
    run.x->click(openers_center(menu).first, openers_center(menu).second);
    const auto [entry_x, entry_y] = openers_center(entry);
    const bool open = run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        const auto a = before.pixel(entry_x, entry_y), b = shot.pixel(entry_x, entry_y);
        return a.r != b.r || a.g != b.g || a.b != b.b;
    });
    testing::keep_screenshot(run.shot(), shot_name);
    if (open) run.x->click(entry_x, entry_y);
    return open;
}

// A saved snippet's script, as the console program shows it.
std::string openers_snippet_script(testing::DesktopOnXRun& run, const std::string& name) {
    const std::string shown = run.cli({"snippets", "show", name});
    const auto at = shown.find("--- script ---\n");
    if (at == std::string::npos) return "(no snippet " + name + ")\n" + shown;
    std::string script = shown.substr(at + std::string_view("--- script ---\n").size());
    while (!script.empty() && script.back() == '\n')
        script.pop_back();
    return script;
}

// A session tab on a local shell, as the program opens one at start.
void openers_on_a_local_tab(testing::FrameWindow& w) {
    auto live = testing::live_session();
    live.session.screen.feed("snippet-marker\r\n");
    w.app->session_registry.sessions.push_back(std::move(live.session));
    w.app->current_tab = {DesktopTab::Session{0}};
    for (int i = 0; i < 3; ++i)
        w.frame();
}

// The File menu's "새 그룹…" opens the group editor, whose save makes the
// group.
TEST(LibraryOpenersOnX11, TheFileMenusNewGroupOpensTheGroupEditor) {
    const auto file_menu = openers_place(
        [](testing::FrameWindow&) {}, [](const testing::FrameWindow& w) { return w.node(AccessRole::Menu, "파일"); });
    const auto new_group = openers_menu_entry("파일", "새 그룹…");
    const auto open_editor = [](testing::FrameWindow& w) { open_new_group_editor(*w.app); };
    const auto name = openers_place(open_editor, [](const testing::FrameWindow& w) { return w.field("Production"); });
    const auto save = openers_place(open_editor, [](const testing::FrameWindow& w) { return w.button("그룹 저장"); });
    ASSERT_TRUE(file_menu && new_group && name && save);
    testing::DesktopOnXRun run;
    run.cli({"host-add", "web-01", "10.0.0.11", "-u", "deploy"});
    ASSERT_TRUE(run.start());
    auto& x = *run.x;
    const auto before = openers_ready(run);
    ASSERT_TRUE(before) << run.log();
    ASSERT_TRUE(openers_choose(run, file_menu, new_group, *before, "x11-library-file-menu")) << "the File menu opens";
    ASSERT_TRUE(run.wait_for_shot(openers_dialog_open)) << "\"새 그룹…\" opens a dialog\n" << run.log();
    // The name field has the keys as the editor opens.
    ASSERT_TRUE(x.type("ops-team"));
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) { return openers_field_holds_text(shot, name); }))
        << "the group's name is typed into the editor";
    testing::keep_screenshot(run.shot(), "x11-library-group-editor");
    // Clicked again if the editor still stands ten seconds later: a click
    // can land while a busy window is still drawing the typed name.
    ASSERT_TRUE(x.click_until(openers_center(save).first, openers_center(save).second, [&] {
        const auto shot = run.shot();
        return shot.width == run.place.width && !openers_dialog_open(shot);
    })) << "the save closes the editor\n"
        << run.log();
    EXPECT_NE(run.cli({"groups"}).find("ops-team"), std::string::npos) << run.cli({"groups"});
}

// The File menu's "known_hosts 가져오기…" opens the import with an empty
// path; the palette's command proposes the user's own ~/.ssh/known_hosts.
// Each import merges its file into the program's known_hosts.
TEST(LibraryOpenersOnX11, TheKnownHostsImportOpensFromTheFileMenuAndThePalette) {
    const auto file_menu = openers_place(
        [](testing::FrameWindow&) {}, [](const testing::FrameWindow& w) { return w.node(AccessRole::Menu, "파일"); });
    const auto import_entry = openers_menu_entry("파일", "known_hosts 가져오기…");
    const auto path =
        openers_place([](testing::FrameWindow& w) { open_known_hosts_import(*w.app, ""); },
                      [](const testing::FrameWindow& w) { return w.field("/home/me/.ssh/known_hosts"); });
    ASSERT_TRUE(file_menu && import_entry && path);
    testing::DesktopOnXRun run;
    run.cli({"host-add", "web-01", "10.0.0.11", "-u", "deploy"});
    const std::string typed_line =
        "[10.0.0.21]:2201 ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIFDGtNjpEY3Tmz4S96rgHM9IcPqL5pa1vBmaDP1fuQ6z";
    const std::string own_line =
        "10.0.0.22 ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIOBZ3rX9u3vN4Eu2HlEkcDd1U4O3FNYjFhR1jeQw6Cqz";
    const auto typed_file = run.home / "exported_hosts";
    test_support::write_file(typed_file, typed_line + "\n");
    std::filesystem::create_directories(run.home / ".ssh");
    test_support::write_file(run.home / ".ssh" / "known_hosts", own_line + "\n");
    ASSERT_TRUE(run.start({{"HOME", run.home.path().string()}}));
    auto& x = *run.x;
    const auto before = openers_ready(run);
    ASSERT_TRUE(before) << run.log();
    const auto known_hosts = run.data_folder() / "known_hosts";
    const auto merged = [&](const std::string& line) {
        std::error_code ignored;
        return std::filesystem::exists(known_hosts, ignored) &&
               test_support::read_file(known_hosts).find(line) != std::string::npos;
    };

    ASSERT_TRUE(openers_choose(run, file_menu, import_entry, *before, "x11-library-file-menu-known-hosts"))
        << "the File menu opens";
    ASSERT_TRUE(run.wait_for_shot(openers_dialog_open)) << "\"known_hosts 가져오기…\" opens a dialog\n" << run.log();
    EXPECT_FALSE(openers_field_holds_text(run.shot(), path)) << "the path starts empty";
    testing::keep_screenshot(run.shot(), "x11-library-known-hosts-from-the-menu");
    ASSERT_TRUE(x.type(typed_file.string()));
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) { return openers_field_holds_text(shot, path); }));
    // "가져오기" takes Enter once the frame before it drew the path.
    ASSERT_TRUE(x.type("\n"));
    ASSERT_TRUE(testing::wait_until([&] { return merged(typed_line); })) << "the typed file is merged\n" << run.log();
    ASSERT_TRUE(run.wait_for_shot([](const ui_toolkit::Image& shot) { return !openers_dialog_open(shot); }))
        << "the import closes its dialog";

    // The palette's command, found by its words and run with Enter.
    ASSERT_TRUE(x.chord('p', true));
    ASSERT_TRUE(x.type("import known hosts\n"));
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        return openers_dialog_open(shot) && openers_field_holds_text(shot, path);
    })) << "the palette opens the import on the user's own file\n"
        << run.log();
    testing::keep_screenshot(run.shot(), "x11-library-known-hosts-from-the-palette");
    ASSERT_TRUE(x.type("\n"));
    EXPECT_TRUE(testing::wait_until([&] { return merged(own_line); })) << "~/.ssh/known_hosts is merged\n" << run.log();
    EXPECT_TRUE(merged(typed_line));
}

// On a local shell's tab: the rail's "새 스니펫" opens the snippet editor,
// and so does the Edit menu's "스니펫으로 등록" on text selected with the
// pointer, named after it.
TEST(LibraryOpenersOnX11, TheRailAndATerminalsSelectionOpenTheSnippetEditor) {
    const auto new_snippet =
        openers_place(openers_on_a_local_tab, [](const testing::FrameWindow& w) { return w.button("새 스니펫"); });
    const auto from_selection = openers_menu_entry("편집", "스니펫으로 등록", openers_on_a_local_tab);
    const auto edit_menu = openers_place(
        openers_on_a_local_tab, [](const testing::FrameWindow& w) { return w.node(AccessRole::Menu, "편집"); });
    const auto open_editor = [](testing::FrameWindow& w) { open_new_snippet_editor(*w.app, "", "", ""); };
    const auto name =
        openers_place(open_editor, [](const testing::FrameWindow& w) { return w.field("Restart nginx"); });
    const auto script = openers_place(
        open_editor, [](const testing::FrameWindow& w) { return w.field("sudo systemctl restart nginx"); });
    const auto save = openers_place(open_editor, [](const testing::FrameWindow& w) { return w.button("스니펫 저장"); });
    ASSERT_TRUE(new_snippet) << "the rail's button";
    ASSERT_TRUE(from_selection && edit_menu) << "the Edit menu's entry";
    ASSERT_TRUE(name && script && save) << "the editor's fields and button";
    testing::DesktopOnXRun run;
    ASSERT_TRUE(run.start({{"VORLINTH_OPEN", "local-term"}, {"SHELL", "/bin/sh"}, {"HOME", run.home.path().string()}}));
    auto& x = *run.x;
    ASSERT_TRUE(run.wait_for_shot([](const ui_toolkit::Image& shot) { return shot.pixel(200, 300).r < 60; }))
        << "the shell's terminal shows\n"
        << run.log();

    // The rail's button, then a name and a script typed into the editor.
    x.click(openers_center(new_snippet).first, openers_center(new_snippet).second);
    ASSERT_TRUE(run.wait_for_shot(openers_dialog_open)) << "\"새 스니펫\" opens a dialog\n" << run.log();
    ASSERT_TRUE(x.type("disk-usage"));
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) { return openers_field_holds_text(shot, name); }));
    ASSERT_TRUE(openers_focus(run, script)) << "the script field takes the keys";
    ASSERT_TRUE(x.type("df -h"));
    ASSERT_TRUE(
        run.wait_for_shot([&](const ui_toolkit::Image& shot) { return openers_field_holds_text(shot, script); }));
    testing::keep_screenshot(run.shot(), "x11-library-snippet-from-the-rail");
    x.click(openers_center(save).first, openers_center(save).second);
    ASSERT_TRUE(run.wait_for_shot([](const ui_toolkit::Image& shot) { return !openers_dialog_open(shot); }))
        << "the save closes the editor";
    EXPECT_EQ(openers_snippet_script(run, "disk-usage"), "df -h");

    // The shell clears its screen and prints one word on the first row.
    const auto ready = run.home / "marker-printed";
    ASSERT_TRUE(x.click_until(400, 400, [&] {
        if (!x.type("\nprintf '\\033[H\\033[2Jsnippet-marker\\n'; : > " + ready.string() + "\n")) return false;
        return testing::wait_until([&] { return std::filesystem::exists(ready); }, std::chrono::seconds(5));
    })) << run.log();
    // The terminal's light pixels in runs of rows: the word's row, then the
    // prompt's, once the typed line is cleared away.
    int top = -1, bottom = -1, left = 1 << 20, right = -1;
    ui_toolkit::Image printed;
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        struct Run {
            int top, bottom, left, right;
        };
        std::vector<Run> runs;
        // From the terminal's first row, below the light tab bar.
        int terminal_top = 60;
        while (terminal_top < 200 && shot.pixel(400, terminal_top).r >= 60)
            ++terminal_top;
        for (int py = terminal_top; py < 400; ++py) {
            int first = -1, last = -1;
            for (int px = 0; px < 780; ++px) {
                const auto p = shot.pixel(px, py);
                if (shot.pixel(px, 300).r < 60 && p.r > 150 && p.g > 150) {
                    if (first < 0) first = px;
                    last = px;
                }
            }
            if (first < 0) continue;
            // A glyph's rows of faint pixels do not part a row of text.
            if (!runs.empty() && runs.back().bottom >= py - 3) {
                runs.back() = {runs.back().top, py, std::min(runs.back().left, first),
                               std::max(runs.back().right, last)};
            } else {
                runs.push_back({py, py, first, last});
            }
        }
        printed = shot;
        if (runs.size() != 2 || runs[1].right - runs[1].left > 40) return false;
        top = runs[0].top;
        bottom = runs[0].bottom + 1;
        left = runs[0].left;
        right = runs[0].right;
        // "snippet-marker": 14 cells.
        return right - left > 60 && right - left < 250;
    })) << "the word shows alone";
    testing::keep_screenshot(printed, "x11-library-marker-printed");
    const int row_y = (top + bottom) / 2;
    // The selection's fill changes a good part of the word's band.
    const auto band_changed = [&](const ui_toolkit::Image& shot) {
        int changed = 0;
        for (int py = top; py < bottom; ++py)
            for (int px = left; px <= right; ++px) {
                const auto a = printed.pixel(px, py), b = shot.pixel(px, py);
                changed += a.r != b.r || a.g != b.g || a.b != b.b ? 1 : 0;
            }
        return changed > (right - left) * (bottom - top) / 4;
    };
    // Pressed on the word's first cell and carried past its last one; let go
    // once the selection shows.
    x.move(left + 2, row_y);
    x.press();
    x.move((left + right) / 2, row_y);
    x.move(right + 20, row_y);
    const bool selected = run.wait_for_shot(band_changed);
    x.release();
    testing::keep_screenshot(run.shot(), "x11-library-marker-selected");
    ASSERT_TRUE(selected) << "the drag selects the word";

    ASSERT_TRUE(openers_choose(run, edit_menu, from_selection, printed, "x11-library-edit-menu"))
        << "the Edit menu opens";
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        return openers_dialog_open(shot) && openers_field_holds_text(shot, name) &&
               openers_field_holds_text(shot, script);
    })) << "\"스니펫으로 등록\" opens the editor on the selected text\n"
        << run.log();
    testing::keep_screenshot(run.shot(), "x11-library-snippet-from-the-selection");
    x.click(openers_center(save).first, openers_center(save).second);
    ASSERT_TRUE(run.wait_for_shot([](const ui_toolkit::Image& shot) { return !openers_dialog_open(shot); }));
    EXPECT_EQ(openers_snippet_script(run, "snippet-marker"), "snippet-marker") << "the selected word alone";
}

}  // namespace
}  // namespace vorlinth_desktop
