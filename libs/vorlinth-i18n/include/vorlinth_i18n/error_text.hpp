#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "vorlinth_domain/error_cause.hpp"
#include "vorlinth_i18n/localized_text.hpp"

namespace vorlinth_i18n {

using vorlinth_domain::ErrorView;

// The message of an error whose type has a message table: the vault,
// validation, workspace, storage, SSH, SFTP, key-file, known-hosts, sync,
// host import and export, cloud apply, credential-store, app-lock, local-terminal, serial and error-report errors,
// and I/O errors of a kind that has a text. None for any other error; the
// error's causes are not looked at.
std::optional<LocalizedText> localize_error(ErrorView error);
// The names of those types ("VaultError", "IoError", ...), for a program's
// test that the errors it shows have their texts.
std::span<const std::string_view> localized_error_type_names();

// localize_error, else the generic sentence followed by the error's own
// (English) message.
LocalizedText error_text_or_display(ErrorView error);

// The first error along the chain of causes that localize_error knows, else
// the error's own message as a literal.
LocalizedText error_chain_message(ErrorView error);

// error_text_or_display and error_chain_message rendered in the current UI
// language. They differ only for an error without a table: the first shows a
// generic first line, the second the chain's first known text or the error's
// own message alone.
std::string user_error_text(ErrorView error);
std::string user_error_chain_text(ErrorView error);

// How a failed connection may be met: a network-level failure that may pass
// on a new attempt, or a stop at a host key never seen before.
struct ConnectionFailureClass {
    bool transient = false;
    bool unknown_host_key = false;
    friend bool operator==(const ConnectionFailureClass&, const ConnectionFailureClass&) = default;
};
ConnectionFailureClass classify_connection_failure(ErrorView error);

}  // namespace vorlinth_i18n
