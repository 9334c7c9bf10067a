#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "vorlinth_desktop_prefs/workspace/desktop.hpp"
#include "vorlinth_desktop_prefs/workspace/layout.hpp"
#include "vorlinth_desktop_prefs/workspace/settings.hpp"
#include "vorlinth_domain/json/cursor.hpp"
#include "vorlinth_domain/records/host_records.hpp"
#include "vorlinth_domain/uuid.hpp"

// "workspace.json": one workspace configuration (a name, a layout with its
// extra windows and placement rules, and the tab strip) carried from one
// installation to another, and the name rule of every configuration.
namespace vorlinth_workspace {

namespace records = vorlinth_desktop_prefs::workspace;

inline constexpr std::size_t kWorkspaceFileMaxBytes = 1'048'576;
inline constexpr std::size_t kFileMaxWindows = 32;
inline constexpr std::size_t kFileMaxRules = 256;
inline constexpr std::size_t kLayoutNameMaxChars = 40;

inline constexpr std::string_view kWorkspaceFileTooLarge = "작업 공간 파일이 너무 큽니다";
inline constexpr std::string_view kWorkspaceFileStructure = "작업 공간 파일 구조를 확인하세요";
inline constexpr std::string_view kWorkspaceFileVersion = "지원하지 않는 작업 공간 파일입니다";
inline constexpr std::string_view kWorkspaceFileName = "구성 이름은 1~40자로 입력하세요";
inline constexpr std::string_view kLayoutNameLength = "보기 이름은 1~40자로 입력하세요";
inline constexpr std::string_view kLayoutNameTaken = "같은 이름의 구성이 있습니다";

struct WorkspaceFile {
    // Written 2; 1 and 2 are read alike.
    std::uint32_t version = 2;
    // As the file has it, untrimmed.
    std::string name;
    records::WorkspaceLayout layout;
    std::optional<records::Desktop> desktop;

    // The record as the file's text holds it, strictly: the four keys and
    // no other, none twice, nothing after the object. The layout comes back
    // repaired by its own reader; the desktop as written, not yet repaired,
    // so that its size limits can still be judged.
    static vorlinth_domain::json::Result<WorkspaceFile> deserialize(std::string_view text);

    friend bool operator==(const WorkspaceFile&, const WorkspaceFile&) = default;
};

// The file's text: the four keys on their own lines, two spaces a level,
// "desktop" null when there is none, no line break at the end. The error is
// the writer's text.
std::expected<std::string, std::string> export_workspace_file(std::string_view name,
                                                              const records::WorkspaceLayout& layout,
                                                              const std::optional<records::Desktop>& desktop);

// The file checked in order (size, JSON, structure, record, version, name,
// desktop and layout limits), repaired, and every placement rule in it
// switched off, so an import can never place or start anything by itself.
// The error is one of the Korean texts above or the JSON reader's own.
std::expected<WorkspaceFile, std::string> parse_workspace_file(std::string_view bytes);

// More spaces, tabs or groups than a file may carry, or a space whose layout
// (or one of its windows' layouts) has more windows or rules than allowed.
bool exceeds_file_limits(const records::Desktop& desktop);

// The trimmed name, or the refusal: 1 to 40 characters without control
// characters, and no saved configuration (but `except`) of the same name
// when both are lower-cased.
std::expected<std::string, std::string_view> validate_layout_name(const records::Settings& settings,
                                                                  std::string_view name,
                                                                  std::optional<vorlinth_domain::Uuid> except);
// The same rule against a list of the other configurations' names.
std::expected<std::string, std::string_view> validate_layout_name_among(std::string_view name,
                                                                        std::span<const std::string> others);

// Areas of the layout and of its windows' layouts that show a host (its
// terminal or its monitor) the vault does not have; each area counts.
std::size_t count_missing_host_areas(const records::WorkspaceLayout& layout,
                                     std::span<const vorlinth_domain::Host> hosts);

}  // namespace vorlinth_workspace
