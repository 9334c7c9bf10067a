#include "vorlinth_ssh/auth/windows_hello.hpp"

#include <gtest/gtest.h>

#include "key_lab.hpp"

namespace vorlinth_ssh {
namespace {

TEST(WindowsHello, StatusCodesAndErrorsMapToTheKeyErrorsOfALogin) {
    struct Case {
        int status;
        std::string message;
        std::string key_error;  // the message of the login's key error
    };
    const std::vector<Case> cases = {
        {2, "no Windows Hello key with this name", "not found on this device"},
        {3, "the user cancelled Windows Hello", "cancelled"},
        {4, "the user cancelled Windows Hello", "cancelled"},
        {5, "a Windows Hello key with this name already exists", "a Windows Hello key with this name already exists"},
        {6, "Windows Hello: security device locked", "Windows Hello: security device locked"},
        {-7, "Windows Hello: status -7", "Windows Hello: status -7"},
    };
    EXPECT_FALSE(windows_hello_status_error(0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        auto error = windows_hello_status_error(c.status);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message(), c.message);
        EXPECT_EQ(to_windows_hello_key_error(*error).message(), c.key_error);
    }
    EXPECT_EQ(to_windows_hello_key_error({WindowsHelloError::Kind::NotSetUp, {}}).kind,
              WindowsHelloKeyError::Kind::Unavailable);
}

TEST(WindowsHello, IsNotSetUpOnThisPlatform) {
    auto keys = platform_windows_hello_keys();
    auto key = keys->public_key("any");
    ASSERT_FALSE(key);
    EXPECT_EQ(key.error().message(), "Windows Hello is not set up on this device");
    EXPECT_FALSE(keys->sign("any", "data"));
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
