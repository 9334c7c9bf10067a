// The session logs page's list: its bar of sort and filters, and the rows.
#include <algorithm>
#include <cmath>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/menus/combo_box.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/app_fields.hpp"
#include "vorlinth_app_widgets/card_text.hpp"
#include "vorlinth_app_widgets/form_style.hpp"
#include "vorlinth_app_widgets/gui_memory.hpp"
#include "vorlinth_app_widgets/library_cards.hpp"
#include "vorlinth_app_widgets/log_time.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_desktop/library/session_log_view.hpp"
#include "vorlinth_desktop/library/session_logs_page.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Ui;
using ui_toolkit::Vec2;

constexpr float kSessionLogListBar = 36;
constexpr float kSessionLogListButton = 28;

std::string session_log_list_text(std::string_view korean) {
    return vorlinth_i18n::translate_current(korean);
}

void session_log_list_hairline(Ui& ui, float left, float right, float y, ui_toolkit::Color color) {
    const float ppp = std::max(ui.pixels_per_point(), 0.01f);
    const float at = (std::floor((y - 0.5f) * ppp) + 0.5f) / ppp;
    ui.painter().line({left, at}, {right, at}, {.width = 1 / ppp, .color = color});
}

// The pill of the bar's two chips, `glyph` painting into its 14-point box
// in the content colour.
ui_toolkit::Response session_log_chip(Ui& ui, Rect at, std::string_view caption, float size, bool selected,
                                      std::string_view tooltip, const kestrune_ui_kit::Palette& palette,
                                      const std::function<void(ui_toolkit::Painter&, Rect, ui_toolkit::Color)>& glyph,
                                      float& right) {
    ui_toolkit::TextFormat font = vorlinth_app_widgets::form_style(palette).font_for_size(size);
    auto job = ui_toolkit::TextJob::simple(std::string(caption), font);
    job.wrap = false;
    const auto measured = ui.layout(job);
    const Rect pill = Rect::from_min_size({at.min.x, at.center().y - 12}, {measured->size.x + 30, 24});
    const ui_toolkit::Id id = ui.make_id(caption);
    const auto r = ui.interact(pill, id, ui_toolkit::Sense::clickable());
    ui.describe(id, ui_toolkit::AccessRole::Button, std::string(caption), pill);
    auto painter = ui.painter();
    if (selected)
        kestrune_ui_kit::fill_snapped_rect(painter, pill, 6, palette.accent_soft);
    else if (r.hovered)
        kestrune_ui_kit::fill_snapped_rect(painter, pill, 6, palette.bg_hover);
    const ui_toolkit::Color content = selected ? palette.accent : r.hovered ? palette.text_muted : palette.text_faint;
    const Rect box = Rect::from_min_size({std::round(pill.min.x + 6), std::round(pill.center().y - 7)}, {14, 14});
    glyph(painter, box, content);
    job.sections.front().format.color = content;
    const auto caption_galley = ui.layout(job);
    painter.text({pill.min.x + 24, pill.center().y - caption_galley->size.y / 2}, caption_galley);
    if (!tooltip.empty())
        kestrune_ui_kit::hover_tooltip(ui, r, kestrune_ui_kit::widget_theme(palette), tooltip);
    right = pill.max.x;
    return r;
}

// The sort's arrow: down for newest first, up for oldest first.
void session_log_sort_arrow(ui_toolkit::Painter& painter, Rect box, ui_toolkit::Color color, bool newest_first) {
    const float scale = box.width() / 24;
    const auto at = [&](float x, float y) { return Vec2{box.min.x + x * scale, box.min.y + y * scale}; };
    const float a = newest_first ? 5 : 19;
    const float b = newest_first ? 19 : 5;
    const ui_toolkit::Stroke stroke{.width = std::max(2 * scale, 1.2f), .color = color};
    painter.line(at(12, a), at(12, b), stroke);
    painter.path({at(19, 12), at(12, b), at(5, 12)}, true, ui_toolkit::Color::transparent(), stroke);
}

void session_log_host_filter(Ui& ui, Rect at, const SessionLogListValues& values,
                             std::span<const std::pair<vorlinth_domain::Uuid, std::string>> hosts,
                             const kestrune_ui_kit::Palette& palette) {
    auto& filter = *values.host_filter;
    const std::string all = session_log_list_text("모든 호스트");
    const auto [shown, accent] = session_log_filter_text(filter, hosts);
    auto job = ui_toolkit::TextJob::simple(shown, {.size = 12, .color = accent ? palette.accent : palette.text});
    job.wrap = false;
    job.max_rows = 1;
    job.wrap_width = 180 - 38;
    kestrune_ui_kit::choice::ComboSpec spec;
    spec.id = ui_toolkit::Id::from("logs-host-filter");
    spec.width = 180;
    spec.height = 28;
    spec.selected = ui.layout(job);
    spec.list_content_height = 26 * static_cast<float>(hosts.size() + 1);
    spec.list_max_height = 320;
    ui.child(at, ui.make_id("logs-host-filter-slot"), [&](Ui& slot) {
        kestrune_ui_kit::choice::combo_box(slot, kestrune_ui_kit::widget_theme(palette), spec, [&](Ui& list) {
            kestrune_ui_kit::apply_form_style(list);
            bool chosen = false;
            if (vorlinth_app_widgets::menu_choice_item(list, all, !filter).clicked) {
                filter.reset();
                chosen = true;
            }
            for (const auto& [id, name] : hosts)
                if (vorlinth_app_widgets::menu_choice_item(list, name, filter && *filter == id).clicked) {
                    filter = id;
                    chosen = true;
                }
            return chosen;
        });
    });
    ui.describe(ui.make_id("logs-host-filter-text"), ui_toolkit::AccessRole::Label, shown, at);
}

