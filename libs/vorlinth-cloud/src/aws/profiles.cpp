/*
 * Finds AWS access keys, regions and profile names in the user's shared AWS files, and asks the
 * aws command line tool when those files hold no complete key pair. A file is located through its
 * environment variable or HOME, read whole, parsed into sections of names and values, and its text
 * buffer is wiped. resolve_aws_credentials tries the credentials file, then the config file, then
 * the tool, whose result judge_aws_cli_run turns into keys or an error. Nothing is cached here, so
 * an edited file counts from the next call.
 */
#include "vorlinth_cloud/aws/profiles.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>

#include "cli_process.hpp"
#include "reply_json.hpp"
#include "text_cut.hpp"
#include "vorlinth_domain/file_read.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_cloud::aws {
namespace {

// The cap of "~/.aws/config" and "~/.aws/credentials", and the room taken up
// front for them (a buffer that grows leaves copies of the keys behind).
constexpr std::uint64_t kAwsFileMaxBytes = 1024 * 1024;
constexpr std::size_t kAwsFileReserve = 64 * 1024;

// A set variable names the whole file, so neither the home folder nor ".aws" is added to it. With
// neither the variable nor HOME there is no path, which read_aws_file treats like a missing file.
std::optional<std::filesystem::path> aws_file_path(const char* variable, const char* name) {
    if (const char* set = std::getenv(variable)) return std::filesystem::path(set);
    // The home folder is HOME here; USERPROFILE is Windows' name for it.
    const char* home = std::getenv("HOME");
    if (home == nullptr) return std::nullopt;
    return std::filesystem::path(home) / ".aws" / name;
}

// A file that is missing, unreadable, no regular file, over its cap or not
// UTF-8 reads as empty. The credentials in it are wiped once parsed.
IniFile read_aws_file(const std::optional<std::filesystem::path>& path) {
    if (!path) return {};
    std::string text;
    text.reserve(kAwsFileReserve);
    const auto read = vorlinth_domain::read_regular_file_pieces(*path, kAwsFileMaxBytes,
                                                                [&](std::string_view piece) { text.append(piece); });
    IniFile parsed;
    // Pieces may already be in text when a read fails, so the text counts only if the read
    // succeeded as a whole; half a file is not parsed.
    if (read && vorlinth_domain::is_valid_utf8(text)) parsed = parse_aws_ini(text);
    // This has to run for rejected text too, so the result waits in parsed instead of being
    // returned above.
    vorlinth_secrets::wipe(text.data(), text.size());
    return parsed;
}

// The config file puts "profile " before the names of its profiles except the default one: "dev"
// is looked up as "profile dev", "default" as it stands. The credentials file uses the bare name,
// so lookups there skip this step.
std::string config_section_name(std::string_view profile) {
    return profile == "default" ? std::string("default") : "profile " + std::string(profile);
}

// The pointer leads into file, so the caller has to keep the IniFile alive while it uses the
// section.
const IniSection* find_aws_section(const IniFile& file, const std::string& name) {
    auto found = file.find(name);
    return found == file.end() ? nullptr : &found->second;
}

}  // namespace

std::optional<std::filesystem::path> aws_config_path() {
    return aws_file_path("AWS_CONFIG_FILE", "config");
}

std::optional<std::filesystem::path> aws_credentials_path() {
    return aws_file_path("AWS_SHARED_CREDENTIALS_FILE", "credentials");
}

// Lines that fit nowhere are skipped without an error: text without "=" and keys ahead of the
// first section header. A section that appears twice is merged, and a repeated key keeps its last
// value.
IniFile parse_aws_ini(std::string_view text) {
    IniFile file;
    IniSection* current = nullptr;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Without a further newline, start moves past the size and ends the loop. For "a",
        // newline, "b" (size 3) it goes 0, 2, 4.
        start = end == std::string_view::npos ? text.size() + 1 : end + 1;
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        line = vorlinth_domain::trim_ws(line);
        if (line.empty() || line.front() == '#' || line.front() == ';') continue;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            current = &file[std::string(vorlinth_domain::trim_ws(line.substr(1, line.size() - 2)))];
            continue;
        }
        // Split at the first "=", so a value may contain more of them: "k=ab==" gives "ab==".
        // Names are stored in lower case, and the lookups below rely on that.
        const auto equals = line.find('=');
        if (equals == std::string_view::npos || current == nullptr) continue;
        (*current)[vorlinth_domain::ascii_lower(vorlinth_domain::trim_ws(line.substr(0, equals)))] =
            std::string(vorlinth_domain::trim_ws(line.substr(equals + 1)));
    }
    return file;
}

// Half a pair counts as no pair: a missing or empty id or secret gives nullopt, which sends
// resolve_aws_credentials on to its next source. The session token is optional, and an empty one
// leaves session_token unset.
std::optional<AwsCredentials> aws_static_keys(const IniSection* section) {
    if (section == nullptr) return std::nullopt;
    auto id = section->find("aws_access_key_id");
    auto secret = section->find("aws_secret_access_key");
    if (id == section->end() || id->second.empty() || secret == section->end() || secret->second.empty())
        return std::nullopt;
    AwsCredentials credentials;
    credentials.access_key_id = id->second;
    credentials.secret_access_key = vorlinth_secrets::SecretBuffer(secret->second);
    auto token = section->find("aws_session_token");
    if (token != section->end() && !token->second.empty())
        credentials.session_token = vorlinth_secrets::SecretBuffer(token->second);
    return credentials;
}

