#include <string>
#include <vector>

#include "vorlinth_desktop/start/desktop_main.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv, argv + argc);
    return vorlinth_desktop::desktop_main(arguments);
}
