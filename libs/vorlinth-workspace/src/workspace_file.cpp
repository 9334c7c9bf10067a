/*
 * Writes a workspace as JSON text, reads such text back under strict limits, and checks layout
 * names. Reading runs in stages, and the order matters: the size, the shape of the raw text, the
 * record itself, then version, name and list limits, and only after those the sanitizing and the
 * switching off of placement rules. The text is parsed twice, because the shape check needs to see
 * nesting that the layout reader would drop. Failures come back as messages and no partly read
 * file is returned.
 */
#include "vorlinth_workspace/workspace_file.hpp"

#include <array>
#include <vector>

#include "vorlinth_domain/json/codec.hpp"
#include "vorlinth_domain/json/messages.hpp"
#include "vorlinth_domain/json/text_cursor.hpp"
#include "vorlinth_domain/json/writer.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_workspace {
namespace {

namespace json = vorlinth_domain::json;

// The positions are the indices that read_file_member switches on, so both have to change
// together. "desktop" must stay last, as the check for missing keys leaves out the last entry.
constexpr std::array<std::string_view, 4> kFileKeys{"version", "name", "layout", "desktop"};

// ---- the structure check on the text as a plain JSON value -------------------
//
// Judged before the record is read: the layout reader would take a window
// whose own layout has windows and drop them, and would read any number of
// windows, so the file's shape is looked at first. A key given twice counts
// by its last value, as a parsed value keeps it (the record reader then
// refuses the repetition).

// Reads the value of an object member `key` with `judge`, skips the others;
// a value that is not an object passes.
template <class Judge>
json::Result<bool> member_verdict(json::Cursor& c, std::string_view key, bool absent, Judge judge) {
    // The value still has to be skipped, or the cursor would stand in front of it when the caller
    // reads on. The result is then `absent`, the same as for an object without the key.
    if (VL_JSON_TRY(c.peek()) != json::ValueKind::Object) {
        VL_JSON_CHECK(c.skip_value());
        return absent;
    }
    VL_JSON_CHECK(c.begin_object());
    // Each further occurrence of the key overwrites the verdict, which is how the last value comes
    // to count. `judge` has to consume its value completely for next_key to work.
    bool verdict = absent;
    std::string_view name;
    while (VL_JSON_TRY(c.next_key(name))) {
        if (name == key)
            verdict = VL_JSON_TRY(judge(c));
        else
            VL_JSON_CHECK(c.skip_value());
    }
    return verdict;
}

// Whether a window's layout lists windows of its own.
json::Result<bool> nested_windows(json::Cursor& c) {
    // The answer here is "has nested windows", so a missing layout or list means false;
    // structure_acceptable asks the opposite question and passes true for the same cases.
    return member_verdict(c, "layout", false, [](json::Cursor& layout) {
        return member_verdict(layout, "windows", false, [](json::Cursor& windows) -> json::Result<bool> {
            if (VL_JSON_TRY(windows.peek()) != json::ValueKind::Array) {
                VL_JSON_CHECK(windows.skip_value());
                return false;
            }
            VL_JSON_CHECK(windows.begin_array());
            bool any = false;
            // Runs on after the first element so that the cursor ends behind the list. An empty
            // list is not nesting.
            while (VL_JSON_TRY(windows.next_element())) {
                any = true;
                VL_JSON_CHECK(windows.skip_value());
            }
            return any;
        });
    });
}

// Whether a "windows" value is acceptable: not a list, or at most 32
// windows none of which holds windows.
json::Result<bool> windows_acceptable(json::Cursor& c) {
    if (VL_JSON_TRY(c.peek()) != json::ValueKind::Array) {
        VL_JSON_CHECK(c.skip_value());
        return true;
    }
    VL_JSON_CHECK(c.begin_array());
    std::size_t count = 0;
    bool nested = false;
    // Does not stop at the first problem: every element is consumed, so broken JSON further on is
    // still reported as a syntax error and not as a bad structure.
    while (VL_JSON_TRY(c.next_element())) {
        ++count;
        if (VL_JSON_TRY(nested_windows(c))) nested = true;
    }
    return count <= kFileMaxWindows && !nested;
}

// A missing "layout" passes this check; read_file_record refuses it later with a message that
// names the field.
json::Result<bool> structure_acceptable(std::string_view text) {
    json::TextCursor c(text);
    const bool ok = VL_JSON_TRY(member_verdict(c, "layout", true, [](json::Cursor& layout) {
        return member_verdict(layout, "windows", true, windows_acceptable);
    }));
    VL_JSON_CHECK(c.finish());
    return ok;
}

// ---- the record --------------------------------------------------------------

json::Result<void> read_file_member(json::Cursor& c, std::size_t index, WorkspaceFile& out) {
    switch (index) {
        case 0:
            return json::Codec<std::uint32_t>::read(c, out.version);
        case 1:
            return json::Codec<std::string>::read(c, out.name);
        case 2:
            return json::Codec<records::WorkspaceLayout>::read(c, out.layout);
        default:
            // An explicit null means the same as leaving the key out.
            if (VL_JSON_TRY(c.peek()) == json::ValueKind::Null) {
                VL_JSON_CHECK(c.read_null());
                out.desktop.reset();
                return {};
            }
            // The desktop's own reader would repair it, cutting a list that
            // is too long down to size: read by its table alone here.
            out.desktop.emplace();
            // Over-long lists stay whole this way, so exceeds_file_limits can refuse them;
            // sanitize runs only after that.
            return json::read_record<records::Desktop>(c, *out.desktop,
                                                       json::RecordFields<records::Desktop>::fields(),
                                                       json::RecordFields<records::Desktop>::expecting);
    }
}

// Refuses unknown, repeated and missing keys, so a misspelt "desktp" is an error and not a
// silently lost desktop.
json::Result<void> read_file_record(json::Cursor& c, WorkspaceFile& out) {
    if (VL_JSON_TRY(c.peek()) != json::ValueKind::Object) return std::unexpected(c.invalid_type("struct WorkspaceFile"));
    VL_JSON_CHECK(c.begin_object());
    std::array<bool, kFileKeys.size()> seen{};
    std::string_view key;
    while (VL_JSON_TRY(c.next_key(key))) {
        // An index that reaches the size of kFileKeys means that the key is unknown.
        std::size_t index = 0;
        while (index < kFileKeys.size() && kFileKeys[index] != key)
            ++index;
        if (index == kFileKeys.size())
            return std::unexpected(
                c.error("unknown field `" + std::string(key) + "`, expected " + json::expected_names(kFileKeys)));
        if (seen[index]) return std::unexpected(c.error(json::messages::duplicate_field(key)));
        seen[index] = true;
        VL_JSON_CHECK(read_file_member(c, index, out));
    }
    // "desktop" alone may be left out.
    for (std::size_t i = 0; i + 1 < kFileKeys.size(); ++i)
        if (!seen[i]) return std::unexpected(c.error(json::messages::missing_field(kFileKeys[i])));
    return {};
}

// Length and control characters are judged on the name as written, surrounding whitespace
// included; trimming serves only to detect a blank name.
bool file_name_acceptable(std::string_view name) {
    return !vorlinth_domain::trim_ws(name).empty() && vorlinth_domain::char_count(name) <= kLayoutNameMaxChars &&
           !vorlinth_domain::has_control(name);
}

// Exactly the maximum still passes. Only this layout's own lists are counted, not those inside its
// windows.
bool layout_over_limits(const records::WorkspaceLayout& layout) {
    return layout.windows.size() > kFileMaxWindows || layout.rules.size() > kFileMaxRules;
}

// Recurses into the windows because each of their layouts has rules of its own.
void switch_rules_off(records::WorkspaceLayout& layout) {
    for (records::PlacementRule& rule : layout.rules)
        rule.enabled = false;
    for (records::Window& window : layout.windows)
        switch_rules_off(window.layout);
}

}  // namespace

