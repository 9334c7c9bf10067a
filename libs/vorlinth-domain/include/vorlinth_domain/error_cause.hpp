#pragma once

#include <optional>
#include <variant>

namespace vorlinth_domain {

struct IoError;
struct JsonError;
class WorkspaceError;
class ValidationError;

// The underlying cause that an error reports: a non-owning view of an error
// held inside it, valid while the owner lives. Callers that map errors to
// texts of their own walk these views down the chain.
using ErrorCause = std::variant<const IoError*, const JsonError*, const WorkspaceError*, const ValidationError*>;

}  // namespace vorlinth_domain