void session_log_list_bar(Ui& ui, const SessionLogListValues& values, const kestrune_ui_kit::Palette& palette,
                          std::span<const std::pair<vorlinth_domain::Uuid, std::string>> hosts) {
    const Rect bar = ui.allocate({ui.available().width(), kSessionLogListBar});
    const Rect inner{{bar.min.x + 8, bar.min.y}, {bar.max.x - 8, bar.max.y - 1}};
    float x = inner.min.x;
    const bool newest = *values.newest_first;
    if (session_log_chip(ui, Rect::from_min_size({x, inner.min.y}, {0, inner.height()}), session_log_list_text("날짜"),
                         11, false, {}, palette,
                         [newest](ui_toolkit::Painter& p, Rect box, ui_toolkit::Color c) {
                             session_log_sort_arrow(p, box, c, newest);
                         },
                         x)
            .clicked)
        *values.newest_first = !newest;
    // The host column's caption starts above the rows' host icons.
    x += std::max(0.0f, 168 - (x - bar.min.x)) + 8;
    ui_toolkit::TextFormat caption_font = vorlinth_app_widgets::form_style(palette).font_for_size(11);
    caption_font.color = palette.text_faint;
    const std::string caption = session_log_list_text("연결 호스트");
    auto caption_galley = ui.layout(ui_toolkit::TextJob::simple(caption, caption_font));
    const Rect caption_rect =
        Rect::from_min_size({x, inner.center().y - caption_galley->size.y / 2}, caption_galley->size);
    ui.painter().text(caption_rect.min, caption_galley);
    ui.describe(ui.make_id("logs-host-caption"), ui_toolkit::AccessRole::Label, caption, caption_rect);
    x = caption_rect.max.x + 8;
    session_log_host_filter(ui, Rect::from_min_size({x, inner.center().y - 14}, {180, 28}), values, hosts, palette);

    const std::string saved = session_log_list_text("저장됨");
    ui_toolkit::TextFormat saved_font{.size = 12};
    const float saved_width = ui.layout(ui_toolkit::TextJob::simple(saved, saved_font))->size.x + 30;
    float ignored = 0;
    const bool only = *values.bookmarked_only;
    if (session_log_chip(ui, Rect::from_min_size({inner.max.x - saved_width, inner.min.y}, {0, inner.height()}), saved,
                         12, only, session_log_list_text("북마크한 로그만 보기"), palette,
                         [&](ui_toolkit::Painter& p, Rect box, ui_toolkit::Color c) {
                             kestrune_ui_kit::paint_icon(ui.ctx(), p, box, kestrune_ui_kit::Icon::Star, c);
                         },
                         ignored)
            .clicked)
        *values.bookmarked_only = !only;
    session_log_list_hairline(ui, bar.min.x, bar.max.x, bar.max.y, palette.separator);
}

