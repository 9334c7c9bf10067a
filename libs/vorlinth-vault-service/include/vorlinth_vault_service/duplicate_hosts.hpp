#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_vault_service/domain_names.hpp"

namespace vorlinth_vault_service {

// Why an existing host may duplicate a planned one. The declaration order is
// the strength order: a lower value is the stronger reason.
enum class DuplicateHostReason : std::uint8_t {
    SameSshTarget,       // same address key, port and user name
    SameAddressAndPort,  // same address key and port, another user name
    SameDisplayName,     // names equal ignoring ASCII case
};

// "same SSH target", "same address and port", "same display name".
std::string_view duplicate_host_reason_text(DuplicateHostReason reason);

// One existing host that a planned host may duplicate, with the values it
// has after group inheritance.
struct DuplicateHostCandidate {
    std::string name;
    std::string address;  // as stored, not the comparison form
    std::string username;
    std::vector<DuplicateHostReason> reasons;  // in the order of the review's steps
    Uuid host_id;
    std::uint16_t port = 0;

    // The lowest strength among the reasons.
    DuplicateHostReason strength() const;

    friend bool operator==(const DuplicateHostCandidate&, const DuplicateHostCandidate&) = default;
};

// The comparison form of a host address: trimmed, one pair of surrounding
// brackets dropped, an IP address in its canonical text form, any other name
// without trailing dots and lower-cased by the full Unicode mapping. The key
// only ever serves equality.
std::string duplicate_address_key(std::string_view address);

}  // namespace vorlinth_vault_service
