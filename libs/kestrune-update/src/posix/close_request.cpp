#include "kestrune_update/close_request.hpp"

#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "../hand_off_checks.hpp"
#include "install_lock.hpp"
#include "small_file.hpp"
#include "vorlinth_domain/text.hpp"

namespace kestrune_update {

namespace {

constexpr std::size_t kCloseRequestLimit = 65'536;
// The install's consent request lasts 600 s; ten more for clocks that differ.
constexpr std::int64_t kCloseRequestReach = 610;

std::optional<std::int64_t> close_request_now() {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    if (seconds < 0) return std::nullopt;
    return seconds;
}

}  // namespace

std::optional<CloseRequest> parse_close_request(std::string_view bytes, const std::filesystem::path& path,
                                                std::string_view exe_path, pid_t pid, std::int64_t now) {
    if (bytes.size() > kCloseRequestLimit || now < 0) return std::nullopt;
    const nlohmann::json doc = nlohmann::json::parse(bytes, nullptr, false);
    if (!doc.is_object()) return std::nullopt;

    const auto expires = doc.find("expires");
    // The reader keeps every integer from 0 up as unsigned.
    if (expires == doc.end() || !expires->is_number_unsigned()) return std::nullopt;
    const std::uint64_t deadline = expires->get<std::uint64_t>();
    if (deadline < static_cast<std::uint64_t>(now) || deadline > static_cast<std::uint64_t>(now + kCloseRequestReach))
        return std::nullopt;

    const auto exe = doc.find("exe");
    if (exe == doc.end() || !exe->is_string() ||
        !hand_off::same_path_ignoring_ascii_case(exe->get_ref<const std::string&>(), exe_path))
        return std::nullopt;
    const auto token = doc.find("token");
    if (token == doc.end() || !token->is_string() || !hand_off::is_token(token->get_ref<const std::string&>()))
        return std::nullopt;
    const auto targets = doc.find("targets");
    if (targets == doc.end() || !targets->is_object()) return std::nullopt;
    const auto target = targets->find(std::to_string(pid));
    if (target == targets->end() || !target->is_string()) return std::nullopt;
    const auto version_text = doc.find("version");
    if (version_text == doc.end() || !version_text->is_string()) return std::nullopt;
    const auto version = parse_release_version(version_text->get_ref<const std::string&>());
    if (!version) return std::nullopt;
    const auto commit = doc.find("commit");
    if (commit == doc.end() || !commit->is_boolean()) return std::nullopt;

    return CloseRequest{token->get<std::string>(), path, target->get<std::string>(), *version, commit->get<bool>()};
}

std::optional<CloseRequest> find_close_request_at(const std::filesystem::path& work_dir, std::string_view exe_path,
                                                  pid_t pid, std::int64_t now_seconds) {
    // Free for the taking, the lock says no install is at work; its request
    // files are left-overs.
    const auto lock = install_lock::try_take(work_dir, false);
    if (lock.probe != install_lock::Probe::HeldElsewhere) return std::nullopt;
    std::error_code error;
    std::filesystem::directory_iterator listing(work_dir, error);
    if (error) return std::nullopt;
    for (const auto& entry : listing) {
        const std::string name = vorlinth_domain::lossy_utf8(entry.path().filename().native());
        if (!name.starts_with("progress-") || !name.ends_with(".close-request.json")) continue;
        const auto bytes = small_file::read(entry.path(), kCloseRequestLimit);
        if (!bytes) continue;
        if (auto request = parse_close_request(*bytes, entry.path(), exe_path, pid, now_seconds)) return request;
    }
    return std::nullopt;
}

std::optional<CloseRequest> find_close_request(const std::filesystem::path& work_dir, std::string_view exe_path) {
    const auto now = close_request_now();
    if (!now) return std::nullopt;
    return find_close_request_at(work_dir, exe_path, ::getpid(), *now);
}

std::expected<void, std::string> answer_close_request_as(const CloseRequest& request, bool agree, pid_t pid) {
    std::filesystem::path answer = request.path;
    answer += agree ? "." + std::to_string(pid) + ".ack" : std::string(".cancel");
    if (!small_file::write_replacing(answer, request.token + ":" + request.target))
        return std::unexpected(std::error_code(errno, std::generic_category()).message());
    return {};
}

std::expected<void, std::string> answer_close_request(const CloseRequest& request, bool agree) {
    return answer_close_request_as(request, agree, ::getpid());
}

}  // namespace kestrune_update
