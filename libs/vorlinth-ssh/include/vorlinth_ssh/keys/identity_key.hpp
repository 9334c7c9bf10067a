#pragma once

#include "vorlinth_domain/records/vault_records.hpp"

namespace vorlinth_ssh {

// Whether logging in with a stored identity's key file needs the key's
// passphrase: as the identity's key metadata says, else as reading the file
// without a passphrase shows. Only a key found to be encrypted counts; a file
// that cannot be read or told is left to the login to report. False for the
// kinds without a key file (password, agent, Windows Hello, issued
// certificates), so the caller need not look anything up for them either.
bool identity_key_encrypted(const vorlinth_domain::Identity& identity);

}  // namespace vorlinth_ssh
