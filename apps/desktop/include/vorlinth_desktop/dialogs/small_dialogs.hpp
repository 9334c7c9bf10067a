#pragma once
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_desktop_prefs/settings_export.hpp"
#include "vorlinth_ssh/known_hosts.hpp"

// Small dialogs whose openers belong to other screens: the known_hosts
// import, a workspace configuration's name, the error-report preview and
// the settings import confirmation.
namespace vorlinth_desktop::dialogs {

// --- known_hosts import ------------------------------------------------------

inline constexpr std::uintmax_t known_hosts_import_limit = 4'194'304;

// Why a known_hosts file was not read, with the system's text where there
// is one.
struct KnownHostsImportProblem {
    enum class Kind : std::uint8_t { NotAFile, TooLarge, Open, Read };
    Kind kind = Kind::NotAFile;
    std::string detail{};
};
// The problem's sentence in the current language.
std::string known_hosts_import_message(const KnownHostsImportProblem& problem);

// Checks, in this order: a regular file, at most 4 MiB, then opens and
// reads it whole. The size is checked again on the bytes read, so a file
// that grew in between is refused too.
std::expected<std::string, KnownHostsImportProblem> read_known_hosts_import(const std::filesystem::path& path);

// The lines a known_hosts text holds: split at every line feed, each
// trimmed of white space (a carriage return among it), empty ones left out.
// Comment lines are lines like any other here.
std::unordered_set<std::string> known_hosts_line_set(std::string_view text);

// Merges the lines of `bytes` into the known_hosts file under its lock,
// through a temporary file renamed over it: blank and comment lines are
// skipped, and so is a line already in the file or earlier in the import
// (compared trimmed); the others are appended trimmed. An existing file that
// cannot be read, or a merge that would pass the file's size or record
// limit, changes nothing. Gives the number of lines added.
std::expected<std::size_t, vorlinth_ssh::KnownHostsError> merge_known_hosts_import(
    std::string_view bytes, const std::filesystem::path& known_hosts);

// What the whole "가져오기" gives: the sentence for the status line, whether
// it is a failure, and whether keys were added (the dialog closes then;
// "가져올 새 항목이 없습니다." keeps it open).
struct KnownHostsImportResult {
    std::string message{};
    bool is_error = false;
    bool imported = false;
};
// Reads and merges.
KnownHostsImportResult import_known_hosts_file(const std::filesystem::path& source,
                                               const std::filesystem::path& known_hosts);

// The path row; `browse` is set by "찾아보기…".
void import_known_hosts_dialog_body(ui_toolkit::Ui& ui, std::string& path, bool& browse);

// --- Configuration name --------------------------------------------------------

// The trimmed name when acceptable; else the refusal's Korean text ("보기
// 이름은 1~40자로 입력하세요" or "같은 이름의 구성이 있습니다"). `others` are the
// names of the other configurations (the renamed one left out). The rule is
// the workspace library's `validate_layout_name_among`.
std::expected<std::string, std::string_view> validate_configuration_name(std::string_view name,
                                                                         std::span<const std::string> others);

enum class NameDialogAnswer : std::uint8_t { Open, Save, Cancel };

void configuration_name_dialog_body(ui_toolkit::Ui& ui, std::string& name, std::optional<std::string_view> error);
// One frame ("workspace-view-name"); Enter answers like "저장".
NameDialogAnswer configuration_name_modal(ui_toolkit::Ui& ui, bool renaming, std::string& name,
                                          std::optional<std::string_view> error);

// --- Error-report preview -------------------------------------------------------

void diagnostics_preview_dialog_body(ui_toolkit::Ui& ui, bool consented, std::string_view preview);
// The preview's text as the dialog shows it: the report's JSON, what is
// sent byte for byte, laid out one member a line (indented by two).
std::string readable_report_json(std::string_view report);
// One frame; true once any answer closes it.
bool diagnostics_preview_modal(ui_toolkit::Ui& ui, bool consented, std::string_view preview);

// --- Settings import -----------------------------------------------------------

struct SettingsImportRow {
    std::string label{};  // Korean
    vorlinth_app_widgets::AppIcon icon = vorlinth_app_widgets::AppIcon::Back;
    std::string value{};  // already translated
};

// The summary the confirmation lists, in order: display and terminal
// settings always, the others when the file holds them.
// The error-report line carries the host of a report address other than the
// built-in one.
std::vector<SettingsImportRow> settings_import_rows(const vorlinth_desktop_prefs::SettingsImport& import);
// The host part of an address ("https://user@host:8443/path" → "host"); the
// trimmed text itself when it names none.
std::string report_address_host(std::string_view address);
// The host of the file's report address when it is not the built-in one.
std::optional<std::string> foreign_report_host(const vorlinth_desktop_prefs::SettingsImport& import);

void settings_import_dialog_body(ui_toolkit::Ui& ui, const vorlinth_desktop_prefs::SettingsImport& import,
                                 std::span<const SettingsImportRow> rows, const std::filesystem::path& path);

enum class SettingsImportAnswer : std::uint8_t { Open, Apply, Keep };
SettingsImportAnswer settings_import_modal(ui_toolkit::Ui& ui, const vorlinth_desktop_prefs::SettingsImport& import,
                                           std::span<const SettingsImportRow> rows, const std::filesystem::path& path);

}  // namespace vorlinth_desktop::dialogs
