/*
 * Maps providers, address choices and credential kinds to their fixed texts and brings a
 * connection's settings into one regular form. Enum values and the variant's index serve directly
 * as positions in the tables, so the order of the rows matters. normalize_connection does the
 * tidying: it fills blanks with defaults and replaces a credential that does not fit the provider.
 * cloud_secret_account derives the name of a secret from the connection's id and credential kind.
 */
#include "vorlinth_cloud/connection.hpp"

#include <algorithm>
#include <array>

#include "text_cut.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_cloud {
namespace {

struct ProviderNames {
    std::string_view json;
    std::string_view display;
    std::string_view username;
};

// Rows follow the order of CloudProvider's values, because lookups cast between the enum and the
// row number in both directions. A new provider needs its row at the matching place.
constexpr std::array<ProviderNames, 3> kProviderNames{{
    {"aws", "AWS", "ec2-user"},
    {"digitalocean", "DigitalOcean", "root"},
    {"azure", "Azure", "azureuser"},
}};

constexpr std::array<std::string_view, 2> kAddressNames{"public_first", "private_first"};

// The JSON reader has its own list of these texts. A change here must be made there too, or saved
// files could not be read back.
constexpr std::array<std::string_view, 5> kCredentialKindNames{"profile", "keys", "token", "azure_cli",
                                                               "service_principal"};

std::string trimmed_copy(std::string_view text) {
    return std::string(vorlinth_domain::trim_ws(text));
}

// A credential of a kind the provider does not use is replaced and its contents are lost: moving a
// connection from AWS keys to DigitalOcean leaves an empty Token. A fitting kind is kept.
void tidy_credential(Connection& c) {
    switch (c.provider) {
        case CloudProvider::Aws:
            if (!c.credential.is<Credential::Profile>() && !c.credential.is<Credential::Keys>())
                c.credential = default_aws_profile_credential();
            break;
        case CloudProvider::DigitalOcean:
            if (!c.credential.is<Credential::Token>()) c.credential = Credential{Credential::Token{}};
            break;
        case CloudProvider::Azure:
            if (auto* principal = c.credential.get_if<Credential::ServicePrincipal>()) {
                principal->tenant_id = trimmed_copy(principal->tenant_id);
                principal->client_id = trimmed_copy(principal->client_id);
            } else if (!c.credential.is<Credential::AzureCli>()) {
                c.credential = Credential{Credential::AzureCli{}};
            }
            break;
    }
}

}  // namespace

std::string_view provider_json_text(CloudProvider provider) {
    return kProviderNames[static_cast<std::size_t>(provider)].json;
}

std::optional<CloudProvider> provider_from_json_text(std::string_view text) {
    for (std::size_t i = 0; i < kProviderNames.size(); ++i)
        if (kProviderNames[i].json == text) return static_cast<CloudProvider>(i);
    return std::nullopt;
}

std::string_view provider_display_name(CloudProvider provider) {
    return kProviderNames[static_cast<std::size_t>(provider)].display;
}

std::string_view provider_default_username(CloudProvider provider) {
    return kProviderNames[static_cast<std::size_t>(provider)].username;
}

std::string_view address_json_text(AddressPreference preference) {
    return kAddressNames[static_cast<std::size_t>(preference)];
}

std::optional<AddressPreference> address_from_json_text(std::string_view text) {
    for (std::size_t i = 0; i < kAddressNames.size(); ++i)
        if (kAddressNames[i] == text) return static_cast<AddressPreference>(i);
    return std::nullopt;
}

std::string_view Credential::kind_name() const {
    return kCredentialKindNames[value.index()];
}

bool Credential::keeps_secret() const {
    return is<Keys>() || is<Token>() || is<ServicePrincipal>();
}

Credential default_aws_profile_credential() {
    return Credential{Credential::Profile{"default"}};
}

Connection Connection::create_default() {
    Connection c;
    c.id = vorlinth_domain::Uuid::new_v4();
    return c;
}

void normalize_connection(Connection& c) {
    c.name = detail::first_chars(vorlinth_domain::trim_ws(c.name), kMaxConnectionNameChars);
    // The provider's name stands in for a blank one, so a name of spaces on an Azure connection
    // becomes "Azure".
    if (c.name.empty()) c.name = std::string(provider_display_name(c.provider));
    if (c.port == 0) c.port = 22;
    c.username = trimmed_copy(c.username);
    if (c.username.empty()) c.username = std::string(provider_default_username(c.provider));
    // Has to come before the key id and profile name are trimmed below, so that those steps work
    // on the credential that is finally kept.
    tidy_credential(c);
    c.subscription = trimmed_copy(c.subscription);
    c.regions = normalize_name_list(c.regions);
    c.tag_keys = normalize_name_list(c.tag_keys);
    if (auto* keys = c.credential.get_if<Credential::Keys>()) keys->access_key_id = trimmed_copy(keys->access_key_id);
    if (auto* profile = c.credential.get_if<Credential::Profile>()) {
        profile->name = trimmed_copy(profile->name);
        if (profile->name.empty()) profile->name = "default";
    }
}

// Keeps the order of first appearance: " a", "a", "" and "b" give "a" and "b". The comparison is
// case-sensitive. Blanks and repeats do not count toward the limit, and whatever follows once the
// list is full is ignored.
std::vector<std::string> normalize_name_list(const std::vector<std::string>& names) {
    std::vector<std::string> taken;
    for (const auto& entry : names) {
        if (taken.size() == kMaxNameListEntries) break;
        std::string name = trimmed_copy(entry);
        if (name.empty() || std::find(taken.begin(), taken.end(), name) != taken.end()) continue;
        taken.push_back(std::move(name));
    }
    return taken;
}

// The ending depends on the credential kind, so changing the kind or the id leads to a different
// account. Profile and AzureCli also get "secret-access-key", although keeps_secret is false for
// them; a name from here does not mean that a secret exists.
std::string cloud_secret_account(const Connection& connection) {
    std::string_view suffix = "secret-access-key";
    if (connection.credential.is<Credential::Token>())
        suffix = "api-token";
    else if (connection.credential.is<Credential::ServicePrincipal>())
        suffix = "client-secret";
    std::string account = "cloud/";
    account += connection.id.hyphenated();
    account += '/';
    account += suffix;
    return account;
}

}  // namespace vorlinth_cloud
