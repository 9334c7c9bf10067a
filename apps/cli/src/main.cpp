#include <cstdio>
#include <cstring>
#include <string_view>

#include "kestrune_paths/app_dirs.hpp"

// The command tree arrives with the command-line issues; until then the
// program only answers --version.
int main(int argc, char** argv) {
    // Notes of the one-time move of earlier versions' folders, shown as this
    // program shows its notes: one line each on standard error.
    kestrune_paths::set_migration_message_sink([](std::string_view message) {
        std::fprintf(stderr, "vorlinth: settings folder: %.*s\n", static_cast<int>(message.size()), message.data());
    });
    if (argc > 1 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-V") == 0)) {
        std::printf("vorlinth_cli %s\n", VORLINTH_VERSION);
        return 0;
    }
    std::fprintf(stderr, "usage: vorlinth_cli --version\n");
    return 2;
}
