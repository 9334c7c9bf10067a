#include <libsecret/secret.h>

#include <memory>
#include <string>

#include "utf8.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_secrets/secret_store.hpp"

namespace vorlinth_secrets {
namespace {

// One schema for every entry, named by the service; the service and the
// account are string attributes.
const SecretSchema kSchema = {
    "com.mirqos.kestrune.ssh",
    SECRET_SCHEMA_NONE,
    {
        {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
    },
    0,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct HashTableUnref {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
struct ItemListFree {
    void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};
struct ValueUnref {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using Service = std::unique_ptr<SecretService, GObjectUnref>;
using Attributes = std::unique_ptr<GHashTable, HashTableUnref>;
using ItemList = std::unique_ptr<GList, ItemListFree>;
using Value = std::unique_ptr<SecretValue, ValueUnref>;

SecretStoreError keyring(std::string description) {
    return SecretStoreError::keyring(std::move(description));
}

// The error's own text (or `fallback`); the error is freed.
std::string take_message(GError* error, std::string_view fallback) {
    std::string description = error != nullptr && error->message != nullptr ? error->message : std::string(fallback);
    if (error != nullptr) g_error_free(error);
    return description;
}

// The service's refusal; a locked collection it would not unlock is Locked.
SecretStoreError keyring(GError* error, std::string_view fallback) {
    const bool locked = g_error_matches(error, SECRET_ERROR, SECRET_ERROR_IS_LOCKED);
    std::string description = take_message(error, fallback);
    return locked ? SecretStoreError::locked(std::move(description)) : keyring(std::move(description));
}

// A fresh connection to the service for every operation: the shared one
// caches items, so a collection locked in the meantime could still hand out
// a secret loaded earlier. Opening it reaches the session bus and opens a
// session with the service (starting it where the bus can), so a failure
// here means there is no store to talk to: no bus (no desktop session), or
// no Secret Service on it. Everything the service itself refuses comes later.
std::expected<Service, SecretStoreError> open_service() {
    GError* error = nullptr;
    SecretService* service =
        secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (service == nullptr)
        return std::unexpected(SecretStoreError::unavailable(take_message(error, "the Secret Service is unavailable")));
    if (error != nullptr) g_error_free(error);
    return Service(service);
}

std::expected<Attributes, SecretStoreError> attributes_for(const std::string& service, std::string_view account) {
    if (account.find('\0') != std::string_view::npos) return std::unexpected(keyring("account name contains NUL"));
    const std::string account_text(account);
    return Attributes(
        secret_attributes_build(&kSchema, "service", service.c_str(), "account", account_text.c_str(), nullptr));
}

// Items refer to their service without holding it, so both travel together
// (items are released first).
struct Found {
    Service service;
    ItemList items;
};

struct CollectionUnref {
    void operator()(SecretCollection* collection) const { g_object_unref(collection); }
};
struct ListFree {
    void operator()(GList* list) const { g_list_free(list); }
};

// Every entry is written to the default collection. gnome-keyring lists
// none of the items of a collection locked since it was read from disk (a
// login that did not unlock the keyring), so an empty search says nothing
// while that collection is locked: the user is asked to unlock it (the
// service's own prompt) and the search is made again. True when it was
// unlocked; false when it was not locked (or there is none); a collection
// that stays locked is Locked, never an empty store.
std::expected<bool, SecretStoreError> unlock_default_collection(SecretService* service) {
    GError* error = nullptr;
    std::unique_ptr<SecretCollection, CollectionUnref> collection(
        secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error));
    if (error != nullptr) return std::unexpected(keyring(error, "the default keyring could not be opened"));
    if (!collection || !secret_collection_get_locked(collection.get())) return false;
    std::unique_ptr<GList, ListFree> objects(g_list_append(nullptr, collection.get()));
    GList* unlocked = nullptr;
    const gint count = secret_service_unlock_sync(service, objects.get(), nullptr, &unlocked, &error);
    const ItemList unlocked_objects(unlocked);
    if (error != nullptr) return std::unexpected(SecretStoreError::locked(take_message(error, "unlock failed")));
    if (count < 1) return std::unexpected(SecretStoreError::locked("the keyring is locked and was not unlocked"));
    return true;
}

std::expected<ItemList, SecretStoreError> search(SecretService* service, GHashTable* attributes, bool load_secrets) {
    int flags = SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK;
    if (load_secrets) flags |= SECRET_SEARCH_LOAD_SECRETS;
    GError* error = nullptr;
    ItemList items(secret_service_search_sync(service, &kSchema, attributes, static_cast<SecretSearchFlags>(flags),
                                              nullptr, &error));
    if (error != nullptr) return std::unexpected(keyring(error, "search failed"));
    return items;
}

// Every matching item, unlocked where the service allows it. An item that
// stays locked is an error: reporting it as missing would turn the app lock off.
std::expected<Found, SecretStoreError> find_items(const std::string& service_name, std::string_view account,
                                                  bool load_secrets) {
    auto service = open_service();
    if (!service) return std::unexpected(service.error());
    auto attributes = attributes_for(service_name, account);
    if (!attributes) return std::unexpected(attributes.error());
    Found found{std::move(*service), nullptr};
    auto items = search(found.service.get(), attributes->get(), load_secrets);
    if (!items) return std::unexpected(items.error());
    if (*items == nullptr) {
        auto unlocked = unlock_default_collection(found.service.get());
        if (!unlocked) return std::unexpected(unlocked.error());
        if (*unlocked) items = search(found.service.get(), attributes->get(), load_secrets);
        if (!items) return std::unexpected(items.error());
    }
    found.items = std::move(*items);
    for (GList* node = found.items.get(); node != nullptr; node = node->next) {
        if (secret_item_get_locked(SECRET_ITEM(node->data)))
            return std::unexpected(SecretStoreError::locked("the keyring holding the entry is locked"));
    }
    return found;
}

}  // namespace

OsSecretStore::OsSecretStore() : service_(credential_service_name()) {}
OsSecretStore::OsSecretStore(std::string service) : service_(std::move(service)) {}

std::expected<void, SecretStoreError> OsSecretStore::write_secret(std::string_view account, std::string_view secret) {
    if (!is_valid_utf8(secret)) return std::unexpected(keyring("the secret is not valid UTF-8"));
    auto service = open_service();
    if (!service) return std::unexpected(service.error());
    auto attributes = attributes_for(service_, account);
    if (!attributes) return std::unexpected(attributes.error());
    // The binary form keeps a secret whole even where it holds a NUL; the
    // value lives in libsecret's wiped memory.
    Value value(secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain"));
    const std::string label = "vorlinth: " + std::string(account);
    GError* error = nullptr;
    const gboolean stored =
        secret_service_store_sync(service->get(), &kSchema, attributes->get(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                  value.get(), nullptr, &error);
    if (!stored || error != nullptr) return std::unexpected(keyring(error, "the secret could not be stored"));
    return {};
}

std::expected<std::optional<SecretBuffer>, SecretStoreError> OsSecretStore::read_secret(std::string_view account) {
    auto found = find_items(service_, account, true);
    if (!found) return std::unexpected(found.error());
    if (found->items == nullptr) return std::optional<SecretBuffer>();
    Value value(secret_item_get_secret(SECRET_ITEM(found->items.get()->data)));
    if (!value) return std::unexpected(keyring("the secret could not be loaded"));
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    const std::string_view text(bytes != nullptr ? bytes : "", bytes != nullptr ? length : 0);
    if (!is_valid_utf8(text)) return std::unexpected(keyring("the stored secret is not valid UTF-8"));
    return std::optional<SecretBuffer>(SecretBuffer(text));
}

std::expected<void, SecretStoreError> OsSecretStore::delete_secret(std::string_view account) {
    auto found = find_items(service_, account, false);
    if (!found) return std::unexpected(found.error());
    for (GList* node = found->items.get(); node != nullptr; node = node->next) {
        GError* error = nullptr;
        if (!secret_item_delete_sync(SECRET_ITEM(node->data), nullptr, &error) || error != nullptr)
            return std::unexpected(keyring(error, "the secret could not be deleted"));
    }
    return {};
}

}  // namespace vorlinth_secrets
