#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support/process.hpp"
#include "vorlinth_ssh/keys/private_key.hpp"

namespace vorlinth_ssh::testing {

// Runs OpenSSH's ssh-keygen; the result carries its output and exit code.
inline test_support::ProcessResult ssh_keygen(std::vector<std::string> args) {
    args.insert(args.begin(), "ssh-keygen");
    return test_support::run_process(args, std::chrono::seconds(60));
}

// The "SHA256:..." field of `ssh-keygen -lf` for a key file.
inline std::string keygen_fingerprint(const std::filesystem::path& file) {
    auto result = ssh_keygen({"-l", "-E", "sha256", "-f", file.string()});
    if (!result.ok()) return "ssh-keygen failed: " + result.err;
    auto start = result.out.find(' ');
    auto end = result.out.find(' ', start + 1);
    return result.out.substr(start + 1, end - start - 1);
}

// Writes a new key with ssh-keygen (comment "made by ssh-keygen") and returns its path.
inline std::filesystem::path keygen_key(const std::filesystem::path& dir, const std::string& name,
                                        std::vector<std::string> options, const std::string& passphrase = "") {
    auto path = dir / name;
    std::vector<std::string> args{"-q", "-C", "made by ssh-keygen", "-N", passphrase, "-f", path.string()};
    args.insert(args.end(), options.begin(), options.end());
    auto result = ssh_keygen(args);
    if (!result.ok()) throw std::runtime_error("ssh-keygen failed: " + result.err);
    return path;
}

inline unsigned file_mode(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

// One RSA key of the size the program generates, made once per test program:
// 4,096-bit generation is slow enough to share.
inline const PrivateKey& generated_rsa_key() {
    static const PrivateKey key = [] {
        auto made = PrivateKey::generate(KeyAlgorithm::Rsa4096);
        if (!made) throw std::runtime_error(made.error().text);
        return *made;
    }();
    return key;
}

}  // namespace vorlinth_ssh::testing
