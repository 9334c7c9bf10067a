// The host form's own widgets headless: the tab strip, the address and port
// rows, the group picker, the advanced sections with the jump chain and the
// proxy settings, and screenshots of the pages and of quick connect.
#include <gtest/gtest.h>

#include <algorithm>

#include "desktop_test_support.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/application.hpp"
#include "ui_toolkit/label_check.hpp"
#include "ui_toolkit/style.hpp"
#include "vorlinth_app_widgets/form_modal.hpp"
#include "vorlinth_desktop/forms/dialog_bodies.hpp"
#include "vorlinth_desktop/dialogs/small_dialogs.hpp"
#include "vorlinth_desktop/forms/host_fields.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_sessions/oneshot.hpp"

namespace vorlinth_desktop::forms {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Ui;
using vorlinth_i18n::UiLanguage;

// Chooses the language for a scope and ends in Korean, which the tests without a guard count on
// when they look up Korean labels directly.
struct HostFieldsLanguage {
    explicit HostFieldsLanguage(UiLanguage language) { vorlinth_i18n::set_ui_language(language); }
    ~HostFieldsLanguage() { vorlinth_i18n::set_ui_language(UiLanguage::Ko); }
};

// The Korean text is the key. The result is an owned string, so it can be kept while the language
// changes.
std::string host_fields_tr(std::string_view korean) {
    return std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), korean));
}

// A headless window drawing `draw` into a region `width` wide at (20, 20).
struct HostFieldsHarness {
    std::unique_ptr<ui_toolkit::Application> app = testing::headless_app();
    ui_toolkit::WindowHandle window{};
    std::function<void(Ui&)> draw{};
    // When set, it draws straight into the whole window and `draw` is not called. Modal dialogs
    // use it, as they lay themselves out against the window and not a narrow region.
    std::function<void(Ui&)> page{};
    // Read again on each frame, so a test can resize the region between two calls of frames().
    float width = 560;

    HostFieldsHarness() {
        window = app->open_window({.title = "host fields", .size = {1000, 860}}, [this](Ui& ui) {
            if (page) {
                page(ui);
                return;
            }
            // The region starts at (20, 20), which is why expected positions in the tests begin at
            // 20 and its right edge is 20 + width.
            ui.child(Rect::from_min_size({20, 20}, {width, 800}), ui.make_id("form"), [&](Ui& c) {
                if (draw) draw(c);
            });
        });
    }
    void frames(int n = 2) {
        for (int i = 0; i < n; ++i)
            app->step(true);
    }
    // Moves the pointer first, then presses and releases in separate frames, so the widget sees
    // each step. What the click changed may show only in a further frame, which is why many
    // callers draw one more.
    void click(ui_toolkit::Vec2 at) {
        app->input(window)->push(ui_toolkit::PointerMoved{at});
        app->input(window)->pointer_button(at, ui_toolkit::PointerButton::Primary, true, 0);
        frames(1);
        app->input(window)->pointer_button(at, ui_toolkit::PointerButton::Primary, false, 0);
        frames(1);
    }
    // Returns copies, so the nodes and their rectangles can still be used after more frames,
    // though they then describe the older one.
    std::vector<ui_toolkit::AccessNode> nodes(std::string_view label) const {
        std::vector<ui_toolkit::AccessNode> out;
        for (const auto& n : app->last_output(window)->access)
            if (n.label == label) out.push_back(n);
        return out;
    }
    // Tells apart nodes that share a label: a caption and its field, or a drop-down's closed text
    // and the entry in its list.
    std::optional<ui_toolkit::AccessNode> node(std::string_view label, ui_toolkit::AccessRole role) const {
        for (const auto& n : nodes(label))
            if (n.role == role) return n;
        return std::nullopt;
    }
    ui_toolkit::Image shot() { return *app->screenshot(window, 1); }
    // Clicks the drop-down whose closed text is `closed` and draws its list.
    bool open_list(std::string_view closed) {
        // Draws first, so that a closed text changed by the test is on screen before it is looked
        // up.
        frames();
        const auto box = node(closed, ui_toolkit::AccessRole::ComboBox);
        // No such box is reported as false and not as a failure here; callers wrap the call in
        // ASSERT_TRUE so that the test stops.
        if (!box) return false;
        click(box->rect.center());
        frames(1);
        return true;
    }
};

TEST(HostEditorTabs, ANarrowStripScrollsSidewaysOnOneRow) {
    HostFieldsHarness h;
    // Too narrow for four tabs, so the strip has to either wrap or scroll.
    h.width = 120;
    std::uint8_t page = 0;
    h.draw = [&](Ui& ui) {
        // The strip does not keep the selection itself; it returns a chosen tab and the caller
        // stores it.
        if (const auto chosen = host_editor_tabs(ui, page, std::nullopt)) page = *chosen;
    };
    h.frames();
    std::vector<Rect> tabs;
    for (const char* name : {"일반", "인증 정보", "터미널", "고급"}) {
        const auto tab = h.node(name, ui_toolkit::AccessRole::ListItem);
        ASSERT_TRUE(tab) << name;
        tabs.push_back(tab->rect);
    }
    for (const auto& t : tabs) {
        // Equal tops rule out a second row, whatever the widths of the labels.
        EXPECT_FLOAT_EQ(t.min.y, tabs[0].min.y) << "one row, not wrapped";
        EXPECT_FLOAT_EQ(t.height(), 28);
    }
    // The region ends at 140. A tab beyond it is still reported at its full position, which the
    // scrolling step below relies on.
    EXPECT_GT(tabs[3].max.x, 20 + 120) << "the last tab lies past the strip's edge";
    // Scrolled to its end, the last tab comes into the strip.
    h.draw = [&](Ui& ui) {
        // The offset is what the last tab sticks out by: a tab ending at 300 needs 300 - 140 = 160
        // to end at the edge. It is set before the strip is drawn in the same frame.
        ui.set_scroll_offset(ui_toolkit::Id::from("host-editor-tabs"), {tabs[3].max.x - 140, 0});
        host_editor_tabs(ui, page, std::nullopt);
    };
    h.frames();
    const auto last = h.node("고급", ui_toolkit::AccessRole::ListItem);
    ASSERT_TRUE(last);
    // Half a point is allowed for rounding.
    EXPECT_LE(last->rect.max.x, 20 + 120 + 0.5f);
    EXPECT_FLOAT_EQ(last->rect.min.y, tabs[0].min.y);
}

TEST(HostEditorTabs, TheMarkedSelectedTabShowsUnderlineAndDot) {
    HostFieldsHarness h;
    // Tab 1 is both the selected and the marked one, so the underline and the dot must appear
    // together.
    h.draw = [&](Ui& ui) { host_editor_tabs(ui, 1, std::uint8_t{1}); };
    h.frames();
    const auto tab = h.node("인증 정보", ui_toolkit::AccessRole::ListItem);
    ASSERT_TRUE(tab);
    const auto palette = kestrune_ui_kit::current_palette(h.app->context());
    const auto shot = h.shot();
    testing::keep_screenshot(shot, "host-editor-tabs-marked-selected");
    const Rect r = tab->rect;
    // The screenshot is taken at scale 1, so points and pixels match. The row just above the tab's
    // lower edge lies within the underline.
    EXPECT_EQ(shot.pixel(static_cast<int>(r.center().x), static_cast<int>(r.max.y) - 1), palette.accent)
        << "the underline in the accent colour";
    // The dot is sampled 4 points in from the right edge and 7 down from the top.
    EXPECT_EQ(shot.pixel(static_cast<int>(r.max.x - 4), static_cast<int>(r.min.y + 7)), palette.danger)
        << "the danger dot";
    const auto other = h.node("일반", ui_toolkit::AccessRole::ListItem);
    ASSERT_TRUE(other);
    // The same spot on a tab that is neither selected nor marked, to show that the line belongs to
    // the selection.
    EXPECT_NE(shot.pixel(static_cast<int>(other->rect.center().x), static_cast<int>(other->rect.max.y) - 1),
              palette.accent)
        << "no underline under a tab not selected";
}

TEST(EndpointFields, StackedBelow440AndPairedFrom440) {
    // 439 and 440 stand on either side of the limit, and 600 shows that the wider layout stretches
    // the address only.
    for (const float width : {439.0f, 440.0f, 600.0f}) {
        HostFieldsHarness h;
        h.width = width;
        NewHostForm form;
        std::vector<kestrune_ui_kit::FieldRecord> records;
        h.draw = [&](Ui& ui) {
            // The kit hands out field rectangles only for what was drawn while recording, so it is
            // switched on before the rows, read, and switched off again within the frame.
            kestrune_ui_kit::field::set_recording(ui.ctx(), true);
            endpoint_fields(ui, form, false);
            records = kestrune_ui_kit::field::take_records(ui.ctx());
            kestrune_ui_kit::field::set_recording(ui.ctx(), false);
        };
        h.frames();
        std::optional<Rect> address;
        std::optional<Rect> port;
        for (const auto& r : records) {
            // The record's kind is enough to tell the two apart: the address is a text field and
            // the port a number field.
            if (r.kind == "text") address = r.rect;
            if (r.kind == "number") port = r.rect;
        }
        ASSERT_TRUE(address && port) << width;
        // The port keeps its 96 points in both layouts.
        EXPECT_FLOAT_EQ(port->width(), 96) << width;
        if (width < 440) {
            EXPECT_GT(port->min.y, address->max.y) << "stacked at " << width;
            EXPECT_FLOAT_EQ(address->width(), width);
        } else {
            // At 440 the port runs from 364 to 460 and the address from 20 to 356: 440 - 96 - 8 =
            // 336 points for the address.
            EXPECT_FLOAT_EQ(port->min.y, address->min.y) << "side by side at " << width;
            EXPECT_FLOAT_EQ(port->max.x, 20 + width);
            EXPECT_FLOAT_EQ(port->min.x - address->max.x, 8) << "the horizontal item spacing between";
        }
    }
}

