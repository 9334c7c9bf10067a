#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vorlinth_domain/uuid.hpp"

namespace vorlinth_cloud {

// The provider of a connection, in this order: "aws", "digitalocean", "azure".
enum class CloudProvider : std::uint8_t { Aws, DigitalOcean, Azure };

// The JSON text ("aws"), also the provider text of a host's cloud origin.
std::string_view provider_json_text(CloudProvider provider);
std::optional<CloudProvider> provider_from_json_text(std::string_view text);
// "AWS", "DigitalOcean", "Azure": the fallback connection name.
std::string_view provider_display_name(CloudProvider provider);
// "ec2-user", "root", "azureuser": the user name of the hosts a sync creates.
std::string_view provider_default_username(CloudProvider provider);

// Which address of a server becomes the host address.
enum class AddressPreference : std::uint8_t { PublicFirst, PrivateFirst };

std::string_view address_json_text(AddressPreference preference);
std::optional<AddressPreference> address_from_json_text(std::string_view text);

// How a connection authenticates. Only the kinds keys, token and
// service_principal keep a secret, and it lives in the credential store alone.
struct Credential {
    // An AWS CLI profile: keys come from the AWS files or the AWS CLI at run time.
    struct Profile {
        std::string name;
        friend bool operator==(const Profile&, const Profile&) = default;
    };
    // AWS static keys; the secret access key is in the credential store.
    struct Keys {
        std::string access_key_id;
        friend bool operator==(const Keys&, const Keys&) = default;
    };
    // A DigitalOcean API token, kept in the credential store.
    struct Token {
        friend bool operator==(const Token&, const Token&) = default;
    };
    // The signed-in Azure CLI gives a token at run time.
    struct AzureCli {
        friend bool operator==(const AzureCli&, const AzureCli&) = default;
    };
    // An Azure app registration; the client secret is in the credential store.
    struct ServicePrincipal {
        std::string tenant_id;
        std::string client_id;
        friend bool operator==(const ServicePrincipal&, const ServicePrincipal&) = default;
    };

    using Value = std::variant<Profile, Keys, Token, AzureCli, ServicePrincipal>;
    Value value;

    // "profile", "keys", "token", "azure_cli", "service_principal"
    std::string_view kind_name() const;
    // True for the kinds whose secret sits in the credential store.
    bool keeps_secret() const;

    template <class T>
    const T* get_if() const {
        return std::get_if<T>(&value);
    }
    template <class T>
    T* get_if() {
        return std::get_if<T>(&value);
    }
    template <class T>
    bool is() const {
        return std::holds_alternative<T>(value);
    }

    friend bool operator==(const Credential&, const Credential&) = default;
};

// A profile credential named "default".
Credential default_aws_profile_credential();

// One cloud connection; fields in the order of the file.
struct Connection {
    vorlinth_domain::Uuid id;
    std::string name;
    CloudProvider provider = CloudProvider::Aws;
    Credential credential = default_aws_profile_credential();
    std::vector<std::string> regions;
    bool all_regions = false;
    AddressPreference address = AddressPreference::PublicFirst;
    std::string username = "ec2-user";
    std::uint16_t port = 22;
    std::vector<std::string> tag_keys;
    std::optional<vorlinth_domain::Uuid> group_id;
    std::string subscription;
    std::optional<std::int64_t> last_sync_ms;
    // The last failed sync's error as the user was told it, in the language
    // of that moment; a file of an earlier version may hold the error's case
    // instead ("error:network", `CloudError::from_stored_form`).
    std::optional<std::string> last_error;

    // The defaults of a new connection, with a fresh random (version 4) id on
    // every call.
    static Connection create_default();

    friend bool operator==(const Connection&, const Connection&) = default;
};

// The content of "cloud-connections.json". The version is written back as
// it was read and never checked.
struct Connections {
    std::uint32_t version = 1;
    std::vector<Connection> connections;

    friend bool operator==(const Connections&, const Connections&) = default;
};

// The most entries of a connection's region and tag-key lists.
inline constexpr std::size_t kMaxNameListEntries = 32;
// The most characters of a connection's name.
inline constexpr std::size_t kMaxConnectionNameChars = 100;

// Tidies a connection before it is stored: name, port, user name, the
// credential kind the provider allows, subscription, the two name lists and
// the credential's own texts. Never touches the credential store.
void normalize_connection(Connection& connection);

// Trimmed entries in first-seen order, without empty ones or exact repeats,
// at most 32.
std::vector<std::string> normalize_name_list(const std::vector<std::string>& names);

// The credential-store account of the connection's secret:
// "cloud/{id}/api-token" for a token, "cloud/{id}/client-secret" for a
// service principal, "cloud/{id}/secret-access-key" for every other kind.
std::string cloud_secret_account(const Connection& connection);

}  // namespace vorlinth_cloud
