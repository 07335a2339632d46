#pragma once

// The full source passage around a quoted requirement, offered only when
// every independent record agrees that the passage belongs to the item,
// and the owner states of passages that several items claim.

#include "read_model.h"

#include <QHash>
#include <optional>

namespace fw {

// occursExactlyOnce, and no letter or number directly before or after the
// occurrence.
bool occursOnceAsWholeWord(const QString& needle, const QString& text);

// The item's "本项来源完整原文" panels, possibly none.
std::vector<TextRecord> fullSourceTextPanels(const Json& item, const JsonList& savedSourceReviews);

// Every item's panels by item id, with owner states assigned.
QHash<QString, std::vector<TextRecord>> savedSourceReviewDisplays(const JsonList& items,
                                                                  const JsonList& savedSourceReviews,
                                                                  const std::optional<Json>& validatedActionOccurrenceDisplay,
                                                                  const JsonList& validatedSemanticAdjudications);

} // namespace fw
