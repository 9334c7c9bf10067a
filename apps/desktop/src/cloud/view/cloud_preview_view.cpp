// The preview of a sync's changes, from which the user picks what to apply.
#include <algorithm>
#include <cmath>
#include <map>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/check_box.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/cloud/cloud_editor.hpp"
#include "vorlinth_desktop/cloud/cloud_page.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

namespace vc = vorlinth_cloud;
using ui_toolkit::Rect;

namespace {

// The result is used both as the sort key and as an index into kCloudPreviewSections, so it must
// stay within 0 to 3. Vanished and Reappeared fall through to 3, as would a kind added without a
// test here.
std::size_t cloud_change_section(const vc::CloudChange& change) {
    if (change.get_if<vc::CloudChange::NewHost>()) return 0;
    if (change.get_if<vc::CloudChange::Rename>() || change.get_if<vc::CloudChange::Address>()) return 1;
    if (change.get_if<vc::CloudChange::NameKept>()) return 2;
    return 3;
}

// The order must match the numbers cloud_change_section returns; swapping two entries would put
// the wrong heading over the rows.
constexpr std::array<std::string_view, 4> kCloudPreviewSections = {"추가", "바뀜", "알림", "사라짐 · 다시 나타남"};

std::string cloud_preview_tr(std::string_view korean) {
    return vorlinth_i18n::translate_current(korean);
}

void cloud_preview_text(ui_toolkit::Ui& ui, std::string text, float size, ui_toolkit::Color color) {
    auto job = ui_toolkit::TextJob::simple(text, {.size = size, .color = color});
    job.wrap_width = ui.available().width();
    auto galley = ui.layout(job);
    const Rect at = ui.allocate(galley->size);
    ui.painter().text(at.min, galley);
    ui.describe(ui.next_auto_id(), ui_toolkit::AccessRole::Label, std::move(text), at);
}

void cloud_change_row(ui_toolkit::Ui& ui, vc::CloudChange& change, const std::map<std::string, std::string>& names,
                      const kestrune_ui_kit::Palette& palette, const kestrune_ui_kit::WidgetTheme& theme) {
    // Returns an empty string when no host has this id, so a row whose host has left the vault is
    // still drawn, just without a name.
    const auto name_of = [&](const vorlinth_domain::Uuid& id) {
        const auto found = names.find(id.hyphenated());
        return found == names.end() ? std::string() : found->second;
    };
    if (auto* add = change.get_if<vc::CloudChange::NewHost>()) {
        // The checkbox is bound directly to change.selected, so the choice lives in the preview
        // itself and lasts from frame to frame. A new host without an address gets plain text
        // instead, which leaves the user no way to tick it.
        if (!add->address.empty()) {
            kestrune_ui_kit::choice::checkbox(ui, theme, change.selected, add->host_name);
            cloud_preview_text(ui, add->instance.state + " · " + add->address, 12, palette.text_muted);
        } else {
            cloud_preview_text(ui, add->host_name, 13, palette.text);
            cloud_preview_text(ui, cloud_preview_tr("주소가 없어 넣을 수 없습니다(멈춘 서버)"), 12, palette.text_muted);
        }
        cloud_preview_text(ui, add->instance.instance_id, 12, palette.text_faint);
    } else if (auto* rename = change.get_if<vc::CloudChange::Rename>()) {
        kestrune_ui_kit::choice::checkbox(ui, theme, change.selected, name_of(rename->host_id));
        cloud_preview_text(ui, rename->current_name + " → " + rename->new_name, 12, palette.text_muted);
    } else if (auto* moved = change.get_if<vc::CloudChange::Address>()) {
        kestrune_ui_kit::choice::checkbox(ui, theme, change.selected, name_of(moved->host_id));
        cloud_preview_text(ui, moved->current_address + " → " + moved->new_address, 12, palette.text_muted);
        cloud_preview_text(ui, cloud_preview_tr("주소가 바뀌어 호스트 키 확인을 다시 물을 수 있습니다"), 12,
                           palette.warning);
    } else if (auto* kept = change.get_if<vc::CloudChange::NameKept>()) {
        // This kind and the two after it only inform: they have no checkbox, so nothing drawn here
        // changes their `selected`.
        cloud_preview_text(ui, name_of(kept->host_id), 13, palette.text);
        cloud_preview_text(ui,
                           vorlinth_i18n::translate_fmt(
                               vorlinth_i18n::current_language(),
                               "공급자 이름이 「{0}」로 바뀌었지만 앱에서 고친 이름은 그대로 둡니다", kept->new_synced_name),
                           12, palette.text_muted);
    } else if (auto* gone = change.get_if<vc::CloudChange::Vanished>()) {
        cloud_preview_text(ui, name_of(gone->host_id), 13, palette.text);
        cloud_preview_text(ui, cloud_preview_tr("클라우드에서 사라짐"), 12, palette.warning);
    } else if (auto* back = change.get_if<vc::CloudChange::Reappeared>()) {
        cloud_preview_text(ui, name_of(back->host_id), 13, palette.text);
        cloud_preview_text(ui, cloud_preview_tr("다시 나타남"), 12, palette.success);
    }
    ui.add_space(6);
}

}  // namespace

void sort_cloud_changes(std::vector<vc::CloudChange>& changes) {
    // Stable, so changes within a section keep their order: sections 3, 0, 1, 0 become 0, 0, 1, 3
    // with the two zeros in their former sequence. That also means sorting again on every frame
    // doesn't make rows jump.
    std::ranges::stable_sort(changes, {}, cloud_change_section);
}

