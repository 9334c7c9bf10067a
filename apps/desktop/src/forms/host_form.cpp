/*
 * Holds the working rules of the host form: filling and emptying it, telling whether it was
 * edited, and deciding whether its values are good enough to connect. Secrets sit in the form as
 * plain strings, so resetting and destroying both wipe them first. Change detection compares a
 * fingerprint taken when the form opened with one computed at closing. Checks report the first
 * problem as an untranslated Korean string, and that same string later selects the tab to show, so
 * the texts act as keys as well as messages.
 */
#include "vorlinth_desktop/forms/host_form.hpp"

#include <algorithm>
#include <charconv>

#include "ui_toolkit/text_edit.hpp"
#include "vorlinth_domain/field_rules.hpp"
#include "vorlinth_domain/records/host_records.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_domain/whole_data_validation.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop::forms {
namespace {

// Shared by the destructor and reset(), so a new secret field on the form has to be added here to
// be wiped on both paths.
void wipe_host_secrets(NewHostForm& form) {
    ui_toolkit::wipe_string(form.password);
    ui_toolkit::wipe_string(form.key_passphrase);
    ui_toolkit::wipe_string(form.proxy_password);
}

// Running 64-bit hash; the order of calls matters, since each byte is mixed into the state left by
// the bytes before it.
struct FingerprintHasher {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    }
    // Each text carries its length, so "ab"+"c" and "a"+"bc" differ.
    void text(std::string_view s) {
        const std::uint64_t n = s.size();
        bytes(&n, sizeof n);
        bytes(s.data(), s.size());
    }
    void byte(std::uint8_t b) { bytes(&b, 1); }
    // The presence byte comes first, so a missing id feeds a single 0 while a present one feeds 1
    // and then its bytes.
    void id(const std::optional<Uuid>& id) {
        byte(id.has_value());
        if (id) bytes(id->bytes.data(), id->bytes.size());
    }
};

}  // namespace

NewHostForm::~NewHostForm() {
    wipe_host_secrets(*this);
}

void NewHostForm::reset() {
    // Wiping has to come before the assignment, which may release or overwrite the old string
    // buffers without clearing them.
    wipe_host_secrets(*this);
    *this = NewHostForm{};
}

// Starts from a blank form so nothing from an earlier target remains; a user or port the target
// lacks keeps the form's default.
void NewHostForm::prefill(const vorlinth_app_widgets::QuickTarget& target) {
    reset();
    address = target.host;
    if (target.user) username = *target.user;
    if (target.port) port = std::to_string(*target.port);
}

bool NewHostForm::prefill(std::string_view quick_target) {
    const auto target = vorlinth_app_widgets::parse_quick_target(quick_target);
    // Text that does not parse leaves the form as it was, because the reset happens only in the
    // overload called below.
    if (!target) return false;
    prefill(*target);
    return true;
}

// Points the form at a bare key file. Dropping key_identity_id matters: otherwise the new path
// would stay tied to the credential chosen before.
void NewHostForm::use_key_file(std::string path) {
    key_path = std::move(path);
    key_identity_id.reset();
    new_key_panel_open = false;
    keep_passphrase = false;
    key_manual_entry = false;
    login_method = LoginMethod::KeyFile;
}

// Prefers a stored credential over a bare path. Paths are compared as exact text, so "~/.ssh/a"
// does not match "/home/u/.ssh/a" and goes to use_key_file(); with duplicate paths the first
// credential wins.
void use_chosen_key_file(NewHostForm& form, std::string path, std::span<const KeyCredential> credentials) {
    const auto stored =
        std::find_if(credentials.begin(), credentials.end(), [&](const KeyCredential& c) { return c.path == path; });
    if (stored == credentials.end()) {
        form.use_key_file(std::move(path));
        return;
    }
    form.login_method = LoginMethod::KeyFile;
    form.key_path = stored->path;
    form.key_identity_id = stored->id;
    // The stored-credential choice shows the same credential.
    form.identity_id = stored->id;
    form.new_key_panel_open = false;
    form.keep_passphrase = false;
    form.key_manual_entry = false;
    ui_toolkit::wipe_string(form.key_passphrase);
}

// Compares content, not history: typing a character and deleting it again gives the opening
// fingerprint back, so the form closes without asking.
CloseDecision close_decision(std::uint64_t fingerprint_at_open, const NewHostForm& form) {
    return host_form_fingerprint(form) == fingerprint_at_open ? CloseDecision::Close : CloseDecision::Confirm;
}

// Hashes the form's values in a fixed order. Opening the new-key panel or switching
// key_manual_entry alone leaves the result unchanged, as neither is fed in. Counts and sizes go in
// as raw memory, so compare results only within one running program.
std::uint64_t host_form_fingerprint(const NewHostForm& f) {
    FingerprintHasher h;
    for (const std::string* s :
         {&f.tmux_session, &f.display_name, &f.address, &f.port, &f.username, &f.password, &f.key_path,
          &f.key_passphrase, &f.proxy_address, &f.proxy_port, &f.proxy_username, &f.proxy_password, &f.tags})
        h.text(*s);
    // The count marks where the list of hops ends and the next field begins. Hop order counts too:
    // swapping two hosts changes the bytes fed in.
    const std::uint64_t hops = f.jump_host_ids.size();
    h.bytes(&hops, sizeof hops);
    for (const auto& id : f.jump_host_ids)
        h.bytes(id.bytes.data(), id.bytes.size());
    // The marker keeps "no own font" apart from an own font whose family is unset.
    h.byte(f.terminal_font.has_value());
    if (f.terminal_font) {
        h.byte(f.terminal_font->family.has_value());
        if (f.terminal_font->family) h.text(*f.terminal_font->family);
        h.bytes(&f.terminal_font->size, sizeof f.terminal_font->size);
    }
    h.byte(f.terminal_theme);
    h.byte(f.terminal_theme_catalog.has_value());
    if (f.terminal_theme_catalog) h.text(*f.terminal_theme_catalog);
    for (const bool b : {f.use_tmux, f.keep_passphrase, f.proxy_enabled})
        h.byte(b);
    h.id(f.key_identity_id);
    h.id(f.group_id);
    h.id(f.identity_id);
    h.byte(static_cast<std::uint8_t>(f.proxy_kind));
    h.byte(static_cast<std::uint8_t>(f.login_method));
    h.byte(f.appearance_icon);
    h.byte(f.appearance_color);
    return h.h;
}

