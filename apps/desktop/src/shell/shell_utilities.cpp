// Small routines the shell and several screens share.
#include "vorlinth_desktop/shell/shell_utilities.hpp"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <ctime>
#include <system_error>

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/forms/key_file_dialog.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_sftp/remote_paths.hpp"

namespace vorlinth_desktop {
namespace {

std::optional<std::tm> local_time_of(std::int64_t unix_seconds) {
    const auto t = static_cast<std::time_t>(unix_seconds);
    if (static_cast<std::int64_t>(t) != unix_seconds) return std::nullopt;
    std::tm local{};
    if (::localtime_r(&t, &local) == nullptr) return std::nullopt;
    return local;
}

// The copy the secret type takes is wiped too, whatever the string's
// move left in it.
vorlinth_ssh::SecretString secret_copy(const std::string& text) {
    std::string copy = text;
    vorlinth_ssh::SecretString secret(std::move(copy));
    vorlinth_ssh::wipe(copy);
    return secret;
}

std::string strftime_text(const std::tm& local, const char* format) {
    char text[32];
    const std::size_t n = std::strftime(text, sizeof text, format, &local);
    return std::string(text, n);
}

}  // namespace

void NavHistory::push(std::string_view previous, std::string_view next) {
    if (previous == next) return;
    if (back.size() >= kBackLimit)
        back.erase(back.begin(), back.begin() + static_cast<std::ptrdiff_t>(back.size() - kBackLimit + 1));
    back.emplace_back(previous);
    forward.clear();
}

std::string join_remote_path(std::string_view folder, std::string_view name) {
    const std::size_t end = folder.find_last_not_of('/');
    if (end == std::string_view::npos) return folder.empty() ? std::string(name) : "/" + std::string(name);
    if (folder.substr(0, end + 1) == ".") return std::string(name);
    return vorlinth_sftp::join_remote_entry_path(folder, name);
}

std::string format_short_timestamp_at(std::int64_t unix_seconds, std::int64_t now_seconds) {
    const auto local = local_time_of(unix_seconds);
    if (!local) return {};
    const auto now = local_time_of(now_seconds);
    const bool this_year = now && now->tm_year == local->tm_year;
    return strftime_text(*local, this_year ? "%m-%d %H:%M" : "%Y-%m-%d");
}

std::string format_short_timestamp(std::int64_t unix_seconds) {
    return format_short_timestamp_at(unix_seconds, static_cast<std::int64_t>(std::time(nullptr)));
}

std::optional<vorlinth_ssh::SecretString> form_login_secret(const forms::NewHostForm& form) {
    using forms::LoginMethod;
    switch (form.login_method) {
        case LoginMethod::Password:
            return secret_copy(form.password);
        case LoginMethod::KeyFile:
        case LoginMethod::Identity:
            return secret_copy(form.key_passphrase);
        default:
            return std::nullopt;
    }
}

void save_host_form(DesktopApp& app, const forms::NewHostForm& form, const std::function<void()>& save_editor) {
    // The copy is a SecretString: every path that drops it wipes it.
    std::optional<vorlinth_ssh::SecretString> secret = form_login_secret(form);
    const std::optional<Uuid> edited = app.editing_host;
    save_editor();
    if (app.host_editor_open) return;  // the save did not complete
    const std::optional<Uuid> host = edited ? edited : app.selected_host;
    if (!host || !secret || secret->empty()) return;
    app.session_registry.one_use_passwords.insert_or_assign(*host, std::move(*secret));
}

TestCredential test_credentials(const forms::NewHostForm& form) {
    using forms::LoginMethod;
    if (form.login_method == LoginMethod::AskPassword) return std::monostate{};
    if (form.login_method == LoginMethod::KeyFile) {
        std::string path = forms::typed_key_path(form.key_path);
        if (!path.empty()) return TestKeyFile{std::move(path)};
    }
    return secret_copy(form.password);
}

std::expected<std::filesystem::path, vorlinth_domain::IoError> create_local_folder(const std::filesystem::path& folder,
                                                                                   const std::filesystem::path& name) {
    std::filesystem::path target = folder / name;
    std::error_code error;
    // create_directory reports an existing folder as "not created", not as
    // an error: that is one here.
    if (!std::filesystem::create_directory(target, error)) {
        if (!error) error = std::make_error_code(std::errc::file_exists);
        return std::unexpected(vorlinth_domain::IoError::from_code(error));
    }
    return target;
}

std::expected<std::filesystem::path, vorlinth_domain::IoError> rename_local_entry(const std::filesystem::path& entry,
                                                                                  const std::filesystem::path& name) {
    const std::filesystem::path parent = entry.parent_path();
    std::filesystem::path target = parent.empty() ? name : parent / name;
    // A plain rename would replace an entry of the new name and lose it.
    if (::renameat2(AT_FDCWD, entry.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0)
        return std::unexpected(vorlinth_domain::IoError::from_errno(errno));
    return target;
}

}  // namespace vorlinth_desktop