void session_log_row(Ui& ui, const vorlinth_domain::SessionLog& log, bool last, float row_height,
                     const kestrune_ui_kit::Palette& palette, const std::optional<std::string>& armed,
                     SessionLogListOutcome& outcome) {
    const Rect row = ui.allocate({ui.available().width(), row_height});
    const std::string id_text = log.id.hyphenated();
    const ui_toolkit::Id id = ui.make_id(id_text);
    const auto pointer = ui.input().pointer();
    if (pointer && row.contains(*pointer) && ui.clip_rect().contains(*pointer)) {
        auto painter = ui.painter();
        painter.rect(row, 0, palette.bg_hover);
    }
    const float middle = row.center().y;
    const auto time = vorlinth_app_widgets::format_log_time_range(log.started_at_ms, log.ended_at_ms);
    {
        const auto line = [&](const std::string& text, ui_toolkit::Color color) {
            const vorlinth_app_widgets::CardTextSection section{.size = 12, .text = text, .color = color};
            return vorlinth_app_widgets::single_line_text(ui.ctx(), std::span(&section, 1), 150);
        };
        const auto date = line(time.date, palette.text);
        const auto span = line(time.time, palette.text_muted);
        const float top = middle - (date->size.y + 2 + span->size.y) / 2;
        auto painter = ui.painter();
        if (!time.date.empty()) painter.text({row.min.x + 14, top}, date);
        if (!time.time.empty()) painter.text({row.min.x + 14, top + date->size.y + 2}, span);
    }

    // The buttons first: they take the press before the row does.
    bool button_clicked = false;
    float left = row.max.x - 8;
    ui.child(row, id.with("actions"), [&](Ui& actions) {
        const float top = middle - kSessionLogListButton / 2;
        if (armed && *armed == id_text) {
            const auto pair = vorlinth_app_widgets::confirm_delete_pair(actions, left, middle, left);
            if (pair.confirmed) outcome.delete_request = log.id;
            if (pair.cancelled) outcome.armed_change = std::optional<std::string>{};
            button_clicked = pair.confirmed || pair.cancelled;
        } else {
            left -= kSessionLogListButton;
            actions.child(Rect::from_min_size({left, top}, {kSessionLogListButton, kSessionLogListButton}),
                          actions.make_id("delete"), [&](Ui& at) {
                              if (vorlinth_app_widgets::delete_icon_button(
                                      at, session_log_list_text("삭제 (두 번 눌러 확인)"))
                                      .clicked) {
                                  outcome.armed_change = std::optional<std::string>(id_text);
                                  vorlinth_app_widgets::set_vault_armed_focus_cancel(at.ctx());
                                  button_clicked = true;
                              }
                          });
        }
        left -= 4 + kSessionLogListButton;
        actions.child(Rect::from_min_size({left, top}, {kSessionLogListButton, kSessionLogListButton}),
                      actions.make_id("bookmark"), [&](Ui& at) {
                          if (vorlinth_app_widgets::app_icon_button(at, vorlinth_app_widgets::AppIcon::Star,
                                                                    session_log_list_text("북마크"), true,
                                                                    kSessionLogListButton, log.bookmarked)
                                  .clicked) {
                              outcome.bookmark_request =
                                  SessionLogListOutcome::Bookmark{log.id, !log.bookmarked, log.comment};
                              button_clicked = true;
                          }
                      });
    });

    auto painter = ui.painter();
    const Rect box = Rect::from_min_size({row.min.x + 176, middle - 14}, {28, 28});
    kestrune_ui_kit::fill_snapped_rect(painter, box, 6, palette.bg_inset);
    vorlinth_app_widgets::paint_app_icon(ui.ctx(), painter, Rect::from_min_size(box.center() - Vec2{8, 8}, {16, 16}),
                                         vorlinth_app_widgets::AppIcon::Terminal, palette.text_muted);
    const std::string detail = session_log_detail(log);
    vorlinth_app_widgets::card_text_block(ui, row, row.min.x + 214, left - 12, log.host_name, false, detail, {});

    const auto response = ui.interact(row, id, ui_toolkit::Sense::focusable());
    ui.describe(id, ui_toolkit::AccessRole::ListItem, log.host_name, row);
    const bool activated = response.has_focus && (ui.consume_key({}, ui_toolkit::Key::Enter) ||
                                                  ui.consume_key({}, ui_toolkit::Key::Space));
    if ((response.clicked || activated) && !button_clicked) outcome.open_request = log;
    if (!last) session_log_list_hairline(ui, row.min.x, row.max.x, row.max.y, palette.border);
}

}  // namespace

void session_log_rows(Ui& ui, std::span<const vorlinth_domain::SessionLog> view, float row_height,
                      const kestrune_ui_kit::Palette& palette, const std::optional<std::string>& armed,
                      SessionLogListOutcome& outcome) {
    ui.set_spacing(0);
    for (std::size_t i = 0; i < view.size(); ++i)
        session_log_row(ui, view[i], i + 1 == view.size(), row_height, palette, armed, outcome);
}

void session_log_list(Ui& ui, const SessionLogListValues& values, const kestrune_ui_kit::Palette& palette,
                      std::span<const std::pair<vorlinth_domain::Uuid, std::string>> hosts,
                      std::span<const vorlinth_domain::SessionLog> view, float row_height,
                      const std::optional<std::string>& armed, SessionLogListOutcome& outcome) {
    ui.set_spacing(0);
    session_log_list_bar(ui, values, palette, hosts);
    if (!view.empty()) {
        const Rect rest = ui.available();
        ui.scroll_area(ui_toolkit::Id::from("logs-list"), rest,
                       {rest.width(), row_height * static_cast<float>(view.size())}, 16,
                       [&](Ui& rows) { session_log_rows(rows, view, row_height, palette, armed, outcome); });
        ui.mark_used(rest);
        return;
    }
    ui.add_space(28);
    ui_toolkit::TextFormat font = vorlinth_app_widgets::form_style(palette).font_for_size(13);
    font.color = palette.text;
    const std::string none = session_log_list_text(*values.bookmarked_only ? "북마크한 로그가 없습니다."
                                                                           : "검색과 일치하는 항목이 없습니다.");
    auto g = ui.layout(ui_toolkit::TextJob::simple(none, font));
    const Rect line = ui.allocate({ui.available().width(), g->size.y});
    const Rect text = Rect::from_min_size({line.center().x - g->size.x / 2, line.min.y}, g->size);
    ui.painter().text(text.min, g);
    ui.describe(ui.make_id("logs-no-match"), ui_toolkit::AccessRole::Label, none, text);
    ui.add_space(28);
}

}  // namespace vorlinth_desktop
