#include "feed_text.hpp"

#include "vorlinth_domain/text.hpp"

namespace kestrune_ui_kit {

std::string clean_announcement_title(std::string_view text) {
    std::string out;
    bool gap = false;
    for (std::size_t i = 0; i < text.size();) {
        const auto step = vorlinth_domain::next_utf8(text, i);
        const bool space = step.valid && (vorlinth_domain::is_control(step.scalar) ||
                                          vorlinth_domain::is_white_space(step.scalar));
        if (space) {
            gap = !out.empty();
        } else {
            if (gap) out += ' ';
            gap = false;
            out.append(text.substr(i, step.length));
        }
        i += step.length;
    }
    return out;
}

std::string clean_announcement_body(std::string_view text) {
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            lines += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            lines += text[i];
        }
    }
    std::string out;
    out.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size();) {
        const auto step = vorlinth_domain::next_utf8(lines, i);
        const bool drop = step.valid && vorlinth_domain::is_control(step.scalar) && step.scalar != U'\n' &&
                          step.scalar != U'\t';
        if (!drop) out.append(lines, i, step.length);
        i += step.length;
    }
    // Trailing white space: walk back over whole characters.
    std::size_t end = 0;
    for (std::size_t i = 0; i < out.size();) {
        const auto step = vorlinth_domain::next_utf8(out, i);
        i += step.length;
        if (!(step.valid && vorlinth_domain::is_white_space(step.scalar))) end = i;
    }
    out.resize(end);
    const std::size_t start = out.find_first_not_of('\n');
    return start == std::string::npos ? std::string() : out.substr(start);
}

bool has_space_or_control(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto step = vorlinth_domain::next_utf8(text, i);
        if (step.valid && (vorlinth_domain::is_control(step.scalar) || vorlinth_domain::is_white_space(step.scalar)))
            return true;
        i += step.length;
    }
    return false;
}

bool starts_with_ascii_nocase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (vorlinth_domain::ascii_lower(text[i]) != vorlinth_domain::ascii_lower(prefix[i])) return false;
    return true;
}

std::optional<std::string> announcement_link(std::string_view text) {
    const std::string_view t = vorlinth_domain::trim_ws(text);
    if (t.size() <= 8 || !starts_with_ascii_nocase(t, "https://") || has_space_or_control(t)) return std::nullopt;
    return std::string(t);
}

}  // namespace kestrune_ui_kit
