#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "../install_result_text.hpp"
#include "install_lock.hpp"
#include "kestrune_update/install_result.hpp"
#include "kestrune_update/update_session.hpp"
#include "kestrune_update/updates_folder.hpp"
#include "small_file.hpp"
#include "vorlinth_domain/text.hpp"

namespace kestrune_update {

namespace {

// A result is one short line; anything far larger is not one.
constexpr std::size_t kInstallResultLimit = 65'536;
constexpr auto kStaleInstallAge = std::chrono::seconds(1'300);

std::optional<std::string> read_install_result_text(const std::filesystem::path& folder) {
    auto bytes = small_file::read(folder / kUpdateResultName, kInstallResultLimit);
    if (!bytes || !vorlinth_domain::is_valid_utf8(*bytes)) return std::nullopt;
    return bytes;
}

}  // namespace

bool update_is_waiting_at(const std::filesystem::path& folder, std::chrono::system_clock::time_point now) {
    const auto text = read_install_result_text(folder);
    if (!text) return false;
    const std::string_view rest = skip_install_result_marks(*text);
    if (!rest.starts_with("pending ") && !rest.starts_with("started ")) return false;
    struct stat info{};
    if (::stat((folder / kUpdateResultName).c_str(), &info) != 0) return true;
    const auto modified = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::seconds(info.st_mtim.tv_sec) +
                                                                        std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
    if (modified > now) return true;
    return now - modified < kStaleInstallAge;
}

bool update_is_waiting(const std::filesystem::path& folder) {
    return update_is_waiting_at(folder, std::chrono::system_clock::now());
}

std::optional<InstallResult> read_install_result(const std::filesystem::path& folder) {
    const auto text = read_install_result_text(folder);
    if (!text) return std::nullopt;
    std::error_code ignored;
    std::filesystem::remove(folder / kUpdateResultName, ignored);
    return parse_install_result(*text);
}

std::optional<InstallResult> take_pending_install_result(const UpdateSession& session) {
    const auto lock = install_lock::try_take(session.work_dir(), true);
    if (lock.probe != install_lock::Probe::Taken) return std::nullopt;
    if (update_is_waiting(session.work_dir())) return std::nullopt;
    auto result = read_install_result(session.work_dir());
    if (result) tidy_updates_folder(session.work_dir());
    return result;
}

std::optional<UpdateError> poll_install_failure(const UpdateSession& session) {
    const auto lock = install_lock::try_take(session.work_dir(), true);
    if (lock.probe != install_lock::Probe::Taken) return std::nullopt;
    const auto text = read_install_result_text(session.work_dir());
    if (!text || !skip_install_result_marks(*text).starts_with("fail ")) return std::nullopt;
    const auto result = read_install_result(session.work_dir());
    if (!result) return std::nullopt;
    if (const auto* failed = std::get_if<InstallResult::Failed>(&result->outcome))
        return UpdateError::install_failed(failed->message);
    return std::nullopt;
}

}  // namespace kestrune_update