std::size_t cloud_apply_count(const std::vector<vc::CloudChange>& changes) {
    return static_cast<std::size_t>(std::ranges::count_if(changes, &vc::CloudChange::counts_for_apply));
}

void cloud_preview_body(DesktopApp& app, ui_toolkit::Ui& ui) {
    CloudPageState& state = app.cloud_page();
    CloudPreview& preview = *state.preview;
    // Needed before the rows are drawn, because a heading is written wherever the section differs
    // from the row before; unsorted changes would repeat headings.
    sort_cloud_changes(preview.changes);
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    const auto language = vorlinth_i18n::current_language();

    std::string owner;
    // The connection may no longer be found; the owner part of the title is then empty and the
    // preview can still be applied or cancelled.
    if (const vc::Connection* connection = find_cloud_connection(state, preview.connection_id))
        owner = std::string(cloud_provider_label(connection->provider)) + " · " + connection->name;
    const std::string title = vorlinth_i18n::translate_fmt(language, "{0} — 바뀐 것 {1}", owner, preview.changes.size());
    // The header is drawn before the rows, but its clicks are only noted here and carried out at
    // the end. Resetting state.preview at once would leave `preview` referring to a destroyed
    // object while the rows still read it.
    bool apply = false;
    bool cancel = false;
    const Rect room = ui.available();
    ui.child(Rect::from_min_size(room.min, {room.width(), 28}), ui.make_id("cloud-preview-header"),
             [&](ui_toolkit::Ui& row) {
                 row.set_horizontal(true);
                 row.set_spacing(8);
                 auto galley = row.layout(ui_toolkit::TextJob::simple(title, {.size = 15, .color = palette.text}));
                 const Rect at = row.allocate({galley->size.x, 28});
                 row.painter().text({at.min.x, at.center().y - galley->size.y / 2}, galley);
                 row.describe(row.next_auto_id(), ui_toolkit::AccessRole::Label, title, at);
                 using vorlinth_app_widgets::ButtonStyle;
                 // The title counts all changes, the button only those that count for applying, so
                 // 5 in one and 2 in the other is normal. The label is built before the checkboxes
                 // are drawn, so a tick made in this frame shows in the number on the next.
                 const std::string apply_label =
                     vorlinth_i18n::translate_fmt(language, "반영 ({0})", cloud_apply_count(preview.changes));
                 apply = vorlinth_app_widgets::icon_text_button(
                             row, ButtonStyle::Primary, vorlinth_app_widgets::AppIcon::None, apply_label, true, 28)
                             .clicked;
                 cancel = vorlinth_app_widgets::icon_text_button(row, ButtonStyle::Ghost,
                                                                 vorlinth_app_widgets::AppIcon::None,
                                                                 cloud_preview_tr("취소"), true, 28)
                              .clicked;
             });
    // Reserves the header's 28 points plus a gap of 6 in the page's own layout, so the text below
    // starts under the buttons.
    ui.allocate({room.width(), 34});
    cloud_preview_text(
        ui, cloud_preview_tr("고른 줄만 볼트에 반영합니다. 사라진 서버의 호스트는 지우지 않고 표시만 합니다."), 12,
        palette.text_muted);
    ui.add_space(4);

    // Collected once per frame so that each row looks its host up by id instead of scanning the
    // vault. If an id occurred twice, emplace would keep the first name.
    std::map<std::string, std::string> names;
    for (const auto& host : app.vault_view.hosts) names.emplace(host.id.hyphenated(), host.name);

    const ui_toolkit::Id area_id = ui_toolkit::Id::from("cloud-preview");
    const Rect left = ui.available();
    // Works like cloud_page_scroll: the height measured in one frame is used in the next, and a
    // repaint is requested only when it changed, so a steady list settles after one extra frame.
    const float remembered = ui.memory().get_or<float>(area_id, 0.0f);
    const Rect area = Rect::from_min_size(left.min, {left.width(), std::max(left.height(), 40.0f)});
    float content = remembered;
    ui.scroll_area(area_id, area, {left.width(), remembered}, 16, [&](ui_toolkit::Ui& scroll) {
        const Rect inner = scroll.available();
        const Rect used = scroll.child(Rect{inner.min, {inner.max.x - 12, inner.max.y}}, scroll.make_id("rows"),
                                       [&](ui_toolkit::Ui& rows) {
                                           rows.set_spacing(2);
                                           // Starts empty, which differs from any section number,
                                           // so the first row always gets a heading. Rows in
                                           // sections 0, 0, 3 produce two headings, and a section
                                           // without changes gets none.
                                           std::optional<std::size_t> section;
                                           for (vc::CloudChange& change : preview.changes) {
                                               const std::size_t here = cloud_change_section(change);
                                               if (section != here) {
                                                   rows.add_space(4);
                                                   section_heading(rows, cloud_preview_tr(kCloudPreviewSections[here]),
                                                                   palette.border);
                                                   section = here;
                                               }
                                               cloud_change_row(rows, change, names, palette, theme);
                                           }
                                       });
        content = std::ceil(used.max.y - inner.min.y);
    });
    if (content != remembered) {
        ui.memory().insert<float>(area_id, content);
        ui.request_repaint();
    }
    ui.mark_used(area);

    // Runs after the last use of `preview`. If both flags were set in one frame, applying would
    // win.
    if (apply) {
        apply_cloud_preview(app);
    } else if (cancel) {
        state.preview.reset();
    }
}

}  // namespace vorlinth_desktop
