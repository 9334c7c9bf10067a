// The update card drawn on the kit's settings card, and its buttons' actions.
#include <string>

#include "kestrune_ui_kit/settings/settings_card.hpp"
#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/widgets/busy_hold.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/app/product.hpp"
#include "vorlinth_desktop/settings/settings_window.hpp"
#include "vorlinth_desktop/settings/update_card.hpp"
#include "vorlinth_desktop/update/update_entry_points.hpp"
#include "vorlinth_i18n/translate.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Ui;

// Draws the update card and carries out its buttons' actions. show_update_card reads the
// controller's state, may present a finished check as still running for a while, and gives the
// kit's card body callbacks for the heading and the buttons. Check and install clicks are gathered
// in UpdateCardClicks and acted on once the card is drawn, while a release page is opened from the
// button code itself. The hold on the checking state lives in the context's memory under a fixed
// id, so a later frame finds it again.
void update_card_label(Ui& ui, std::string text, ui_toolkit::TextFormat font, float width) {
    // Copied before the text is moved into the layout job, because the accessibility description
    // needs it afterwards.
    std::string described = text;
    auto job = ui_toolkit::TextJob::simple(std::move(text), font);
    // Keeps the wrap width at 1 or more when the column has no room left.
    job.wrap_width = std::max(width, 1.0F);
    auto galley = ui.layout(job);
    const auto rect = ui.allocate(galley->size);
    ui.painter().text(rect.min, galley);
    ui.describe(ui.next_auto_id(), ui_toolkit::AccessRole::Label, std::move(described), rect);
}

// The product name and the version on one line, the status beneath.
void update_card_heading(Ui& ui, const kestrune_ui_kit::Palette& palette, const std::string& status,
                         ui_toolkit::Color status_color) {
    // Measured before the name line is allocated, then used as the wrap width of the status text.
    const float width = ui.available().width();
    ui.set_spacing(2);
    const auto one_line = [&](std::string_view text, float size) {
        auto job = ui_toolkit::TextJob::simple(std::string(text), {.size = size, .color = palette.text});
        job.wrap = false;
        return ui.layout(job);
    };
    const auto name = one_line("VORLINTH", 12.5F);
    const auto version = one_line(kVersion, 12);
    // The row is as tall as the taller of the two texts, and both are placed up from its bottom
    // edge, so the different font sizes line up there.
    const auto line = ui.allocate({name->size.x + 4 + version->size.x, std::max(name->size.y, version->size.y)});
    auto painter = ui.painter();
    painter.text({line.min.x, line.max.y - name->size.y}, name);
    const ui_toolkit::Rect version_rect = ui_toolkit::Rect::from_min_size(
        {line.min.x + name->size.x + 4, line.max.y - version->size.y}, version->size);
    painter.text(version_rect.min, version);
    // Name and version are described as separate labels, each with its own rectangle, although
    // they share one allocated row.
    ui.describe(ui.make_id("update-card-name"), ui_toolkit::AccessRole::Label, "VORLINTH",
                ui_toolkit::Rect::from_min_size({line.min.x, line.max.y - name->size.y}, name->size));
    ui.describe(ui.make_id("update-card-version"), ui_toolkit::AccessRole::Label, std::string(kVersion), version_rect);
    update_card_label(ui, status, {.size = 12, .color = status_color}, width);
}

// The outcomes a check can end in at once, which the hold covers; a new
// version or a download is shown as soon as it is known.
bool update_card_hold_applies(UpdateCardStatus::Kind kind) {
    using Kind = UpdateCardStatus::Kind;
    return kind == Kind::NotChecked || kind == Kind::UpToDate || kind == Kind::Failed;
}

// The Korean text is the translation key. The result is true only for an enabled button, so
// callers need no check of their own.
bool update_card_button(Ui& ui, const kestrune_ui_kit::WidgetTheme& theme, kestrune_ui_kit::ButtonKind kind,
                        std::string_view korean, bool refresh_icon, bool enabled) {
    kestrune_ui_kit::IconCallback icon;
    if (refresh_icon) {
        // Captures the Ui by reference, so the icon callback may be used only while that Ui
        // exists.
        icon = [&ui](ui_toolkit::Painter& p, ui_toolkit::Rect r, ui_toolkit::Color c) {
            kestrune_ui_kit::paint_icon(ui.ctx(), p, r, kestrune_ui_kit::Icon::Refresh, c);
        };
    }
    const auto label = vorlinth_i18n::translate_current(korean);
    return kestrune_ui_kit::button(ui, theme, kind, icon, label, enabled, 34).clicked && enabled;
}

