#include "vorlinth_serial/serial_settings.hpp"

#include "vorlinth_domain/field_rules.hpp"

namespace vorlinth_serial {

bool serial_settings_valid(const SerialSettings& settings) {
    return vorlinth_domain::validate_serial_settings(settings.port_name, settings.baud_rate, settings.open_timeout_ms);
}

}  // namespace vorlinth_serial
