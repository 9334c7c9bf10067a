#pragma once

#include <expected>
#include <optional>
#include <string>

#include "vorlinth_domain/records/host_records.hpp"

// Moving a stored host into another group and copying a whole host, alone
// or with its group.
namespace vorlinth_desktop {

class DesktopApp;

// Puts the host into the group (none: out of every group) with its tags and
// inherit switches; the outcome is the status message. Nothing happens for
// a host that is not listed or without a data file.
void move_host_to_group(DesktopApp& app, const vorlinth_domain::Uuid& host,
                        std::optional<vorlinth_domain::Uuid> group);

// A copy that was made: its id and the first failure of the steps after its
// creation (the copy stays with whatever was written).
struct HostCopy {
    vorlinth_domain::Uuid id{};
    std::optional<std::string> warning;
};

// Copies the host under `name` into the group: its login, its saved password
// (a proxy password is not copied), jump chain, proxy, session mode,
// appearance and its per-host terminal preferences. The failure's text when
// no copy was made. The copy is made in the source's vault (the first vault
// when that one is no longer listed) and the move carries it to the group's.
// The caller reloads the data, selects and reports.
std::expected<HostCopy, std::string> duplicate_host(DesktopApp& app, const vorlinth_domain::Host& source,
                                                    std::string name, std::optional<vorlinth_domain::Uuid> group);

}  // namespace vorlinth_desktop