TEST(EndpointFields, TheHostEditorsHintsLeaveAnEmptyPortUnmarked) {
    const std::string_view message = "포트는 1부터 65535 사이여야 합니다";
    // An empty port is not marked although it is no number in range; only a port that was typed
    // and is wrong gets the message.
    for (const auto& [port, marked] : std::vector<std::pair<std::string, bool>>{{"", false}, {"0", true}, {"22", false}}) {
        HostFieldsHarness h;
        NewHostForm form;
        form.port = port;
        h.draw = [&](Ui& ui) { endpoint_fields(ui, form, true); };
        h.frames();
        EXPECT_EQ(h.nodes(message).size(), marked ? 1u : 0u) << "'" << port << "'";
        // The general hint stands in all three cases, so a port message is added to it and does
        // not replace it.
        EXPECT_EQ(h.nodes("주소 · 사용자 이름 · 포트를 입력하면 저장할 수 있습니다.").size(), 1u);
    }
    // Quick connect shows no lines of its own under the rows.
    HostFieldsHarness h;
    NewHostForm form;
    // An empty port again, this time with the hints switched off by the last argument.
    form.port = "";
    h.draw = [&](Ui& ui) { endpoint_fields(ui, form, false); };
    h.frames();
    EXPECT_TRUE(h.nodes(message).empty());
}

struct GroupPickerScene {
    std::vector<NamedId> groups{{Uuid::new_v4(), "Production"}, {Uuid::new_v4(), "Staging"}};
    // Empty means no group. The id may also name a group that is not in the list, which the picker
    // has to tolerate.
    std::optional<Uuid> group_id{};
    // Counts the frames in which the picker reported a change, so both a missing and a repeated
    // report show up.
    int changes = 0;
    void frame(Ui& ui) {
        if (group_picker_field(ui, group_id, groups)) ++changes;
    }
};

TEST(GroupPicker, NoGroupChosenWithoutAGroupIsNoChangeAndAGroupIsOne) {
    HostFieldsHarness h;
    GroupPickerScene scene;
    h.draw = [&](Ui& ui) { scene.frame(ui); };
    ASSERT_TRUE(h.open_list("그룹 없음"));
    // With the list open, the same text is both the closed box and an entry; the Label role picks
    // the entry.
    const auto none = h.node("그룹 없음", ui_toolkit::AccessRole::Label);
    ASSERT_TRUE(none) << "the open list";
    EXPECT_EQ(none->selected, true) << "\"그룹 없음\" is ticked without a group";
    h.click(none->rect.center());
    // The picker compares with the current choice before it reports, so a form is not taken as
    // edited by choosing what it already had.
    EXPECT_EQ(scene.changes, 0) << "choosing the ticked entry changes nothing";
    EXPECT_FALSE(scene.group_id);

    ASSERT_TRUE(h.open_list("그룹 없음"));
    const auto staging = h.node("Staging", ui_toolkit::AccessRole::Label);
    ASSERT_TRUE(staging);
    EXPECT_EQ(staging->selected, false);
    h.click(staging->rect.center());
    EXPECT_EQ(scene.changes, 1);
    // The id is stored, not the name or the position.
    EXPECT_EQ(scene.group_id, scene.groups[1].id);
    // The click changed the id while a frame was being drawn; one more frame lets the closed box
    // name the new group.
    h.frames(1);
    EXPECT_TRUE(h.node("Staging", ui_toolkit::AccessRole::ComboBox)) << "the closed box names the group";
}

TEST(GroupPicker, AnUnknownGroupReadsNoGroupTicksNothingAndStays) {
    HostFieldsHarness h;
    GroupPickerScene scene;
    // A fresh id that is in no list entry, as when the group was deleted elsewhere.
    const Uuid gone = Uuid::new_v4();
    scene.group_id = gone;
    h.draw = [&](Ui& ui) { scene.frame(ui); };
    ASSERT_TRUE(h.open_list("그룹 없음"));
    // Not even the entry for no group is ticked: the box reads as if there were none, but the form
    // still holds an id, and a tick would hide that.
    for (const char* name : {"그룹 없음", "Production", "Staging"}) {
        const auto entry = h.node(name, ui_toolkit::AccessRole::Label);
        ASSERT_TRUE(entry) << name;
        EXPECT_EQ(entry->selected, false) << name;
    }
    // Drawing and opening the list must not reset the id; only a choice by the person may.
    EXPECT_EQ(scene.group_id, gone);
    EXPECT_EQ(scene.changes, 0);
}

TEST(AdvancedSection, SummaryRoomAndTheCutSummary) {
    // The room is the width less 34 and less the title with 8 points beside it: 300 - 34 - (100 +
    // 8) = 158.
    EXPECT_FLOAT_EQ(advanced_summary_room(100, 300), 300 - 34 - 108);
    // 300 - 34 - (258 + 8) comes to exactly 0.
    EXPECT_FLOAT_EQ(advanced_summary_room(258, 300), 0);
    // The result is not held at zero: a title of 280 gives 300 - 34 - 288 = -22, so callers must
    // treat negative room as none.
    EXPECT_LT(advanced_summary_room(280, 300), 0);

    HostFieldsHarness h;
    // Captured by reference, so the test can lengthen the title between frames and squeeze the
    // summary.
    std::string title = "호스트 체인";
    const std::string summary = "proxy.internal.example.com:8080";
    h.draw = [&](Ui& ui) {
        host_form_advanced_section(ui, "test", vorlinth_app_widgets::AppIcon::Link, title, summary, true,
                                   ui_toolkit::Margin::same(12), [](Ui&) {});
    };
    h.width = 560;
    h.frames();
    ASSERT_FALSE(h.nodes(summary).empty()) << "the whole summary where there is room";
    // A title that leaves a short room: the summary ends in "…".
    h.width = 300;
    title = "A title long enough to leave";
    h.frames();
    // The label must hold the shortened text, since the whole summary may no longer be found.
    EXPECT_TRUE(h.nodes(summary).empty());
    bool cut = false;
    // Where exactly the cut falls depends on the font, so only the beginning and the closing
    // ellipsis are checked.
    for (const auto& n : h.app->last_output(h.window)->access)
        cut = cut || (n.label.starts_with("prox") && n.label.ends_with("\u2026"));
    EXPECT_TRUE(cut) << "a cut summary";
    // No room at all: no summary.
    title = "A title long enough to leave no room at all for it";
    h.frames();
    // A lone ellipsis would count as a summary too, so both forms are ruled out.
    for (const auto& n : h.app->last_output(h.window)->access)
        EXPECT_FALSE(n.label.starts_with("prox") || n.label.starts_with("\u2026")) << n.label;
}

TEST(JumpChain, RemovingTheMiddleHopRenumbersAndTheMenuLeavesOutChainedHosts) {
    HostFieldsHarness h;
    // The first host is the one being edited. It is in the list like any other, and the editor has
    // to keep it from being offered as a hop to itself.
    const std::vector<NamedId> hosts{{Uuid::new_v4(), "edited"},
                                     {Uuid::new_v4(), "bastion-1"},
                                     {Uuid::new_v4(), "bastion-2"},
                                     {Uuid::new_v4(), "bastion-3"}};
    std::vector<Uuid> chain{hosts[1].id, hosts[2].id, hosts[3].id};
    const std::optional<Uuid> editing = hosts[0].id;
    h.draw = [&](Ui& ui) { jump_chain_editor(ui, chain, hosts, editing); };
    h.frames();
    // Four hosts less three in the chain less the edited one leaves nothing to offer.
    EXPECT_TRUE(jump_host_choices(chain, hosts, editing).empty()) << "every other host is chained";
    const auto removes = h.nodes(host_fields_tr("체인에서 제거"));
    ASSERT_EQ(removes.size(), 3u);
    EXPECT_FLOAT_EQ(removes[1].rect.width(), 24);
    // Removing the middle hop, not an end one, shows that the right entry goes and that the order
    // of the others is kept.
    h.click(removes[1].rect.center());
    // The removal happens while a frame is being drawn; this one draws the shortened chain.
    h.frames(1);
    EXPECT_EQ(chain, (std::vector<Uuid>{hosts[1].id, hosts[3].id}));
    const auto first = h.node("bastion-1", ui_toolkit::AccessRole::Label);
    const auto last = h.node("bastion-3", ui_toolkit::AccessRole::Label);
    ASSERT_TRUE(first && last);
    // A row is 32 points high with 6 between rows, so centres 38 apart mean neighbours. A gap left
    // by the removed hop would make it 76.
    EXPECT_FLOAT_EQ(last->rect.center().y - first->rect.center().y, 32 + 6) << "the last hop moved up to row 2";
    // Removing a hop frees its host, so the menu offers it again.
    const auto choices = jump_host_choices(chain, hosts, editing);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].name, "bastion-2");
    // Without a chain and without an edited host nothing is left out.
    EXPECT_EQ(jump_host_choices({}, hosts, std::nullopt).size(), 4u) << "a new host is offered every host";
}

TEST(JumpChain, ADeletedHopReadsDeletedHost) {
    HostFieldsHarness h;
    const std::vector<NamedId> hosts{{Uuid::new_v4(), "bastion-1"}};
    // The second id matches no host. The chain keeps ids only, so the name has to be looked up on
    // drawing and may not be found.
    std::vector<Uuid> chain{hosts[0].id, Uuid::new_v4()};
    h.draw = [&](Ui& ui) { jump_chain_editor(ui, chain, hosts, std::nullopt); };
    h.frames();
    EXPECT_TRUE(h.node("(삭제된 호스트)", ui_toolkit::AccessRole::Label));
    // The editor does not drop the unknown hop on its own; the person sees it and decides.
    EXPECT_EQ(chain.size(), 2u) << "it stays until removed";
}

