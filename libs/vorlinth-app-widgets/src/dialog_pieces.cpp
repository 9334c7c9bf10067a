/*
 * Small building blocks for dialogs and session lists: a host key table, a changed-key warning, a
 * copy button and a session row. Text is laid out first, so that its measured size can place its
 * neighbours, then painted and described for accessibility. The grid, the warning and the session
 * row paint into the available area and claim the height they used at the end. Fixed Korean
 * wording serves as the translation key, looked up in the current language at each call.
 */
#include "vorlinth_app_widgets/dialog_pieces.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/form_modal.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_app_widgets {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Ui;

std::string_view piece_tr(std::string_view korean) {
    return vorlinth_i18n::translate(vorlinth_i18n::current_language(), korean);
}

// The wrap width is held to at least 1, because callers subtract margins from the available width
// and may go below zero in a narrow window. Callers that want the natural width of a text pass
// 1e6, which no ordinary line reaches.
std::shared_ptr<const ui_toolkit::Galley> piece_text(Ui& ui, std::string_view text, ui_toolkit::TextFormat format,
                                                     float wrap) {
    ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(std::string(text), std::move(format));
    job.wrap_width = std::max(wrap, 1.0f);
    return ui.layout(job);
}

// Lays the text out at the region's remaining width, then allocates exactly the resulting size, so
// successive calls stack in the region. The accessibility id is built from the text itself.
Rect piece_label(Ui& ui, Ui& region, std::string_view text, ui_toolkit::TextFormat format) {
    auto galley = piece_text(ui, text, std::move(format), region.available().width());
    const Rect rect = region.allocate(galley->size);
    region.painter().text(rect.min, galley);
    region.describe(region.make_id("piece-label").with(text), ui_toolkit::AccessRole::Label, std::string(text), rect);
    return rect;
}

}  // namespace

void host_key_details_grid(Ui& ui, const HostKeyDetails& details) {
    const std::array<std::pair<std::string_view, const std::string*>, 3> rows = {{
        {"이름", &details.host_name},
        {"주소", &details.address},
        {"알고리즘", &details.algorithm},
    }};
    // A first pass over the labels finds the widest translated one, so that all values start at
    // the same x whatever the language.
    float label_w = 0;
    for (const auto& [label, value] : rows)
        label_w = std::max(label_w, piece_text(ui, piece_tr(label), {.size = 13}, 1e6f)->size.x);
    const float spacing = ui.spacing();
    // The spacing belongs to the caller's ui, so it is changed just for the rows and put back
    // after the loop.
    ui.set_spacing(6);
    for (const auto& [label, value] : rows) {
        const Rect avail = ui.available();
        auto l = piece_text(ui, piece_tr(label), {.size = 13, .color = details.label_color}, label_w);
        // The value wraps in what the label column and its gap of 16 leave. With 300 available and
        // labels 50 wide, it starts at 66 and wraps at 234.
        auto v = piece_text(ui, *value, {.size = 13, .color = details.value_color}, avail.width() - label_w - 16);
        ui.painter().text(avail.min, l);
        const ui_toolkit::Vec2 value_at{avail.min.x + label_w + 16, avail.min.y};
        ui.painter().text(value_at, v);
        // Read aloud as label and value, as a person sees them.
        ui.describe(ui.make_id("host-key-detail").with(label), ui_toolkit::AccessRole::Label,
                    std::string(piece_tr(label)), Rect::from_min_size(avail.min, l->size));
        ui.describe(ui.make_id("host-key-detail-value").with(label), ui_toolkit::AccessRole::Label, *value,
                    Rect::from_min_size(value_at, v->size));
        // Claimed after painting, since the text was placed by hand from the available area. The
        // taller of label and value sets the height, so a wrapped value pushes the next row down.
        ui.allocate({avail.width(), std::max(l->size.y, v->size.y)});
    }
    ui.set_spacing(spacing);
}

void host_key_changed_warning(Ui& ui, ui_toolkit::Color text, ui_toolkit::Color icon) {
    const Rect avail = ui.available();
    const Rect square = Rect::from_min_size(avail.min, {18, 18});
    ui.interact(square, ui.make_id("host-key-warning-icon"), ui_toolkit::Sense::hover_only());
    auto painter = ui.painter();
    kestrune_ui_kit::paint_icon(ui.ctx(), painter, square, kestrune_ui_kit::Icon::Warning, icon);
    // The text starts 26 from the left: the icon's 18 and a gap of 8.
    const Rect text_area{{avail.min.x + 26, avail.min.y}, avail.max};
    const Rect used = ui.child(text_area, ui.make_id("host-key-warning-text"), [&](Ui& t) {
        piece_label(ui, t,
                    piece_tr("저장된 키와 다릅니다. 서버를 다시 설치했거나 누군가 연결을 가로채고 있을 수 "
                             "있습니다. 서버 관리자에게 지문을 확인한 뒤에만 신뢰하세요."),
                    {.size = 13, .color = text});
    });
    // Never lower than the icon, even if the text takes less height.
    ui.allocate({avail.width(), std::max(18.0f, used.height())});
}

