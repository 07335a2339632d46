/*
 * Carries out the four store operations as blocking libsecret calls and maps their errors to
 * keychain-style statuses. Each operation first makes sure the shared service connection exists,
 * then searches by service and account, except that an add goes straight to the default
 * collection. Update and remove share one routine that looks at the locks of all matches before it
 * changes the first. Small owner structs release the GLib objects on every return path.
 */
#include "secret_service_items.h"

#include "credential_broker_protocol.h"

#include <libsecret/secret.h>

#include <functional>
#include <vector>

namespace fw {
namespace {

// The name is stored with every item ("xdg:schema") and matched on search.
const SecretSchema kSessionItemSchema = {
    "local.fernwhistle.SessionItem",
    SECRET_SCHEMA_NONE,
    {
        {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
    },
    0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

// Passed as the GError out-parameter of a single call; g_clear_error does nothing when the pointer
// is still null.
struct ErrorHolder {
    GError* error = nullptr;
    ~ErrorHolder() { g_clear_error(&error); }
};

// A keychain-style status for a failed Secret Service call.
std::int32_t statusOf(const GError* error)
{
    // A call can report failure without setting an error; this keeps such a failure from being
    // taken for success.
    if (!error)
        return VaultStatus::kNotAvailable;
    if (error->domain == SECRET_ERROR) {
        switch (error->code) {
        // Also covers an item or keyring that became locked after the caller had looked at its
        // lock.
        case SECRET_ERROR_IS_LOCKED:
            return VaultStatus::kInteractionNotAllowed;
        case SECRET_ERROR_NO_SUCH_OBJECT:
            return VaultStatus::kItemNotFound;
        default:
            return VaultStatus::kNotAvailable;
        }
    }
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
        return VaultStatus::kUserCanceled;
    // No bus, no service on it, or the service failed.
    return VaultStatus::kNotAvailable;
}

// The table has no destroy functions and stores the query's own character pointers, so the query
// must outlive this object and its strings must not change meanwhile.
struct Attributes {
    GHashTable* table;
    explicit Attributes(const SessionItemQuery& query) : table(g_hash_table_new(g_str_hash, g_str_equal))
    {
        g_hash_table_insert(table, const_cast<char*>("service"), const_cast<char*>(query.service.c_str()));
        g_hash_table_insert(table, const_cast<char*>("account"), const_cast<char*>(query.account.c_str()));
    }
    ~Attributes() { g_hash_table_unref(table); }
};

// Owns the list and one reference to each item. The pointers from all() are borrowed and end with
// this object, so it has to stay in scope while they are used.
struct ItemList {
    GList* items = nullptr;
    ~ItemList() { g_list_free_full(items, g_object_unref); }
    std::vector<SecretItem*> all() const
    {
        std::vector<SecretItem*> result;
        for (GList* node = items; node; node = node->next)
            result.push_back(SECRET_ITEM(node->data));
        return result;
    }
};

// The size is passed explicitly, so the secret's length does not depend on a terminating zero.
// libsecret copies the bytes, and data need not outlive the constructor.
struct Value {
    SecretValue* value;
    explicit Value(const std::string& data) : value(secret_value_new(data.data(), static_cast<gssize>(data.size()), "text/plain")) {}
    ~Value() { secret_value_unref(value); }
};

} // namespace

// Owns the reference that secret_service_get_sync returned; it is released with the store.
struct SecretServiceItemStore::Connection {
    SecretService* service = nullptr;
    ~Connection()
    {
        if (service)
            g_object_unref(service);
    }
};

// Defined here, where Connection is complete, because the unique_ptr member needs the full type to
// delete it.
SecretServiceItemStore::SecretServiceItemStore() = default;
SecretServiceItemStore::~SecretServiceItemStore() = default;

namespace {

// Searches without ever unlocking unless interactive; status 0 with the items
// found (possibly none), or the failure's status.
std::int32_t search(SecretService* service, const SessionItemQuery& query, int flags, ItemList& found)
{
    Attributes attributes(query);
    ErrorHolder holder;
    // A null list can mean no match or a failed call, so the error decides the status and not the
    // list.
    found.items = secret_service_search_sync(service, &kSessionItemSchema, attributes.table,
                                             static_cast<SecretSearchFlags>(flags), nullptr, &holder.error);
    return holder.error ? statusOf(holder.error) : VaultStatus::kSuccess;
}

// Applies a change to every item the query finds, but only when none of them
// is locked: changing a locked item would make the service prompt, and a
// partial change would leave the saved sign-ins inconsistent.
std::int32_t changeEveryUnlockedItem(SecretService* service, const SessionItemQuery& query,
                                     const std::function<gboolean(SecretItem*, GError**)>& change)
{
    ItemList found;
    // SECRET_SEARCH_UNLOCK is left out, so this search does not prompt and locked items come back
    // still locked.
    if (const std::int32_t status = search(service, query, SECRET_SEARCH_ALL, found); status != 0)
        return status;
    const auto items = found.all();
    if (items.empty())
        return VaultStatus::kItemNotFound;
    // A separate pass before any change: with one unlocked and one locked match, neither is
    // touched.
    for (SecretItem* item : items) {
        if (secret_item_get_locked(item))
            return VaultStatus::kInteractionNotAllowed;
    }
    // The first change that fails ends the loop, and its status is the answer for the whole
    // operation.
    for (SecretItem* item : items) {
        ErrorHolder holder;
        if (!change(item, &holder.error))
            return statusOf(holder.error);
    }
    return VaultStatus::kSuccess;
}

} // namespace

bool SecretServiceItemStore::ensureConnected()
{
    if (m_connection)
        return true;
    ErrorHolder holder;
    // A failure is not remembered: m_connection stays null, so the next operation tries again. The
    // error's detail is dropped, and callers answer kNotAvailable.
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &holder.error);
    if (!service)
        return false;
    m_connection = std::make_unique<Connection>();
    m_connection->service = service;
    return true;
}

SessionItemLookup SecretServiceItemStore::copyMatching(const SessionItemQuery& query, bool interactive)
{
    if (!ensureConnected())
        return {VaultStatus::kNotAvailable, {}};
    // Without SECRET_SEARCH_ALL the search returns at most one item. Its secret has to be
    // requested here, or secret_item_get_secret below would have nothing to return.
    const int flags = SECRET_SEARCH_LOAD_SECRETS | (interactive ? SECRET_SEARCH_UNLOCK : 0);
    ItemList found;
    if (const std::int32_t status = search(m_connection->service, query, flags, found); status != 0)
        return {status, {}};
    const auto items = found.all();
    if (items.empty())
        return {VaultStatus::kItemNotFound, {}};
    SecretItem* item = items.front();
    // After an interactive search the unlock has already been tried, so an item that is still
    // locked is reported as a prompt the user dismissed.
    if (secret_item_get_locked(item))
        return {interactive ? VaultStatus::kUserCanceled : VaultStatus::kInteractionNotAllowed, {}};
    SecretValue* value = secret_item_get_secret(item);
    if (!value)
        return {VaultStatus::kDecode, {}};
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    // The bytes belong to the SecretValue, so they are copied into the lookup before the reference
    // is released. The explicit length keeps embedded zero bytes.
    SessionItemLookup lookup{VaultStatus::kSuccess, std::string(bytes, length)};
    secret_value_unref(value);
    return lookup;
}

std::int32_t SecretServiceItemStore::update(const SessionItemQuery& query, const std::string& data)
{
    if (!ensureConnected())
        return VaultStatus::kNotAvailable;
    // One value serves every matching item; it lives until the synchronous calls have returned.
    Value value(data);
    return changeEveryUnlockedItem(m_connection->service, query, [&](SecretItem* item, GError** error) {
        return secret_item_set_secret_sync(item, value.value, nullptr, error);
    });
}

std::int32_t SecretServiceItemStore::add(const SessionItemQuery& query, const std::string& data, const std::string& label)
{
    if (!ensureConnected())
        return VaultStatus::kNotAvailable;
    ErrorHolder collectionError;
    SecretCollection* collection = secret_collection_for_alias_sync(
        m_connection->service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &collectionError.error);
    // No collection and no error means that the default alias points to nothing, which differs
    // from a failed call.
    if (!collection)
        return collectionError.error ? statusOf(collectionError.error) : VaultStatus::kNoDefaultKeychain;
    std::int32_t status = VaultStatus::kSuccess;
    // Adding to a locked keyring would make the service prompt.
    if (secret_collection_get_locked(collection)) {
        status = VaultStatus::kInteractionNotAllowed;
    } else {
        Attributes attributes(query);
        Value value(data);
        ErrorHolder holder;
        // SECRET_ITEM_CREATE_NONE does not ask for replacement, so an existing item with the same
        // attributes is not overwritten. The returned item is only proof of success and is
        // released at once.
        SecretItem* item = secret_item_create_sync(collection, &kSessionItemSchema, attributes.table, label.c_str(),
                                                   value.value, SECRET_ITEM_CREATE_NONE, nullptr, &holder.error);
        if (item)
            g_object_unref(item);
        else
            status = statusOf(holder.error);
    }
    g_object_unref(collection);
    return status;
}

std::int32_t SecretServiceItemStore::remove(const SessionItemQuery& query)
{
    if (!ensureConnected())
        return VaultStatus::kNotAvailable;
    return changeEveryUnlockedItem(m_connection->service, query, [](SecretItem* item, GError** error) {
        return secret_item_delete_sync(item, nullptr, error);
    });
}

} // namespace fw
