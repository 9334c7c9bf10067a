#include "vorlinth_secrets/encoding.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorlinth_secrets/secret_buffer.hpp"

namespace vorlinth_secrets {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(Base64, EncodesWithPaddingAndDecodesBack) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"saltsaltsaltsalt", "c2FsdHNhbHRzYWx0c2FsdA=="},
        {std::string_view("\xff\xfe\xfd\x00\x3e\x3f", 6), "//79AD4/"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(base64_encode(bytes_of(plain)), encoded) << encoded;
        auto decoded = base64_decode(encoded);
        ASSERT_TRUE(decoded) << encoded;
        EXPECT_EQ(*decoded, bytes_of(plain)) << encoded;
    }
}

TEST(Base64, RefusesEverythingButTheCanonicalForm) {
    // Leftover bits, missing or extra padding, foreign characters, padding inside.
    for (std::string_view text : {"AB==", "Zh==", "Zm9=", "A===", "Zg", "Zg=", "Zg===", "Zm9v=", " Zg==", "Zg==\n",
                                  "Zg==Zg==", "Z=g=", "Zm-v", "Zm_v", "===="}) {
        EXPECT_FALSE(base64_decode(text)) << text;
    }
}

TEST(Sha256, KnownDigests) {
    EXPECT_EQ(lower_hex(sha256({})), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(lower_hex(sha256(bytes_of("\\home\\a\\vault.json"))),
              "d880d66790235761034b9eb51cbe7819f57db51ed9b4b8cc6d690a4d6d3f1da2");
}

TEST(SecretBuffer, ClearWipesTheBytesAndMoveLeavesTheSourceEmpty) {
    SecretBuffer buffer("sentinel-secret");
    buffer.append(std::string(100, 'x'));  // grows past the first allocation
    EXPECT_EQ(buffer.view(), "sentinel-secret" + std::string(100, 'x'));
    const std::uint8_t* storage = buffer.data();
    const std::size_t size = buffer.size();
    buffer.clear();
    EXPECT_TRUE(buffer.empty());
    for (std::size_t i = 0; i < size; ++i)
        ASSERT_EQ(storage[i], 0) << i;

    SecretBuffer source("abc");
    SecretBuffer target(std::move(source));
    EXPECT_EQ(target.view(), "abc");
    EXPECT_TRUE(source.empty());  // NOLINT(bugprone-use-after-move)
}

TEST(ConstantTimeEqual, ComparesEveryByte) {
    const auto a = bytes_of("0123456789abcdef");
    auto first = a, last = a;
    first[0] ^= 1;
    last[15] ^= 0x80;
    EXPECT_TRUE(constant_time_equal(a, a));
    EXPECT_FALSE(constant_time_equal(a, first));
    EXPECT_FALSE(constant_time_equal(a, last));
    EXPECT_FALSE(constant_time_equal(a, bytes_of("0123456789abcde")));
}

}  // namespace
}  // namespace vorlinth_secrets
