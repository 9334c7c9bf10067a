#pragma once

#include <atomic>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_cloud/access_tokens.hpp"
#include "vorlinth_cloud/cloud_error.hpp"
#include "vorlinth_secrets/secret_buffer.hpp"

// The AWS tools' shared config and credentials files, read (never written)
// on every call, and the AWS CLI's export of a profile's credentials.
namespace vorlinth_cloud::aws {

// An access key for one inventory run. An empty session token is absent.
struct AwsCredentials {
    std::string access_key_id;
    vorlinth_secrets::SecretBuffer secret_access_key;
    std::optional<vorlinth_secrets::SecretBuffer> session_token;
};

// Section name (case kept) to its keys (ASCII lower case) and values.
using IniSection = std::map<std::string, std::string>;
using IniFile = std::map<std::string, IniSection>;

// AWS_CONFIG_FILE, else "$HOME/.aws/config"; none without either.
std::optional<std::filesystem::path> aws_config_path();
// AWS_SHARED_CREDENTIALS_FILE, else "$HOME/.aws/credentials".
std::optional<std::filesystem::path> aws_credentials_path();

// Lines end at LF (one CR before it dropped) and are trimmed; "#" and ";"
// start comments only at the start of a line; "[name]" opens (or continues)
// a section; "key = value" sets a key of the current section. A byte-order
// mark is not removed. Never fails.
IniFile parse_aws_ini(std::string_view text);

// Non-empty "aws_access_key_id" and "aws_secret_access_key" of the section,
// with "aws_session_token" when it is non-empty.
std::optional<AwsCredentials> aws_static_keys(const IniSection* section);

// The credentials file's section names as written, and of the config file
// "default" and every "profile x" as x; byte-sorted, without repeats.
std::vector<std::string> list_aws_profiles();

// The profile's "region" in the config file ([default] for "default",
// else [profile name]), kept whole; none when missing or empty.
std::optional<std::string> aws_profile_region(std::string_view profile);

// The credentials file's static keys, else the config file's, else
// "aws configure export-credentials --profile {name} --format process",
// started by argv with empty standard input in a session of its own and
// ended with its group at the time limit (TimedOut) or when `cancel` is set
// (Cancelled). A program that cannot be started is "aws-cli-missing".
std::expected<AwsCredentials, CloudError> resolve_aws_credentials(std::string_view profile,
                                                                  const std::atomic<bool>& cancel,
                                                                  CliLimits limits = {});

// The reading of a finished `aws` run.
std::expected<AwsCredentials, CloudError> judge_aws_cli_run(int exit_code, std::string_view out,
                                                            std::string_view err);

}  // namespace vorlinth_cloud::aws
