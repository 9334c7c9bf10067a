#include "kestrune_update/build_settings.hpp"

#include "kestrune_update_build_settings.hpp"
#include "vorlinth_domain/maker_services.hpp"

namespace kestrune_update {

std::string_view built_in_release_key() {
    return KESTRUNE_UPDATE_RELEASE_KEY;
}

std::string built_in_release_download_base() {
    return vorlinth_domain::maker_site() + "/releases/";
}

}  // namespace kestrune_update
