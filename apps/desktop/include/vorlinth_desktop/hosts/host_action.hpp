#pragma once

#include <variant>

#include "vorlinth_domain/uuid.hpp"

// What the hosts screen's cards and rows ask to do with one host in a
// frame; the page carries it out once the list is drawn. A later request of
// the frame replaces an earlier one.
namespace vorlinth_desktop {

namespace host_action {
struct Edit {
    vorlinth_domain::Uuid host{};
    friend bool operator==(const Edit&, const Edit&) = default;
};
struct Delete {
    vorlinth_domain::Uuid host{};
    friend bool operator==(const Delete&, const Delete&) = default;
};
}  // namespace host_action

using HostAction = std::variant<host_action::Edit, host_action::Delete>;

}  // namespace vorlinth_desktop
