#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "../hand_off_checks.hpp"
#include "kestrune_update/close_request.hpp"
#include "small_file.hpp"
#include "vorlinth_domain/text.hpp"

namespace kestrune_update {

namespace {

constexpr std::size_t kRestartRequestLimit = 8'192;
// The install writes the request 60 s ahead; twice that allows for clocks.
constexpr std::int64_t kRestartRequestReach = 120;

}  // namespace

bool restart_request_accepted(std::string_view bytes, std::string_view token, std::string_view exe_path,
                              std::string_view version, std::int64_t now) {
    if (bytes.size() > kRestartRequestLimit || now < 0) return false;
    const nlohmann::json doc = nlohmann::json::parse(bytes, nullptr, false);
    if (!doc.is_object()) return false;
    const auto expires = doc.find("expires");
    if (expires == doc.end() || !expires->is_number_unsigned()) return false;
    const auto asked_token = doc.find("token");
    if (asked_token == doc.end() || !asked_token->is_string() || asked_token->get_ref<const std::string&>() != token)
        return false;
    const auto exe = doc.find("exe");
    if (exe == doc.end() || !exe->is_string() ||
        !hand_off::same_path_ignoring_ascii_case(exe->get_ref<const std::string&>(), exe_path))
        return false;
    const std::uint64_t deadline = expires->get<std::uint64_t>();
    if (deadline < static_cast<std::uint64_t>(now) || deadline > static_cast<std::uint64_t>(now + kRestartRequestReach))
        return false;
    const auto asked_version = doc.find("version");
    if (asked_version == doc.end() || !asked_version->is_string()) return false;
    const std::string& expected = asked_version->get_ref<const std::string&>();
    // An empty version is a recovery restart of whatever is installed.
    return expected.empty() || expected == version;
}

bool confirm_restart_ready_with(const std::filesystem::path& work_dir, std::string_view exe_path,
                                std::string_view version, const std::optional<std::string>& token, pid_t pid,
                                std::int64_t now_seconds) {
    if (!token || !vorlinth_domain::is_valid_utf8(*token) || !hand_off::is_token(*token)) return true;
    const std::filesystem::path request = work_dir / ("progress-restart-" + *token + ".request.json");
    const auto bytes = small_file::read(request, kRestartRequestLimit, small_file::Links::Refuse);
    if (!bytes || !restart_request_accepted(*bytes, *token, exe_path, version, now_seconds)) return false;

    const std::filesystem::path reply =
        work_dir / ("progress-restart-" + *token + "." + std::to_string(pid) + ".ready.json");
    struct stat info{};
    if (::lstat(reply.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) return false;
    nlohmann::ordered_json answer;
    answer["exe"] = std::string(exe_path);
    answer["pid"] = pid;
    answer["token"] = *token;
    answer["version"] = std::string(version);
    // Opened without following a link, so one planted after the check above
    // is refused rather than written through.
    return small_file::write_replacing(reply, answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

bool confirm_restart_ready(const std::filesystem::path& work_dir, std::string_view exe_path,
                           std::string_view version) {
    const char* value = std::getenv("KESTRUNE_UPDATE_RESTART_TOKEN");
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return confirm_restart_ready_with(work_dir, exe_path, version,
                                      value ? std::optional<std::string>(value) : std::nullopt, ::getpid(), now);
}

}  // namespace kestrune_update
