#include "vorlinth_ssh/auth/windows_hello.hpp"

#include <gtest/gtest.h>

#include "key_lab.hpp"

namespace vorlinth_ssh {
namespace {

TEST(WindowsHello, StoreErrorsMapToTheKeyErrorsOfALogin) {
    using Kind = WindowsHelloError::Kind;
    struct Case {
        WindowsHelloError error;
        std::string message;
        WindowsHelloKeyError::Kind key_kind;
        std::string key_error;  // the message of the login's key error
    };
    const std::vector<Case> cases = {
        {{Kind::KeyNotFound, {}},
         "no Windows Hello key with this name",
         WindowsHelloKeyError::Kind::NotFound,
         "not found on this device"},
        {{Kind::Cancelled, {}}, "the user cancelled Windows Hello", WindowsHelloKeyError::Kind::Cancelled, "cancelled"},
        {{Kind::KeyExists, {}},
         "a Windows Hello key with this name already exists",
         WindowsHelloKeyError::Kind::Other,
         "a Windows Hello key with this name already exists"},
        {{Kind::Platform, "security device locked"},
         "Windows Hello: security device locked",
         WindowsHelloKeyError::Kind::Other,
         "Windows Hello: security device locked"},
        {{Kind::NotOnThisSystem, {}},
         "Windows Hello keys are kept on Windows computers; this system has none",
         WindowsHelloKeyError::Kind::NotOnThisSystem,
         "kept in Windows Hello on a Windows computer, it cannot be used on this system; choose another key for the "
         "host"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(c.error.message(), c.message);
        const WindowsHelloKeyError key = to_windows_hello_key_error(c.error);
        EXPECT_EQ(key.kind, c.key_kind);
        EXPECT_EQ(key.message(), c.key_error);
    }
}

// Windows Hello keys are kept on Windows computers: this system's store has
// none, and says so rather than sending anyone to settings it does not have.
TEST(WindowsHello, ThisSystemKeepsNoWindowsHelloKeys) {
    auto keys = platform_windows_hello_keys();
    auto key = keys->public_key("any");
    ASSERT_FALSE(key);
    EXPECT_EQ(key.error().kind, WindowsHelloError::Kind::NotOnThisSystem);
    auto signature = keys->sign("any", "data");
    ASSERT_FALSE(signature);
    EXPECT_EQ(signature.error().kind, WindowsHelloError::Kind::NotOnThisSystem);
}

// The blob built from modulus and exponent equals OpenSSH's for the same key,
// whatever leading zero bytes the platform hands over.
TEST(WindowsHello, RsaPartsBecomeTheSameSshKeyAsOpenSshWrites) {
    testing::KeyLab lab;
    auto key = testing::KeyLab::public_key(lab.key("rsa", "rsa"));
    // ssh-rsa blob: string "ssh-rsa", mpint e, mpint n (n has a zero byte in front).
    auto read = [&](std::size_t& pos) {
        const std::string& b = key.blob();
        std::size_t n = (static_cast<unsigned char>(b[pos]) << 24) | (static_cast<unsigned char>(b[pos + 1]) << 16) |
                        (static_cast<unsigned char>(b[pos + 2]) << 8) | static_cast<unsigned char>(b[pos + 3]);
        std::string out = b.substr(pos + 4, n);
        pos += 4 + n;
        return out;
    };
    std::size_t pos = 0;
    read(pos);
    std::string e = read(pos);
    std::string n = read(pos);
    ASSERT_EQ(n[0], '\0');
    auto rebuilt = rsa_ssh_public_key({n.substr(1), e});
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(*rebuilt, key);
    EXPECT_EQ(*rsa_ssh_public_key({std::string(3, '\0') + n.substr(1), std::string(2, '\0') + e}), key);
    EXPECT_FALSE(rsa_ssh_public_key({"", e}));
}

}  // namespace
}  // namespace vorlinth_ssh
