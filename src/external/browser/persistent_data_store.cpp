#include "persistent_data_store.h"

#include "external/browser_identity.h"

namespace fw {

std::shared_ptr<WebStore> persistentDataStore(const Json& connection)
{
    if (stringValue(connection, "reader_kind") != QLatin1String("generic"))
        return WebStore::ephemeral();
    if (auto store = WebStore::persistent(academicProfileIdentifier(connection)))
        return store;
    return WebStore::ephemeral();
}

void clearPersistentDataStore(const Json& connection, std::function<void()> done)
{
    const auto store = persistentDataStore(connection);
    // The store is kept alive until WebKit has finished with it.
    store->clear([store, done = std::move(done)](bool) {
        if (done)
            done();
    });
}

} // namespace fw
