#include "kestrune_update/install_result.hpp"

#include "install_result_text.hpp"

namespace kestrune_update {

namespace {

constexpr std::string_view kInstallResultBom = "\xEF\xBB\xBF";

std::string_view install_result_trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string_view skip_install_result_marks(std::string_view text) {
    while (text.starts_with(kInstallResultBom)) text.remove_prefix(kInstallResultBom.size());
    return text;
}

std::optional<InstallResult> parse_install_result(std::string_view text) {
    text = skip_install_result_marks(text);
    if (text.empty()) return std::nullopt;
    std::string_view line = text.substr(0, text.find('\n'));
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = install_result_trim(line);

    const std::size_t first_end = line.find(' ');
    const std::string_view word = line.substr(0, first_end);
    std::string_view after = first_end == std::string_view::npos ? std::string_view{} : line.substr(first_end + 1);
    const std::size_t second_end = after.find(' ');
    const std::string_view version_text = after.substr(0, second_end);
    const std::string rest{
        second_end == std::string_view::npos ? std::string_view{} : install_result_trim(after.substr(second_end + 1))};
    const std::optional<ReleaseVersion> version =
        version_text.empty() ? std::nullopt : parse_release_version(version_text);

    if (word == "ok") {
        if (!version) return std::nullopt;
        return InstallResult{InstallResult::Installed{*version}};
    }
    if (word == "pending") return InstallResult{InstallResult::Failed{version, "the update script did not run"}};
    if (word == "started")
        return InstallResult{
            InstallResult::Failed{version, "the update script stopped before finishing (started " + rest + ")"}};
    if (word == "fail") return InstallResult{InstallResult::Failed{version, rest}};
    return std::nullopt;
}

}  // namespace kestrune_update
