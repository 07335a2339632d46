#pragma once

// How an overlay reads a saved review input the isolated requirement
// profile names and pins: a path under "inputs/" inside the root, the whole
// file read by the bounded reader, its raw bytes matching the pin exactly
// (a re-indented file or an upper-case pin fails), and a JSON object at the
// top level.

#include "core/json_document.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace fw {

struct SavedReviewInput {
    Json object;
    QByteArray bytes;
};

// Nothing when any step fails; never throws.
std::optional<SavedReviewInput> readSavedReviewInput(const QString& root, const Json& profile,
                                                     std::string_view pathKey, std::string_view pinKey);

} // namespace fw
