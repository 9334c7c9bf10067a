/*
 * Finds the mosh-client program and returns its resolved path. An explicit path is decisive: if it
 * fails the check, PATH is not tried. Otherwise the folders of PATH are tried from left to right
 * and the first hit wins, through the same file check.
 */
#include "vorlinth_ssh/mosh/mosh_client_search.hpp"

#include <cstdlib>
#include <system_error>

namespace vorlinth_ssh {

// Resolving links first means the file type is tested on the final target; a path that does not
// exist already fails in that step.
std::expected<std::filesystem::path, SshError> check_mosh_client_path(const std::filesystem::path& path) {
    std::error_code error;
    auto canonical = std::filesystem::canonical(path, error);
    if (error || !std::filesystem::is_regular_file(canonical, error) || error)
        return std::unexpected(SshError::of(SshErrorKind::MoshClientUnavailable));
    return canonical;
}

std::optional<std::filesystem::path> find_executable_in_path(std::string_view name,
                                                             std::optional<std::string_view> path_value) {
    if (!path_value) return std::nullopt;
    std::string_view rest = *path_value;
    while (true) {
        const std::size_t colon = rest.find(':');
        const std::filesystem::path folder(rest.substr(0, colon));
        // Empty and relative entries are skipped, so the result does not depend on the working
        // directory: of ":bin:/usr/bin" only /usr/bin is searched.
        if (!folder.empty() && folder.is_absolute()) {
            if (auto found = check_mosh_client_path(folder / name)) return std::move(*found);
        }
        if (colon == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(colon + 1);
    }
}

std::expected<MoshClient, SshError> find_mosh_client(const std::optional<std::filesystem::path>& explicit_path) {
    if (explicit_path) {
        auto checked = check_mosh_client_path(*explicit_path);
        if (!checked) return std::unexpected(std::move(checked).error());
        return MoshClient{std::move(*checked)};
    }
    const char* path = std::getenv("PATH");
    auto found = find_executable_in_path(kMoshClientName, path ? std::optional<std::string_view>(path) : std::nullopt);
    if (!found) return std::unexpected(SshError::of(SshErrorKind::MoshClientUnavailable));
    return MoshClient{std::move(*found)};
}

std::string mosh_client_label(const MoshClient& client) {
    return client.path.string();
}

}  // namespace vorlinth_ssh