TEST(ProxySummary, EveryCase) {
    struct Case {
        bool enabled;
        ProxyKind kind;
        const char* address;
        const char* port;
        const char* summary;
    };
    // The cases run in order of precedence: switched off hides everything; a blank address leaves
    // the kind's name; a blank port leaves the address alone; otherwise both are trimmed and
    // joined, so " a " and " 8080 " give "a:8080".
    const std::array<Case, 7> cases = {{
        {false, ProxyKind::Http, "proxy", "8080", "사용 안 함"},
        {true, ProxyKind::Socks5, "", "1080", "SOCKS5"},
        {true, ProxyKind::Http, "   ", "", "HTTP"},
        {true, ProxyKind::Socks5, "proxy.internal", "", "proxy.internal"},
        {true, ProxyKind::Http, "proxy.internal", "  ", "proxy.internal"},
        {true, ProxyKind::Http, " a ", " 8080 ", "a:8080"},
        {true, ProxyKind::Socks5, "10.0.0.1", "1080", "10.0.0.1:1080"},
    }};
    // The address in the failure text helps to tell which case went wrong.
    for (const auto& c : cases)
        EXPECT_EQ(proxy_section_summary(c.enabled, c.kind, c.address, c.port), c.summary) << c.address;
}

TEST(ProxySettings, TheKindOrderAndThePasswordRowOnlyForAUser) {
    HostFieldsHarness h;
    NewHostForm form;
    // Captured by reference, so the same form turns from a new host's into an edited one's halfway
    // through the test.
    bool editing = false;
    h.draw = [&](Ui& ui) { proxy_settings_body(ui, form, editing); };
    h.frames();
    // While the proxy is off its fields are not drawn at all, which makes an empty search the
    // right check.
    EXPECT_TRUE(h.nodes("HTTP CONNECT").empty()) << "nothing but the switch while off";
    const auto toggle = h.node("프록시 사용", ui_toolkit::AccessRole::CheckBox);
    ASSERT_TRUE(toggle);
    h.click(toggle->rect.center());
    EXPECT_TRUE(form.proxy_enabled);
    // The click switched the proxy on in the form; this frame draws the rows that depend on it.
    h.frames(1);
    const auto http = h.nodes("HTTP CONNECT");
    const auto socks = h.nodes("SOCKS5");
    ASSERT_FALSE(http.empty());
    ASSERT_FALSE(socks.empty());
    // The order is read from the positions on screen, since the node list need not follow it.
    EXPECT_LT(http[0].rect.min.x, socks[0].rect.min.x) << "HTTP CONNECT first";
    EXPECT_EQ(form.proxy_kind, ProxyKind::Http) << "and chosen for a new host";
    // There and back, so that each segment is shown to set its own kind.
    h.click(socks[0].rect.center());
    EXPECT_EQ(form.proxy_kind, ProxyKind::Socks5);
    h.click(http[0].rect.center());
    EXPECT_EQ(form.proxy_kind, ProxyKind::Http);

    // Spaces alone count as no user, so the password row depends on the trimmed name.
    form.proxy_username = "   ";
    h.frames();
    EXPECT_TRUE(h.nodes("프록시 비밀번호").empty()) << "a blank user has no password row";
    form.proxy_username = "ops";
    h.frames();
    EXPECT_FALSE(h.nodes("프록시 비밀번호").empty());
    EXPECT_FALSE(h.nodes("이 기기에 안전하게 저장됩니다").empty()) << "the help of a new host";
    // The help line is for a new host only; the password row itself does not depend on this flag.
    editing = true;
    h.frames();
    EXPECT_TRUE(h.nodes("이 기기에 안전하게 저장됩니다").empty());
    // Moved off the default first, or the check after the reset would pass without the reset doing
    // anything.
    form.proxy_kind = ProxyKind::Socks5;
    form.reset();
    EXPECT_EQ(form.proxy_kind, ProxyKind::Http) << "a reset form starts on HTTP CONNECT again";
}

// The toolkit's light or dark style, which the kit's palette follows.
void host_fields_dark(HostFieldsHarness& h, bool dark) {
    // A copy is changed and handed back whole, so the style's other settings survive the switch of
    // visuals.
    auto style = ui_toolkit::style(h.app->context());
    style.visuals = dark ? ui_toolkit::Visuals::dark() : ui_toolkit::Visuals::light();
    ui_toolkit::set_style(h.app->context(), style);
}

// The host dialog and quick connect as the app draws them, for the eye.
struct HostFormShots {
    NewHostForm form{};
    std::vector<NamedId> groups{{Uuid::new_v4(), "Production"}, {Uuid::new_v4(), "Staging"}};
    // The long first name gives the chain rows and menus something to fit.
    std::vector<NamedId> hosts{{Uuid::new_v4(), "bastion-1.example.internal"}, {Uuid::new_v4(), "bastion-2"}};

    // Meant for the harness's `page`: the modal places itself in the window. Buttons are built
    // from the form on each frame, so they follow every change a test makes.
    void host_dialog(Ui& ui) {
        const auto buttons = host_dialog_buttons(form);
        vorlinth_app_widgets::app_modal(ui, vorlinth_app_widgets::AppModal::NewHost, host_fields_tr("새 호스트"),
                                        host_fields_tr("연결 정보"), buttons, [&](Ui& body) {
                                            new_host_dialog_body(body, {.form = &form, .groups = groups, .hosts = hosts});
                                        });
    }
};

TEST(HostFormScreens, GeneralAndAdvancedPagesLightDarkKoreanEnglish) {
    for (const bool dark : {false, true}) {
        for (const UiLanguage language : {UiLanguage::Ko, UiLanguage::En}) {
            // Made before the harness and so destroyed after it; the window lives wholly within
            // one language.
            HostFieldsLanguage guard(language);
            HostFieldsHarness h;
            host_fields_dark(h, dark);
            HostFormShots scene;
            scene.form.address = "db.internal";
            // Out of range on purpose, so the general page has a field to mark.
            scene.form.port = "70000";
            scene.form.group_id = scene.groups[0].id;
            // The middle id belongs to no host, which puts a deleted hop between two good ones on
            // the advanced page.
            scene.form.jump_host_ids = {scene.hosts[0].id, Uuid::new_v4(), scene.hosts[1].id};
            scene.form.proxy_enabled = true;
            scene.form.proxy_address = "proxy.internal";
            scene.form.proxy_port = "3128";
            // A user name is needed for the proxy's password row to appear.
            scene.form.proxy_username = "ops";
            h.page = [&](Ui& ui) { scene.host_dialog(ui); };
            const std::string name = std::string(dark ? "dark" : "light") + "-" +
                                     (language == UiLanguage::Ko ? "ko" : "en");
            set_host_editor_page(h.app->context(), 0);
            // Set directly to stand for a failed save: it makes the messages show without an
            // attempt that could also change the page.
            set_host_editor_attempted(h.app->context(), true);
            h.frames(3);
            EXPECT_FALSE(h.nodes(host_fields_tr("포트는 1부터 65535 사이여야 합니다")).empty()) << name;
            testing::keep_screenshot(h.shot(), "host-form-general-marked-" + name);
            // The longest of the address rule's field errors.
            scene.form.address = "db.internal:2222";
            // Port and user name are put right so that the address is left as the one problem on
            // view.
            scene.form.port = "22";
            scene.form.username = "ops";
            h.frames(3);
            EXPECT_FALSE(
                h.nodes(host_fields_tr("호스트 주소에 포트를 붙일 수 없습니다. 포트는 포트 칸에 따로 적으세요"))
                    .empty())
                << name;
            testing::keep_screenshot(h.shot(), "host-form-general-port-in-address-" + name);
            // Taken back so that the advanced page is drawn as before any attempt.
            set_host_editor_attempted(h.app->context(), false);
            set_host_editor_page(h.app->context(), 3);
            auto& memory = h.app->context().memory();
            // Sections start closed and remember their state under these ids; writing the entries
            // opens both without clicks.
            memory.insert(ui_toolkit::Id::from("host-adv").with("chain").with("open"), true);
            memory.insert(ui_toolkit::Id::from("host-adv").with("proxy").with("open"), true);
            h.frames(3);
            // Comes from the unknown id in the middle of the chain.
            EXPECT_FALSE(h.nodes(host_fields_tr("(삭제된 호스트)")).empty()) << name;
            EXPECT_FALSE(h.nodes(host_fields_tr("프록시 비밀번호")).empty()) << name;
            testing::keep_screenshot(h.shot(), "host-form-advanced-" + name);
        }
    }
}

// The login rows alone, side by side at 560 points.
void host_login_rows(Ui& ui, NewHostForm& form, const KeyPickerInput& keys, LoginFieldsOutput* out = nullptr) {
    // The layout is worked out from the region it is called in, so the same rows can be drawn
    // without the dialog around them.
    const auto layout = vorlinth_app_widgets::login_form_layout(ui, "quick-connect-form");
    const auto result = login_credential_fields(ui, layout, form, keys);
    if (out) *out = result;
}

