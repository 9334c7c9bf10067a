// One SFTP session belongs to the screen: the old worker is told to stop
// before the next one is spawned, so two never answer into one state.
#include "vorlinth_desktop/sftp/sftp_session_opening.hpp"

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_frame.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_sessions/sftp_browser_link.hpp"

namespace vorlinth_desktop {

void open_sftp_for_selected_host(DesktopApp& app, std::shared_ptr<vorlinth_sessions::GuiContext> gui) {
    if (!app.store || !app.selected_host) {
        app.set_status(vorlinth_i18n::translate_current("SFTP 를 열기 전에 호스트를 고르세요"), true);
        return;
    }
    auto& sftp = app.sftp;
    if (auto old = std::exchange(sftp.link.handle, std::nullopt)) old->cancel.cancel();
    // What the old worker asked or was doing ends with it.
    sftp.credential_prompt.reset();
    sftp.host_key_prompt.reset();
    sftp.pending_reveal.reset();
    reset_remote_listing(sftp.remote_list());
    sftp.remote_list().listing_path.reset();
    ++sftp.remote_list().generation;
    sftp.current_transfer.reset();
    sftp.unfinished_jobs = 0;
    auto opened =
        vorlinth_sessions::open_sftp_browser(sftp.link, std::move(gui), session_runtime_context(app), *app.selected_host);
    if (!opened) {
        app.set_status(opened.error().user_text(), true);
        return;
    }
    if (auto interrupted = std::exchange(sftp.link.status_text, std::nullopt)) app.set_status(std::move(*interrupted), true);
    app.sftp_tab_visible = true;
    app.current_tab = DesktopTab{DesktopTab::Sftp{}};
    // The host was picked with a button or the search field: the remote
    // list it opens takes the keys.
    sftp.focus_requested = true;
    (void)app.save_prefs();
}

}  // namespace vorlinth_desktop
