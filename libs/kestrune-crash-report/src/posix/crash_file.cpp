/*
 * Turns a path into the C string and buffer that raw_files::write_file_atomic needs, and its errno
 * value into a CrashError. A zero byte is refused, as the C string would end there and name
 * another file.
 */
#include "kestrune_crash_report/crash_file.hpp"

#include <string>

#include "posix/raw_files.hpp"

namespace kestrune_crash_report {

CrashResult<void> write_crash_file_atomic(const std::filesystem::path& target, std::string_view bytes) {
    const std::string name = target.string();
    if (name.find('\0') != std::string::npos || raw_files::parent_length(name.c_str()) < 0)
        return std::unexpected(CrashError::invalid_input("a crash file needs a folder: " + name));
    std::string temp(name.size() + 64, '\0');
    const int error = raw_files::write_file_atomic(name.c_str(), bytes, temp.data(), temp.size());
    if (error != 0) return std::unexpected(CrashError::io(error, target));
    return {};
}

}  // namespace kestrune_crash_report
