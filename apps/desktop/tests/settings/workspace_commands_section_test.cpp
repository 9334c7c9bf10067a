// The workspace's key-binding section: what registering a chord does with
// the live list and the app lock's chord, and the section as a person uses
// it on its settings page.
#include "vorlinth_desktop/settings/workspace_commands_section.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorlinth_terminal_view/shortcut_chord.hpp"
#include "workspace_settings_page.hpp"

namespace vorlinth_desktop {
namespace workspace_commands_section_test {

using ui_toolkit::AccessRole;
using workspace_records::Binding;
using workspace_records::SavedLayout;
using workspace_records::WorkspaceCommand;
using Kind = workspace_records::WorkspaceCommand::Kind;
using testing::WorkspacePage;
namespace chords = vorlinth_terminal_view;

constexpr std::uint8_t kCommandsPage = 4;

Binding bound(Kind kind, std::string chord, Uuid id = {}) {
    return {.command = {.kind = kind, .id = id}, .chord = std::move(chord)};
}

TEST(RegisterBinding, AppendsTheTrimmedTextOrRefusesWithTheMessage) {
    const Uuid configuration = Uuid::new_v4();
    struct Case {
        const char* name;
        BindingForm form;
        std::optional<std::string_view> message;
        // The binding appended; none when the list stays as it was.
        std::optional<Binding> added;
    };
    const std::vector<Binding> before{bound(Kind::Zoom, "Ctrl+Alt+Z")};
    for (const Case& c : {
             Case{"as typed, trimmed", {0, {}, "  ctrl + alt + w \t"}, {}, bound(Kind::Open, "ctrl + alt + w")},
             Case{"pause", {2, {}, "Alt+P"}, {}, bound(Kind::Pause, "Alt+P")},
             Case{"apply the chosen", {5, configuration, "Alt+1"}, {}, bound(Kind::Apply, "Alt+1", configuration)},
             Case{"the lock's chord", {0, {}, "Ctrl+Alt+L"}, chords::kShortcutTakenError, {}},
             Case{"the lock's, written otherwise", {0, {}, "alt+CTRL+l"}, chords::kShortcutTakenError, {}},
             Case{"a binding's", {3, {}, "ALT + ctrl + z"}, chords::kShortcutTakenError, {}},
             Case{"no alt", {0, {}, "Ctrl+W"}, chords::kShortcutConflictError, {}},
             Case{"no modifier", {0, {}, "Shift+W"}, chords::kShortcutModifierError, {}},
             Case{"two keys", {0, {}, "Ctrl+Alt+W+Q"}, chords::kShortcutFormatError, {}},
             Case{"empty", {0, {}, ""}, chords::kShortcutFormatError, {}},
         }) {
        SCOPED_TRACE(c.name);
        std::vector<Binding> live = before;
        const BindingRegistration done = register_binding(live, c.form, "Ctrl+Alt+L");
        EXPECT_TRUE(done.checked);
        EXPECT_EQ(done.message, c.message);
        std::vector<Binding> expected = before;
        if (c.added) expected.push_back(*c.added);
        EXPECT_EQ(live, expected);
    }
    // "저장된 구성 적용" with no configuration chosen: no check, no message.
    std::vector<Binding> live = before;
    const BindingRegistration none = register_binding(live, {5, {}, "Alt+1"}, "Ctrl+Alt+L");
    EXPECT_FALSE(none.checked);
    EXPECT_FALSE(none.message);
    EXPECT_EQ(live, before);
}

TEST(BindingRowText, NamesTheCommandOrTheConfigurationAndKeepsTheChordAsStored) {
    SavedLayout kept;
    kept.id = Uuid::new_v4();
    kept.name = "야간 점검";
    const std::vector<SavedLayout> saved{kept};
    EXPECT_EQ(binding_row_text(bound(Kind::NextPane, "alt + n"), saved), "다음 영역 · alt + n");
    EXPECT_EQ(binding_row_text(bound(Kind::Apply, "Alt+1", kept.id), saved), "야간 점검 · Alt+1");
    EXPECT_EQ(binding_row_text(bound(Kind::Apply, "Alt+2", Uuid::new_v4()), saved), "사용할 수 없는 구성 · Alt+2");
}

// The chord field of the page: focused by a click, then typed into.
void type_chord(WorkspacePage& p, const std::string& text) {
    const ui_toolkit::AccessNode* field = nullptr;
    p.window.frames(2);
    for (const auto& n : p.window.app->last_output(p.window.window)->access)
        if (n.role == AccessRole::TextField && !field) field = &n;
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(p.window.click_node(field));
    p.type(text);
}

TEST(WorkspaceCommandsSection, RegistersListsAndDeletesBindingsAndShowsRefusalsBelow) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        WorkspacePage p(kCommandsPage, dark);
        auto& live = p.ws().shared->bindings;
        EXPECT_NE(p.node(AccessRole::ComboBox, "작업 공간 열기"), nullptr);
        EXPECT_EQ(p.node(AccessRole::ComboBox, "저장된 구성 적용"), nullptr) << "only for index 5";

