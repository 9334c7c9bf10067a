// Run by the build: building the catalogue stops with a message when the
// stored themes do not parse; the ids must be unique and the counts right.
#include <cstdio>
#include <set>
#include <string>

#include "vorlinth_terminal/theme_catalogue.hpp"

int main() {
    const auto& themes = vorlinth_terminal::terminal_theme_catalogue();
    std::set<std::string> ids;
    std::size_t classic = 0;
    for (const auto& theme : themes) {
        if (!ids.insert(theme.id).second) {
            std::fprintf(stderr, "terminal theme id %s appears twice\n", theme.id.c_str());
            return 1;
        }
        if (theme.id.rfind(theme.source + "-", 0) != 0) {
            std::fprintf(stderr, "terminal theme id %s does not start with its source\n", theme.id.c_str());
            return 1;
        }
        classic += theme.source == "classic" ? 1 : 0;
    }
    if (themes.size() != 164 || classic != 64) {
        std::fprintf(stderr, "terminal theme catalogue holds %zu themes, %zu classic; expected 164 and 64\n",
                     themes.size(), classic);
        return 1;
    }
    return 0;
}
