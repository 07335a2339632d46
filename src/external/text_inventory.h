#pragma once

// The bounded text inventory of a student page: what the page showed beyond
// its task rows, read in at most eight slices whose texts are kept only as
// fingerprints, with what the page says about its own completeness.

#include "core/json_document.h"

#include <QStringList>
#include <optional>

namespace fw {

inline constexpr int kMaxInventorySlices = 8;

struct TextInventory {
    JsonList slices;                 // one record per slice read, in order
    Json boundary = Json::object();  // the last slice result
    bool oversized = false;          // some slice had a node too large to keep
};

// The row titles the page reader found, in order, empty ones included.
QStringList inventoryTaskTitles(const Json& pageResult);

// Adds one slice result read at offset. Returns the offset to read next,
// or nothing when the inventory is complete (or failed: then the result
// was no object and nothing was added).
std::optional<std::int64_t> addInventorySlice(TextInventory& inventory, const Json& result, std::int64_t offset);

// The "semantic_inventory" record of a complete inventory.
Json semanticInventory(const TextInventory& inventory);

// The record when a slice could not be read.
Json failedSemanticInventory();

} // namespace fw
