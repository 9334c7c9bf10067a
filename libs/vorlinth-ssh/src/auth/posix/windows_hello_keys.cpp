/*
 * Stands in for Windows Hello on systems without it: asking for a key or a signature fails with
 * NotOnThisSystem.
 */
#include "vorlinth_ssh/auth/windows_hello.hpp"

namespace vorlinth_ssh {
namespace {

class NoWindowsHelloKeysHere : public WindowsHelloKeys {
public:
    std::expected<RsaPublicKeyParts, WindowsHelloError> public_key(std::string_view) override {
        return std::unexpected(WindowsHelloError{WindowsHelloError::Kind::NotOnThisSystem, {}});
    }
    std::expected<std::string, WindowsHelloError> sign(std::string_view, std::string_view) override {
        return std::unexpected(WindowsHelloError{WindowsHelloError::Kind::NotOnThisSystem, {}});
    }
};

}  // namespace

std::shared_ptr<WindowsHelloKeys> platform_windows_hello_keys() {
    // Built on the first call and shared by all callers, which works because it holds no state.
    static const auto keys = std::make_shared<NoWindowsHelloKeysHere>();
    return keys;
}

}  // namespace vorlinth_ssh
