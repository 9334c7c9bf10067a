// The workspace screen: the workspace window in its container and, while a
// page is chosen, the workspace settings window with its five pages.
#include <string>
#include <vector>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/settings/settings_open.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/windows/window_state.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/settings/settings_window.hpp"
#include "vorlinth_desktop/settings/workspace_settings_pages.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_desktop/workspace/workspace_window.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

// Runs a frame of the workspace and then its settings dialog. A key names the state on show: an
// extra window's own id, else the selected space's, else the nil id. The content, the dialog and
// its page memory build their ids from it, so these are kept apart per space. Whether the dialog
// is open is told by app.workspace.settings_page, an optional page index: a value opens it, a page
// change overwrites it and closing empties it. The first space has to exist before the key is
// taken, as making it changes the selected space.
ui_toolkit::Id workspace_screen_key(const DesktopApp& app) {
    const Uuid& id = app.workspace.id;
    return ui_toolkit::Id::from((!id.is_nil() ? id : app.selected_space.value_or(Uuid{})).simple());
}

void workspace_settings_dialog(DesktopApp& app, ui_toolkit::Ui& ui, const ui_toolkit::Id& key) {
    namespace kit_settings = kestrune_ui_kit::settings;
    ui_toolkit::Context& ctx = ui.ctx();
    TerminalWorkspace& workspace = app.workspace;
    // settings_page must hold a value here, which the caller has checked. An index past the table
    // falls back to the last page: with five pages, 9 becomes 4.
    const std::uint8_t page = std::min<std::uint8_t>(*workspace.settings_page, kWorkspaceSettingsPages.size() - 1);
    const std::string title = vorlinth_i18n::translate_current("작업 공간 설정");
    const std::string subtitle = vorlinth_i18n::translate_current("변경 사항은 바로 적용됩니다.");
    const std::string close = vorlinth_i18n::translate_current("닫기 (Esc)");
    kit_settings::WindowDescription d;
    d.id = ui_toolkit::Id::from("workspace-settings").with(key.value());
    d.texts = {title, subtitle, close};
    d.close_icon = kestrune_ui_kit::icon_callback(ctx, kestrune_ui_kit::Icon::Close);
    // The rows' order is the page numbering that settings_page, d.selected and the page request
    // share.
    for (const WorkspaceSettingsPageRow& row : kWorkspaceSettingsPages)
        d.pages.push_back({vorlinth_i18n::translate_current(row.label), kestrune_ui_kit::icon_callback(ctx, row.icon)});
    d.selected = page;
    d.page_memory_id = ui_toolkit::Id::from("workspace-settings-page").with(key.value());
    d.grip_label = vorlinth_i18n::translate_current("창 크기 조절");
    kit_settings::RestoreTexts restore{.note = subtitle,
                                       .restored = vorlinth_i18n::translate_current("기본값으로 되돌렸습니다."),
                                       .question = vorlinth_i18n::translate_current("이 페이지의 설정을 기본값으로 되돌릴까요?"),
                                       .confirm = vorlinth_i18n::translate_current("복원"),
                                       .cancel = vorlinth_i18n::translate_current("취소")};
    kit_settings::BodyState body;
    body.colors = settings_window_colors(ctx);
    body.page_top_margin = true;
    body.footer.done_label = vorlinth_i18n::translate_current("닫기");
    body.footer.restore_texts = &restore;
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ctx);
    const std::vector<ui_toolkit::PixelRect> monitors = kestrune_ui_kit::list_monitors(ui.viewport().monitors);
    // The lambda refers to this function's locals, and the footer points at restore, so the body
    // is good only until this function returns. It draws the page fixed at the top; one requested
    // now appears in the next frame.
    body.page_content = [&](ui_toolkit::Ui& content, std::size_t) {
        workspace_settings_page_body({page, app, palette, monitors}, content);
    };
    const kit_settings::OpenOutcome outcome = kit_settings::open(ui, d, body, kestrune_ui_kit::widget_theme(palette));
    // An index outside the table is dropped. Closing is handled second, so it wins when both
    // arrive in one frame.
    if (outcome.page_request && *outcome.page_request < kWorkspaceSettingsPages.size())
        workspace.settings_page = static_cast<std::uint8_t>(*outcome.page_request);
    if (outcome.closed) workspace.settings_page.reset();
}

}  // namespace

void workspace_settings_window(DesktopApp& app, ui_toolkit::Ui& ui, ui_toolkit::Rect drawing, std::string_view title) {
    if (app.workspace.id.is_nil()) ensure_workspace(app);
    const ui_toolkit::Id key = workspace_screen_key(app);
    ui.child(drawing, ui_toolkit::Id::from("workspace-window-content").with(key.value()),
             [&](ui_toolkit::Ui& inner) { workspace_window(app, inner, drawing, title); });
    // Asked after the window is drawn, so a page set meanwhile opens in the same frame.
    if (app.workspace.settings_page) workspace_settings_dialog(app, ui, key);
}

}  // namespace vorlinth_desktop