// Accepts surrounding whitespace and one leading plus: " +22 " passes as 22. "++22", "-1" and
// "22x" fail in parsing or leave text over, "70000" parses but is out of range, and a number too
// large for unsigned comes back as an error.
bool valid_port(std::string_view text) {
    text = vorlinth_domain::trim_ws(text);
    // from_chars takes no plus sign, so it is removed by hand; a lone "+" then becomes empty and
    // is refused.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size() && value >= 1 && value <= 65535;
}

// Looser than valid_port(): a blank port passes here, while quick_connect_form_error() refuses it.
bool form_port_ok(std::string_view text) {
    return vorlinth_domain::trim_ws(text).empty() || valid_port(text);
}

namespace {

constexpr std::string_view kUnsafeAddress = "호스트 주소에 공백이나 제어 문자를 넣을 수 없습니다";
constexpr std::string_view kAddressWithPort = "호스트 주소에 포트를 붙일 수 없습니다. 포트는 포트 칸에 따로 적으세요";
constexpr std::string_view kInvalidAddress = "호스트 주소가 호스트 이름이나 IPv4 · IPv6 주소가 아닙니다";
constexpr std::string_view kUnsafeUsername = "사용자 이름에 공백이나 제어 문자를 넣을 수 없습니다";

// What the domain's rule for a typed address or user name refuses, as the
// form's field error; blank fields are said before these rules run.
std::optional<std::string_view> host_text_problem(
    const std::expected<void, vorlinth_domain::ValidationError>& checked) {
    using Kind = vorlinth_domain::ValidationError::Kind;
    if (checked) return std::nullopt;
    switch (checked.error().kind()) {
        case Kind::UnsafeHostText:
            // Both the address and the user name check can give this kind, so the field label
            // decides which message fits.
            return checked.error().field() == vorlinth_domain::labels::kUsername ? kUnsafeUsername : kUnsafeAddress;
        case Kind::AddressWithPort:
            return kAddressWithPort;
        default:
            return kInvalidAddress;
    }
}

}  // namespace

// Returns the first problem, or nullopt when the form can connect. Blank checks run ahead of the
// domain checks so an empty field gets its own message.
std::optional<std::string_view> quick_connect_form_error(const NewHostForm& f) {
    using vorlinth_domain::trim_ws;
    if (trim_ws(f.address).empty()) return "호스트 주소를 비워 둘 수 없습니다";
    if (trim_ws(f.username).empty()) return "사용자 이름을 비워 둘 수 없습니다";
    if (const auto problem = host_text_problem(vorlinth_domain::check_host_address(f.address))) return problem;
    if (const auto problem = host_text_problem(vorlinth_domain::check_host_username(f.username))) return problem;
    if (!valid_port(f.port)) return "포트는 1부터 65535 사이여야 합니다";
    const bool key_method = f.login_method == LoginMethod::KeyFile || f.login_method == LoginMethod::Identity;
    // An open new-key panel blocks connecting with either key-based method, even when a key path
    // is already filled in.
    if (key_method && f.new_key_panel_open) return "새 개인 키 생성";
    if (f.login_method == LoginMethod::KeyFile && trim_ws(f.key_path).empty())
        return "개인 키 경로를 비워 둘 수 없습니다";
    if (f.use_tmux) {
        const std::string_view name = trim_ws(f.tmux_session);
        // A blank session name is passed as nullopt, not as an empty string, so the validator sees
        // "no name given".
        vorlinth_domain::SshSessionMode mode{vorlinth_domain::SshSessionMode::Tmux{
            name.empty() ? std::nullopt : std::optional<std::string>(std::string(name))}};
        if (!vorlinth_domain::validate_tmux_session_name(mode))
            return "tmux 세션 이름은 영문·숫자·밑줄·하이픈으로 1~64자여야 합니다";
    }
    return std::nullopt;
}

// Matches by the full text, so a message reworded in quick_connect_form_error() must be reworded
// here too, or its problem falls through to tab 1. That tab takes what is not listed, such as user
// name and key problems.
std::uint8_t host_problem_tab(std::string_view problem) {
    if (problem == "호스트 주소를 비워 둘 수 없습니다" || problem == "포트는 1부터 65535 사이여야 합니다" ||
        problem == kUnsafeAddress || problem == kAddressWithPort || problem == kInvalidAddress)
        return 0;
    if (problem == "tmux 세션 이름은 영문·숫자·밑줄·하이픈으로 1~64자여야 합니다") return 2;
    return 1;
}

std::string chain_summary(std::size_t hops) {
    const auto lang = vorlinth_i18n::current_language();
    // Zero hops has its own wording; from one hop up the number is put into the counted phrase.
    if (hops == 0) return std::string(vorlinth_i18n::translate(lang, "직접 연결"));
    return vorlinth_i18n::translate_fmt(lang, "경유 {0}개", hops);
}

}  // namespace vorlinth_desktop::forms
