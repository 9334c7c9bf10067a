#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "test_support/temp_dir.hpp"

namespace test_support {

// A throw-away Ed25519 key made by ssh-keygen, which signs files the way a
// release is signed: `ssh-keygen -Y sign -n file`. Throws when ssh-keygen
// fails (tests only).
class ReleaseSigningKey {
public:
    ReleaseSigningKey();

    // The public key's SSH wire form as base64 (68 characters), the second
    // field of its ".pub" line.
    const std::string& blob_base64() const { return blob_base64_; }

    // The armoured signature of the file's bytes. `hash_algorithm` is
    // "sha512" (ssh-keygen's default) or "sha256".
    std::string sign(const std::filesystem::path& file, std::string_view hash_algorithm = "sha512",
                     std::string_view name_space = "file") const;

private:
    TempDir dir_{"vorlinth-release-key"};
    std::string blob_base64_;
};

}  // namespace test_support
