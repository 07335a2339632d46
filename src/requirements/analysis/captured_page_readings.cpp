/*
 * Holds saved pages beside one optional reading slot each; positions found by block lead to links
 * and titles, and the first request for either fills the slot.
 */
#include "captured_page_readings.h"

#include "captured_page_links.h"
#include "definition_scope_agreement.h"

namespace fw {

// The slots are sized from the member, not the moved-from argument, so m_pages must stay declared
// before m_readings.
CapturedPageReadings::CapturedPageReadings(JsonList pages)
    : m_pages(std::move(pages))
    , m_readings(m_pages.size())
{
}

std::vector<std::size_t> CapturedPageReadings::pagesOfBlock(const Json& candidate, const Json& contextRecord) const
{
    std::vector<std::size_t> found;
    for (std::size_t index = 0; index < m_pages.size(); ++index) {
        if (isCapturedPageOfBlock(m_pages[index], candidate, contextRecord))
            found.push_back(index);
    }
    return found;
}

const CapturedPageReadings::Reading& CapturedPageReadings::reading(std::size_t index) const
{
    std::optional<Reading>& slot = m_readings.at(index);
    if (!slot) {
        ++m_pageReads;
        // Links and titles are read together, and a failed reading is kept too, not retried.
        slot = Reading{capturedPageLinkRecords(m_pages[index]), capturedPageTitles(m_pages[index])};
    }
    return *slot;
}

const std::optional<JsonList>& CapturedPageReadings::linkRecords(std::size_t index) const
{
    return reading(index).links;
}

const std::optional<QStringList>& CapturedPageReadings::titles(std::size_t index) const
{
    return reading(index).titles;
}

} // namespace fw
