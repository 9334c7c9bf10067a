#include <cstdio>
#include <cstring>

// The command tree arrives with the command-line issues; until then the
// program only answers --version.
int main(int argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-V") == 0)) {
        std::printf("vorlinth_cli %s\n", VORLINTH_VERSION);
        return 0;
    }
    std::fprintf(stderr, "usage: vorlinth_cli --version\n");
    return 2;
}
