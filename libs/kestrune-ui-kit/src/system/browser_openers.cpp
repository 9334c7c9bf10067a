/*
 * Turns an address and a platform into an ordered list of commands that could open it, without
 * running them. check_url is the gate: openers passes its input through it and builds commands
 * from the trimmed copy it returns, so a refused address gives an empty list. Outside Windows and
 * macOS the fixed launchers come first and the entries of the BROWSER value follow.
 * describe_opener turns one entry of such a list into a line of text.
 */
#include <algorithm>
#include <cstddef>

#include "kestrune_ui_kit/system/browser.hpp"
#include "text/unicode_text.hpp"

namespace kestrune_ui_kit::browser {
namespace {

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    // std::equal reads prefix.size() characters of text, so a shorter text has to leave here.
    if (text.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(a) == lower(b);
    });
}

// C0 controls, DEL and the C1 controls (U+0080..U+009F, encoded C2 80..C2 9F).
bool has_control_character(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7f) return true;
        // C2 is a lead byte in UTF-8, so the byte after it decides: C2 85 is a control, C2 A0 (the
        // no-break space) is not.
        if (byte == 0xc2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9f) return true;
        }
    }
    return false;
}

bool is_ascii_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::vector<std::string> split_words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_ascii_blank(text[i]))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && !is_ascii_blank(text[i]))
            ++i;
        if (i > start) words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a "%s" within the address itself is not
    // expanded again.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// One opener per ':'-separated entry of BROWSER; "%s" marks where the address goes.
std::vector<CommandOpener> browser_variable_openers(std::string_view value, std::string_view address) {
    std::vector<CommandOpener> result;
    std::size_t start = 0;
    // With <= an empty value or a trailing ':' still yields one last, empty part, which has no
    // words and is skipped. After the last part start is size + 1, which ends the loop.
    while (start <= value.size()) {
        auto end = value.find(':', start);
        if (end == std::string_view::npos) end = value.size();
        // A part that is not valid UTF-8 becomes empty here and is skipped like a blank one; the
        // other entries still count.
        const auto part = trim_unicode(value.substr(start, end - start)).value_or(std::string_view{});
        start = end + 1;
        auto words = split_words(part);
        if (words.empty()) continue;
        CommandOpener opener{words.front(), {words.begin() + 1, words.end()}};
        // With U for the address, "one:two --tab %s" gives the program one with {U} and two with
        // {--tab, U}: an entry without the marker gets the address as its last argument.
        if (part.find("%s") != std::string_view::npos) {
            for (auto& argument : opener.arguments)
                argument = replace_all(argument, "%s", address);
        } else {
            opener.arguments.emplace_back(address);
        }
        result.push_back(std::move(opener));
    }
    return result;
}

}  // namespace

std::optional<std::string> check_url(std::string_view text) {
    const auto trimmed = trim_unicode(text);
    if (!trimmed) return std::nullopt;
    const auto address = *trimmed;
    if (!starts_with_ignoring_case(address, "https://") && !starts_with_ignoring_case(address, "http://"))
        return std::nullopt;
    const auto marker = address.find("://");
    const auto host = marker + 3;
    // The host starts at index 8 after https and 7 after http. The text ending there, or a '/'
    // there, means there is no host.
    if (host >= address.size() || address[host] == '/') return std::nullopt;
    if (has_control_character(address)) return std::nullopt;
    return std::string(address);
}

std::vector<Opener> openers(Platform platform, std::string_view address,
                            std::optional<std::string_view> browser_variable) {
    const auto checked = check_url(address);
    if (!checked) return {};
    const std::string& url = *checked;
    switch (platform) {
        case Platform::windows:
            return {ShellOpener{"open", url}, CommandOpener{"rundll32.exe", {"url.dll,FileProtocolHandler", url}}};
        case Platform::macos:
            return {CommandOpener{"open", {url}}};
        case Platform::other:
            break;
    }
    std::vector<Opener> list{CommandOpener{"xdg-open", {url}}, CommandOpener{"gio", {"open", url}},
                             CommandOpener{"sensible-browser", {url}}, CommandOpener{"x-www-browser", {url}}};
    if (browser_variable) {
        for (auto& opener : browser_variable_openers(*browser_variable, url)) {
            Opener candidate{std::move(opener)};
            // An entry equal to one already listed is dropped, so BROWSER set to xdg-open does not
            // make the same command run twice after a failure.
            if (std::find(list.begin(), list.end(), candidate) == list.end()) list.push_back(std::move(candidate));
        }
    }
    return list;
}

std::string describe_opener(const Opener& opener) {
    if (const auto* shell = std::get_if<ShellOpener>(&opener))
        return "ShellExecuteExW(" + shell->verb + ", " + shell->target + ")";
    const auto& command = std::get<CommandOpener>(opener);
    // Arguments are joined without quoting, so the result is for reading and cannot be split back
    // into the command.
    std::string text = command.program + " ";
    for (std::size_t i = 0; i < command.arguments.size(); ++i) {
        if (i > 0) text += ' ';
        text += command.arguments[i];
    }
    return text;
}

}  // namespace kestrune_ui_kit::browser
