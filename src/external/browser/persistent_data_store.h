#pragma once

// Which website data store a connection browses in: a generic platform's
// connection keeps its own persistent store, named by its browser identity,
// whenever the profile folder can be made and no other process holds it;
// every other connection gets a fresh ephemeral store.

#include "web_store.h"

#include "core/json_document.h"

#include <functional>
#include <memory>

namespace fw {

std::shared_ptr<WebStore> persistentDataStore(const Json& connection);

// Empties the connection's store of every kind of data; done runs when
// WebKit reports it (an ephemeral store is simply emptied). done(false)
// when the data stays on disk: another process holds the profile (a
// worker's run, a second window) or WebKit could not remove it. Clearing
// a throwaway store in its place would leave the cookies behind.
void clearPersistentDataStore(const Json& connection, std::function<void(bool cleared)> done);

// Whether the connection's profile folder is on disk at all.
bool persistentDataOnDisk(const Json& connection);

} // namespace fw
