#include "kestrune_update/build_settings.hpp"

#include "kestrune_update_build_settings.hpp"

namespace kestrune_update {

std::string_view built_in_release_key() {
    return KESTRUNE_UPDATE_RELEASE_KEY;
}

std::string_view built_in_release_download_base() {
    return KESTRUNE_UPDATE_RELEASE_DOWNLOAD_BASE;
}

}  // namespace kestrune_update
