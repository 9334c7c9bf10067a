#include <sys/stat.h>

#include "kestrune_update/install_kind.hpp"

namespace kestrune_update {

// The Store's install channel is a Windows registry value; a Linux copy
// comes from a package, an AppImage or a build, and updates as such.
bool is_store_install() {
    return false;
}

bool path_exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

}  // namespace kestrune_update