TEST(HostLoginRows, EachMethodShowsItsOwnRows) {
    struct Case {
        LoginMethod method;
        std::vector<std::string_view> shown;
        std::vector<std::string_view> hidden;
    };
    // A password asked for at connect has a caption of its own, an agent needs no row, and a key
    // file and a keychain credential share the same rows. Whole captions are compared, so the
    // plain password caption does not match the one marked as not saved.
    const std::vector<Case> cases = {
        {LoginMethod::Password, {"비밀번호"}, {"비밀번호 (저장 안 함)", "SSH 개인 키 경로"}},
        {LoginMethod::AskPassword, {"비밀번호 (저장 안 함)"}, {"SSH 개인 키 경로"}},
        {LoginMethod::Agent, {}, {"비밀번호", "비밀번호 (저장 안 함)", "SSH 개인 키 경로", "키 암호문 (저장 안 함)"}},
        {LoginMethod::KeyFile, {"SSH 개인 키 경로", "키 암호문 (저장 안 함)"}, {"비밀번호"}},
        {LoginMethod::Identity, {"SSH 개인 키 경로", "키 암호문 (저장 안 함)"}, {"비밀번호"}},
    };
    for (const auto& c : cases) {
        HostFieldsHarness h;
        NewHostForm form;
        form.login_method = c.method;
        // The key input is left empty: the rows depend on the method alone, not on keys being
        // found.
        h.draw = [&](Ui& ui) { host_login_rows(ui, form, {}); };
        h.frames();
        // The method's number goes into the failure text to name the case.
        const int method = static_cast<int>(c.method);
        // Row captions; the method's segments carry some of the same words.
        for (const auto label : c.shown)
            EXPECT_TRUE(h.node(label, ui_toolkit::AccessRole::Label)) << method << " shows " << label;
        // Searching by the caption's role matters here: a method's segment may carry the same word
        // and is on screen for every method.
        for (const auto label : c.hidden)
            EXPECT_FALSE(h.node(label, ui_toolkit::AccessRole::Label)) << method << " hides " << label;
    }
}

TEST(HostLoginRows, KeepPassphraseFollowsThePassphraseAndIgnoresClicksWhileDisabled) {
    HostFieldsHarness h;
    NewHostForm form;
    form.login_method = LoginMethod::KeyFile;
    h.draw = [&](Ui& ui) { host_login_rows(ui, form, {}); };
    h.frames();
    const std::string_view label = "운영체제 자격 증명 저장소에 보관";
    // A copy from one frame. It is fetched again after each change, because its enabled state
    // would otherwise be out of date.
    auto toggle = h.node(label, ui_toolkit::AccessRole::CheckBox);
    ASSERT_TRUE(toggle);
    EXPECT_FALSE(toggle->enabled) << "no passphrase: the switch is disabled";
    // The click lands right on the disabled switch, so the flag can stay off only because the
    // switch refuses it.
    h.click(toggle->rect.center());
    EXPECT_FALSE(form.keep_passphrase) << "a disabled switch ignores the click";

    // Any passphrase enables the switch but does not turn it on; keeping stays a choice of its
    // own.
    form.key_passphrase = "secret";
    h.frames();
    toggle = h.node(label, ui_toolkit::AccessRole::CheckBox);
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->enabled);
    // The label beside the switch is plain text.
    h.click({toggle->rect.max.x + 20, toggle->rect.center().y});
    EXPECT_FALSE(form.keep_passphrase);
    // The same switch at its centre, after the click beside it did nothing.
    h.click(toggle->rect.center());
    EXPECT_TRUE(form.keep_passphrase);
    h.frames();
    EXPECT_FALSE(h.nodes("키 암호문").empty()) << "a kept passphrase drops the not-saved mark";

    // No click follows: drawing the rows with an empty passphrase is what resets the flag, so a
    // form cannot ask to keep a secret it does not have.
    form.key_passphrase.clear();
    h.frames();
    EXPECT_FALSE(form.keep_passphrase) << "clearing the passphrase switches keeping off";
    EXPECT_FALSE(h.nodes("키 암호문 (저장 안 함)").empty());
}

TEST(HostKeyPicker, ListsEachKeyOnceAndEachChoiceSetsTheLogin) {
    const Uuid linked = Uuid::new_v4();
    const Uuid certificate = Uuid::new_v4();
    const Uuid password = Uuid::new_v4();
    // Three kinds of credential: a private key with a path, a certificate without one, and, by the
    // last flag, one that is no key at all.
    const std::vector<KeyPickerIdentity> identities = {{linked, "work key", "/keys/work"},
                                                       {certificate, "signed", std::nullopt},
                                                       {password, "plain password", std::nullopt, false}};
    LocalKeyDiscovery discovery;
    discovery.started = true;
    // The second path is also that of the private key credential, which makes it the duplicate to
    // be merged.
    discovery.candidates = {"/home/me/.ssh/id_ed25519", "/keys/work"};
    HostFieldsHarness h;
    NewHostForm form;
    form.login_method = LoginMethod::KeyFile;
    // Typed in beforehand, to see which choices keep it and which clear it.
    form.key_passphrase = "typed";
    bool browse = false;
    // Read on each frame, so the test can allow generating later without building a new window.
    bool can_generate = false;
    h.draw = [&](Ui& ui) {
        key_picker_list(ui, form, {.discovery = &discovery, .identities = identities, .can_generate = can_generate},
                        browse);
    };
    h.frames();
    // Each entry is one list item (the entry's label node).
    const auto entries = [&](std::string_view label) {
        // The label may occur on more than one node; counting one role only gives the number of
        // entries.
        const auto all = h.nodes(label);
        return std::count_if(all.begin(), all.end(),
                             [](const auto& n) { return n.role == ui_toolkit::AccessRole::Label; });
    };
    EXPECT_EQ(entries("키체인"), 1) << "the keychain heading";
    EXPECT_EQ(entries("/keys/work"), 1) << "a found file that is a keychain key is listed once, as that key";
    EXPECT_EQ(entries("signed"), 1) << "a certificate by its name";
    EXPECT_EQ(entries("plain password"), 0) << "a password credential is no keychain key";
    EXPECT_EQ(entries("/home/me/.ssh/id_ed25519"), 1);
    EXPECT_EQ(entries("항목이 없습니다"), 0);

    // Draws before looking, so the tick it returns reflects the click made just before.
    const auto entry = [&](std::string_view label) {
        h.frames();
        return h.node(label, ui_toolkit::AccessRole::Label);
    };
    const auto click_entry = [&](std::string_view label) {
        const auto found = entry(label);
        // ASSERT leaves this lambda only: a missing entry is reported and the test goes on with
        // its next line.
        ASSERT_TRUE(found) << label;
        h.click(found->rect.center());
    };
    // A found file sets the path and nothing else. It has no stored secret, so what was typed may
    // well belong to it.
    click_entry("/home/me/.ssh/id_ed25519");
    EXPECT_EQ(form.login_method, LoginMethod::KeyFile);
    EXPECT_EQ(form.key_path, "/home/me/.ssh/id_ed25519");
    EXPECT_EQ(form.key_passphrase, "typed") << "a found file keeps the typed passphrase";
    EXPECT_EQ(entry("/home/me/.ssh/id_ed25519")->selected, std::optional(true));

    // This path stands for the credential, not the bare file: the login stays a key file, but the
    // link to the credential is kept beside the path.
    click_entry("/keys/work");
    EXPECT_EQ(form.login_method, LoginMethod::KeyFile) << "a private-key credential logs in by its file";
    EXPECT_EQ(form.key_path, "/keys/work");
    EXPECT_EQ(form.key_identity_id, linked);
    // The passphrase typed for the previous key must not be sent along with this one.
    EXPECT_TRUE(form.key_passphrase.empty()) << "a keychain key brings its own passphrase";
    EXPECT_EQ(key_picker_label(form, identities), "/keys/work");
    EXPECT_EQ(entry("/keys/work")->selected, std::optional(true));
    // The tick moves; two ticks would leave it unclear which key is used.
    EXPECT_EQ(entry("/home/me/.ssh/id_ed25519")->selected, std::optional(false));

    // Filled again, because the choice before had emptied it, to see that a certificate clears it
    // too.
    form.key_passphrase = "again";
    click_entry("signed");
    EXPECT_EQ(form.login_method, LoginMethod::Identity) << "a certificate stays a keychain login";
    EXPECT_EQ(form.identity_id, certificate);
    // Were the link to stay, the form would name two credentials at once.
    EXPECT_FALSE(form.key_identity_id) << "the private key's link is gone";
    // The path is still in the form, yet it no longer decides the tick once the login is a
    // keychain one.
    EXPECT_EQ(entry("/keys/work")->selected, std::optional(false)) << "one tick, the certificate's";
    EXPECT_EQ(entry("signed")->selected, std::optional(true));
    EXPECT_TRUE(form.key_passphrase.empty());
    EXPECT_EQ(key_picker_label(form, identities), "signed");

    // "직접 입력" on a keychain private key copies its path.
    form.identity_id = linked;
    // The login is still a keychain one from the last click. With path and link emptied, what they
    // hold afterwards can only come from choosing manual entry.
    form.key_path.clear();
    form.key_identity_id.reset();
    click_entry(host_fields_tr("직접 입력"));
    EXPECT_EQ(form.login_method, LoginMethod::KeyFile);
    EXPECT_TRUE(form.key_manual_entry);
    EXPECT_EQ(form.key_path, "/keys/work");
    // The link is set together with the copied path, so starting to type does not lose the
    // credential it came from.
    EXPECT_EQ(form.key_identity_id, linked);
    EXPECT_EQ(entry("/keys/work")->selected, std::optional(false)) << "no tick while the path is typed";

    const auto generate = entry(host_fields_tr("새 개인 키 생성"));
    ASSERT_TRUE(generate);
    EXPECT_FALSE(generate->enabled) << "no data file: nothing to generate into";
    // A click on the disabled entry must leave the panel shut.
    click_entry(host_fields_tr("새 개인 키 생성"));
    EXPECT_FALSE(form.new_key_panel_open);
    // The next draw reads the new value; click_entry draws before it clicks, so the entry is
    // enabled by then.
    can_generate = true;
    click_entry(host_fields_tr("새 개인 키 생성"));
    EXPECT_TRUE(form.new_key_panel_open);
    // Typing a path and generating a key exclude each other: opening the panel ends the manual
    // entry.
    EXPECT_FALSE(form.key_manual_entry);
    EXPECT_EQ(entry("/keys/work")->selected, std::optional(false)) << "no tick while generating";
    click_entry(host_fields_tr("찾아보기…"));
    // The list only raises the flag; opening a file chooser is left to the caller.
    EXPECT_TRUE(browse);

    EXPECT_TRUE(entry(host_fields_tr("새로 고침"))->enabled);
    // `sender` stays alive to the end of the test and sends nothing, so the search remains pending
    // while the list is drawn.
    auto [sender, receiver] = vorlinth_sessions::oneshot<LocalKeyCandidates>();
    discovery.pending.emplace(std::move(receiver));
    // Refreshing is refused while a receiver is waiting, so two searches do not run side by side.
    EXPECT_FALSE(entry(host_fields_tr("새로 고침"))->enabled) << "not while a search runs";
    EXPECT_TRUE(entry(host_fields_tr("확인하는 중…"))) << "the spinner";
}

