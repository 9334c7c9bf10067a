/*
 * Joins the escaped host name and the hyphenated id, which identifies the host even when names
 * repeat.
 */
#include "export_host_label.hpp"

#include <fmt/format.h>

#include "vorlinth_sftp/printable_text.hpp"

namespace vorlinth_exchange::detail {

std::string export_host_label(const vorlinth_domain::Host& host) {
    return fmt::format("{} ({})", vorlinth_sftp::escape_controls(host.name), host.id.hyphenated());
}

}  // namespace vorlinth_exchange::detail
