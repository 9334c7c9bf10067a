#include <algorithm>
#include <cmath>

#include "dialogs/dialog_box.hpp"
#include "kestrune_ui_kit/icons.hpp"
#include "vorlinth_app_widgets/new_tab_filters.hpp"
#include "vorlinth_desktop/new_tab/new_tab_page.hpp"
#include "vorlinth_desktop/sessions/session_look.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

constexpr float kSwitcherRowHeight = 46;

void switcher_section_title(ui_toolkit::Ui& ui, std::string_view title, const kestrune_ui_kit::Palette& palette) {
    const ui_toolkit::TextFormat format{
        .size = 12, .weight = ui_toolkit::FontWeight::Bold, .color = palette.text_muted};
    auto galley = ui.layout(ui_toolkit::TextJob::simple(std::string(title), format));
    const ui_toolkit::Rect rect = ui.allocate({ui.available().width(), galley->size.y});
    ui.painter().text({rect.min.x + 4, rect.min.y}, galley);
    ui.describe(ui.next_auto_id(), ui_toolkit::AccessRole::Label, std::string(title), rect);
}

// One row: a title over a second line, a leading mark, an optional note at
// the right edge; true when clicked.
struct SwitcherRow {
    std::string title{};
    std::string detail{};
    std::string note{};
    std::optional<ui_toolkit::Color> dot{};
    bool host_icon = false;
};

bool switcher_row(ui_toolkit::Ui& ui, ui_toolkit::Id id, const SwitcherRow& row,
                  const kestrune_ui_kit::Palette& palette) {
    const ui_toolkit::Rect rect = ui.allocate({ui.available().width(), kSwitcherRowHeight});
    const ui_toolkit::Response response = ui.interact(rect, id, ui_toolkit::Sense::clickable());
    auto painter = ui.painter();
    const ui_toolkit::Rect band{{rect.min.x + 4, rect.min.y + 1}, {rect.max.x - 4, rect.max.y - 1}};
    if (response.hovered) painter.rect(band, 6, palette.bg_hover);
    const float text_left = rect.min.x + 30;
    if (row.dot) painter.circle({rect.min.x + 16, rect.center().y}, 4, *row.dot);
    if (row.host_icon) {
        const ui_toolkit::Vec2 c{rect.min.x + 16, rect.center().y};
        kestrune_ui_kit::paint_icon(ui.ctx(), painter, {{c.x - 7, c.y - 7}, {c.x + 7, c.y + 7}},
                                    kestrune_ui_kit::Icon::Server, palette.text_muted);
    }
    float note_width = 0;
    if (!row.note.empty()) {
        auto note = ui.layout(ui_toolkit::TextJob::simple(row.note, {.size = 11, .color = palette.text_faint}));
        note_width = note->size.x + 12;
        painter.text({rect.max.x - 14 - note->size.x, rect.center().y - note->size.y / 2}, note);
    }
    const float width = std::max(rect.max.x - 14 - note_width - text_left, 1.0f);
    ui_toolkit::TextJob title = ui_toolkit::TextJob::simple(row.title, {.size = 13, .color = palette.text});
    title.wrap_width = width;
    title.max_rows = 1;
    title.wrap = false;
    ui_toolkit::TextJob detail = ui_toolkit::TextJob::simple(
        row.detail, {.family = ui_toolkit::monospace_family, .size = 11, .color = palette.text_muted});
    detail.wrap_width = width;
    detail.max_rows = 1;
    detail.wrap = false;
    painter.text({text_left, rect.min.y + 6}, ui.layout(title));
    painter.text({text_left, rect.min.y + 25}, ui.layout(detail));
    ui.describe(id, ui_toolkit::AccessRole::Button, row.title, rect);
    return response.clicked;
}

