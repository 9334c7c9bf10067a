// The import preview of the host exchange dialog, drawn headless over a
// preview as the read job hands it over.
#include "vorlinth_desktop/dialogs/host_import_preview.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "dialog_harness.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_domain/records/host_records.hpp"
#include "vorlinth_i18n/languages.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop::dialogs {
namespace {

using ui_toolkit::AccessRole;
using ui_toolkit::Ui;
using vorlinth_domain::Uuid;

// Draws the import preview in a headless window and checks its count line, tick boxes, vault
// drop-down, notes and row list. PreviewScene owns the state the dialog works on, and its draw
// callback passes the same preview, flags and vault list in again on every frame. A test changes
// that state directly or clicks a label, then reads the state and the accessibility nodes of the
// last frame. A change made directly shows only after frames have been drawn, so those tests run
// frames before they look.
vorlinth_domain::Vault preview_vault(std::string name) {
    vorlinth_domain::Vault vault;
    vault.id = Uuid::new_v4();
    vault.name = std::move(name);
    return vault;
}

// A preview of `count` hosts "host-N" with two groups, all in `vault`.
vorlinth_exchange::ImportPreview preview_of(std::size_t count, const Uuid& vault) {
    vorlinth_exchange::ImportPreview preview;
    for (std::size_t i = 0; i < count; ++i)
        preview.hosts.push_back(*vorlinth_domain::Host::create(vault, "host-" + std::to_string(i),
                                                                "10.0." + std::to_string(i / 250) + "." +
                                                                    std::to_string(i % 250),
                                                                static_cast<std::uint16_t>(22 + i % 3), "ops"));
    for (const char* name : {"prod", "lab"})
        preview.groups.push_back(*vorlinth_domain::Group::create(vault, name));
    // One note carries a line number and one does not. The first also has the number in its
    // message, so a test can tell the text from a number shown separately.
    preview.notes = {{4, "줄 4: 주소가 없어 건너뜀"}, {std::nullopt, "그룹 lab 을 새로 만듭니다"}};
    return preview;
}

struct PreviewScene {
    testing::DialogWindow window{{700, 720}};
    std::vector<vorlinth_domain::Vault> vaults{preview_vault("개인"), preview_vault("팀")};
    std::optional<vorlinth_exchange::ImportPreview> preview;
    std::vector<bool> selected;
    bool enabled = true;
    // The vaults are initialised before this body runs, so the hosts can take the first vault's
    // id. The flags get one entry per host, all ticked. The draw callback captures this, so a
    // scene must stay at its address while its window draws.
    explicit PreviewScene(std::size_t hosts) {
        preview = preview_of(hosts, vaults[0].id);
        selected.assign(hosts, true);
        window.draw = [this](Ui& ui) { host_import_preview(ui, enabled, preview, selected, vaults); };
        window.frames();
    }
    // Gives nullopt when the label is not found as well as when the node has no ticked state, so
    // comparing with true or false also proves that the box is there.
    std::optional<bool> ticked(std::string_view label) const {
        const auto* node = window.node(label);
        return node ? node->selected : std::nullopt;
    }
    // Counts the host check boxes in the last drawn frame. The role and the prefix together leave
    // out the select-all box and plain text nodes.
    std::size_t rows_built() const {
        const auto& access = window.app->last_output(window.window)->access;
        return static_cast<std::size_t>(std::ranges::count_if(access, [](const ui_toolkit::AccessNode& n) {
            return n.role == AccessRole::CheckBox && n.label.starts_with("host-");
        }));
    }
};

TEST(HostImportPreview, TheCountLineCountsTheTickedHosts) {
    EXPECT_EQ(import_count_line(12, 10), "호스트 12개 · 10/12");
    EXPECT_EQ(import_count_line(0, 0), "호스트 0개 · 0/0");

    PreviewScene s(3);
    EXPECT_TRUE(s.window.has("호스트 3개 · 3/3"));
    EXPECT_TRUE(s.window.has("host-1 — 10.0.0.1:23")) << "name — address:port";
    EXPECT_EQ(s.ticked("모두 선택"), true);
    // No frame is requested between this click and the checks below, so the new count line has to
    // be drawn by the click itself. Unticking the middle host of three gives 2/3.
    ASSERT_TRUE(s.window.click("host-1"));
    EXPECT_EQ(s.selected, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(s.window.has("호스트 3개 · 2/3"));
    EXPECT_EQ(s.ticked("모두 선택"), false) << "one host unticked";
    // From a partly ticked list the box first ticks all three hosts; only the next click, from a
    // full list, clears them.
    ASSERT_TRUE(s.window.click("모두 선택"));
    EXPECT_EQ(s.selected, std::vector<bool>(3, true));
    ASSERT_TRUE(s.window.click("모두 선택"));
    EXPECT_EQ(s.selected, std::vector<bool>(3, false));
    EXPECT_TRUE(s.window.has("줄 4: 주소가 없어 건너뜀")) << "notes without their line numbers";
    // The note above contains a 4 and is found, so this passes only because labels are compared
    // whole, not by part.
    EXPECT_FALSE(s.window.has("4"));
}

TEST(HostImportPreview, TheChosenVaultGoesIntoEveryHostAndGroup) {
    PreviewScene s(3);
    EXPECT_TRUE(s.window.has("볼트"));
    ASSERT_TRUE(s.window.click("개인")) << "the drop-down shows the first host's vault";
    ASSERT_TRUE(s.window.click("팀"));
    s.window.frames(1);
    for (const auto& host : s.preview->hosts)
        EXPECT_EQ(host.vault_id, s.vaults[1].id);
    for (const auto& group : s.preview->groups)
        EXPECT_EQ(group.vault_id, s.vaults[1].id);

    // A vault no longer listed: "볼트" until one is picked, the ids kept; the
    // first host decides for the others.
    const Uuid gone = Uuid::new_v4();
    // Only the first host is changed; the other two still hold the second vault's id from the
    // choice above. Finding the unknown id in the third host shows that drawing copied it from the
    // first.
    s.preview->hosts[0].vault_id = gone;
    s.window.frames(2);
    EXPECT_EQ(s.preview->hosts[2].vault_id, gone);
    const auto drop_downs = std::ranges::count_if(s.window.app->last_output(s.window.window)->access,
                                                  [](const auto& n) { return n.label == "볼트"; });
    EXPECT_EQ(drop_downs, 2) << "the caption and the drop-down's text";
}

// The drop-down and its list name each vault by its stored name, as the
// data file and the console program show it, in every UI language: the
// vault the data file made itself ("Personal") too.
TEST(HostImportPreview, VaultsAreNamedByTheirStoredNames) {
    struct Case {
        const char* name;
        vorlinth_domain::VaultKind kind;
        vorlinth_i18n::UiLanguage language;
    };
    using vorlinth_domain::VaultKind;
    using vorlinth_i18n::UiLanguage;
    for (const Case& c :
         {Case{"Personal", VaultKind::Personal, UiLanguage::Ko}, Case{"Personal", VaultKind::Personal, UiLanguage::En},
          Case{"Home", VaultKind::Personal, UiLanguage::Ko}, Case{"팀", VaultKind::Team, UiLanguage::En}}) {
        // The scene has already drawn with its own vaults and the language set before. The lines
        // below replace the language, the vaults and the preview, and the frames after them show
        // the case.
        PreviewScene s(2);
        vorlinth_i18n::set_ui_language(c.language);
        s.vaults = {preview_vault(c.name), preview_vault("Lab")};
        s.vaults[0].kind = c.kind;
        // The new vaults have fresh ids, so the preview is built again; the old hosts would point
        // at a vault no longer listed. The count stays at 2, so the flags still fit.
        s.preview = preview_of(2, s.vaults[0].id);
        s.window.frames();
        const std::string where = std::string(c.name) + " in " + std::string(vorlinth_i18n::language_code(c.language));
        EXPECT_TRUE(s.window.has(c.name)) << where << ": the drop-down's text";
        ASSERT_TRUE(s.window.click(c.name)) << where;
        ASSERT_TRUE(s.window.click("Lab")) << where << ": the list";
        EXPECT_EQ(s.preview->hosts[1].vault_id, s.vaults[1].id) << where;
        // The drop-down now shows Lab, so this click opens the list from there and the case's name
        // has to come from a list entry. Picking it must bring the first vault's id back to the
        // hosts.
        ASSERT_TRUE(s.window.click("Lab")) << where;
        EXPECT_TRUE(s.window.click_last(c.name)) << where << ": the list names it too";
        EXPECT_EQ(s.preview->hosts[1].vault_id, s.vaults[0].id) << where;
    }
    // The language is shared by the whole process and outlives the scene, and other tests look up
    // Korean labels, so it is put back.
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko);
}

TEST(HostImportPreview, WithoutHostsOnlyTheCountTheTickedBoxAndTheNotes) {
    // The preview still holds its two groups here, so the missing drop-down depends on the hosts
    // alone. With an empty flag list no host is unticked, which counts as all ticked.
    PreviewScene s(0);
    EXPECT_TRUE(s.window.has("호스트 0개 · 0/0"));
    EXPECT_EQ(s.ticked("모두 선택"), true) << "no flags: all ticked";
    EXPECT_FALSE(s.window.has("볼트")) << "no vault drop-down";
    EXPECT_TRUE(s.window.has("그룹 lab 을 새로 만듭니다"));
}

TEST(HostImportPreview, ADisabledAreaTakesNoClicks) {
    PreviewScene s(3);
    s.enabled = false;
    // Draws the disabled state before the first click, so that no click lands on a frame that was
    // still enabled.
    s.window.frames(2);
    // A true result means the label was found and clicked, not that anything changed. Had the
    // first two clicks counted, the flags would have gone from all true to all false and then to
    // true, false, false.
    ASSERT_TRUE(s.window.click("모두 선택"));
    ASSERT_TRUE(s.window.click("host-0"));
    ASSERT_TRUE(s.window.click("개인"));
    s.window.frames(2);
    EXPECT_FALSE(s.window.has("팀")) << "the drop-down did not open";
    EXPECT_EQ(s.selected, std::vector<bool>(3, true));
}

// A note cut at the dialog's width (a host the vault already holds, both
// names long) shows whole while pointed at, as the host rows do.
TEST(HostImportPreview, ACutNoteShowsWholeOnHover) {
    PreviewScene s(2);
    // Replaces the scene's own callback with one that draws the same state in an area 360 wide,
    // although the window is 700 wide. That leaves too little room for the note with both long
    // names.
    s.window.draw = [&](Ui& ui) {
        ui.child(ui_toolkit::Rect::from_min_size({0, 0}, {360, 700}), ui.make_id("narrow"),
                 [&](Ui& narrow) { host_import_preview(narrow, s.enabled, s.preview, s.selected, s.vaults); });
    };
    s.preview->notes = {
        {std::nullopt, vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(),
                                                    "같은 SSH 대상이 이미 있어 선택하지 않았습니다: {0} ({1})",
                                                    "production-database-primary", "운영 데이터베이스 기본")}};
    s.window.frames();
    // The check reports shortened labels apart from cut ones: the note has to be among the first,
    // and the second list has to stay empty.
    const auto check = ui_toolkit::testing::check_labels(*s.window.app, s.window.window);
    const bool elided = std::ranges::any_of(
        check.labels, [](const auto& label) { return label.elided && label.text.starts_with("같은 SSH 대상이"); });
    EXPECT_TRUE(elided) << "the note is cut at this width";
    EXPECT_TRUE(check.cut.empty()) << ::testing::PrintToString(check.cut);
    // Pointed at, as a person sees it.
    const auto* note = s.window.node(s.preview->notes.front().message);
    ASSERT_NE(note, nullptr);
    s.window.app->input(s.window.window)->push(ui_toolkit::PointerMoved{note->rect.center()});
    s.window.frames(2);
    testing::keep_screenshot(s.window.app->screenshot(s.window.window, 1).value_or(ui_toolkit::Image{}),
                             "host-import-cut-note-hovered");
}

TEST(HostImportPreview, TenThousandHostsBuildOnlyTheRowsInView) {
    PreviewScene s(10'000);
    EXPECT_TRUE(s.window.has("호스트 10000개 · 10000/10000"));
    // 240 points of 28-point rows: nine visible, one more half in.
    EXPECT_GE(s.rows_built(), 8u);
    EXPECT_LE(s.rows_built(), 10u);
    EXPECT_FALSE(s.window.has("host-9999"));
}

}  // namespace
}  // namespace vorlinth_desktop::dialogs
