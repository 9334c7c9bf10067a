#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "vorlinth_cloud/cloud_error.hpp"
#include "vorlinth_cloud/connection.hpp"
#include "vorlinth_i18n/languages.hpp"

// The cloud page's texts of a run's error and of a connection's last sync.
// They live beside the page rather than in the cloud library because the
// translation catalogue sits above that library.
namespace vorlinth_desktop {

// What the page shows for a run's error; the provider picks the text of the
// credential cases. The provider's own message and the codes of refused
// credentials are never shown, only a `Provider` error's code.
std::string cloud_error_message(vorlinth_i18n::UiLanguage language, const vorlinth_cloud::CloudError& error,
                                vorlinth_cloud::CloudProvider provider);
// The same in the current UI language.
std::string cloud_error_message(const vorlinth_cloud::CloudError& error, vorlinth_cloud::CloudProvider provider);

// A connection's last error: its text as it was kept; the case an earlier
// version kept instead through `cloud_error_message` in `language`; empty
// without one.
std::string cloud_last_error_text(vorlinth_i18n::UiLanguage language, const vorlinth_cloud::Connection& connection);

// A connection row's last sync: "%m-%d %H:%M" in the computer's time zone,
// "아직 안 함" (translated) for none, and an empty text for a moment the
// calendar cannot hold.
std::string last_sync_text(vorlinth_i18n::UiLanguage language, std::optional<std::int64_t> last_sync_ms);
std::string last_sync_text(std::optional<std::int64_t> last_sync_ms);

}  // namespace vorlinth_desktop
