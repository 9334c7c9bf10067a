/*
 * Gives the texts for SSH connection errors, certificate issuer errors, Windows Hello key errors
 * and keyboard-interactive errors. An SSH error goes first to wrapped_case, which handles the
 * kinds that need more than one text or an inner error, and from there to fixed_case for the
 * others; a kind that neither knows ends in the generic sentence. A failed hop in a connection
 * chain calls localize_ssh_error again for the error inside it, so its text nests. The issuer and
 * stage lookups are also callable on their own.
 */
#include "message_parts.hpp"
#include "vorlinth_i18n/error_messages.hpp"

namespace vorlinth_i18n {
namespace {

using messages::NamedKey;
using messages::number;
using messages::text;
using messages::tr;

// The stages the SSH core names in a channel time-out, byte for byte.
constexpr NamedKey kStages[] = {
    {"requesting a terminal", "터미널을 요청하는 중"},
    {"requesting a subsystem", "서브시스템을 요청하는 중"},
    {"starting a remote shell", "원격 셸을 시작하는 중"},
    {"starting a remote command", "원격 명령을 시작하는 중"},
    {"opening a command channel", "명령 채널을 여는 중"},
    {"opening a terminal channel", "터미널 채널을 여는 중"},
    {"opening a subsystem channel", "서브시스템 채널을 여는 중"},
    {"requesting agent forwarding", "에이전트 포워딩을 요청하는 중"},
    {"opening a forwarding channel", "포워딩 채널을 여는 중"},
    {"requesting remote port forwarding", "원격 포트 포워딩을 요청하는 중"},
};

// Used by two kinds that must read the same to the user: one brings its text ready in error.text,
// the other computes the fingerprint from its challenge.
constexpr LocalizedText::Key kUnknownHostKey =
    "처음 보는 호스트 키입니다: {0}. 지문을 따로 확인한 뒤 새 키를 신뢰하세요";

// The named kinds have complete sentences and drop error.text. Other leaves the switch, and only
// the last sentence shows that text.
LocalizedText windows_hello_text(const vorlinth_ssh::WindowsHelloKeyError& error) {
    using K = vorlinth_ssh::WindowsHelloKeyError::Kind;
    switch (error.kind) {
        case K::NotFound:
            return tr(
                "이 PC 에 Windows Hello 키가 없습니다. 다른 PC 에서 만든 키라면 이 PC 에서 새로 만들어 서버에 "
                "등록하세요");
        case K::Cancelled:
            return tr("Windows Hello 확인을 취소했습니다");
        case K::NotOnThisSystem:
            return tr(
                "이 키는 Windows 컴퓨터의 Windows Hello 안에 있어 이 시스템에서는 쓸 수 없습니다. 호스트에 다른 키를 "
                "고르세요");
        case K::Other:
            break;
    }
    return tr("Windows Hello 키를 쓰지 못했습니다: {0}", text(error.text));
}

// The cases whose sentence takes no argument, or the case's one text.
LocalizedText fixed_case(const vorlinth_ssh::SshError& error);

// Handles a kind before fixed_case sees it, so a kind listed in both would use the sentence here.
// Payloads that may be absent are checked or replaced in each case, since the kind alone does not
// prove that they are set.
LocalizedText wrapped_case(const vorlinth_ssh::SshError& error) {
    using K = vorlinth_ssh::SshErrorKind;
    // Shared by Network and Io. A missing I/O error gives an empty text, so the sentence still
    // renders, ending after its colon.
    const auto io_chain = [&] { return error.io ? messages::chain_text(*error.io) : text(""); };
    switch (error.kind) {
        case K::Timeout:
            return tr("{0}:{1} 연결 시간이 초과되었습니다", text(error.host), LocalizedText::from_u16(error.port));
        case K::AuthenticationTimeout:
            return tr("{0}:{1} 인증 시간이 초과되었습니다", text(error.host), LocalizedText::from_u16(error.port));
        case K::ChannelTimeout:
            // error.text holds the stage that ran out of time. It is translated when it is one of
            // the entries in kStages and otherwise shown as it stands.
            return tr("SSH 채널 응답 시간이 초과되었습니다({0})", ssh_stage_text(error.text));
        case K::Connection:
            // The protocol error is looked up through its causes, so the first link with a table
            // entry gives the words. If none has one, the protocol error's own message is shown.
            return tr("SSH 연결에 실패했습니다: {0}",
                      error.protocol ? messages::chain_text(*error.protocol) : text(""));
        case K::UnknownHostKey:
            return tr(kUnknownHostKey, text(error.text));
        case K::HostKeyConfirmationRequired:
            // Without a challenge there is nothing to compute a fingerprint from, and {0} is left
            // empty.
            return tr(kUnknownHostKey,
                      text(error.challenge ? vorlinth_ssh::host_key_fingerprint(*error.challenge) : std::string()));
        case K::AgentUnavailable:
            return tr("{0}을(를) 쓸 수 없습니다: {1}", LocalizedText::literal(error.backend), text(error.text));
        case K::WindowsHello:
            // An absent payload is replaced by a default-constructed one, so windows_hello_text
            // has an object to read.
            return windows_hello_text(error.windows_hello.value_or(vorlinth_ssh::WindowsHelloKeyError{}));
        case K::CertificateIssue:
            // Without an issuer payload, error.text is wrapped as kind Other, which leads to the
            // last sentence of localize_issuer_error with that text in it.
            return localize_issuer_error(error.issuer.value_or(
                vorlinth_ssh::IssuerErrorKind::of(vorlinth_ssh::IssuerErrorKind::Kind::Other, error.text)));
        case K::Network:
            return tr("네트워크 연결에 실패했습니다: {0}", io_chain());
        case K::DnsResolution:
            // The resolver's own error is not shown.
            return tr("호스트 이름 {0}을(를) 찾지 못했습니다", text(error.host));
        case K::Io:
            return tr("터미널 입출력에 실패했습니다: {0}", io_chain());
        case K::TooManyJumpHosts:
            return tr("SSH 연결 경로의 점프 호스트가 {0}개입니다. 최대 {1}개까지 쓸 수 있습니다", number(error.found),
                      number(error.maximum));
        case K::DuplicateChainHost:
            return tr("SSH 연결 경로에 호스트 {0}이(가) 두 번 이상 있습니다", text(error.host));
        // The sentence prints {1} before {0}, so the argument order must stay hop, host, inner
        // text. For hop 2 to host b with a Timeout inside for b:22, the text names b, then the
        // number 2, then the time-out sentence for b:22. A hop without a source ends the nesting
        // with an empty text.
        case K::ChainHop:
            // One sentence per hop, outer hop first, down to the hop that failed.
            return tr("{1}에 연결하지 못했습니다(경로의 {0}번째): {2}", number(error.hop), text(error.host),
                      error.source ? localize_ssh_error(*error.source) : text(""));
        case K::MoshServerFailed:
            // The exit status is optional: a start that failed without one gets the shorter
            // sentence instead of an invented code.
            if (error.exit_status)
                return tr("mosh-server 를 시작하지 못했습니다(원격 종료 코드 {0})",
                          LocalizedText::from_u32(*error.exit_status));
            return tr("mosh-server 를 시작하지 못했습니다");
        // Because of this default the compiler is not likely to point out a new kind. Without a
        // case here or in fixed_case it shows the generic sentence.
        default:
            return fixed_case(error);
    }
}

LocalizedText fixed_case(const vorlinth_ssh::SshError& error) {
    using K = vorlinth_ssh::SshErrorKind;
    // Built once for all cases. Those whose sentence has no {0} ignore it.
    const LocalizedText detail = text(error.text);
    switch (error.kind) {
        case K::HostKeyRejected:
            // A known_hosts that others could change proves nothing: not a
            // changed key, nor an invalid file.
            if (error.known_hosts_untrusted) return known_hosts_untrusted_text(*error.known_hosts_untrusted);
            return tr("호스트 키가 바뀌었거나 known_hosts 가 올바르지 않습니다: {0}", detail);
        case K::PrivateKey:
            return tr("개인 키를 불러오지 못했습니다: {0}", detail);
        case K::Certificate:
            return tr("OpenSSH 인증서를 불러오지 못했습니다: {0}", detail);
        case K::InvalidCertificate:
            return tr("OpenSSH 인증서가 이 연결에 맞지 않습니다: {0}", detail);
        case K::AgentNoIdentities:
            return tr("SSH 에이전트에 등록된 키가 없습니다");
        case K::AgentNoSecurityKeys:
            return tr("SSH 에이전트에 FIDO/U2F 보안 키가 없습니다");
        case K::AgentIdentityNotFound:
            return tr("SSH 에이전트에서 키 {0}을(를) 찾지 못했습니다", detail);
        case K::AgentIdentityNotSecurityKey:
            return tr("SSH 에이전트의 키 {0}은(는) FIDO/U2F 보안 키가 아닙니다", detail);
        case K::AgentSigning:
            return tr("SSH 에이전트 서명에 실패했습니다: {0}", detail);
        // No placeholder here, so whatever error.text holds does not reach the user. The proxy
        // authentication case below does the same.
        case K::AuthenticationFailed:
            return tr("인증에 실패했습니다");
        case K::KeyboardInteractiveCancelled:
            return tr("키보드 인터랙티브 인증을 취소했습니다");
        case K::KeyboardInteractiveInvalid:
            return tr("키보드 인터랙티브 인증 교환이 올바르지 않습니다: {0}", detail);
        case K::KeyboardInteractiveResponse:
            return tr("키보드 인터랙티브 응답을 받지 못했습니다: {0}", detail);
        case K::RemoteShellClosed:
            return tr("원격 셸이 종료 상태 없이 닫혔습니다");
        case K::InvalidEnvironment:
            return tr("터미널 환경 변수가 올바르지 않습니다: {0}", detail);
        case K::InvalidSessionMode:
            // The sentence of the tmux session-name rule; the payload is not shown.
            return tr("tmux 세션 이름은 영문·숫자·밑줄·하이픈으로 1~64자여야 합니다");
        case K::TmuxUnavailable:
            return tr("서버에서 tmux를 실행할 수 없습니다. 서버에 tmux를 준비하거나 일반 SSH를 선택하세요.");
        case K::Cancelled:
            return tr("SSH 세션을 취소했습니다");
        case K::InvalidForward:
            return tr("포워딩 규칙이 올바르지 않습니다: {0}", detail);
        // Needs explicit permission rather than a corrected rule, hence a sentence apart from
        // InvalidForward; both show the detail.
        case K::UnsafeForwardBind:
            return tr("루프백이 아닌 주소에 바인드하려면 따로 허용해야 합니다: {0}", detail);
        case K::RemoteForwardActive:
            return tr("이 SSH 세션에는 이미 원격 포워딩이 켜져 있습니다");
        case K::ForwardTask:
            return tr("포워딩 작업이 실패했습니다: {0}", detail);
        case K::Socks5:
            return tr("SOCKS5 요청이 실패했습니다: {0}", detail);
        case K::ProxyConfiguration:
            return tr("프록시 설정이 올바르지 않습니다: {0}", detail);
        case K::ProxyAuthenticationFailed:
            return tr("프록시 인증에 실패했습니다");
        case K::ProxyConnection:
            return tr("프록시 연결에 실패했습니다: {0}", detail);
        case K::EmptyConnectionChain:
            return tr("SSH 연결 경로가 비어 있습니다");
        case K::InvalidRemoteCommand:
            return tr("원격 명령이 비었거나 출력 한도가 올바르지 않습니다");
        case K::RemoteCommandOutputLimit:
            return tr("원격 명령의 출력이 안전 한도를 넘었습니다");
        case K::InvalidMoshBootstrap:
            return tr("mosh-server 의 시작 응답이 없거나 올바르지 않습니다");
        case K::MoshBootstrapOutputLimit:
            return tr("mosh-server 의 시작 출력이 안전 한도를 넘었습니다");
        case K::MoshClientUnavailable:
            return tr("쓸 수 있는 mosh-client 가 없습니다. 이 PC 나 Docker 가 아닌 WSL 배포판에 설치하세요");
        case K::InvalidMoshClient:
            return tr("mosh-client 설정이 올바르지 않습니다: {0}", detail);
        case K::MoshClientPty:
            return tr("mosh-client 의 PTY 가 실패했습니다: {0}", detail);
        default:
            // A case this table does not know yet.
            return messages::generic_text(error.message());
    }
}

}  // namespace

// The entry point for the type, also called for each inner hop and by the SFTP table. It starts at
// wrapped_case because fixed_case does not know the kinds handled there.
LocalizedText localize_ssh_error(const vorlinth_ssh::SshError& error) {
    return wrapped_case(error);
}

LocalizedText ssh_stage_text(std::string_view operation) {
    // The comparison is exact, including case and spaces. "Requesting a terminal" with a capital
    // letter would not match and would come back untranslated, as would a stage missing from the
    // table.
    for (const auto& stage : kStages)
        if (stage.name == operation) return tr(stage.key);
    return text(operation);
}

// Only Rejected and Other show error.text. The other kinds replace it with a fixed sentence, so a
// detail carried by, say, a Response error is not visible in the result.
LocalizedText localize_issuer_error(const vorlinth_ssh::IssuerErrorKind& error) {
    using K = vorlinth_ssh::IssuerErrorKind::Kind;
    switch (error.kind) {
        case K::Network:
            return tr("인증서 발급처에 연결하지 못했습니다. 주소(https://)와 네트워크를 확인하세요");
        case K::Timeout:
            return tr("인증서 발급처가 제때 응답하지 않았습니다");
        case K::TrustRoot:
            return tr("신뢰할 루트 인증서 파일을 읽지 못했습니다(PEM 형식)");
        case K::Auth:
            return tr("Vault 토큰이 없거나 거부됐습니다. 새 토큰을 넣거나 역할 권한을 확인하세요");
        case K::Role:
            return tr("Vault 마운트 또는 역할을 찾지 못했습니다");
        case K::Rejected:
            return tr("발급처가 요청을 거부했습니다: {0}", text(error.text));
        case K::Response:
            return tr("발급처 응답을 해석하지 못했습니다");
        case K::Other:
            break;
    }
    // Reached through Other and by any kind value that the switch does not list, so the function
    // returns a text in each case.
    return tr("인증서를 발급받지 못했습니다: {0}", text(error.text));
}

LocalizedText localize_keyboard_interactive_error(const vorlinth_ssh::KeyboardInteractiveError& error) {
    // Checked first, so a cancelled prompt is not reported as a failure even if error.text is set.
    // The sentence equals the one for KeyboardInteractiveCancelled in fixed_case; change both
    // together to keep them alike.
    if (error.cancelled) return tr("키보드 인터랙티브 인증을 취소했습니다");
    return tr("키보드 인터랙티브 응답에 실패했습니다: {0}", text(error.text));
}

}  // namespace vorlinth_i18n
