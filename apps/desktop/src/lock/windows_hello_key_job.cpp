#include "vorlinth_desktop/lock/windows_hello_key_job.hpp"

#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

bool windows_hello_keys_available() {
    return false;
}

std::shared_ptr<WindowsHelloKeyStore> platform_windows_hello_key_store() {
    class NoWindowsHelloKeyStore final : public WindowsHelloKeyStore {
    public:
        std::expected<vorlinth_ssh::RsaPublicKeyParts, vorlinth_ssh::WindowsHelloError> create_key(
            std::string_view) override {
            return std::unexpected(
                vorlinth_ssh::WindowsHelloError{vorlinth_ssh::WindowsHelloError::Kind::NotSetUp, {}});
        }
    };
    return std::make_shared<NoWindowsHelloKeyStore>();
}

std::expected<void, vorlinth_ssh::WindowsHelloError> delete_windows_hello_key(std::string_view) {
    return std::unexpected(vorlinth_ssh::WindowsHelloError{vorlinth_ssh::WindowsHelloError::Kind::NotSetUp, {}});
}

std::string windows_hello_error_text(const vorlinth_ssh::WindowsHelloError& error) {
    using Kind = vorlinth_ssh::WindowsHelloError::Kind;
    switch (error.kind) {
        case Kind::NotSetUp:
            return vorlinth_i18n::translate_current(
                "이 PC 에서는 Windows Hello 를 쓸 수 없습니다(Windows 설정 › 로그인 옵션에서 PIN 등을 설정하세요)");
        case Kind::Cancelled:
            return vorlinth_i18n::translate_current("Windows Hello 확인을 취소했습니다");
        default:
            return vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(),
                                                "Windows Hello 키를 쓰지 못했습니다: {0}", error.message());
    }
}

std::string sha256_fingerprint(const vorlinth_ssh::PublicKey& key) {
    return key.fingerprint();
}

std::string windows_hello_public_key_line(const vorlinth_ssh::PublicKey& key) {
    return key.to_openssh() + " " + std::string(kWindowsHelloKeyComment);
}

HelloKeyResult windows_hello_key_job(WindowsHelloKeyStore& store, const std::string& key_name) {
    auto parts = store.create_key(key_name);
    if (!parts) return std::unexpected(windows_hello_error_text(parts.error()));
    auto key = vorlinth_ssh::rsa_ssh_public_key(*parts);
    if (!key)
        return std::unexpected(windows_hello_error_text(
            {vorlinth_ssh::WindowsHelloError::Kind::UnexpectedPublicKeyFormat, {}}));
    return HelloKey{.key_name = key_name,
                    .public_key = windows_hello_public_key_line(*key),
                    .fingerprint = sha256_fingerprint(*key)};
}

HelloKeyResult windows_hello_key_job(const std::string& key_name) {
    return windows_hello_key_job(*platform_windows_hello_key_store(), key_name);
}

}  // namespace vorlinth_desktop
