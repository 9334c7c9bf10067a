#include "vorlinth_desktop/forms/file_name.hpp"

#include <array>
#include <string>

#include "vorlinth_domain/text.hpp"

namespace vorlinth_desktop::forms {
namespace {

constexpr std::string_view bad_file_name = "파일 이름이 올바르지 않습니다";

// Code points of a UTF-8 text; a malformed byte stands for itself.
template <typename Visit>
void each_code_point(std::string_view s, Visit visit) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        if (i + n > s.size()) n = 1;
        char32_t cp = n == 1 ? b : b & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        visit(cp);
        i += n;
    }
}

bool reserved_device_stem(std::string_view stem) {
    std::string up;
    for (const char c : stem)
        up += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    if (up == "CON" || up == "PRN" || up == "AUX" || up == "NUL") return true;
    if (up.size() < 4 || (up.substr(0, 3) != "COM" && up.substr(0, 3) != "LPT")) return false;
    const std::string_view tail = std::string_view(up).substr(3);
    if (tail.size() == 1 && tail[0] >= '1' && tail[0] <= '9') return true;
    return tail == "\u00B9" || tail == "\u00B2" || tail == "\u00B3";
}

}  // namespace

std::optional<std::string_view> validate_file_name(std::string_view name, bool windows_rule) {
    name = vorlinth_domain::trim_ws(name);
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return bad_file_name;
    if (!windows_rule) return std::nullopt;
    if (name.find_first_of("\\:*?\"<>|") != std::string_view::npos || name.back() == '.') return bad_file_name;
    bool control = false;
    each_code_point(name, [&](char32_t cp) { control = control || cp < 32 || (cp >= 127 && cp <= 159); });
    if (control) return bad_file_name;
    if (reserved_device_stem(name.substr(0, name.find('.')))) return bad_file_name;
    return std::nullopt;
}

}  // namespace vorlinth_desktop::forms
