#include "vorlinth_domain/text.hpp"
#include "vorlinth_terminal/input_encoding.hpp"

namespace vorlinth_terminal {

std::string normalize_paste_line_endings(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out.push_back('\r');
            ++i;
        } else if (text[i] == '\n') {
            out.push_back('\r');
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::string strip_paste_controls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto step = vorlinth_domain::next_utf8(text, i);
        const auto first = static_cast<unsigned char>(text[i]);
        const bool drop = step.valid ? (step.scalar == 0x1B || (step.scalar >= 0x80 && step.scalar <= 0x9F))
                                     : (first >= 0x80 && first <= 0x9F);
        if (!drop) out.append(text.substr(i, step.valid ? step.length : 1));
        i += step.valid ? step.length : 1;
    }
    return out;
}

void wrap_bracketed_paste(std::string& out, std::string_view text, bool bracketed) {
    const std::string clean = strip_paste_controls(text);
    if (!bracketed) {
        out += clean;
        return;
    }
    out += "\x1b[200~";
    out += clean;
    out += "\x1b[201~";
}

std::string link_text_input(bool bracketed, std::string_view text) {
    std::string out;
    wrap_bracketed_paste(out, text, bracketed);
    return out;
}

bool paste_needs_confirmation(std::string_view normalized, bool confirm_multiline, bool alternate_screen) {
    if (!confirm_multiline || alternate_screen) return false;
    std::size_t end = normalized.size();
    while (end > 0 && normalized[end - 1] == '\r')
        --end;
    return normalized.substr(0, end).find('\r') != std::string_view::npos;
}

}  // namespace vorlinth_terminal
