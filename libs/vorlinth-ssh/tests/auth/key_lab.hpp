#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_ssh/public_key.hpp"

namespace vorlinth_ssh::testing {

// Keys and certificates made by OpenSSH's ssh-keygen in a temporary folder.
class KeyLab {
public:
    // Makes <name> and <name>.pub of the given type ("ed25519", "ecdsa", "rsa").
    std::filesystem::path key(const std::string& name, const std::string& type = "ed25519",
                              const std::string& passphrase = "") {
        auto path = dir_ / name;
        std::vector<std::string> argv = {"ssh-keygen", "-q", "-t", type, "-N",
                                         passphrase,   "-C", name, "-f", path.string()};
        // The smallest size OpenSSH still likes keeps RSA generation quick.
        if (type == "rsa") argv.insert(argv.end(), {"-b", "2048"});
        run(argv);
        return path;
    }

    // Signs <key>.pub with the CA key; `extra` are further ssh-keygen options
    // such as {"-n", "alice", "-V", "-5m:+1h", "-h"}. Returns <key>-cert.pub.
    std::filesystem::path certify(const std::filesystem::path& key, const std::filesystem::path& ca,
                                  std::vector<std::string> extra) {
        std::vector<std::string> argv = {"ssh-keygen", "-q", "-s", ca.string(), "-I", "test-id"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        argv.push_back(key.string() + ".pub");
        run(argv);
        return key.string() + "-cert.pub";
    }

    static PublicKey public_key(const std::filesystem::path& key) {
        std::string text = test_support::read_file(key.string() + ".pub");
        auto space = text.find(' ');
        auto end = text.find_first_of(" \n", space + 1);
        return *PublicKey::from_openssh(text.substr(0, space), text.substr(space + 1, end - space - 1));
    }

    const std::filesystem::path& dir() const { return dir_.path(); }

private:
    static void run(const std::vector<std::string>& argv) {
        auto result = test_support::run_process(argv);
        ASSERT_TRUE(result.ok()) << argv[0] << ": " << result.err;
    }

    test_support::TempDir dir_{"vorlinth-keys"};
};

}  // namespace vorlinth_ssh::testing