// Returns true in the frame in which the text was put on the clipboard, so the caller can react to
// it.
bool copy_button(Ui& ui, std::string_view text) {
    const auto r = icon_text_button(ui, ButtonStyle::Secondary, AppIcon::None, piece_tr("복사"), true, 34);
    // A primary release over the button counts as well as a reported click. Both in one frame
    // still copy once.
    if (r.clicked || (r.hovered && primary_released(ui))) {
        ui.copy_text(std::string(text));
        return true;
    }
    return false;
}

void mono_note_line(Ui& ui, std::string_view text, const kestrune_ui_kit::Palette& palette) {
    piece_label(ui, ui, text, {.family = ui_toolkit::monospace_family, .size = 12, .color = palette.text_muted});
}

// Pads to two places on the left: 7 gives " 7" and 12 gives "12", which line up in the monospace
// font of session_row. From 100 on the text grows wider.
std::string session_row_number(std::size_t position) {
    return fmt::format("{:>2}", position);
}

// Returns the untranslated key; session_row_status translates it. Failed leaves the switch and
// shares the final return, so the function yields a text for any value.
std::string_view session_state_text(SessionRowState state) {
    switch (state) {
        case SessionRowState::Connecting:
            return "연결 중";
        case SessionRowState::Connected:
            return "연결됨";
        case SessionRowState::Closed:
            return "닫힘";
        case SessionRowState::Failed:
            break;
    }
    return "실패";
}

ui_toolkit::Color session_state_color(SessionRowState state, const kestrune_ui_kit::Palette& palette) {
    switch (state) {
        case SessionRowState::Connecting:
            return palette.warning;
        case SessionRowState::Connected:
            return palette.success;
        case SessionRowState::Closed:
            return palette.text_faint;
        case SessionRowState::Failed:
            break;
    }
    return palette.danger;
}

// "SSH" is the same in every language; the word for a local session and the state are translated
// one by one and joined by a dot.
std::string session_row_status(bool ssh, SessionRowState state) {
    const std::string kind = ssh ? std::string("SSH") : std::string(piece_tr("로컬"));
    return kind + " · " + std::string(piece_tr(session_state_text(state)));
}

void session_row(Ui& ui, const SessionRowInput& row) {
    const Rect avail = ui.available();
    const ui_toolkit::TextFormat mono{.family = ui_toolkit::monospace_family, .size = 12};
    auto number = piece_text(ui, session_row_number(row.position),
                             {.family = ui_toolkit::monospace_family, .size = 13, .color = row.number_color}, 1e6f);
    ui.painter().text(avail.min, number);
    const float x = avail.min.x + number->size.x + 4;
    // The row's position is part of the id, so rows under the same parent need different positions
    // to keep their ids apart.
    const Rect used = ui.child({{x, avail.min.y}, avail.max}, ui.make_id("session-row").with(row.position), [&](Ui& c) {
        c.set_spacing(2);
        piece_label(ui, c, row.title, {.size = 13, .color = row.title_color});
        // A detail that only repeats the title is left out, which makes the row one line shorter.
        if (!row.detail.empty() && row.detail != row.title) {
            auto f = mono;
            f.color = row.detail_color;
            piece_label(ui, c, row.detail, f);
        }
        const Rect line = c.allocate({c.available().width(), 18});
        const Rect dot = Rect::from_min_size({line.min.x, line.center().y - 3.5f}, {7, 7});
        // The state's numeric value is the index here, so dot_colors must follow the order of the
        // enumerators and have an entry for each.
        c.painter().circle(dot.center(), 3.5f, row.dot_colors[static_cast<std::size_t>(row.state)]);
        auto f = mono;
        f.color = row.status_color;
        auto status = piece_text(ui, session_row_status(row.ssh, row.state), f, 1e6f);
        // The status is centred on the dot's line by its measured height, 6 to the right of the
        // dot.
        c.painter().text({dot.max.x + 6, line.center().y - status->size.y / 2}, status);
    });
    ui.allocate({avail.width(), std::max(number->size.y, used.height())});
}

}  // namespace vorlinth_app_widgets
