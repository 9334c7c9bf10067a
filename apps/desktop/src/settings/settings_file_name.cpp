// The settings file's proposed name, the dialogs' start folder and the
// dialog requests themselves.
#include <ctime>
#include <fmt/format.h>

#include <array>
#include <system_error>

#include "vorlinth_desktop/settings/settings_file.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

// Unicode's White_Space property.
bool settings_file_name_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool settings_file_name_forbidden(char32_t c) {
    constexpr std::string_view forbidden = "\"*/:<>?\\|";
    // The range test must come before the cast. Narrowing to char keeps the low byte, so U+012A
    // would turn into 0x2A, the asterisk, and a harmless letter would be replaced.
    return c < 0x80 && forbidden.find(static_cast<char>(c)) != std::string_view::npos;
}

// Zero padding keeps the parts at a fixed width, so 7 March ends in 03-07 and names sort by date
// as plain text.
std::string settings_file_date(std::chrono::year_month_day date) {
    return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                       static_cast<unsigned>(date.day()));
}

}  // namespace

// Replaces white space and the forbidden characters one for one, without merging neighbours: "a:
// b" becomes "a--b". Bytes that are not valid UTF-8 are copied as they are.
std::string sanitize_file_name(std::string_view text) {
    std::string out;
    // A replaced character shrinks to one byte and the others keep their length, so the result
    // never outgrows this reservation.
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto step = vorlinth_domain::next_utf8(text, at);
        // At least one byte is consumed even if the decoder reports a length of zero; otherwise
        // the loop would stay at the same position forever.
        const std::size_t length = std::max<std::size_t>(step.length, 1);
        if (step.valid && (settings_file_name_space(step.scalar) || settings_file_name_forbidden(step.scalar)))
            out.push_back('-');
        else
            out.append(text.substr(at, length));
        at += length;
    }
    return out;
}

// Only the translated word is sanitized, since a translation may contain spaces or a slash; the
// other parts are fixed text or digits. The dot is added here, so the extension constant must not
// include one.
std::string default_settings_file_name(vorlinth_i18n::UiLanguage language, std::chrono::year_month_day date) {
    return "VORLINTH-" + sanitize_file_name(vorlinth_i18n::translate(language, "설정")) + "-" + settings_file_date(date) +
           "." + std::string(kSettingsFileExtension);
}

// The remembered path may be a folder or a file. A folder is used directly and a file gives its
// parent, so a deleted /data/a.json still opens /data as long as that folder exists.
std::optional<std::filesystem::path> settings_dialog_start_folder(const std::optional<std::filesystem::path>& last) {
    if (!last || last->empty()) return std::nullopt;
    std::error_code error;
    // The error_code overload reports a missing or unreadable path as not a directory, where the
    // other overload could throw.
    if (std::filesystem::is_directory(*last, error)) return *last;
    const std::filesystem::path parent = last->parent_path();
    // A bare name such as a.json has an empty parent, which gives no start folder.
    if (!parent.empty() && std::filesystem::is_directory(parent, error)) return parent;
    return std::nullopt;
}

// Takes the request by value and moves it through the chain, so callers must go on with the
// returned one. Export and import share these filters and so offer the same file types.
vorlinth_app_widgets::FileDialogRequest settings_file_filter(vorlinth_app_widgets::FileDialogRequest request) {
    return std::move(request)
        .filter(vorlinth_i18n::translate_current("설정 파일"), {std::string(kSettingsFileExtension), "json"})
        .filter(vorlinth_i18n::translate_current("모든 파일"), {"*"});
}

vorlinth_app_widgets::FileDialogRequest export_settings_file(const std::optional<std::filesystem::path>& start,
                                                             std::chrono::year_month_day today) {
    const std::string name = default_settings_file_name(vorlinth_i18n::current_language(), today);
    // Without a usable folder the request below gets the bare file name, so the name is still
    // proposed and the place is left to the dialog.
    const auto folder = settings_dialog_start_folder(start);
    // The proposed name always replaces whatever name the last file had.
    return settings_file_filter(vorlinth_app_widgets::FileDialogRequest::save(
                                    vorlinth_i18n::translate_current("설정 내보내기")))
        .start_at(folder ? *folder / name : std::filesystem::path(name));
}

vorlinth_app_widgets::FileDialogRequest import_settings_file(const std::optional<std::filesystem::path>& start) {
    auto request = settings_file_filter(
        vorlinth_app_widgets::FileDialogRequest::open(vorlinth_i18n::translate_current("설정 가져오기")));
    // Unlike the export, this passes a folder without a file name, and sets no start at all when
    // there is no usable folder.
    if (const auto folder = settings_dialog_start_folder(start)) return std::move(request).start_at(*folder);
    return request;
}

std::chrono::year_month_day local_today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // If the local time cannot be worked out, the UTC date is used, which may differ from the
    // local one by a day around midnight.
    if (::localtime_r(&now, &local) == nullptr)
        return std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
    // tm_year counts from 1900 and tm_mon from 0, so 125 and 2 mean March 2025.
    return std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                       std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                       std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

}  // namespace vorlinth_desktop
