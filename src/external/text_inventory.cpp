/*
 * Gathers the results of reading a page in slices into one TextInventory and turns it into a JSON
 * record. The caller passes each result to addInventorySlice and reads again at the offset it
 * returns, until it returns nothing. semanticInventory then takes the page-wide facts from the
 * last result, kept as the boundary, so it belongs after the final slice.
 */
#include "text_inventory.h"

namespace fw {
namespace {

std::optional<std::int64_t> integerMember(const Json& document, std::string_view key)
{
    return strictIntValue(member(document, key));
}

Json memberOr(const Json& document, std::string_view key, Json fallback)
{
    const Json* value = member(document, key);
    return value ? *value : fallback;
}

// Only the fingerprint of a slice's texts is kept, never the texts.
QString sliceFingerprint(const Json& result)
{
    // A result without "slices" is fingerprinted as an empty array.
    const Json* slices = member(result, "slices");
    QByteArray serialised;
    try {
        serialised = QByteArray::fromStdString((slices ? *slices : Json::array()).dump());
    } catch (...) {
        // Text that cannot be written as JSON counts as no data.
        serialised.clear();
    }
    return sha256Hex(serialised);
}

} // namespace

QStringList inventoryTaskTitles(const Json& pageResult)
{
    QStringList titles;
    for (const Json& row : dictionaryArrayValue(pageResult, "rows"))
        titles << stringValue(row, "title");
    return titles;
}

std::optional<std::int64_t> addInventorySlice(TextInventory& inventory, const Json& result, std::int64_t offset)
{
    if (!result.is_object())
        return std::nullopt;
    inventory.slices.push_back(Json{{"offset", offset},
                                    {"next_offset", memberOr(result, "next_offset", 0)},
                                    {"characters", memberOr(result, "characters", 0)},
                                    {"fingerprint", sliceFingerprint(result).toStdString()}});
    inventory.boundary = result;
    // Once set it stays set: a later slice without large nodes must not hide an earlier one that
    // had them.
    if (!inventory.oversized)
        inventory.oversized = strictBoolValue(member(result, "oversized"));
    // A missing or non-integer next_offset falls back to the current offset, which counts as no
    // progress and ends the reading.
    const std::int64_t next = integerMember(result, "next_offset").value_or(offset);
    const Json* done = member(result, "done");
    // The offset must grow even when the page says it is not done: offset 200 with next 400 goes
    // on, 200 with 200 stops, so a stuck page cannot loop. Without a boolean "done", growth alone
    // decides.
    const bool more = done && done->is_boolean() ? !done->get<bool>() && next > offset : next > offset;
    // The slice just read is already counted, so the eighth one returns nothing even if more text
    // remains.
    if (more && inventory.slices.size() < static_cast<std::size_t>(kMaxInventorySlices))
        return next;
    return std::nullopt;
}

Json semanticInventory(const TextInventory& inventory)
{
    const Json& last = inventory.boundary;
    // A reading stopped by the slice limit or by lack of progress has no "done" of true and is
    // reported as truncated, whatever oversized says.
    const bool done = strictBoolValue(member(last, "done"));
    return Json{{"slice_version", 1},
                {"slices", inventory.slices},
                {"truncated", done ? inventory.oversized : true},
                {"pagination", memberOr(last, "pagination", Json::object())},
                {"filters", memberOr(last, "filters", Json::array())},
                {"hidden_sections", memberOr(last, "hidden_sections", 0)},
                {"unread_task_tabs", memberOr(last, "unread_task_tabs", Json::array())},
                {"total_semantic_nodes", memberOr(last, "total_nodes", 0)}};
}

Json failedSemanticInventory()
{
    return Json{{"truncated", true}, {"error", "slice_failed"}};
}

} // namespace fw