TEST(HostKeyPicker, NothingAtAllSaysSoAndTheSpinnerTakesItsPlaceWhileSearching) {
    // A search that has run and found nothing: started, without candidates, error or pending
    // result.
    LocalKeyDiscovery discovery;
    discovery.started = true;
    HostFieldsHarness h;
    NewHostForm form;
    form.login_method = LoginMethod::KeyFile;
    bool browse = false;
    // No credentials are passed either, so both sources of keys are empty.
    h.draw = [&](Ui& ui) { key_picker_list(ui, form, {.discovery = &discovery}, browse); };
    h.frames();
    EXPECT_TRUE(h.node(host_fields_tr("항목이 없습니다"), ui_toolkit::AccessRole::Label));
    // The heading goes with its entries and is not drawn over an empty group.
    EXPECT_FALSE(h.node(host_fields_tr("키체인"), ui_toolkit::AccessRole::Label));
    auto [sender, receiver] = vorlinth_sessions::oneshot<LocalKeyCandidates>();
    discovery.pending.emplace(std::move(receiver));
    // While a search is pending, an empty list is no result yet, so the spinner's text takes the
    // place of the message.
    h.frames();
    EXPECT_FALSE(h.node(host_fields_tr("항목이 없습니다"), ui_toolkit::AccessRole::Label));
    EXPECT_TRUE(h.node(host_fields_tr("확인하는 중…"), ui_toolkit::AccessRole::Label));
}

TEST(HostKeyPicker, TheButtonLabelByMode) {
    const Uuid key = Uuid::new_v4();
    const Uuid cert = Uuid::new_v4();
    // One key with a path and one without: the first is labelled by its path, the second by its
    // name.
    const std::vector<KeyPickerIdentity> identities = {{key, "deploy", "/keys/deploy"}, {cert, "signed", std::nullopt}};
    struct Case {
        const char* name;
        LoginMethod method;
        std::optional<Uuid> keychain;
        bool manual;
        bool generating;
        std::string path;
        std::string label;
    };
    // The cases follow the order of the decision: an open new-key panel first, then a keychain
    // login, then manual entry, then the path, then the prompt. The second case has manual entry
    // set as well and still shows the credential's path. A plain path is shown as it is, with its
    // spaces.
    const std::vector<Case> cases = {
        {"generating wins over everything", LoginMethod::Identity, key, true, true, "/x", "새 개인 키 생성"},
        {"a keychain private key by its path", LoginMethod::Identity, key, true, false, "/x", "/keys/deploy"},
        {"a certificate by its name", LoginMethod::Identity, cert, false, false, "", "signed"},
        {"a deleted keychain key", LoginMethod::Identity, Uuid::new_v4(), false, false, "/x", "(삭제된 키)"},
        {"no keychain id at all", LoginMethod::Identity, std::nullopt, false, false, "", "(삭제된 키)"},
        {"typed by hand", LoginMethod::KeyFile, std::nullopt, true, false, "/x", "직접 입력"},
        {"a path", LoginMethod::KeyFile, key, false, false, " /home/me/id ", " /home/me/id "},
        {"nothing", LoginMethod::KeyFile, std::nullopt, false, false, "", "개인 키 파일"},
    };
    for (const auto& c : cases) {
        // Only the form and the credentials decide the label, so no window is needed.
        NewHostForm form;
        form.login_method = c.method;
        form.identity_id = c.keychain;
        form.key_manual_entry = c.manual;
        form.new_key_panel_open = c.generating;
        form.key_path = c.path;
        EXPECT_EQ(key_picker_label(form, identities), c.label) << c.name;
    }
}

TEST(HostKeyPicker, ADiscoveryErrorShowsUnderTheButtonAndTheActionsStay) {
    LocalKeyDiscovery discovery;
    discovery.started = true;
    // A failed search, given as text; the picker puts its own words before it.
    discovery.error = "Permission denied";
    HostFieldsHarness h;
    NewHostForm form;
    form.login_method = LoginMethod::KeyFile;
    bool browse = false;
    // The whole picker, with its button and list, and not the bare list of the tests above.
    h.draw = [&](Ui& ui) { private_key_picker(ui, form, {.discovery = &discovery}, browse); };
    // Nothing is chosen yet, so the closed button shows the prompt and is found by it.
    ASSERT_TRUE(h.open_list(host_fields_tr("개인 키 파일")));
    EXPECT_TRUE(h.node("개인 키를 불러오지 못했습니다: Permission denied", ui_toolkit::AccessRole::Label));
    // The error takes nothing away: typing a path, browsing and generating need no search, and
    // refreshing is the way to try again.
    for (const char* action : {"직접 입력", "찾아보기…", "새로 고침", "새 개인 키 생성"})
        EXPECT_TRUE(h.node(host_fields_tr(action), ui_toolkit::AccessRole::Label)) << action;
    // The box is found by its name here and by its closed text above, so both are open to a screen
    // reader.
    EXPECT_TRUE(h.node(host_fields_tr("SSH 개인 키 경로"), ui_toolkit::AccessRole::ComboBox)) << "the button's name";
    // A typed path gets its field under the button.
    form.key_manual_entry = true;
    // Nothing was clicked; the flag in the form is enough to bring up the field.
    h.frames();
    EXPECT_TRUE(h.node(host_fields_tr("개인 키 파일"), ui_toolkit::AccessRole::TextField));
}

TEST(HostFormScreens, KeyPickerAndNewKeyPanelLightDarkKoreanEnglish) {
    const std::vector<KeyPickerIdentity> identities = {{Uuid::new_v4(), "deploy (1a2b3c4d)", "/home/me/keys/deploy"},
                                                       {Uuid::new_v4(), "signed-ops", std::nullopt}};
    for (const bool dark : {false, true}) {
        for (const UiLanguage language : {UiLanguage::Ko, UiLanguage::En}) {
            HostFieldsLanguage guard(language);
            const std::string name =
                std::string(dark ? "dark" : "light") + "-" + (language == UiLanguage::Ko ? "ko" : "en");
            LocalKeyDiscovery discovery;
            discovery.started = true;
            discovery.candidates = {"/home/me/.ssh/id_ed25519", "/home/me/.ssh/id_rsa"};
            // Holds a pointer to `discovery`, which is declared outside both blocks so that it
            // outlives the windows that draw it.
            const KeyPickerInput keys{.discovery = &discovery, .identities = identities, .can_generate = true};
            {
                HostFieldsHarness h;
                host_fields_dark(h, dark);
                // Near the width of a dialog's body, drawn without the modal around it.
                h.width = 520;
                NewHostForm form;
                form.address = "10.0.0.5";
                form.username = "ops";
                form.login_method = LoginMethod::KeyFile;
                form.key_path = "/home/me/.ssh/id_ed25519";
                bool browse = false;
                h.draw = [&](Ui& ui) { quick_connect_dialog_body(ui, form, browse, keys); };
                // The chosen path is the button's closed text, so it serves to find the button.
                ASSERT_TRUE(h.open_list("/home/me/.ssh/id_ed25519")) << name;
                h.frames(2);
                // The private key is listed by its path although it has a name.
                EXPECT_TRUE(h.node("/home/me/keys/deploy", ui_toolkit::AccessRole::Label)) << name;
                testing::keep_screenshot(h.shot(), "quick-connect-key-picker-" + name);
            }
            {
                HostFieldsHarness h;
                host_fields_dark(h, dark);
                HostFormShots scene;
                scene.form.address = "db.internal";
                scene.form.username = "ops";
                scene.form.login_method = LoginMethod::KeyFile;
                // Opens the panel through the form instead of clicking through the list.
                scene.form.new_key_panel_open = true;
                // With a passphrase set, the switch for keeping it is drawn enabled.
                scene.form.key_passphrase = "secret";
                h.page = [&](Ui& ui) {
                    const auto buttons = host_dialog_buttons(scene.form);
                    vorlinth_app_widgets::app_modal(
                        ui, vorlinth_app_widgets::AppModal::NewHost, host_fields_tr("새 호스트"),
                        host_fields_tr("연결 정보"), buttons, [&](Ui& body) {
                            new_host_dialog_body(body, {.form = &scene.form,
                                                        .groups = scene.groups,
                                                        .hosts = scene.hosts,
                                                        .keys = keys});
                        });
                };
                // The login rows and the panel are on the credentials page.
                set_host_editor_page(h.app->context(), 1);
                h.frames(3);
                // At least one, since the text may stand both on the picker's button and in the
                // panel.
                EXPECT_GE(h.nodes(host_fields_tr("새 개인 키 생성")).size(), 1u) << name;
                testing::keep_screenshot(h.shot(), "host-editor-new-key-panel-" + name);
            }
        }
    }
}

