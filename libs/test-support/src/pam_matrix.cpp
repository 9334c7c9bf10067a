#include "test_support/pam_matrix.hpp"

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace test_support {
namespace {

// The library folders where Debian puts libpam-wrapper and the PAM modules.
std::vector<std::filesystem::path> library_folders() {
    std::vector<std::filesystem::path> folders;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib", error)) {
        if (entry.is_directory() && entry.path().filename().string().ends_with("-linux-gnu"))
            folders.push_back(entry.path());
    }
    folders.push_back("/usr/lib64");
    folders.push_back("/usr/lib");
    folders.push_back("/lib");
    return folders;
}

std::optional<std::filesystem::path> find_library_file(const std::filesystem::path& relative) {
    for (const auto& folder : library_folders()) {
        if (std::filesystem::exists(folder / relative)) return folder / relative;
    }
    return std::nullopt;
}

}  // namespace

PamMatrix::PamMatrix(std::string service, std::vector<PamUser> users, std::vector<std::string> leading_auth_lines) {
    if (active()) return;
    const auto wrapper = find_library_file("libpam_wrapper.so");
    const auto matrix = find_library_file("pam_wrapper/pam_matrix.so");
    if (!wrapper || !matrix) {
        error_ = "libpam_wrapper.so or pam_matrix.so is not installed (run scripts/setup)";
        return;
    }
    wrapper_library_ = *wrapper;
    dir_.emplace("vorlinth-pam");
    std::filesystem::create_directory(dir_->path() / "services");
    const auto passdb = dir_->path() / "passdb";
    std::string entries;
    for (const auto& user : users)
        entries += user.name + ":" + user.password + ":" + service + "\n";
    write_file(passdb, entries);
    std::string rules;
    for (const auto& line : leading_auth_lines)
        rules += line + "\n";
    rules += "auth required " + matrix->string() + " passdb=" + passdb.string() + "\n";
    rules += "account required " + matrix->string() + " passdb=" + passdb.string() + "\n";
    // A login (sshd's) opens a session as well.
    rules += "session required " + matrix->string() + " passdb=" + passdb.string() + "\n";
    write_file(dir_->path() / "services" / service, rules);
    service_ = std::move(service);
}

PamMatrix::~PamMatrix() {
    if (!dir_) return;
    // pam_wrapper copies the service files into a folder "/tmp/pam.?" per
    // process and removes it at exit; a PAM check in a child that ends with
    // _exit leaves it behind. Remove the ones holding our files whose process is gone.
    const std::string marker = (dir_->path() / "passdb").string();
    std::error_code error;
    std::vector<std::filesystem::path> stale;
    for (const auto& entry : std::filesystem::directory_iterator("/tmp", error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() != 5 || !name.starts_with("pam.")) continue;
        try {
            const std::string pid_text = read_file(entry.path() / "pid");
            const pid_t pid = static_cast<pid_t>(std::stol(pid_text));
            const bool gone = kill(pid, 0) != 0 && errno == ESRCH;
            if (gone && read_file(entry.path() / service_).find(marker) != std::string::npos)
                stale.push_back(entry.path());
        } catch (const std::exception&) {
        }
    }
    for (const auto& path : stale)
        std::filesystem::remove_all(path, error);
}

SshdOptions PamMatrix::sshd_options() const {
    SshdOptions options;
    options.replace = {"UsePAM", "PermitRootLogin"};
    options.extra_config = {"UsePAM yes", "PermitRootLogin yes", "PasswordAuthentication yes"};
    options.server_environment = this->options().env;
    return options;
}

ProcessOptions PamMatrix::options() const {
    ProcessOptions options;
    if (!dir_) return options;
    options.env["LD_PRELOAD"] = wrapper_library_.string();
    options.env["PAM_WRAPPER"] = "1";
    options.env["PAM_WRAPPER_SERVICE_DIR"] = (dir_->path() / "services").string();
    // pam_wrapper loads libpam with RTLD_DEEPBIND, which the sanitizer runtime
    // refuses; this (oddly named) switch of pam_wrapper turns that off.
    options.env["UID_WRAPPER_DISABLE_DEEPBIND"] = "1";
    // The sanitizer runtime wants to come first among the loaded libraries; a
    // preloaded pam_wrapper is harmless to it.
    // The account check forks this many-threaded process and runs PAM in the
    // child. The sanitizer's store of allocation stacks takes a lock another
    // thread may hold at the fork, and the child would wait for it until the
    // check's limit; keeping no allocation stacks leaves that lock alone.
    const char* asan = std::getenv("ASAN_OPTIONS");
    options.env["ASAN_OPTIONS"] = std::string(asan != nullptr ? asan : "") + (asan != nullptr && *asan ? ":" : "") +
                                  "verify_asan_link_order=0:malloc_context_size=0";
    return options;
}

bool PamMatrix::active() {
    const char* flag = std::getenv("PAM_WRAPPER");
    const char* preload = std::getenv("LD_PRELOAD");
    return flag != nullptr && std::string_view(flag) == "1" && preload != nullptr &&
           std::string_view(preload).find("pam_wrapper") != std::string_view::npos;
}

std::string PamMatrix::slow_auth_line(int seconds) {
    const auto exec = find_library_file("security/pam_exec.so");
    return "auth requisite " + (exec ? exec->string() : std::string("pam_exec.so")) + " quiet /bin/sleep " +
           std::to_string(seconds);
}

std::string PamMatrix::current_user() {
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr ? entry->pw_name : std::string();
}

}  // namespace test_support
