// The identity form's Windows Hello key job with a key store of the test's:
// the public-key line and fingerprint of a real RSA key, and the texts of
// the three kinds of failure.
#include "vorlinth_desktop/lock/windows_hello_key_job.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

// A key store that hands out one prepared answer.
class FakeHelloKeyStore final : public WindowsHelloKeyStore {
public:
    std::expected<vorlinth_ssh::RsaPublicKeyParts, vorlinth_ssh::WindowsHelloError> answer;
    std::vector<std::string> asked;
    std::expected<vorlinth_ssh::RsaPublicKeyParts, vorlinth_ssh::WindowsHelloError> create_key(
        std::string_view key_name) override {
        asked.emplace_back(key_name);
        return answer;
    }
};

std::string hello_run(const std::vector<std::string>& argv) {
    auto result = test_support::run_process(argv);
    EXPECT_TRUE(result.ok()) << argv[0] << ": " << result.err;
    return result.out;
}

// e and n of an "ssh-rsa" wire blob (string name, mpint e, mpint n), as the
// key store would hand them out: big-endian magnitudes.
vorlinth_ssh::RsaPublicKeyParts hello_rsa_parts(const std::string& blob) {
    std::size_t at = 0;
    const auto next = [&] {
        const auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(blob[at + i])); };
        const std::uint32_t size = b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
        std::string field = blob.substr(at + 4, size);
        at += 4 + size;
        while (!field.empty() && field.front() == '\0') field.erase(0, 1);
        return field;
    };
    (void)next();
    vorlinth_ssh::RsaPublicKeyParts parts;
    parts.exponent = next();
    parts.modulus = next();
    return parts;
}

TEST(WindowsHelloKeyJob, TheLineAndFingerprintAreThoseOfTheKeyAsOpenSshSeesIt) {
    test_support::TempDir dir{"vorlinth-hello-key"};
    const auto key = (dir.path() / "id_rsa").string();
    (void)hello_run({"ssh-keygen", "-q", "-t", "rsa", "-b", "2048", "-N", "", "-C", "x", "-f", key});
    ASSERT_TRUE(std::filesystem::exists(key + ".pub"));
    std::ifstream pub(key + ".pub");
    std::string algorithm, base64;
    pub >> algorithm >> base64;
    const auto parsed = vorlinth_ssh::PublicKey::from_openssh(algorithm, base64);
    ASSERT_TRUE(parsed);

    FakeHelloKeyStore store;
    store.answer = hello_rsa_parts(parsed->blob());
    const auto made = windows_hello_key_job(store, "vorlinth-0e6b1c1e-7a51-4d0c-9d3e-3f1c2b6a9e10");
    ASSERT_TRUE(made) << made.error();
    EXPECT_EQ(store.asked, std::vector<std::string>{"vorlinth-0e6b1c1e-7a51-4d0c-9d3e-3f1c2b6a9e10"});
    EXPECT_EQ(made->key_name, "vorlinth-0e6b1c1e-7a51-4d0c-9d3e-3f1c2b6a9e10");
    EXPECT_EQ(made->public_key, "ssh-rsa " + base64 + " VORLINTH Windows Hello");
    std::istringstream listed(hello_run({"ssh-keygen", "-l", "-E", "sha256", "-f", key + ".pub"}));
    std::string bits, fingerprint;
    listed >> bits >> fingerprint;
    EXPECT_EQ(made->fingerprint, fingerprint);
    EXPECT_EQ(sha256_fingerprint(*parsed), fingerprint);
}

TEST(WindowsHelloKeyJob, EachFailureHasItsText) {
    using Kind = vorlinth_ssh::WindowsHelloError::Kind;
    struct Case {
        vorlinth_ssh::WindowsHelloError error;
        std::string text;
    };
    const Case cases[] = {
        {{Kind::NotSetUp, {}},
         "이 PC 에서는 Windows Hello 를 쓸 수 없습니다(Windows 설정 › 로그인 옵션에서 PIN 등을 설정하세요)"},
        {{Kind::Cancelled, {}}, "Windows Hello 확인을 취소했습니다"},
        {{Kind::KeyExists, {}},
         "Windows Hello 키를 쓰지 못했습니다: a Windows Hello key with this name already exists"},
        {{Kind::Platform, "0x80090016"}, "Windows Hello 키를 쓰지 못했습니다: Windows Hello: 0x80090016"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(windows_hello_error_text(c.error), c.text);
        FakeHelloKeyStore store;
        store.answer = std::unexpected(c.error);
        EXPECT_EQ(windows_hello_key_job(store, "vorlinth-x").error(), c.text);
    }
    // This platform has no Windows Hello: the job fails at once.
    EXPECT_EQ(windows_hello_key_job("vorlinth-y").error(), cases[0].text);
}

}  // namespace
}  // namespace vorlinth_desktop
