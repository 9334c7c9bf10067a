#include "vorlinth_domain/maker_services.hpp"

#include "vorlinth_domain_maker_services.hpp"

namespace vorlinth_domain {

std::string_view maker_service_host() {
    return VORLINTH_DOMAIN_SERVICE_HOST;
}

std::string maker_site() {
    // One literal, so the programs carry the whole address of the site.
    return "https://" VORLINTH_DOMAIN_SERVICE_HOST;
}

}  // namespace vorlinth_domain