// Checks the form of the record only. Version, name and limits are left to parse_workspace_file,
// and the desktop comes back unsanitized.
json::Result<WorkspaceFile> WorkspaceFile::deserialize(std::string_view text) {
    json::TextCursor c(text);
    WorkspaceFile file;
    VL_JSON_CHECK(read_file_record(c, file));
    VL_JSON_CHECK(c.finish());
    return file;
}

std::expected<std::string, std::string> export_workspace_file(std::string_view name,
                                                              const records::WorkspaceLayout& layout,
                                                              const std::optional<records::Desktop>& desktop) {
    // The version is fixed at 2, while the parser takes 1 as well.
    const WorkspaceFile file{.version = 2, .name = std::string(name), .layout = layout, .desktop = desktop};
    std::string out;
    json::Writer w(out, json::Layout::Pretty);
    w.begin_object();
    w.key("version");
    w.uint(file.version);
    w.key("name");
    w.string(file.name);
    w.key("layout");
    json::Codec<records::WorkspaceLayout>::write(w, file.layout);
    // The key is written even without a desktop; the reader takes both null and a missing key as
    // none.
    w.key("desktop");
    json::Codec<std::optional<records::Desktop>>::write(w, file.desktop);
    w.end_object();
    // Write errors are looked at once, after the last call, and the text built so far is then
    // discarded.
    if (!w.ok()) return std::unexpected(w.error()->message());
    return out;
}

