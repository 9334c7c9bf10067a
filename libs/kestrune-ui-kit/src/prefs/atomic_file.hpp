#pragma once

#include <cerrno>
#include <cstring>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>

#include "kestrune_ui_kit/error.hpp"
#include "vorlinth_domain/file_read.hpp"

// Shared by the kit's file readers and writers: errors of the operating
// system and of the shared reader as the kit's error, and unique ".tmp" names.
namespace kestrune_ui_kit {

inline Error atomic_file_os_error(int code, const std::string& where = {}) {
    using C = Error::Preferences::Category;
    const C category = code == ENOENT ? C::NotFound : code == EWOULDBLOCK ? C::WouldBlock : C::System;
    std::string text = std::strerror(code);
    if (!where.empty()) text = where + ": " + text;
    return Error{Error::Preferences{category, std::move(text)}};
}

// The shared reader's refusal: an operating-system error as above, anything
// but a regular file (a named pipe, a device, a folder) as invalid input and a
// file over its cap as invalid data, each saying what it found.
inline Error file_read_error(const vorlinth_domain::FileReadError& error, const std::string& where = {}) {
    using C = Error::Preferences::Category;
    if (const auto* os = error.get_if<vorlinth_domain::FileReadError::Os>())
        return atomic_file_os_error(os->error.code.value(), where);
    std::string text = error.message();
    if (!where.empty()) text = where + ": " + text;
    return Error{Error::Preferences{error.too_large_size() ? C::InvalidData : C::InvalidInput, std::move(text)}};
}

// Makes something under a fresh name ".tmp" + 6 random letters and digits in
// `folder`: `create` returns 0, or the errno of its attempt; EEXIST draws the
// next name (65,536 in all, the generator re-seeded from the system's random
// source after the third collision), any other errno ends it.
std::expected<std::filesystem::path, Error> create_unique_temporary(
    const std::filesystem::path& folder, const std::function<int(const std::filesystem::path&)>& create);

}  // namespace kestrune_ui_kit
