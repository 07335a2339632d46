#include "persistent_data_store.h"

#include "external/browser_identity.h"

#include <QFileInfo>

namespace fw {
namespace {

bool isGeneric(const Json& connection)
{
    return stringValue(connection, "reader_kind") == QLatin1String("generic");
}

} // namespace

std::shared_ptr<WebStore> persistentDataStore(const Json& connection)
{
    if (!isGeneric(connection))
        return WebStore::ephemeral();
    if (auto store = WebStore::persistent(academicProfileIdentifier(connection)))
        return store;
    return WebStore::ephemeral();
}

bool persistentDataOnDisk(const Json& connection)
{
    return isGeneric(connection)
        && QFileInfo::exists(WebStore::profileFolder(academicProfileIdentifier(connection)));
}

void clearPersistentDataStore(const Json& connection, std::function<void(bool cleared)> done)
{
    std::shared_ptr<WebStore> store;
    if (isGeneric(connection)) {
        store = WebStore::persistent(academicProfileIdentifier(connection));
        // The profile could not be opened: when its folder is there, so is
        // its data, out of reach; without a folder there is nothing to clear.
        if (!store) {
            const bool nothingThere = !persistentDataOnDisk(connection);
            if (done)
                done(nothingThere);
            return;
        }
    } else {
        store = WebStore::ephemeral();
    }
    // The store is kept alive until WebKit has finished with it.
    store->clear([store, done = std::move(done)](bool cleared) {
        if (done)
            done(cleared);
    });
}

} // namespace fw
