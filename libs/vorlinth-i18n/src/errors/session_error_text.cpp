// The local terminal and serial-port tables.
#include "message_parts.hpp"
#include "vorlinth_i18n/error_messages.hpp"

namespace vorlinth_i18n {

// Cases with a payload show it in {0}; the rest are fixed sentences. An Io error without its inner
// error leaves the switch and gets the generic sentence.
LocalizedText localize_local_terminal_error(const vorlinth_local::LocalTerminalError& error) {
    using K = vorlinth_local::LocalTerminalError::Kind;
    using messages::text;
    using messages::tr;
    switch (error.kind()) {
        case K::UnsupportedProfile:
            // The shell's display name stays English in every language.
            return tr("{0}은(는) 이 운영체제에서 쓸 수 없습니다",
                      text(vorlinth_local::local_shell_display_name(error.profile())));
        case K::ShellUnavailable:
            return tr("고른 로컬 셸을 쓸 수 없습니다");
        case K::InvalidWorkingDirectory:
            return tr("로컬 터미널의 작업 폴더가 없거나 폴더가 아닙니다");
        case K::InvalidDimensions:
            return tr("로컬 터미널 크기는 1~65535여야 합니다");
        case K::Pty:
            return tr("로컬 PTY 가 실패했습니다: {0}", text(error.text()));
        case K::Io:
            // The inner error is searched along its causes, so a described cause further down can
            // supply the text.
            if (const auto& io = error.io_error())
                return tr("로컬 터미널 입출력에 실패했습니다: {0}", messages::chain_text(*io));
            break;
        case K::Cancelled:
            return tr("로컬 터미널을 취소했습니다");
    }
    return messages::generic_text(error.message());
}

// Has the same shape as the local terminal table, but Port and Io treat their inner errors
// differently: Port asks localize_error about that one error, Io follows the chain.
LocalizedText localize_serial_error(const vorlinth_serial::SerialError& error) {
    using K = vorlinth_serial::SerialError::Kind;
    using messages::text;
    using messages::tr;
    switch (error.kind()) {
        case K::InvalidSettings:
            return tr("시리얼 설정이 올바르지 않습니다: {0}", text(error.text()));
        case K::Timeout:
            return tr("시리얼 포트 작업 시간이 초과되었습니다");
        case K::Cancelled:
            return tr("시리얼 세션을 취소했습니다");
        // If no table knows the port error, its own message fills {0} as a literal. Using
        // chain_text here would let a deeper cause replace the port layer's words.
        case K::Port:
            // The port layer's error once, without its causes.
            if (const auto& port = error.port_error())
                return tr("시리얼 포트 오류: {0}", localize_error(*port).value_or(text(port->message())));
            break;
        case K::Io:
            if (const auto& io = error.io_error()) return tr("시리얼 입출력 오류: {0}", messages::chain_text(*io));
            break;
        case K::Worker:
            return tr("시리얼 작업자가 실패했습니다: {0}", text(error.text()));
    }
    // Reached by Port and Io errors that lack their inner error, and by a kind outside the switch.
    return messages::generic_text(error.message());
}

}  // namespace vorlinth_i18n
