/*
 * Puts the library button on a page and runs the dialogs behind it: the library itself, the
 * sign-in approval and the question before a theme is removed. Whether the library is open and
 * which theme waits for removal are kept per UI context, outside these functions. A trash button
 * inside the library only records the waiting theme; the section picks it up after drawing the
 * library dialog and sends the removal once it is confirmed. The status line and trash button used
 * by the library's cards are drawn here too.
 */
#include "kestrune_ui_kit/library/theme_library_section.hpp"

#include <algorithm>

#include "kestrune_ui_kit/account/account_service.hpp"
#include "kestrune_ui_kit/account_views/account_page.hpp"
#include "kestrune_ui_kit/account_views/account_texts.hpp"
#include "kestrune_ui_kit/account_views/account_views.hpp"
#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "kestrune_ui_kit/dialogs/side_dialogs.hpp"
#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/library/library_view.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"

namespace kestrune_ui_kit {
namespace {

using account::AccountCommand;
using account::AccountService;
using account::AccountSnapshot;
using account::LibraryItem;
using ui_toolkit::Id;
using ui_toolkit::Rect;
using ui_toolkit::TextFormat;
using ui_toolkit::TextJob;
using ui_toolkit::Ui;

constexpr float theme_library_button_height = 34;
constexpr float theme_library_label_size = 12;
constexpr float theme_library_check_side = 18;
constexpr float theme_library_label_gap = 8;

// Falls back to Korean when the context has no account language set.
std::string theme_library_language(ui_toolkit::Context& ctx) {
    return account::account_language(ctx).value_or("ko");
}

// A label at the row's pen; returns the pen after it.
float theme_library_label(Ui& ui, Rect row, float x, std::string_view text, Color color) {
    // A text 30 wide drawn at 10 ends at 40 and moves the pen to 48, so the next label follows
    // without knowing what came before.
    const auto galley = ui.layout(TextJob::simple(std::string(text), TextFormat{.size = theme_library_label_size,
                                                                                 .color = color}));
    const Rect at = Rect::from_min_size({x, row.center().y - galley->size.y / 2}, galley->size);
    ui.painter().text(at.min, galley);
    // The text is part of the id because one status row can hold up to three labels.
    ui.describe(ui.make_id("kestrune-library-status").with(text), ui_toolkit::AccessRole::Label, std::string(text),
                at);
    return at.max.x + theme_library_label_gap;
}

// While the library dialog is open and an entry waits: asks once more and
// sends the removal on the first button.
void theme_library_confirm(Ui& ui, const WidgetTheme& palette, const LibraryItem& pending,
                           std::string_view language) {
    auto& ctx = ui.ctx();
    const ThemeRemoveTexts texts = theme_remove_text(language);
    const account::AccountTexts account_texts = account::account_text(language);
    const AccountSnapshot snapshot = AccountService::snapshot(ctx);
    const dialog::DialogOptions options{
        .id = Id::from("kestrune-theme-remove-confirm"),
        .head = {.title = std::string(texts.question),
                 .close_label = std::string(account_texts.cancel),
                 .title_icon = icon_callback(ctx, Icon::Trash)},
        .buttons = {{.label = std::string(texts.title),
                     .id = Id::from("kestrune-theme-remove-confirm-remove"),
                     .kind = ButtonKind::Danger,
                     .enabled = !snapshot.busy},
                    {.label = std::string(account_texts.cancel),
                     .id = Id::from("kestrune-theme-remove-confirm-cancel"),
                     .kind = ButtonKind::Secondary}},
        .size_mode = dialog::SizeMode::AutoHeight,
        .width = 440,
        .style = dialog::DialogStyle{},
    };
    const theme_library::ThemeRemoveContent content{
        .name = pending.name, .version = pending.version, .message = std::string(texts.explanation), .theme = palette};
    const auto response = dialog::open(ui, options, palette,
                                       [&](Ui& body) { theme_library::remove_confirm_body(body, content); });
    // An unset choice does not equal 0, so frames without a click send nothing. The busy state is
    // checked again here in addition to the disabled button.
    if (response.chosen == 0u && !snapshot.busy)
        AccountService::send(ctx, AccountCommand{AccountCommand::RemoveLibraryTheme{pending.pack_id, pending.version_id}});
    // Any button or a close request ends the question, so cancelling just drops the waiting entry.
    // It is cleared after the command has been built from it; left in place, the question would
    // return in the next frame.
    if (response.chosen || response.close_requested) account::clear_theme_remove_pending(ctx);
}

}  // namespace

void theme_library_section(Ui& ui, const WidgetTheme& palette) {
    auto& ctx = ui.ctx();
    const std::string language = theme_library_language(ctx);
    const account::AccountTexts texts = account::account_text(language);
    if (button(ui, palette, ButtonKind::Secondary, icon_callback(ctx, Icon::Palette), texts.my_library, true,
               theme_library_button_height)
            .clicked) {
        account::set_library_open(ctx, true);
        // The list is fetched anew on opening, but only with a user signed in; otherwise the
        // library opens with what the snapshot already holds.
        if (AccountService::snapshot(ctx).user)
            AccountService::send(ctx, AccountCommand{AccountCommand::RefreshThemeLibrary{}});
    }
    // Read after the button, so the click that sets the flag can open the dialog in the same
    // frame. While it is closed, none of the dialogs below are run.
    if (!account::library_open_flag(ctx)) return;

    const Id id = Id::from("kestrune-library-dialog");
    const ui_toolkit::Vec2 size = dialog::fit_size(ui, id, {700, 520}, {360, 300});
    const dialog::DialogOptions options{
        .id = id,
        .head = {.title = std::string(texts.my_library),
                 .close_label = std::string(texts.cancel),
                 .title_icon = icon_callback(ctx, Icon::Palette)},
        .buttons = {{.label = std::string(texts.cancel),
                     .id = Id::from("kestrune-library-dialog-cancel"),
                     .kind = ButtonKind::Secondary}},
        .size_mode = dialog::SizeMode::UserSized,
        .width = size.x,
        .height = size.y,
        .min_width = 360,
        .min_height = 300,
        .style = dialog::DialogStyle{},
    };
    const auto response = dialog::open(ui, options, palette, [&](Ui& body) {
        account::library_dialog_body(body, body.available().width(), palette, language);
    });
    // Closing also ends what was begun inside. A sign-in still pending is cancelled, since its
    // approval view is drawn below only while the library is open, and a waiting removal is
    // dropped so that its question does not greet the user at the next opening. The return keeps
    // both from being drawn in this frame.
    if (response.close_requested || response.chosen) {
        if (AccountService::snapshot(ctx).sign_in_pending())
            AccountService::send(ctx, AccountCommand{AccountCommand::CancelSignIn{}});
        account::set_library_open(ctx, false);
        account::clear_theme_remove_pending(ctx);
        return;
    }
    // A sign-in started from the library shows its code over it.
    account::login_approval_view(ui, palette);
    // Comes after the library body, whose trash button may have set the entry just now, so the
    // question can follow in the same frame.
    if (const auto pending = account::theme_remove_pending(ctx)) theme_library_confirm(ui, palette, *pending, language);
}

bool library_item_shows_applied(const AccountSnapshot& snapshot, const LibraryItem& entry) {
    // A theme that failed to load is not shown as applied: its Apply comes
    // back and the library view says that it is missing.
    return account::library_item_applied(snapshot, entry) && !snapshot.applied_reset;
}

void library_item_status(Ui& ui, const LibraryItem& entry, const WidgetTheme& palette, const AccountSnapshot& snapshot,
                         std::string_view language, std::string_view installed_label,
                         std::string_view new_version_label) {
    const bool applied = library_item_shows_applied(snapshot, entry);
    // Applied takes precedence: a theme that is both applied and installed gets only the applied
    // mark.
    const bool installed = !applied && account::library_item_installed(snapshot, entry);
    // Leaves before anything is allocated, so a card with nothing to report has no blank line. A
    // version of 0 counts as no version and gets no label.
    if (entry.version == 0 && !applied && !installed && !entry.update_available) return;
    const Rect row = ui.allocate({ui.available().width(), theme_library_check_side});
    float x = row.min.x;
    if (entry.version != 0)
        x = theme_library_label(ui, row, x, "v" + std::to_string(entry.version), palette.text_muted);
    if (applied) {
        auto painter = ui.painter();
        const Rect check = Rect::from_min_size({x, row.min.y}, {theme_library_check_side, theme_library_check_side});
        paint_icon(ui.ctx(), painter, check, Icon::Check, palette.accent);
        // If "v3" is 14 wide and starts at 0, the pen moves to 22, the check mark takes 22 to 40
        // and this label starts at 42.
        x = theme_library_label(ui, row, check.max.x + 2, theme_applied_text(language), palette.accent);
    } else if (installed) {
        x = theme_library_label(ui, row, x, installed_label, palette.success);
    }
    if (entry.update_available) (void)theme_library_label(ui, row, x, new_version_label, palette.text_muted);
}

// Removes nothing by itself: a click stores the entry as waiting, and theme_library_confirm sends
// the command after the user agrees. It is enabled only for an installed theme while the service
// is idle, and the click is tested against the same flag.
void library_item_remove_button(Ui& ui, const WidgetTheme& palette, bool installed, const AccountSnapshot& snapshot,
                                const LibraryItem& entry) {
    const std::string language = theme_library_language(ui.ctx());
    const bool enabled = installed && !snapshot.busy;
    if (square_icon_button(ui, palette, Icon::Trash, theme_remove_text(language).title, enabled) && enabled)
        account::set_theme_remove_pending(ui.ctx(), entry);
}

}  // namespace kestrune_ui_kit
