#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_domain/uuid.hpp"

namespace vorlinth_sessions {

// A host's operating-system family, shown as its logo and used by trigger
// and monitoring filters. Stored as one byte; 255 is unknown.
enum class RemoteOs : std::uint8_t {
    Windows = 0,
    Macos = 1,
    Ubuntu = 2,
    Debian = 3,
    Raspbian = 4,
    Fedora = 5,
    Redhat = 6,
    Arch = 7,
    Alpine = 8,
    Suse = 9,
    Freebsd = 10,
    Linux = 11,
    Network = 12,
    Unknown = 255,
};

// "windows", "macos", "ubuntu", ... "network"; empty for Unknown.
std::string_view remote_os_text(RemoteOs os);
// The family of a stored label; none for any other text.
std::optional<RemoteOs> remote_os_of_label(std::string_view label);

// From an SSH server's identification line ("SSH-2.0-OpenSSH_9.6p1
// Ubuntu-3ubuntu13"): the distribution or product the server names.
RemoteOs classify_remote_os(std::string_view identification);

// From the OS probe's output: the kernel name on the first line, then the
// os-release file.
RemoteOs detect_remote_os_from_probe(std::string_view output);

// From an os-release file's text: its ID and ID_LIKE lines as
// classify_os_release_value takes them; Linux when they name nothing known.
RemoteOs classify_os_release_text(std::string_view text);

// The system this program runs on, as its local terminals show it: on Linux
// the distribution /etc/os-release (else /usr/lib/os-release) names, read
// once per process through the shared limited reader; Linux when neither
// can be read.
RemoteOs local_system_os();

// From os-release's ID and ID_LIKE values (quotes allowed): Linux when
// nothing matches, Unknown only for an empty ID.
RemoteOs classify_os_release_value(std::string_view id, std::string_view id_like);

// One lower-case distribution token ("rhel", "linuxmint", "opensuse-leap").
RemoteOs classify_os_token(std::string_view token);

// The stored OS label of each host, by host id (ordered as big-endian
// 128-bit numbers), as saved in the preference `host_os`.
using OsLabels = std::map<vorlinth_domain::Uuid, std::string>;

// Merges a result of classify_remote_os into the host's label; true when the
// label changed. A known specific family is not replaced by a vaguer one
// (debian over raspbian, linux over ubuntu). Unknown changes nothing.
bool remote_os_label(OsLabels& labels, const vorlinth_domain::Uuid& host, RemoteOs os);

// Stores a result of the OS probe, the stronger source: any known result
// replaces the label; Unknown changes nothing. True when the label changed.
bool store_probe_os(OsLabels& labels, const vorlinth_domain::Uuid& host, RemoteOs os);

}  // namespace vorlinth_sessions