std::vector<std::string> list_aws_profiles() {
    std::vector<std::string> names;
    const auto add = [&names](std::string name) {
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
    };
    for (const auto& [section, keys] : read_aws_file(aws_credentials_path()))
        add(section);
    // Other kinds of config section are no profiles and are left out. With [default] and [ci] in
    // the credentials file and [default], [profile dev] and [sso-session corp] here, the result is
    // ci, default, dev.
    for (const auto& [section, keys] : read_aws_file(aws_config_path())) {
        if (section == "default")
            add(section);
        else if (section.starts_with("profile "))
            add(std::string(vorlinth_domain::trim_ws(std::string_view(section).substr(8))));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Looks in the config file alone; a region in the credentials file has no effect. An empty value
// counts as no region.
std::optional<std::string> aws_profile_region(std::string_view profile) {
    const IniFile config = read_aws_file(aws_config_path());
    const IniSection* section = find_aws_section(config, config_section_name(profile));
    if (section == nullptr) return std::nullopt;
    auto region = section->find("region");
    if (region == section->end() || region->second.empty()) return std::nullopt;
    return region->second;
}

// Exit code 0 means out should hold the JSON with the keys; with any other code only err is looked
// at.
std::expected<AwsCredentials, CloudError> judge_aws_cli_run(int exit_code, std::string_view out,
                                                            std::string_view err) {
    if (exit_code == 0) {
        std::string decoded = vorlinth_domain::lossy_utf8(out);
        std::string id;
        std::string secret;
        std::string token;
        const std::array<vorlinth_cloud::detail::ReplyMember, 3> members{{
            {"AccessKeyId", vorlinth_cloud::detail::reply_text(id), true},
            {"SecretAccessKey", vorlinth_cloud::detail::reply_text(secret), true},
            {"SessionToken", vorlinth_cloud::detail::reply_text(token)},
        }};
        const bool read = vorlinth_cloud::detail::read_reply_document(vorlinth_domain::trim_ws(decoded), members);
        AwsCredentials credentials;
        credentials.access_key_id = id;
        credentials.secret_access_key = vorlinth_secrets::SecretBuffer(secret);
        if (!token.empty()) credentials.session_token = vorlinth_secrets::SecretBuffer(token);
        // The SecretBuffers have been filled by now, so the plain strings can go. This comes
        // before the check of read, so that a reply that failed halfway is wiped as well.
        for (std::string* held : {&decoded, &secret, &token})
            vorlinth_secrets::wipe(held->data(), held->size());
        if (!read) return std::unexpected(CloudError::UnreadableReply{});
        return credentials;
    }
    const std::string text = vorlinth_domain::lossy_utf8(err);
    const std::string lower = vorlinth_domain::ascii_lower(text);
    const auto has = [&lower](std::string_view word) { return lower.find(word) != std::string::npos; };
    // The order decides when a message matches both tests: one that says "expired" and "not found"
    // is reported as expired credentials. The words are matched in lower case, so "SSO Login"
    // matches too.
    if (has("expired") || (has("sso") && has("login"))) return std::unexpected(CloudError::CredentialsExpired{});
    if (has("could not be found") || (has("profile") && has("not found")))
        return std::unexpected(CloudError::Configuration{"not found"});
    return std::unexpected(CloudError::Configuration{vorlinth_cloud::detail::first_line(text, 200)});
}

std::expected<AwsCredentials, CloudError> resolve_aws_credentials(std::string_view profile,
                                                                  const std::atomic<bool>& cancel, CliLimits limits) {
    const IniFile credentials_file = read_aws_file(aws_credentials_path());
    if (auto keys = aws_static_keys(find_aws_section(credentials_file, std::string(profile)))) return std::move(*keys);
    const IniFile config_file = read_aws_file(aws_config_path());
    if (auto keys = aws_static_keys(find_aws_section(config_file, config_section_name(profile))))
        return std::move(*keys);
    const std::vector<std::string> argv{"aws",    "configure", "export-credentials", "--profile", std::string(profile),
                                        "--format", "process"};
    auto run = vorlinth_cloud::detail::run_cli_program(argv, cancel, limits);
    if (!run) {
        // Each case returns, because the code below dereferences run. A new CliFailure value needs
        // its own return here.
        switch (run.error()) {
            case vorlinth_cloud::detail::CliFailure::NotStarted:
                return std::unexpected(CloudError::Configuration{"aws-cli-missing"});
            case vorlinth_cloud::detail::CliFailure::TimedOut:
                return std::unexpected(CloudError::TimedOut{});
            case vorlinth_cloud::detail::CliFailure::Cancelled:
                return std::unexpected(CloudError::Cancelled{});
        }
    }
    auto credentials = judge_aws_cli_run(run->exit_code, run->out, run->err);
    // The tool's output holds the secret key as text. It is wiped after judge_aws_cli_run, which
    // reads it through a view and returns its own copies.
    vorlinth_secrets::wipe(run->out.data(), run->out.size());
    return credentials;
}

}  // namespace vorlinth_cloud::aws
