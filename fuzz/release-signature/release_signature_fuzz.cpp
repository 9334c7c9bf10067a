// Feeds arbitrary bytes as a release's signature text to the signature check,
// against a fixed key and a fixed file; the seeds are ssh-keygen's signatures
// of that file by that key (its private half was thrown away). Besides
// crashes it checks what the check promises: a text that verifies still
// verifies with words after its end marker, and the base64 decoder's output
// never outgrows three quarters of its input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "kestrune_update/release_sig.hpp"

namespace ku = kestrune_update;

namespace {

constexpr std::string_view kFuzzKey = "AAAAC3NzaC1lZDI1NTE5AAAAIJYbOkgMw5IQu1ijWIHdwQwtspyxm4hASx6VaoHrrvcp";
constexpr std::string_view kFuzzFile = "the fuzz target signs nothing; this is the file its seeds were made over\n";

void check(bool promise) {
    if (!promise) __builtin_trap();
}

// The signed file, written once per process and removed at its end.
const std::filesystem::path& signed_file() {
    static const std::filesystem::path path = [] {
        char name[] = "/tmp/vorlinth-fuzz-release-XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd < 0 || ::write(fd, kFuzzFile.data(), kFuzzFile.size()) != static_cast<ssize_t>(kFuzzFile.size()))
            std::abort();
        ::close(fd);
        static std::string kept = name;
        std::atexit([] { ::unlink(kept.c_str()); });
        return std::filesystem::path(name);
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static const auto key = ku::decode_base64(kFuzzKey).value();

    const auto verified = ku::release_sig::verify_ssh_signature(signed_file(), text, key);
    if (verified) {
        check(ku::release_sig::verify_ssh_signature(signed_file(), std::string(text) + "\nmore words\n", key)
                  .has_value());
    } else {
        check(!verified.error().empty());
    }
    // Never by the built-in key, whose private half no one holds.
    check(!ku::release_sig::verify_release_signature(signed_file(), text).has_value());

    const auto decoded = ku::decode_base64(text);
    if (decoded) check(decoded->size() <= text.size() * 3 / 4);
    check(ku::strip_whitespace(text).size() <= text.size());
    return 0;
}
