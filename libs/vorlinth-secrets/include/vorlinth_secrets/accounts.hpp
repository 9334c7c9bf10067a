#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "vorlinth_domain/uuid.hpp"

namespace vorlinth_secrets {

// The id of a host, group or identity.
using RecordId = vorlinth_domain::Uuid;

// "com.mirqos.kestrune.ssh": the service of every entry this program keeps.
std::string credential_service_name();

// Account names, one per kind of secret. Ids are written as lower-case
// hyphenated UUID text.
std::string host_password_account(const RecordId& host_id);
std::string host_proxy_password_account(const RecordId& host_id);
std::string group_proxy_password_account(const RecordId& group_id);
std::string identity_password_account(const RecordId& identity_id);
std::string identity_passphrase_account(const RecordId& identity_id);
std::string identity_vault_token_account(const RecordId& identity_id);
// "trigger-webhook/{id}": the user, password and query of one trigger
// rule's webhook address, under an id of its own that the rule names.
std::string trigger_webhook_account(const RecordId& secret_id);
// "sync/{hash}/passphrase", hashed from the data folder: one remembered sync
// passphrase per data folder, for the sync page and the start-up check
// alike. The folder is made absolute and lexically normal first, without a
// trailing separator, so two spellings of one folder share one entry.
std::string sync_passphrase_account(const std::filesystem::path& data_folder);
// "app-lock/{hash}", hashed from the data file's path. The path is first made
// absolute and lexically normal, so two spellings of one file share one lock.
std::string app_lock_account(const std::filesystem::path& data_file);

// 64 lower-case hex digits: SHA-256 of the key text after invalid UTF-8 became
// U+FFFD, every "/" became "\" and the text was lower-cased (full Unicode mapping).
std::string account_key_hash(std::string_view key_text);

}  // namespace vorlinth_secrets