void switcher_list_frame(ui_toolkit::Ui& ui, std::string_view id, const kestrune_ui_kit::Palette& palette,
                         const std::function<void(ui_toolkit::Ui&)>& rows) {
    dialogs::framed_box(
        ui, id, {.fill = palette.bg_surface, .stroke = palette.border, .margin_x = 0, .margin_y = 4, .radius = 8},
        [&](ui_toolkit::Ui& inner) {
            inner.set_spacing(0);
            rows(inner);
        });
}

std::string switcher_host_note(const vorlinth_domain::Host& host, std::span<const vorlinth_domain::Group> groups,
                               std::string_view vault_name) {
    std::string note(vault_name);
    if (!host.group_id) return note;
    for (const auto& group : groups) {
        if (group.id == *host.group_id) return note + " \u00b7 " + group.name;
    }
    return note;
}

}  // namespace

VisibleRows visible_rows(float top, ui_toolkit::Rect clip, std::size_t count) {
    const auto row_at = [&](float rows) {
        return static_cast<std::size_t>(std::clamp(rows, 0.0f, static_cast<float>(count)));
    };
    const std::size_t first = row_at(std::floor((clip.min.y - top) / kSwitcherRowHeight));
    return {.first = first, .end = std::max(first, row_at(std::ceil((clip.max.y - top) / kSwitcherRowHeight)))};
}

void new_tab_list_pane(ui_toolkit::Ui& ui, const NewTabListInputs& in, NewTabChoice& choice) {
    ui.add_space(std::round(in.top_space * 32) / 32);
    new_tab_lists(ui, in, choice);
}

void new_tab_lists(ui_toolkit::Ui& ui, const NewTabListInputs& in, NewTabChoice& choice) {
    ui.set_spacing(0);
    const auto& palette = in.palette;
    if (!in.sessions.empty()) {
        switcher_section_title(ui, vorlinth_i18n::translate_current("열린 탭"), palette);
        ui.add_space(6);
        switcher_list_frame(ui, "new-tab-sessions", palette, [&](ui_toolkit::Ui& rows) {
            for (const auto& session : in.sessions) {
                const SwitcherRow row{.title = session.title,
                                      .detail = session.subtitle,
                                      .dot = session_state_color(session.state, palette)};
                const auto id = ui_toolkit::Id::from("new-tab-session").with(static_cast<std::uint64_t>(session.index));
                if (switcher_row(rows, id, row, palette)) choice.session = session.index;
            }
        });
        ui.add_space(18);
    }
    switcher_section_title(ui, vorlinth_i18n::translate_current(in.query.empty() ? "최근 연결" : "호스트"), palette);
    ui.add_space(6);
    if (!in.results.empty()) {
        switcher_list_frame(ui, "new-tab-hosts", palette, [&](ui_toolkit::Ui& rows) {
            // Every host keeps its place, but only the rows in sight are
            // built: the list may hold the whole inventory.
            const VisibleRows shown = visible_rows(rows.available().min.y, rows.clip_rect(), in.results.size());
            rows.add_space(static_cast<float>(shown.first) * kSwitcherRowHeight);
            for (const auto& host : in.results.subspan(shown.first, shown.end - shown.first)) {
                const SwitcherRow row{.title = host.name,
                                      .detail = vorlinth_app_widgets::host_connection_line(host),
                                      .note = switcher_host_note(host, in.groups, in.vault_name),
                                      .host_icon = true};
                if (switcher_row(rows, dialogs::salted_id("new-tab-host", host.id), row, palette))
                    choice.host = host.id;
            }
            rows.add_space(static_cast<float>(in.results.size() - shown.end) * kSwitcherRowHeight);
        });
        return;
    }
    const std::string_view empty = in.all_hosts.empty() ? "저장된 호스트가 없습니다. [새 호스트]로 먼저 추가하세요."
                                                        : "일치하는 호스트나 탭이 없습니다.";
    dialogs::wrapped_label(ui, vorlinth_i18n::translate_current(empty),
                           {.family = ui_toolkit::monospace_family, .size = 12, .color = palette.text_muted});
}

}  // namespace vorlinth_desktop
