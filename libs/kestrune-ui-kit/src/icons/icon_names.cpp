/*
 * Turns an Icon into its text name and back through one constant table, in which a name's position
 * is the numeric value of its enumerator. The order of the table therefore has to follow the order
 * of the Icon enumeration: a name inserted in only one of the two shifts every later pair in both
 * directions.
 */
#include <algorithm>
#include <array>

#include "kestrune_ui_kit/icons/icons.hpp"

namespace kestrune_ui_kit {
namespace {

// clang-format off
constexpr std::array<std::string_view, icon_count> names = {
    "Back", "Forward", "Up", "ChevronDown", "ChevronUp", "ChevronLeft", "ChevronRight", "Home", "Refresh",
    "Reconnect", "Sync", "Search", "Filter", "Sort", "Menu", "More", "Folder", "FolderOpen", "FolderPlus",
    "FolderUp", "FolderTreeLocal", "FolderTreeRemote", "File", "FileText", "Drive", "Archive", "ArchiveNew",
    "Extract", "Copy", "Move", "Trash", "Rename", "OpenExternal", "ArrowUpRight", "Download", "Save", "Link",
    "Image", "Eye", "EyeOff", "Columns", "Rows", "ListView", "GridView", "PanelLeft", "PanelRight", "Monitor",
    "Layers", "AppWindow", "Check", "CheckCircle", "Info", "Question", "Warning", "Error", "Cancel", "Close",
    "Plus", "Minus", "Star", "Bookmark", "Lock", "Shield", "Bell", "Megaphone", "Sparkles", "Bug", "Play", "Music",
    "Pause", "Stop", "Power", "LogOut", "Bolt", "Gauge", "Clock", "History", "Calendar", "Repair", "Convert",
    "Compare", "SyncBrowse", "TransferQueue", "Disconnect", "Send", "Settings", "Sun", "Moon", "Globe", "Palette",
    "Shapes", "Keyboard", "Command", "User", "MessageLog", "Terminal", "Code", "Snippet", "Git", "Server", "Cloud",
    "Database", "Router", "Broadcast", "Vault", "Key", "Tunnel", "Fingerprint", "Cursor", "Hand", "Ruler", "Fit",
    "ZoomIn", "ZoomOut", "Orbit", "Cpu", "Memory", "Ssd", "KindCode", "KindConfig", "KindImage", "KindMedia",
    "KindArchive", "KindDoc", "KindExec", "Tools", "Cut", "Paste", "Undo", "Unpack", "Duplicate", "Upload",
    "ToBottom", "Locate", "ExpandAll", "CollapseAll", "Loading", "Pending", "Cube", "ShieldCheck", "Down",
    "Deselect", "RemoveFromList", "Overwrite", "PaneExpand", "PaneRestore", "WinMinimize", "WinMaximize",
    "WinRestore", "WinClose", "BrandWindows", "FolderFilled", "FileFilled", "BellDot", "ResizeGrip",
};
// clang-format on

}  // namespace

// The cast to an unsigned size makes one comparison enough, since a value past the table fails it
// and gives an empty view instead of a read out of bounds.
std::string_view icon_name(Icon icon) {
    const auto i = static_cast<std::size_t>(icon);
    return i < names.size() ? names[i] : std::string_view();
}

// A linear, case-sensitive search: "Back" is entry 0 and gives the icon with value 0, "Forward"
// gives value 1, while "back" matches nothing and gives nullopt.
std::optional<Icon> icon_from_name(std::string_view name) {
    auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) return std::nullopt;
    return static_cast<Icon>(it - names.begin());
}

}  // namespace kestrune_ui_kit
