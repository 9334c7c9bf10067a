/*
 * Makes an Ed25519 key pair with ssh-keygen in the object's own folder and signs files with it.
 * The constructor keeps the public key's base64 text, and sign() uses the private key file, so the
 * folder must last as long as the object.
 */
#include "test_support/release_signing_key.hpp"

#include <sstream>
#include <stdexcept>

#include "test_support/process.hpp"

namespace test_support {

ReleaseSigningKey::ReleaseSigningKey() {
    const auto key = dir_ / "key";
    auto made = run_process({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-C", "", "-f", key.string()});
    if (!made.ok()) throw std::runtime_error("ssh-keygen could not make a key: " + made.err);
    std::istringstream line(read_file(dir_ / "key.pub"));
    std::string type;
    line >> type >> blob_base64_;
    // An Ed25519 public blob has 4 + 11 + 4 + 32 = 51 bytes, which base64 turns into 68
    // characters.
    if (type != "ssh-ed25519" || blob_base64_.size() != 68)
        throw std::runtime_error("ssh-keygen made an unexpected public key");
}

std::string ReleaseSigningKey::sign(const std::filesystem::path& file, std::string_view hash_algorithm,
                                    std::string_view name_space) const {
    ProcessOptions options;
    options.stdin_data = read_file(file);
    std::vector<std::string> argv{"ssh-keygen",           "-Y", "sign", "-f", (dir_ / "key").string(), "-n",
                                  std::string(name_space)};
    // sha512 is ssh-keygen's default, so the option is passed for other algorithms only.
    if (hash_algorithm != "sha512") {
        argv.push_back("-O");
        argv.push_back("hashalg=" + std::string(hash_algorithm));
    }
    // The file's bytes go in on stdin and the signature comes back on stdout, so no signature file
    // is left beside the input.
    argv.push_back("-");
    auto signed_text = run_process(argv, std::chrono::seconds(60), options);
    if (!signed_text.ok()) throw std::runtime_error("ssh-keygen could not sign: " + signed_text.err);
    return signed_text.out;
}

}  // namespace test_support