// Quick connect opens with the keyboard in its first field the target left
// empty: after "user@host:port" the password, never the filled user name
// (the password typed next would read there in clear). The choice is made
// once: a field emptied later takes no keyboard.
TEST(QuickConnectFocus, TheFirstFieldTheTargetLeftEmptyTakesTheKeys) {
    struct Case {
        const char *address, *port, *user;
        // A pointer to the member that should receive the typing, so one loop can check any field
        // of the form.
        std::string NewHostForm::*typed_into;
    };
    // Each case fills one field more, in the order address, port, user name, password; the
    // expected field is the first one still empty.
    const Case cases[] = {
        {"", "22", "", &NewHostForm::address},
        {"10.0.0.5", "", "", &NewHostForm::port},
        {"10.0.0.5", "22", "", &NewHostForm::username},
        {"10.0.0.5", "2222", "ops", &NewHostForm::password},
    };
    for (const Case& c : cases) {
        HostFieldsHarness h;
        NewHostForm form;
        form.address = c.address;
        form.port = c.port;
        form.username = c.user;
        // A copy from before the first frame, to compare every field with afterwards.
        const NewHostForm before = form;
        bool browse = false;
        h.draw = [&](Ui& ui) { quick_connect_dialog_body(ui, form, browse); };
        // The keyboard is placed while the body is drawn, so the typing has to wait for a few
        // frames.
        h.frames(3);
        // A digit, because the port is among the fields and takes numbers.
        h.app->input(h.window)->push(ui_toolkit::TextEvent{"7"});
        h.frames(2);
        const std::string want = before.*c.typed_into + "7";
        EXPECT_EQ(form.*c.typed_into, want) << c.address << " " << c.port << " " << c.user;
        // The other three must be untouched: the text must not land twice or in a neighbour.
        for (auto field : {&NewHostForm::address, &NewHostForm::port, &NewHostForm::username, &NewHostForm::password})
            if (field != c.typed_into)
                EXPECT_EQ(form.*field, before.*field) << c.address << " " << c.port << " " << c.user;
    }
    HostFieldsHarness h;
    NewHostForm form;
    form.address = "10.0.0.5";
    // The port keeps its default, which is not empty, so the password is the first empty field.
    form.username = "ops";
    bool browse = false;
    h.draw = [&](Ui& ui) { quick_connect_dialog_body(ui, form, browse); };
    h.frames(3);
    // Emptied only after the keyboard was placed. If the choice were made on each frame, the text
    // below would go into the user name.
    form.username.clear();
    h.frames(2);
    h.app->input(h.window)->push(ui_toolkit::TextEvent{"pw"});
    h.frames(2);
    EXPECT_EQ(form.password, "pw");
    EXPECT_EQ(form.username, "");
}

TEST(HostFormScreens, QuickConnectSideBySideAt440AndStackedBelow) {
    for (const bool dark : {false, true}) {
        for (const UiLanguage language : {UiLanguage::Ko, UiLanguage::En}) {
            HostFieldsLanguage guard(language);
            // One width on each side of the limit where address and port stop sharing a row.
            for (const float width : {440.0f, 360.0f}) {
                HostFieldsHarness h;
                host_fields_dark(h, dark);
                h.width = width;
                NewHostForm form;
                form.address = "10.0.0.5";
                bool browse = false;
                h.draw = [&](Ui& ui) { quick_connect_dialog_body(ui, form, browse); };
                h.frames(3);
                const auto user = h.node(host_fields_tr("사용자 이름"), ui_toolkit::AccessRole::Label);
                // Makes sure that the form was drawn before its picture is kept.
                ASSERT_TRUE(user);
                // Colour, language and width all go into the name, so the eight pictures do not
                // overwrite one another.
                const std::string name = std::string(dark ? "dark" : "light") + "-" +
                                         (language == UiLanguage::Ko ? "ko" : "en") + "-" +
                                         std::to_string(static_cast<int>(width));
                testing::keep_screenshot(h.shot(), "quick-connect-" + name);
            }
        }
    }
}

}  // namespace
}  // namespace vorlinth_desktop::forms