        type_chord(p, "  ctrl + alt + w ");
        ASSERT_TRUE(p.click(AccessRole::Button, "단축키 등록"));
        ASSERT_EQ(live.size(), 1U);
        EXPECT_EQ(live[0], bound(Kind::Open, "ctrl + alt + w"));
        EXPECT_EQ(p.ws().settings.bindings, live) << "the settings keep a copy";
        EXPECT_TRUE(p.shows("작업 공간 열기 · ctrl + alt + w"));
        EXPECT_FALSE(p.ws().status_message);
        // Top to bottom: the command, the form, the list.
        // (Each look-up runs frames: the rectangles are copied.)
        const auto rect_of = [&](AccessRole role, std::string_view label) {
            const auto* node = p.node(role, label);
            return node ? node->rect : ui_toolkit::Rect{};
        };
        const ui_toolkit::Rect command = rect_of(AccessRole::ComboBox, "작업 공간 열기");
        const ui_toolkit::Rect registering = rect_of(AccessRole::Button, "단축키 등록");
        const ui_toolkit::Rect deleting = rect_of(AccessRole::Button, "삭제");
        EXPECT_LT(command.max.y, registering.min.y);
        EXPECT_LT(registering.max.y, deleting.min.y);
        EXPECT_LT(deleting.min.y - command.max.y, 100) << "no gap between the form and the list";

        // The same chord again, as it stays in the field: refused, shown
        // under the section, the list unchanged.
        ASSERT_TRUE(p.click(AccessRole::Button, "단축키 등록"));
        EXPECT_EQ(live.size(), 1U);
        EXPECT_EQ(p.ws().status_message, std::optional<std::string>("이미 등록된 단축키입니다"));
        EXPECT_TRUE(p.shows("이미 등록된 단축키입니다"));
        p.shoot(dark ? "workspace-commands-refused-dark" : "workspace-commands-refused-light");

        // "저장된 구성 적용" without a configuration: the click does nothing,
        // and the earlier message stays as it was.
        ASSERT_TRUE(p.click(AccessRole::ComboBox, "작업 공간 열기"));
        ASSERT_TRUE(p.click(AccessRole::ListItem, "저장된 구성 적용"));
        EXPECT_EQ(p.ws().binding_command, 5);
        EXPECT_NE(p.node(AccessRole::ComboBox, "저장된 구성 적용"), nullptr);
        p.ws().status_message.reset();
        ASSERT_TRUE(p.click(AccessRole::Button, "단축키 등록"));
        EXPECT_EQ(live.size(), 1U);
        EXPECT_FALSE(p.ws().status_message);

        ASSERT_TRUE(p.click(AccessRole::Button, "삭제"));
        EXPECT_TRUE(live.empty());
        EXPECT_TRUE(p.ws().settings.bindings.empty());
        EXPECT_FALSE(p.shows("작업 공간 열기 · ctrl + alt + w"));
    }
}

}  // namespace workspace_commands_section_test
}  // namespace vorlinth_desktop