void update_card_buttons(Ui& ui, DesktopApp& app, const UpdateCardStatus& status,
                         const kestrune_ui_kit::WidgetTheme& theme, UpdateCardClicks& clicks) {
    using Kind = UpdateCardStatus::Kind;
    using kestrune_ui_kit::ButtonKind;
    // Chooses the buttons by the kind being shown, which the hold may already have turned into
    // Checking.
    switch (status.kind) {
        case Kind::NotChecked:
        case Kind::Checking:
        case Kind::UpToDate:
            // The button stays in place during a check but is disabled, so a second check cannot
            // be started from it.
            clicks.check_now |=
                update_card_button(ui, theme, ButtonKind::Secondary, "지금 확인", true, status.kind != Kind::Checking);
            break;
        case Kind::Available:
            // Disabled when the release has no page address. A failure to open the page goes to
            // the app's status as an error.
            if (update_card_button(ui, theme, ButtonKind::Secondary, "자세히 보기", false, !status.page_url.empty()))
                if (auto opened = open_release_page(app, status.page_url); !opened) app.set_status(opened.error(), true);
            clicks.install_now |= update_card_button(ui, theme, ButtonKind::Primary, "지금 설치", false, true);
            break;
        case Kind::ManualOnly:
            if (update_card_button(ui, theme, ButtonKind::Primary, "내려받기 페이지 열기", false,
                                   !status.page_url.empty()))
                if (auto opened = open_release_page(app, status.page_url); !opened) app.set_status(opened.error(), true);
            break;
        case Kind::Downloading:
        // Both states keep the install button visible but disabled, and its result is dropped.
        case Kind::Installing:
            (void)update_card_button(ui, theme, ButtonKind::Primary, "지금 설치", false, false);
            break;
        case Kind::Failed:
            clicks.check_now |= update_card_button(ui, theme, ButtonKind::Secondary, "다시 확인", true, true);
            break;
    }
}

}  // namespace

void show_update_card(DesktopApp& app, Ui& ui) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto colors = settings_window_colors(ui.ctx());
    const auto theme = kestrune_ui_kit::settings::widget_theme_of(colors);
    // Without a controller the card is still drawn, from a default UpdateStatus and default
    // progress.
    UpdateController* controller = app.update_controller ? &*app.update_controller : nullptr;
    const auto progress = update_card_progress(controller);
    auto status = update_card_status(controller ? controller->update_status() : UpdateStatus{}, progress);
    // A check the user asked for reads as one even when it ends at once.
    const ui_toolkit::Id hold_id = ui_toolkit::Id::from("settings-update-card-check-hold");
    auto& hold = ui.ctx().memory().get_or_default<kestrune_ui_kit::BusyHold>(hold_id);
    // Has to come before the text, look and buttons are worked out, since all of them read the
    // kind; changed later, the card would mix two states.
    if (update_card_hold_applies(status.kind) && hold.held(ui)) status.kind = UpdateCardStatus::Kind::Checking;
    const auto text = update_card_status_text(status, vorlinth_i18n::current_language());
    const auto look = update_card_look(status, palette);

    // Filled by the buttons callback while the card body is drawn and read only after that.
    UpdateCardClicks clicks;
    kestrune_ui_kit::settings::SettingsCard card{
        .icon = [&ui, icon = look.icon](ui_toolkit::Painter& p, ui_toolkit::Rect r,
                                        ui_toolkit::Color c) { kestrune_ui_kit::paint_icon(ui.ctx(), p, r, icon, c); },
        .icon_color = look.icon_color,
        .busy = look.busy,
        .text = [&](Ui& column) { update_card_heading(column, palette, text, look.status_color); },
        .buttons = [&](Ui& area) { update_card_buttons(area, app, status, theme, clicks); },
        .progress = update_card_progress_value(status),
    };
    // The notes callback refers to `status` and `palette`, locals that live until the card has
    // been drawn.
    if (update_card_has_notes(status)) {
        card.notes = kestrune_ui_kit::settings::SettingsCardNotes{
            vorlinth_i18n::translate_current("바뀐 점"), [&](Ui& notes) {
                kestrune_ui_kit::settings::note_line(notes, status.notes, palette.text);
            }};
    }

    ui.add_space(8);
    auto painter = ui.painter();
    // The frame belongs behind the content, but its height is known only once the content is laid
    // out. The slot keeps its place in the paint order until replace fills it.
    const auto frame_slot = painter.reserve();
    const ui_toolkit::Rect outer = ui.available();
    const ui_toolkit::Rect inner{{outer.min.x + 14, outer.min.y + 12}, {outer.max.x - 14, outer.max.y}};
    const auto used = ui.child(inner, ui.make_id("settings-update-card-frame"), [&](Ui& body) {
        kestrune_ui_kit::settings::settings_card_body(body, colors, ui_toolkit::Id::from("settings-update-card"),
                                                      card);
    });
    // Adds 12 below the content. With the outer top at 100 the content starts at 112; if it ends
    // at 172, the frame ends at 184. With no content it still ends at 124.
    const ui_toolkit::Rect frame{outer.min, {outer.max.x, std::max(used.max.y, inner.min.y) + 12}};
    painter.replace(frame_slot, ui_toolkit::RectShape{
                                    .rect = frame, .radius = 8, .fill = palette.bg_inset, .stroke = {1, palette.border}});
    (void)ui.allocate(frame.size());

    // The hold starts after this frame's card is drawn, so it can affect the card from the next
    // frame on. It is looked up again by id, not through the earlier reference.
    if (clicks.check_now) {
        check_updates_now(app);
        ui.ctx().memory().get_or_default<kestrune_ui_kit::BusyHold>(hold_id).start();
    }
    if (clicks.install_now) show_or_check_update(app);
}

}  // namespace vorlinth_desktop
