#include "vorlinth_sessions/sftp_browser_link.hpp"

#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_sessions/session_spawners.hpp"

namespace vorlinth_sessions {

std::string sftp_change_interrupted_text() {
    return std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(),
                                                "연결이 끊겼습니다. 서버 반영 여부를 확인한 뒤 다시 시도하세요."));
}

std::expected<void, SessionsError> open_sftp_browser(SftpBrowserLink& browser, std::shared_ptr<GuiContext> gui,
                                                     const SessionRuntimeContext& context,
                                                     const vorlinth_domain::Uuid& host_id) {
    auto [sender, receiver] = unbounded_queue<SftpEvent>();
    if (browser.server_change_in_flight) {
        browser.status_text = sftp_change_interrupted_text();
        browser.server_change_in_flight = false;
    }
    auto handle = spawn_sftp_session(context, host_id, std::move(sender), std::move(gui));
    if (!handle) return std::unexpected(std::move(handle.error()));
    browser.handle.reset();
    browser.handle.emplace(std::move(*handle));
    browser.events.emplace(std::move(receiver));
    ++browser.generation;
    browser.connecting = true;
    browser.host_id = host_id;
    return {};
}

}  // namespace vorlinth_sessions
