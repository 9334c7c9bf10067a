/*
 * Checks and joins remote and local path text without touching a file system or a server. Remote
 * paths use "/" and may keep odd names, while names that are to be joined from a local relative
 * path must pass validate_entry_name, whose rules also suit Windows. The root checks at the end
 * compare text only, so they expect paths that have already been resolved.
 */
#include "vorlinth_sftp/remote_paths.hpp"

#include <array>
#include <optional>
#include <vector>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_sftp/safety_limits.hpp"

namespace vorlinth_sftp {
namespace {

std::unexpected<SftpError> invalid(std::string_view text, PathRule rule) {
    return std::unexpected(SftpError::invalid_path(std::string(text), rule));
}

// A C0 or C1 control character, or a byte that is not UTF-8 (a lone 0x9B
// is a control sequence to a terminal reading 8-bit codes).
std::optional<PathRule> unprintable(std::string_view name) {
    for (std::size_t pos = 0; pos < name.size();) {
        // Advances by whole characters, so the bytes inside a multi-byte character are not
        // mistaken for control codes. The first problem found decides the rule.
        const auto step = vorlinth_domain::next_utf8(name, pos);
        if (!step.valid) return PathRule::NotUtf8;
        if (vorlinth_domain::is_control(step.scalar)) return PathRule::ControlCharacter;
        pos += step.length;
    }
    return std::nullopt;
}

// "/a//" becomes "/a", but "/" becomes empty, so callers must handle the root themselves.
std::string_view without_trailing_slashes(std::string_view text) {
    while (!text.empty() && text.back() == '/')
        text.remove_suffix(1);
    return text;
}

// Windows reserves these names with any extension, so only the part before the first dot counts:
// "NUL.txt" and "com1.log" match, "com0" and "com10" do not.
bool is_device_stem(std::string_view name) {
    const std::string stem = vorlinth_domain::ascii_lower(name.substr(0, name.find('.')));
    static constexpr std::array<std::string_view, 4> plain = {"con", "prn", "aux", "nul"};
    for (auto device : plain)
        if (stem == device) return true;
    return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) && stem[3] >= '1' && stem[3] <= '9';
}

// The components of a local relative path as the Windows path parser reads
// them: "/" and "\" separate, empty components and "." after the first are
// dropped. Refused when the path has a prefix, a root, a "." or ".." left
// (NotPlainRelative), or a component that is not UTF-8 (NotUtf8).
std::expected<std::vector<std::string>, PathRule> plain_components(std::string_view text) {
    // "C:x" is refused as well as "C:\x", since a drive prefix alone makes the path depend on
    // something other than the folder it is joined to.
    const bool drive = text.size() >= 2 && vorlinth_domain::is_ascii_letter(text[0]) && text[1] == ':';
    if (drive || (!text.empty() && (text[0] == '/' || text[0] == '\\')))
        return std::unexpected(PathRule::NotPlainRelative);
    std::vector<std::string> names;
    bool first = true;
    std::size_t start = 0;
    // `<=` lets the loop see the part after a final separator, which is empty and dropped.
    // "a/./b\" gives "a" and "b", while "./a" is refused. Empty text gives an empty list and no
    // error.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view part = text.substr(start, end - start);
        start = end + 1;
        if (part.empty() || (part == "." && !first)) continue;
        if (part == "." || part == "..") return std::unexpected(PathRule::NotPlainRelative);
        if (!vorlinth_domain::is_valid_utf8(part)) return std::unexpected(PathRule::NotUtf8);
        first = false;
        names.emplace_back(part);
    }
    return names;
}

std::expected<std::vector<std::string>, SftpError> checked_components(const std::filesystem::path& relative) {
    const std::string text = relative.string();
    auto names = plain_components(text);
    // The text may not be valid UTF-8, so the error carries a repaired copy.
    if (!names) return invalid(vorlinth_domain::lossy_utf8(text), names.error());
    for (const auto& name : *names) {
        auto valid = validate_entry_name(name);
        if (!valid) return std::unexpected(valid.error());
    }
    return std::move(*names);
}

}  // namespace

// Text of only whitespace counts as empty, but other text is not trimmed.
Checked check_path_text(std::string_view text) {
    if (vorlinth_domain::trim_ws(text).empty() || text.find('\0') != std::string_view::npos)
        return invalid(text, PathRule::EmptyOrNul);
    return {};
}

