#pragma once

#include <optional>
#include <variant>

#include "vorlinth_domain/uuid.hpp"

// What the hosts screen's cards, rows and host menu ask to do with one host
// in a frame; the page carries it out once the list is drawn. A later
// request of the frame replaces an earlier one.
namespace vorlinth_desktop {

namespace host_action {
struct Connect {
    vorlinth_domain::Uuid host{};
    friend bool operator==(const Connect&, const Connect&) = default;
};
struct NewSession {
    vorlinth_domain::Uuid host{};
    friend bool operator==(const NewSession&, const NewSession&) = default;
};
struct OpenSftp {
    vorlinth_domain::Uuid host{};
    friend bool operator==(const OpenSftp&, const OpenSftp&) = default;
};
struct Edit {
    vorlinth_domain::Uuid host{};
    friend bool operator==(const Edit&, const Edit&) = default;
};
// `favorite` is the flag as the menu showed it; the action sets the other.
struct ToggleFavorite {
    vorlinth_domain::Uuid host{};
    bool favorite = false;
    friend bool operator==(const ToggleFavorite&, const ToggleFavorite&) = default;
};
// No group: out of every group.
struct MoveToGroup {
    std::optional<vorlinth_domain::Uuid> group{};
    vorlinth_domain::Uuid host{};
    friend bool operator==(const MoveToGroup&, const MoveToGroup&) = default;
};
struct Duplicate {
    vorlinth_domain::Uuid host{};
    friend bool operator==(const Duplicate&, const Duplicate&) = default;
};
struct CopyAddress {
    vorlinth_domain::Uuid host{};
    friend bool operator==(const CopyAddress&, const CopyAddress&) = default;
};
struct ExportHost {
    vorlinth_domain::Uuid host{};
    friend bool operator==(const ExportHost&, const ExportHost&) = default;
};
struct Delete {
    vorlinth_domain::Uuid host{};
    friend bool operator==(const Delete&, const Delete&) = default;
};
}  // namespace host_action

using HostAction = std::variant<host_action::Connect, host_action::NewSession, host_action::OpenSftp,
                                host_action::Edit, host_action::ToggleFavorite, host_action::MoveToGroup,
                                host_action::Duplicate, host_action::CopyAddress, host_action::ExportHost,
                                host_action::Delete>;

}  // namespace vorlinth_desktop
