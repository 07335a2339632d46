#pragma once

// What every relation proof of one saved relation display may consult: the
// current candidates, the saved display's captured candidates, blocks,
// sources and reads, the admitted source reviews and the saved official
// pages. The projection builds it once, so every check of one projection
// sees the same content. The keyed maps are JSON objects, as the captured
// block checks read them.

#include "captured_page_readings.h"
#include "core/json_document.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>

namespace fw {

struct RelationProofContext {
    Json candidatesByID = Json::object();      // current items by `id`
    std::map<QString, Json> candidateRecords;  // the same items, for the evidence proofs
    Json capturedCandidates = Json::object();  // payload candidates by `original_id`
    Json contextMap = Json::object();          // block id -> how the block was read
    Json capturedBlocks = Json::object();      // payload blocks by `b`
    QDateTime now;
    JsonList savedSourceReviews;
    CapturedPageReadings capturedPages;       // read once per projection, whichever check asks first
    Json payload = Json::object();
    Json projection = Json::object();
    Json handleMap = Json::object();           // payload candidate `c` -> `original_id`
};

// Whether every other member of a group is linked to the member by a
// proven relation of the group's relations.
using GroupMemberLinkTest = std::function<bool(const QString& memberID, const QStringList& memberIDs,
                                               const JsonList& relations, const RelationProofContext& context)>;

} // namespace fw