std::expected<WorkspaceFile, std::string> parse_workspace_file(std::string_view bytes) {
    // Comes before any parsing, so an oversized text costs no more than a length comparison.
    if (bytes.size() > kWorkspaceFileMaxBytes) return std::unexpected(std::string(kWorkspaceFileTooLarge));
    const auto shape = structure_acceptable(bytes);
    // Two different failures: text that cannot be read gives the reader's own message, while
    // readable text of the wrong shape gives the fixed structure message.
    if (!shape) return std::unexpected(shape.error().message());
    if (!*shape) return std::unexpected(std::string(kWorkspaceFileStructure));
    auto read = WorkspaceFile::deserialize(bytes);
    if (!read) return std::unexpected(read.error().message());
    WorkspaceFile file = std::move(*read);
    if (file.version != 1 && file.version != 2) return std::unexpected(std::string(kWorkspaceFileVersion));
    if (!file_name_acceptable(file.name)) return std::unexpected(std::string(kWorkspaceFileName));
    // The limits have to be judged on the lists as they were read, before sanitize can change
    // them.
    if (file.desktop && exceeds_file_limits(*file.desktop))
        return std::unexpected(std::string(kWorkspaceFileStructure));
    if (layout_over_limits(file.layout)) return std::unexpected(std::string(kWorkspaceFileStructure));
    file.layout.sanitize();
    // Rules from a file arrive switched off, in the main layout and in every space of the desktop,
    // so none acts until it is enabled again.
    switch_rules_off(file.layout);
    if (file.desktop) {
        file.desktop->sanitize();
        for (records::Space& space : file.desktop->spaces)
            switch_rules_off(space.layout);
    }
    return file;
}

// structure_acceptable looks at the top-level "layout" alone, so the spaces of the desktop are
// judged here: their own lists, the rules of their windows, and that no window holds windows.
bool exceeds_file_limits(const records::Desktop& desktop) {
    if (desktop.spaces.size() > records::kMaxSpaces || desktop.tabs.size() > records::kMaxTabs ||
        desktop.groups.size() > records::kMaxTabGroups)
        return true;
    for (const records::Space& space : desktop.spaces) {
        if (layout_over_limits(space.layout)) return true;
        for (const records::Window& window : space.layout.windows)
            if (window.layout.rules.size() > kFileMaxRules || !window.layout.windows.empty()) return true;
    }
    return false;
}

// Returns the trimmed name, which is the one to store. Names clash regardless of case and outer
// whitespace: " Work " is refused if "work" exists.
std::expected<std::string, std::string_view> validate_layout_name_among(std::string_view name,
                                                                        std::span<const std::string> others) {
    const std::string_view trimmed = vorlinth_domain::trim_ws(name);
    const std::size_t chars = vorlinth_domain::char_count(trimmed);
    if (chars == 0 || chars > kLayoutNameMaxChars || vorlinth_domain::has_control(trimmed))
        return std::unexpected(kLayoutNameLength);
    const std::string folded = vorlinth_domain::unicode_lower(trimmed);
    for (const std::string& other : others)
        if (vorlinth_domain::unicode_lower(vorlinth_domain::trim_ws(other)) == folded)
            return std::unexpected(kLayoutNameTaken);
    return std::string(trimmed);
}

// `except` is the layout being renamed. Leaving it out of the comparison lets it keep its name or
// change only the case, as from "work" to "Work".
std::expected<std::string, std::string_view> validate_layout_name(const records::Settings& settings,
                                                                  std::string_view name,
                                                                  std::optional<vorlinth_domain::Uuid> except) {
    std::vector<std::string> others;
    for (const records::SavedLayout& saved : settings.saved)
        if (!except || saved.id != *except) others.push_back(saved.name);
    return validate_layout_name_among(name, others);
}

// Counts areas, not hosts: two panes on the same missing host add 2. The main layout and its
// windows are covered, one level deep.
std::size_t count_missing_host_areas(const records::WorkspaceLayout& layout,
                                     std::span<const vorlinth_domain::Host> hosts) {
    const auto missing_in = [&](const records::WorkspaceLayout& one) {
        std::size_t count = 0;
        for (const records::Pane& pane : one.panes) {
            // Other kinds do not depend on a known host, so an id they happen to carry is ignored.
            if (pane.kind != records::Pane::Kind::Host && pane.kind != records::Pane::Kind::Monitor) continue;
            bool known = false;
            for (const vorlinth_domain::Host& host : hosts)
                if (host.id == pane.id) known = true;
            if (!known) ++count;
        }
        return count;
    };
    std::size_t count = missing_in(layout);
    for (const records::Window& window : layout.windows)
        count += missing_in(window.layout);
    return count;
}

}  // namespace vorlinth_workspace