// Only trailing slashes are removed: "/a/b//" becomes "/a/b" and "//" becomes "/". Inner "." and
// ".." parts stay as they are.
std::expected<std::string, SftpError> normalize_remote_path(std::string_view text) {
    if (auto checked = check_path_text(text); !checked) return std::unexpected(checked.error());
    if (!text.starts_with('/')) return invalid(text, PathRule::NotAbsolute);
    auto trimmed = without_trailing_slashes(text);
    if (trimmed.empty()) return std::string("/");
    return std::string(trimmed);
}

// "/a/b/" gives "/a" and "b", "/a" gives "/" and "a", and a bare "a" gets the parent ".". Text of
// only slashes, or empty, has no name and is refused.
std::expected<RemoteParent, SftpError> split_remote_parent(std::string_view text) {
    auto rest = without_trailing_slashes(text);
    if (rest.empty()) return invalid(text, PathRule::NoFinalName);
    RemoteParent split;
    const auto slash = rest.rfind('/');
    if (slash == std::string_view::npos) {
        split.parent = ".";
        split.name = std::string(rest);
    } else {
        split.parent = slash == 0 ? std::string("/") : std::string(rest.substr(0, slash));
        split.name = std::string(rest.substr(slash + 1));
    }
    if (split.name == "." || split.name == "..") return invalid(text, PathRule::NoFinalName);
    return split;
}

// The empty check has to come first, because back() further down needs at least one character. The
// order also decides which rule is reported when a name breaks several.
Checked validate_entry_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return invalid(name, PathRule::DotName);
    if (auto rule = unprintable(name)) return invalid(name, *rule);
    if (name.find_first_of("/\\") != std::string_view::npos) return invalid(name, PathRule::Separator);
    if (name.find(':') != std::string_view::npos) return invalid(name, PathRule::Colon);
    if (name.back() == ' ' || name.back() == '.') return invalid(name, PathRule::TrailingBlankOrDot);
    if (is_device_stem(name)) return invalid(name, PathRule::DeviceName);
    return {};
}

// Removing the slashes first means the root works too: "/" and "a" give "/a", not "//a". The name
// is not checked here.
std::string join_remote_entry_path(std::string_view folder, std::string_view name) {
    std::string joined(without_trailing_slashes(folder));
    joined += '/';
    joined += name;
    return joined;
}

std::expected<std::string, SftpError> join_relative_remote_path(std::string_view folder,
                                                                const std::filesystem::path& relative) {
    auto names = checked_components(relative);
    if (!names) return std::unexpected(names.error());
    std::string joined(without_trailing_slashes(folder));
    // Matters when `relative` has no components: the root folder then stays "/" instead of
    // becoming empty.
    if (joined.empty()) joined = "/";
    for (const auto& name : *names)
        joined = join_remote_entry_path(joined, name);
    return joined;
}

// Gives the checked components with "/" between them, so "a\b" and "a//b" both become "a/b".
std::expected<std::string, SftpError> relative_path_text(const std::filesystem::path& relative) {
    auto names = checked_components(relative);
    if (!names) return std::unexpected(names.error());
    std::string text;
    for (const auto& name : *names) {
        if (!text.empty()) text += '/';
        text += name;
    }
    return text;
}

// The limit counts bytes, not characters. Slashes and ".." are allowed, because a target is a path
// and not a single name.
Checked validate_symlink_target(std::string_view target) {
    if (target.empty() || target.size() > MAX_SYMLINK_TARGET_BYTES || target.find('\0') != std::string_view::npos) {
        return std::unexpected(SftpError::of(SftpErrorKind::InvalidSymlinkTarget));
    }
    return {};
}

// The character after the root must be a slash, so "/srv" contains "/srv/a" but not "/srv2". "/"
// needs its own case, as the rule would otherwise ask for a second slash. Any other root must come
// without a trailing slash.
Checked ensure_inside_root(std::string_view root, std::string_view path) {
    const bool inside =
        root == "/" ? path.starts_with('/')
                    : path == root || (path.starts_with(root) && path.size() > root.size() && path[root.size()] == '/');
    if (inside) return {};
    return std::unexpected(SftpError::path_outside_root(std::string(path), std::string(root)));
}

// Trailing slashes are ignored on both sides, so "/srv/" is still the root "/srv". The two errors
// tell the server's own root from a chosen one.
Checked ensure_not_session_root(std::string_view root, std::string_view path) {
    if (without_trailing_slashes(path) != without_trailing_slashes(root)) return {};
    if (root == "/") return std::unexpected(SftpError::of(SftpErrorKind::RootDeletion));
    return std::unexpected(SftpError::root_mutation(std::string(root)));
}

Checked require_valid_path(const std::filesystem::path& path) {
    if (path.empty()) return invalid(std::string(), PathRule::EmptyOrNul);
    return {};
}

}  // namespace vorlinth_sftp
