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
// WebKit reports it (an ephemeral store is simply emptied).
void clearPersistentDataStore(const Json& connection, std::function<void()> done);

} // namespace fw
