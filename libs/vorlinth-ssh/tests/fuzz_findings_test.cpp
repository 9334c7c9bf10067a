// Inputs the fuzz targets found mishandled, each kept as the smallest case
// that shows it.
#include <gtest/gtest.h>

#include <string>

#include "vorlinth_ssh/keys/private_key.hpp"

namespace vorlinth_ssh {
namespace {

// Keys in the PEM forms ssh-keygen -m PEM writes: a 1,024-bit RSA key
// (PKCS#1) and a P-256 key (SEC 1).
const std::string pem_rsa_key = R"(-----BEGIN RSA PRIVATE KEY-----
MIICXQIBAAKBgQDDj48ShG+Znl+6pXBmtgR6mEq+Hwq4zMCjgPRVmjNJ/6O9hXjL
lVW1q4FdF6axHeMvvKuAK4IQMrKyJfRyJNsYh8T8ndrkQadcVLANMLYhDz1LHeQc
AYfP4Pc77B4xzwWsFVjttq1CPfdqbytMkk4POmnGHxdPvmfUo04G5edzlQIDAQAB
AoGARTRQVSU4uQwqpEpXdIGFJD0wdgdWK/+JTFMeJAzliZJFx5OsI589LYT7yo3M
F3GULBiAOGMtK75FLnXwA1S3k1/bgclbXrJeOV5oI0TwRa7kyIfuFKVFbGcU/TxE
0FeOmOWSOJoGHcUCcL8z8wNPL2Z0LsB+sekgx5uB8uAJpCECQQDySTc+sx9x3F+U
S5Et7B0SRhRdicb9/zGw1Wj3Z2d7WIo48ijSkAklCrSO2VMRxnhYzAUFy2hQpTCt
jSTSlJhvAkEAzqFIc/BP1K8KkIOMu6nX2B1eWVCRYNnAwR2gQROMpAv33pMeeaGC
F5kFVXNrEnnIn7M+WpVCkBTvD7LFnnHOOwJBAIflRyZU4+NCXx3XkNO4Jso0IoIg
oEuhEqcD3H9AMYu+qrCsKveHsIllSscA4JYMwz3TGVIZuCXbscT2cNvoWuMCQQC/
DTkkmen2SPKHtFqHmf7NADqgcnI5Dp2+8VmfUigT9kz1KypeZAsZLo9T9yflKV1q
7ByXPLMS7YgtB6rZWXjJAkBY09UWFSU5yr5t6vZNiohG/NDgXLjgqP9nfOLah66k
WgjnE/ujgDP69lhsdkZQzVXVfG32NGf56CXsX8Pdd4PF
-----END RSA PRIVATE KEY-----
)";
const std::string pem_ecdsa_key = R"(-----BEGIN EC PRIVATE KEY-----
MHcCAQEEIJ739eY8Zm+ZiYP9aP26X4pbYZfNRYoK/5c/8GncLWyQoAoGCCqGSM49
AwEHoUQDQgAENSDJRQmRE2UMUYb40MQslmEZUNUTpaRaHDTR3ZmJ1sXkVp+40iQ3
I6k87xnYfGYa6yiAOJrCjQIqo0F3jTqgJw==
-----END EC PRIVATE KEY-----
)";

// OpenSSL reads these forms without checking that the parts belong together.
// Such a key used to be accepted, then signed wrongly and, written out in the
// OpenSSH format, could not be read back.
TEST(FuzzFindings, PemKeysWhosePartsDoNotMatchAreRefused) {
    struct Case {
        const char* label;
        const std::string& pem;
        const char* near;  // a Base64 run inside the part to damage; its fourth character changes
        char replacement;
        const char* refusal;
    };
    const Case cases[] = {
        {"RSA, a damaged second prime", pem_rsa_key, "eeaGC", 'Q', "the parts of the RSA key do not match"},
        {"ECDSA, a damaged secret", pem_ecdsa_key, "EEIJ7", 'K', "the parts of the ECDSA key do not match"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto good = decode_private_key(c.pem);
        ASSERT_TRUE(good) << good.error().message();

        std::string damaged = c.pem;
        const auto at = damaged.find(c.near);
        ASSERT_NE(at, std::string::npos);
        damaged[at + 3] = c.replacement;
        auto key = decode_private_key(damaged);
        ASSERT_FALSE(key);
        EXPECT_EQ(key.error().message(), c.refusal);
    }
}

}  // namespace
}  // namespace vorlinth_ssh
