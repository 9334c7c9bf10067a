#include "vorlinth_domain/text.hpp"
#include "vorlinth_terminal/theme_catalogue.hpp"

namespace vorlinth_terminal {
namespace {

std::string spaces_as_hyphens(std::string text) {
    for (char& c : text)
        if (c == ' ') c = '-';
    return text;
}

std::string without_white_space(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto step = vorlinth_domain::next_utf8(text, i);
        if (!step.valid || !vorlinth_domain::is_white_space(step.scalar)) out.append(text.substr(i, step.length));
        i += step.length;
    }
    return out;
}

}  // namespace

std::vector<const TerminalTheme*> find_terminal_themes(std::string_view query) {
    const std::string q = vorlinth_domain::unicode_lower(vorlinth_domain::trim_ws(query));
    const std::string as_id = spaces_as_hyphens(q);
    const std::string as_source = without_white_space(q);
    std::vector<const TerminalTheme*> found;
    for (const auto& theme : terminal_theme_catalogue()) {
        if (q.empty() || vorlinth_domain::unicode_lower(theme.name).find(q) != std::string::npos ||
            theme.id.find(as_id) != std::string::npos || theme.source.find(as_source) != std::string::npos)
            found.push_back(&theme);
    }
    return found;
}

}  // namespace vorlinth_terminal
