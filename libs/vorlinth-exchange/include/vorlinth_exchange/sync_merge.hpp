#pragma once

#include "vorlinth_domain/records.hpp"

// How data that arrives from elsewhere (a pulled envelope, a native file)
// meets what belongs to this computer alone.
namespace vorlinth_exchange {

// True when the data holds a vault, group, host, identity, forward rule,
// snippet package or snippet (tags, session logs and recent hosts do not count).
bool holds_synced_records(const vorlinth_domain::AppData& data);

// The arriving data takes this computer's recent hosts, session logs and
// their settings, and the local vaults that those logs name.
void keep_local_records(vorlinth_domain::AppData& arriving, const vorlinth_domain::AppData& local);

// A pulled payload with this computer's own data put back: the records of
// `keep_local_records`, and the Windows Hello identities (which never leave
// this computer) with the host and group references to them.
vorlinth_domain::AppData merge_pulled_data(vorlinth_domain::AppData pulled, const vorlinth_domain::AppData& local);

}  // namespace vorlinth_exchange