namespace vorlinth_desktop::forms {
namespace {

TEST(ForwardHostMenu, ADeletedHostDropsOutNothingIsTickedAndTheBoxAsksForAHost) {
    HostFieldsHarness h;
    std::vector<NamedId> hosts{{Uuid::new_v4(), "web-1"}, {Uuid::new_v4(), "db-1"}};
    // An id kept apart from the list, so the host can vanish while the rule still names it.
    std::optional<Uuid> host = hosts[1].id;
    int changes = 0;
    h.draw = [&](Ui& ui) {
        // Counts reported changes; opening the list or picking the ticked entry must not add one.
        if (forward_host_menu(ui, host, hosts)) ++changes;
    };
    ASSERT_TRUE(h.open_list("db-1"));
    const auto ticked = h.node("db-1", ui_toolkit::AccessRole::Label);
    ASSERT_TRUE(ticked);
    EXPECT_EQ(ticked->selected, true);
    h.click(ticked->rect.center());
    EXPECT_EQ(changes, 0) << "choosing the ticked host changes nothing";
    // The host is deleted while the form is open.
    hosts.pop_back();
    // The old id is still in `host`, but no name can be found for it, so the box falls back to its
    // prompt and is opened by that text.
    ASSERT_TRUE(h.open_list(host_fields_tr("호스트 선택")));
    EXPECT_FALSE(h.node("db-1", ui_toolkit::AccessRole::Label)) << "no longer offered";
    const auto web = h.node("web-1", ui_toolkit::AccessRole::Label);
    ASSERT_TRUE(web);
    // With the chosen host gone nothing may be ticked, least of all the host that took its place
    // as the only entry.
    EXPECT_EQ(web->selected, false);
    h.click(web->rect.center());
    EXPECT_EQ(changes, 1);
    // The choice replaces the stale id.
    EXPECT_EQ(host, hosts[0].id);
}

TEST(ReadonlyValueBox, FillIconAndTextAsTheBoxLaysThemOut) {
    HostFieldsHarness h;
    h.width = 300;
    // Captured by reference and changed twice below, each time followed by new frames.
    std::string text = "web-1";
    h.draw = [&](Ui& ui) { readonly_value_box(ui, vorlinth_app_widgets::AppIcon::Server, text); };
    h.frames();
    const auto box = h.node("web-1", ui_toolkit::AccessRole::Label);
    ASSERT_TRUE(box);
    // The box fills the width of its region and is 34 points high.
    EXPECT_EQ(box->rect, Rect::from_min_size({20, 20}, {300, 34}));
    const auto palette = kestrune_ui_kit::current_palette(h.app->context());
    const auto shot = h.shot();
    // Cuts coordinates down to whole pixels; the picture is taken at scale 1, so a point is a
    // pixel.
    const auto at = [&](float x, float y) { return shot.pixel(static_cast<int>(x), static_cast<int>(y)); };
    // Two points below the top edge, above the text, so that no letter is hit.
    EXPECT_EQ(at(20 + 150, 20 + 2), palette.bg_inset) << "filled with colour 3 along its top";
    EXPECT_EQ(at(20 + 296, 20 + 17), palette.bg_inset) << "and at its right end, past the text";
    // The first pixel of the corner lies outside the rounding and shows what is behind the box.
    EXPECT_NE(at(20 + 0.5f, 20 + 0.5f), palette.bg_inset) << "the corner is rounded";
    // The icon's 16-point square starts 8 points in; the text 8 points
    // after it, so the gap between them keeps the fill.
    bool icon_ink = false;
    // The square runs from 28 to 44 across and from 29 to 45 down: 20 + 8 = 28, and 16 points
    // centred in 34 leave 9 above. One pixel that is not the fill is enough, whatever the icon's
    // shape.
    for (float x = 28; x < 44; ++x)
        for (float y = 29; y < 45; ++y)
            icon_ink = icon_ink || at(x, y) != palette.bg_inset;
    EXPECT_TRUE(icon_ink) << "the server icon in its square";
    // x = 48 is the middle of the gap from 44 to 52. The rows at the very top and bottom are left
    // out to stay clear of the edge.
    for (float y = 22; y < 52; ++y)
        EXPECT_EQ(at(20 + 8 + 16 + 4, y), palette.bg_inset) << "between icon and text at " << y;
    text = "(삭제된 호스트)";
    h.frames();
    EXPECT_TRUE(h.node("(삭제된 호스트)", ui_toolkit::AccessRole::Label));
    // A long name is cut to the box; the label keeps the whole of it.
    text = std::string(200, 'w');
    // Far too narrow for 200 letters.
    h.width = 120;
    h.frames();
    const auto cut = h.node(text, ui_toolkit::AccessRole::Label);
    // The lookup by the whole text succeeds only because the node keeps it, though less is drawn.
    ASSERT_TRUE(cut);
    EXPECT_FLOAT_EQ(cut->rect.width(), 120);
    // The box ends at 140, and this pixel at 138 lies in the 8 points kept free at its right.
    EXPECT_EQ(h.shot().pixel(20 + 118, 20 + 17), palette.bg_inset) << "no text over the last 8 points";
}

// One address pair drawn alone, with the fields the kit recorded.
struct AddressPairScene {
    std::string host = "127.0.0.1";
    std::string port{};
    bool invalid = false;
    // Replaced on every frame, so it describes the last one drawn.
    std::vector<kestrune_ui_kit::FieldRecord> records{};
    float spacing = 0;
    void frame(Ui& ui) {
        // Taken from the region itself, since the expected caption distance depends on it.
        spacing = ui.spacing();
        kestrune_ui_kit::field::set_recording(ui.ctx(), true);
        forward_address_pair(ui, ui_toolkit::Id::from("pair-test"), {"바인드 호스트", "바인드 포트"}, host, port,
                             "8080", invalid);
        // Read before recording is switched off, in the same frame that drew the fields.
        records = kestrune_ui_kit::field::take_records(ui.ctx());
        kestrune_ui_kit::field::set_recording(ui.ctx(), false);
    }
    // Records without a field id are passed over, which leaves the host and then the port in the
    // order they were drawn.
    std::vector<Rect> fields() const {
        std::vector<Rect> out;
        for (const auto& r : records)
            if (r.field != ui_toolkit::Id{}) out.push_back(r.rect);
        return out;
    }
};

TEST(ForwardAddressPair, ColumnsGapCaptionsAndANarrowRowThatOverflows) {
    // The host gets what 96 points of port and 8 of gap leave, but at least 40: 560 - 104 = 456,
    // 144 - 104 is just 40, and 103 or 0 are raised to 40.
    EXPECT_FLOAT_EQ(forward_pair_host_width(560), 456);
    EXPECT_FLOAT_EQ(forward_pair_host_width(144), 40);
    EXPECT_FLOAT_EQ(forward_pair_host_width(103), 40);
    EXPECT_FLOAT_EQ(forward_pair_host_width(0), 40);
    // The second width is less than the pair needs, to see what gives way.
    for (const float width : {560.0f, 90.0f}) {
        SCOPED_TRACE(width);
        HostFieldsHarness h;
        h.width = width;
        AddressPairScene scene;
        h.draw = [&](Ui& ui) { scene.frame(ui); };
        h.frames();
        const auto fields = scene.fields();
        ASSERT_EQ(fields.size(), 2u);
        const Rect host = fields[0];
        const Rect port = fields[1];
        // At 90 points this is 40, so host, gap and port take 40 + 8 + 96 = 144.
        EXPECT_FLOAT_EQ(host.width(), std::max(40.0f, width - 104));
        EXPECT_FLOAT_EQ(port.width(), 96);
        EXPECT_FLOAT_EQ(port.min.x - host.max.x, 8);
        EXPECT_FLOAT_EQ(host.height(), 34);
        EXPECT_FLOAT_EQ(port.min.y, host.min.y);
        // The fields do not shrink further: the port ends at 164 while the region ends at 110.
        if (width < 104) {
            EXPECT_GT(port.max.x, 20 + width) << "the pair grows past the row";
        }
        const auto host_caption = h.node("바인드 호스트", ui_toolkit::AccessRole::Label);
        const auto port_caption = h.node("바인드 포트", ui_toolkit::AccessRole::Label);
        ASSERT_TRUE(host_caption && port_caption);
        // Both distances may apply, so the larger one is expected rather than a fixed number.
        EXPECT_FLOAT_EQ(host.min.y - host_caption->rect.max.y, std::max(4.0f, scene.spacing))
            << "4 points under the caption, or the region's spacing when wider";
        // In the narrow case the column is 40 points, so the caption must not run into the port's.
        EXPECT_LE(host_caption->rect.width(), host.width() + 0.01f) << "the caption is cut to its column";
        EXPECT_FLOAT_EQ(port_caption->rect.min.x, port.min.x);
        // The fields carry the captions as their names.
        for (const char* name : {"바인드 호스트", "바인드 포트"}) {
            // The caption and the field share one label; only a node with the text field's role
            // shows that the field has a name of its own.
            bool named_field = false;
            for (const auto& n : h.nodes(name))
                named_field = named_field || n.role == ui_toolkit::AccessRole::TextField;
            EXPECT_TRUE(named_field) << name;
        }
    }
}

TEST(ForwardDialog, ADynamicRuleHidesTheTargetPairButKeepsItsTexts) {
    HostFieldsHarness h;
    FormDraft draft;
    // Both texts are set from the start, so a loss while the pair is hidden would be seen.
    draft.target_host = "db.internal";
    draft.target_port = "5432";
    std::vector<NamedId> hosts{{Uuid::new_v4(), "web-1"}};
    // The checks are computed anew on each frame because the kind changes during the test; false
    // means that no save was tried.
    h.draw = [&](Ui& ui) { new_forward_dialog_body(ui, draft, hosts, forward_checks(draft, false)); };
    h.frames();
    EXPECT_TRUE(h.node("대상 호스트", ui_toolkit::AccessRole::Label));
    draft.forward_kind = ForwardKind::Dynamic;
    h.frames();
    // A dynamic rule has no fixed target, so neither half of the pair is drawn.
    EXPECT_FALSE(h.node("대상 호스트", ui_toolkit::AccessRole::Label));
    EXPECT_FALSE(h.node("대상 포트", ui_toolkit::AccessRole::Label));
    // Hiding the fields must not clear them, or trying another kind would cost what was typed.
    EXPECT_EQ(draft.target_host, "db.internal");
    EXPECT_EQ(draft.target_port, "5432");
    draft.forward_kind = ForwardKind::Local;
    h.frames();
    EXPECT_TRUE(h.node("대상 포트", ui_toolkit::AccessRole::Label)) << "back again with the texts kept";
}

TEST(CredentialForm, ThePassphraseStaysAcrossKeyKindsAndTheMissingPasswordTakesTheHelpLine) {
    HostFieldsHarness h;
    FormDraft draft;
    draft.identity_kind = IdentityFormKind::PrivateKey;
    // One draft field serves both key kinds under two captions.
    draft.identity_passphrase = "typed once";
    bool missing = false;
    bool browse = false;
    h.draw = [&](Ui& ui) { new_identity_dialog_body(ui, draft, missing, browse, {}); };
    h.frames();
    EXPECT_TRUE(h.node(host_fields_tr("패스프레이즈 (암호화된 키)"), ui_toolkit::AccessRole::Label));
    // Chosen by a click, not by setting the draft, since it is the switch itself that could clear
    // the text.
    const auto generate = h.node(host_fields_tr("키 만들기"), ui_toolkit::AccessRole::RadioButton);
    ASSERT_TRUE(generate);
    h.click(generate->rect.center());
    h.frames();
    EXPECT_EQ(draft.identity_kind, IdentityFormKind::GenerateKey);
    // The caption changes with the kind: an imported key may be encrypted already, while for a new
    // one the passphrase is optional.
    EXPECT_TRUE(h.node(host_fields_tr("패스프레이즈 (선택)"), ui_toolkit::AccessRole::Label));
    EXPECT_EQ(draft.identity_passphrase, "typed once");
    const auto key = h.node(host_fields_tr("개인 키"), ui_toolkit::AccessRole::RadioButton);
    ASSERT_TRUE(key);
    // Back to the first kind, to show that neither direction drops the text.
    h.click(key->rect.center());
    h.frames();
    EXPECT_EQ(draft.identity_kind, IdentityFormKind::PrivateKey);
    EXPECT_EQ(draft.identity_passphrase, "typed once") << "and back again";

    draft.identity_kind = IdentityFormKind::Password;
    h.frames();
    EXPECT_TRUE(h.node(host_fields_tr("이 기기에 안전하게 저장됩니다"), ui_toolkit::AccessRole::Label));
    // The caller decides that the password is missing. The error takes the place of the help line,
    // so the two are not shown together.
    missing = true;
    h.frames();
    EXPECT_FALSE(h.node(host_fields_tr("이 기기에 안전하게 저장됩니다"), ui_toolkit::AccessRole::Label));
    EXPECT_TRUE(h.node(host_fields_tr("자격 증명의 비밀번호를 입력하세요"), ui_toolkit::AccessRole::Label));
}

TEST(CredentialForm, OnlyKindsThisPlatformCanMakeAreOffered) {
    HostFieldsHarness h;
    FormDraft draft;
    // A draft that already holds a kind which the choice does not offer here.
    draft.identity_kind = IdentityFormKind::WindowsHello;
    bool browse = false;
    h.draw = [&](Ui& ui) { new_identity_dialog_body(ui, draft, false, browse, {}); };
    h.frames();
    for (const char* kind : {"비밀번호", "개인 키", "키 만들기", "SSH 에이전트", "Vault 인증서"})
        EXPECT_TRUE(h.node(host_fields_tr(kind), ui_toolkit::AccessRole::RadioButton)) << kind;
    EXPECT_FALSE(h.node(host_fields_tr("Windows Hello 키"), ui_toolkit::AccessRole::RadioButton))
        << "no Windows Hello key store on this platform";
    // Drawing the form corrects the draft, so the choice on screen and the kind to be saved agree
    // without a click.
    EXPECT_EQ(draft.identity_kind, IdentityFormKind::Password) << "a draft of that kind falls back to the first";
}

TEST(CredentialForm, TheKeyPathKeeps80PointsAndTheBrowseFlagLastsOneFrame) {
    // One width with ample room and one below the minimum.
    for (const float width : {560.0f, 60.0f}) {
        SCOPED_TRACE(width);
        HostFieldsHarness h;
        h.width = width;
        FormDraft draft;
        draft.identity_kind = IdentityFormKind::PrivateKey;
        bool browse = false;
        std::vector<bool> seen;
        std::vector<kestrune_ui_kit::FieldRecord> records;
        h.draw = [&](Ui& ui) {
            kestrune_ui_kit::field::set_recording(ui.ctx(), true);
            // Cleared before the body is drawn, so `seen` records for each frame whether that
            // frame raised it.
            browse = false;
            new_identity_dialog_body(ui, draft, false, browse, {});
            seen.push_back(browse);
            records = kestrune_ui_kit::field::take_records(ui.ctx());
            kestrune_ui_kit::field::set_recording(ui.ctx(), false);
        };
        h.frames();
        const auto path = h.node(host_fields_tr("개인 키 파일"), ui_toolkit::AccessRole::TextField);
        ASSERT_TRUE(path);
        // The button's 34 points and the gap of 8 make the 42: 560 leaves 518, while 60 would
        // leave 18 and is raised to 80.
        EXPECT_FLOAT_EQ(path->rect.width(), std::max(80.0f, width - 42));
        const auto button = h.node(host_fields_tr("찾아보기…"), ui_toolkit::AccessRole::Button);
        ASSERT_TRUE(button);
        EXPECT_FLOAT_EQ(button->rect.width(), 34);
        // The button keeps its distance in the narrow case too, so the row grows past its region
        // instead of overlapping.
        EXPECT_FLOAT_EQ(button->rect.min.x - path->rect.max.x, 8);
        EXPECT_FALSE(browse);
        // Looks at all frames, as a flag raised in one and cleared in the next would escape a look
        // at the last value.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 0) << "not set without a click";
    }
}

TEST(SmallForms, SixScriptRowsAndTheGroupPortHintUnmarked) {
    HostFieldsHarness h;
    FormDraft draft;
    // Switches the same window from the snippet to the group form.
    int form = 0;
    float line = 0;
    h.draw = [&](Ui& ui) {
        // The height of a line depends on the font in use, so it is measured with the field's own
        // font rather than written down. This needs the Ui and so happens while drawing.
        line = ui.layout(ui_toolkit::TextJob::simple("x", {.family = ui_toolkit::monospace_family, .size = 12}))
                   ->size.y;
        if (form == 0)
            new_snippet_dialog_body(ui, draft);
        else
            new_group_dialog_body(ui, draft);
    };
    h.frames();
    const auto script = h.node(host_fields_tr("스크립트"), ui_toolkit::AccessRole::TextField);
    ASSERT_TRUE(script);
    // Six lines and 12 points for the margins around them.
    EXPECT_NEAR(script->rect.height(), 6 * line + 12, 0.5f) << "six rows of 12-point monospace";
    const auto caption = h.node(host_fields_tr("스크립트"), ui_toolkit::AccessRole::Label);
    ASSERT_TRUE(caption);
    // The distance from the caption is that of a short field; a tall one is not centred in its
    // row.
    EXPECT_FLOAT_EQ(script->rect.min.y - caption->rect.max.y, 4) << "at the top of its row";

    form = 1;
    h.frames();
    // The caption says that the port is optional, so a blank one must be neither marked nor
    // explained.
    const auto port = h.node(host_fields_tr("기본 포트 (선택)"), ui_toolkit::AccessRole::TextField);
    ASSERT_TRUE(port);
    EXPECT_FLOAT_EQ(port->rect.width(), 96);
    EXPECT_FALSE(h.node(host_fields_tr("포트는 1부터 65535 사이여야 합니다"), ui_toolkit::AccessRole::Label))
        << "an empty port is no problem";
    const auto palette = kestrune_ui_kit::current_palette(h.app->context());
    const auto shot = h.shot();
    // A pixel on the top edge, 20 points in to be clear of the rounded corner.
    const auto edge = shot.pixel(static_cast<int>(port->rect.min.x + 20), static_cast<int>(port->rect.min.y));
    EXPECT_NE(edge, palette.danger) << "the frame is not in the danger colour";
}

// The forward, credential, snippet and known_hosts dialogs as the app
// draws them, for the eye.
struct EntityFormShots {
    FormDraft draft{};
    std::vector<NamedId> hosts{{Uuid::new_v4(), "web-1"}, {Uuid::new_v4(), "db-1"}};
    std::string known_path = "/home/me/.ssh/known_hosts";
    // Picks the dialog: 0 the forward rule, 1 the credential, 2 the snippet, anything else the
    // import of known hosts.
    int which = 0;
    void frame(Ui& ui) {
        // Needed by the bodies but thrown away after each frame, because nothing is clicked in
        // these scenes.
        bool browse = false;
        switch (which) {
            case 0: {
                // False keeps the form as it looks before a save attempt, without messages.
                const auto checks = forward_checks(draft, false);
                // The title follows the draft, so one scene gives both the new and the edited
                // rule.
                vorlinth_app_widgets::app_modal(ui, vorlinth_app_widgets::AppModal::NewForward,
                                                host_fields_tr(draft.editing ? "규칙 편집" : "새 규칙"),
                                                host_fields_tr("로컬 · 원격 · 동적 포트 포워딩"),
                                                forward_buttons(checks),
                                                [&](Ui& body) { new_forward_dialog_body(body, draft, hosts, checks); });
                break;
            }
            case 1:
                vorlinth_app_widgets::app_modal(
                    ui, vorlinth_app_widgets::AppModal::NewIdentity, host_fields_tr("새 자격 증명"),
                    host_fields_tr("비밀번호 · 개인 키 · SSH 에이전트"), identity_buttons(draft),
                    [&](Ui& body) { new_identity_dialog_body(body, draft, false, browse, hosts); });
                break;
            case 2:
                vorlinth_app_widgets::app_modal(ui, vorlinth_app_widgets::AppModal::NewSnippet,
                                                host_fields_tr("새 스니펫"), "", snippet_buttons(draft),
                                                [&](Ui& body) { new_snippet_dialog_body(body, draft); });
                break;
            default:
                vorlinth_app_widgets::app_modal(
                    ui, vorlinth_app_widgets::AppModal::ImportKnown, host_fields_tr("알려진 호스트 가져오기"),
                    host_fields_tr("OpenSSH known_hosts 파일의 호스트 키를 병합합니다"), {},
                    [&](Ui& body) { dialogs::import_known_hosts_dialog_body(body, known_path, browse); });
        }
    }
};

TEST(EntityFormScreens, ForwardCredentialSnippetAndKnownHostsLightDarkKoreanEnglish) {
    for (const bool dark : {false, true}) {
        for (const UiLanguage language : {UiLanguage::Ko, UiLanguage::En}) {
            HostFieldsLanguage guard(language);
            HostFieldsHarness h;
            host_fields_dark(h, dark);
            EntityFormShots scene;
            h.page = [&](Ui& ui) { scene.frame(ui); };
            const std::string name =
                std::string(dark ? "dark" : "light") + "-" + (language == UiLanguage::Ko ? "ko" : "en");
            // Filled in after the scene was handed to the window but before its first frame, so
            // the first picture has a complete rule.
            scene.draft.forward_host = scene.hosts[0].id;
            scene.draft.forward_name = "DB";
            scene.draft.target_port = "5432";
            h.frames(3);
            EXPECT_FALSE(h.nodes(host_fields_tr("바인드 포트")).empty()) << name;
            testing::keep_screenshot(h.shot(), "forward-form-new-" + name);
            // Editing together with an id that no host has gives the rule of a deleted host.
            scene.draft.editing = true;
            scene.draft.forward_host = Uuid::new_v4();
            h.frames(3);
            EXPECT_FALSE(h.nodes(host_fields_tr("(삭제된 호스트)")).empty()) << name;
            testing::keep_screenshot(h.shot(), "forward-form-edit-deleted-host-" + name);
            scene.which = 1;
            // Put back so that the credential pictures do not start from an edited draft.
            scene.draft.editing = false;
            // The Windows Hello kind is left out: where it is not offered, the form would turn the
            // draft into a password and repeat the first picture.
            for (const auto kind : {IdentityFormKind::Password, IdentityFormKind::PrivateKey,
                                    IdentityFormKind::GenerateKey, IdentityFormKind::Agent,
                                    IdentityFormKind::VaultCertificate}) {
                scene.draft.identity_kind = kind;
                h.frames(3);
                // The kind's number keeps the five pictures of one setting apart.
                testing::keep_screenshot(h.shot(), "credential-form-" + std::to_string(static_cast<int>(kind)) +
                                                       "-" + name);
            }
            scene.which = 2;
            // Two lines, to show that the script field breaks them.
            scene.draft.snippet_script = "sudo systemctl restart nginx\njournalctl -u nginx -n 20";
            h.frames(3);
            testing::keep_screenshot(h.shot(), "snippet-form-" + name);
            scene.which = 3;
            h.frames(3);
            // Shows that the import dialog is up before its picture is taken.
            EXPECT_FALSE(h.nodes(host_fields_tr("찾아보기…")).empty()) << name;
            testing::keep_screenshot(h.shot(), "known-hosts-form-" + name);
        }
    }
}

// Every label of the rule form reads whole in every language, each kind's
// ("동적 (SOCKS)" the longest) among them, whichever kind is chosen: the
// choice's segments take the room their labels need.
TEST(EntityFormScreens, TheRuleFormsLabelsReadWholeInEveryLanguage) {
    for (const auto& language : vorlinth_i18n::kLanguages) {
        HostFieldsLanguage guard(language.language);
        // A new window for every language, so no layout is carried over from the one before.
        HostFieldsHarness h;
        EntityFormShots scene;
        h.page = [&](Ui& ui) { scene.frame(ui); };
        scene.draft.forward_host = scene.hosts[0].id;
        // Two choices are enough to show each label both as the chosen segment and beside one,
        // apart from the remote one, which is checked unchosen.
        for (const auto kind : {ForwardKind::Local, ForwardKind::Dynamic}) {
            scene.draft.forward_kind = kind;
            h.frames(3);
            const auto check = ui_toolkit::testing::check_labels(*h.app, h.window);
            // Compared with an empty list instead of a count, so a failure prints the labels
            // concerned.
            EXPECT_EQ(ui_toolkit::testing::label_faults(check), std::vector<std::string>{})
                << language.code << " " << static_cast<int>(kind);
            // Checks that the three segments were among the labels examined; a label that was
            // never drawn would leave nothing to complain about.
            for (const char* label : {"로컬", "원격", "동적 (SOCKS)"})
                EXPECT_TRUE(std::ranges::any_of(check.labels, [&](const auto& shown) {
                    // Compares the text shown on screen with the full translation, so a shortened
                    // label does not pass.
                    return shown.text == host_fields_tr(label);
                })) << language.code << " " << label;
            // The checks above run for every language; pictures are kept for Korean and English
            // alone.
            if (language.language != UiLanguage::Ko && language.language != UiLanguage::En) continue;
            // The scale is multiplied by ten for the file name, so 1.5 becomes 15 and no dot gets
            // into it.
            for (const float scale : {1.0F, 1.5F, 2.0F})
                testing::keep_screenshot(*h.app->screenshot(h.window, scale),
                                         "forward-form-kinds-" + std::string(language.code) + "-" +
                                             std::to_string(static_cast<int>(kind)) + "-" +
                                             std::to_string(static_cast<int>(scale * 10)));
        }
    }
}

}  // namespace
}  // namespace vorlinth_desktop::forms
