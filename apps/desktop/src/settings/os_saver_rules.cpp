/*
 * Holds the rules for the system screen-saver settings: minutes to seconds, typed text to a
 * number, and a stored saver path to a state and its line of text. os_saver_state compares the
 * stored path with the program's copy, and os_saver_state_line words the result.
 */
#include "vorlinth_desktop/settings/os_saver_rules.hpp"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

constexpr std::uint32_t kSaverMostMinutes = 600;

// Folds only A to Z; other bytes, such as those of UTF-8 letters, stay as they are.
std::string ascii_folded(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return out;
}

std::optional<std::filesystem::path> canonical_if_exists(const std::filesystem::path& path) {
    std::error_code error;
    auto resolved = std::filesystem::canonical(path, error);
    if (error) return std::nullopt;
    return resolved;
}

}  // namespace

// Zero still gives one minute, and 600 minutes is the ceiling: 5 gives 300 seconds, 900 gives
// 36000.
std::uint32_t saver_timeout_seconds(std::uint32_t minutes) {
    if (minutes == 0) return 60;
    return std::min(minutes, kSaverMostMinutes) * 60;
}

// The whole text must be a number: " +15 " gives 15, while "-5", "5m" and a value too large for 32
// bits give nullopt. The 600 ceiling is not applied here.
std::optional<std::uint32_t> parse_saver_timeout(std::string_view text) {
    text = vorlinth_domain::trim_ws(text);
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string restored_saver_active(const std::optional<std::string>& remembered) {
    if (remembered && (*remembered == "0" || *remembered == "1")) return *remembered;
    return "1";
}

// Resolves both paths so that links and relative parts do not matter. If either cannot be
// resolved, for instance because the file is gone, both are compared as written.
bool same_path_ignoring_case(std::string_view text, const std::filesystem::path& path) {
    const std::filesystem::path stored(std::string(vorlinth_domain::trim_ws(text)));
    const auto a = canonical_if_exists(stored);
    const auto b = canonical_if_exists(path);
    if (a && b) return ascii_folded(a->string()) == ascii_folded(b->string());
    return ascii_folded(stored.string()) == ascii_folded(path.string());
}

OsSaverState os_saver_state(const std::optional<std::string>& stored, const std::filesystem::path& copy) {
    if (!stored || vorlinth_domain::trim_ws(*stored).empty()) return {};
    if (same_path_ignoring_case(*stored, copy)) return {.kind = OsSaverStateKind::Registered, .value = {}};
    return {.kind = OsSaverStateKind::Other, .value = *stored};
}

std::string os_saver_state_line(const OsSaverState& state) {
    switch (state.kind) {
        case OsSaverStateKind::Registered:
            return vorlinth_i18n::translate_current("등록됨 — Windows 가 쉬는 시간이 지나면 VORLINTH 연출을 띄웁니다.");
        case OsSaverStateKind::Other: {
            // Cuts after the last separator of either kind: "C:\a\b.scr" shows as "b.scr", and a
            // bare name is kept whole.
            const auto cut = state.value.find_last_of("\\/");
            const std::string name = cut == std::string::npos ? state.value : state.value.substr(cut + 1);
            return vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(),
                                                "다른 화면 보호기를 쓰는 중입니다({0}). 등록하면 바뀌고, 삭제하면 되돌립니다.",
                                                name);
        }
        case OsSaverStateKind::NotRegistered:
            break;
    }
    return vorlinth_i18n::translate_current("등록 안 됨");
}

void refresh_installed_screen_saver() {}

}  // namespace vorlinth_desktop
