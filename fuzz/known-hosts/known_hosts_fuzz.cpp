// Feeds arbitrary bytes to the known_hosts readers: as single lines, and as a
// whole file checked, listed, loaded and rewritten without a host's entries
// for a few host names. Besides finding crashes it checks that a record read
// from a line carries a fingerprint, that every line a check decides on is a
// line of the file, and that the rewritten content holds none of the host's
// entries and is no longer than the file.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "known_hosts_entries.hpp"
#include "vorlinth_ssh/known_hosts.hpp"

using namespace vorlinth_ssh;

namespace {

const std::filesystem::path& scratch_file() {
    static const std::filesystem::path path = [] {
        auto folder =
            std::filesystem::temp_directory_path() / ("vorlinth-fuzz-known-hosts-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        static const std::filesystem::path removed_at_exit = folder;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(removed_at_exit, ignored);
        });
        return folder / "known_hosts";
    }();
    return path;
}

// Some key the file may name; its blob decodes as "ssh-ed25519" and 32 bytes.
const PublicKey& probe_key() {
    static const PublicKey key =
        *PublicKey::from_openssh("ssh-ed25519", "AAAAC3NzaC1lZDI1NTE5AAAAIGZ1enotcHJvYmUta2V5LWZvci1rbm93bi1ob3N0cyEh");
    return key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;

    std::string_view rest = text;
    for (std::size_t number = 1; !rest.empty(); ++number) {
        auto end = rest.find('\n');
        auto line = rest.substr(0, end);
        if (auto record = parse_known_hosts_line(number, line)) {
            if (!record->fingerprint.starts_with("SHA256:") || record->id.size() != 64) __builtin_trap();
            (void)hosts_field_matches(record->hosts, "example.org");
        }
        (void)has_hashed_host(line);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }

    {
        std::ofstream out(scratch_file(), std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    for (auto [host, port] : {std::pair<std::string_view, std::uint16_t>{"example.org", 22}, {"192.0.2.1", 2222}}) {
        if (auto match = check_known_host(scratch_file(), host, port, probe_key())) {
            if (match->line > lines) __builtin_trap();
        }
        if (auto keys = list_known_host_keys(scratch_file(), host, port)) {
            for (const auto& key : *keys)
                if (key.line == 0 || key.line > lines) __builtin_trap();
        }
        const std::string name = known_hosts_lookup_name(host, port);
        const std::string kept = detail::without_host_entries(text, name);
        if (kept.size() > text.size()) __builtin_trap();
        detail::for_each_known_hosts_entry(kept,
                                           [&](std::size_t, std::string_view, const detail::KnownHostsEntry& entry) {
                                               if (detail::records_key_for(entry, name)) __builtin_trap();
                                           });
    }
    (void)load_known_hosts(scratch_file());
    return 0;
}
