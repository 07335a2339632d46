#pragma once

// The saved official pages of one projection together with what each says
// about itself when read again (its link records and titles). A page is read
// at most once, the first time a check asks, however many checks of the
// projection consult it; every check then sees the same reading.

#include "core/json_document.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>
#include <vector>

namespace fw {

class CapturedPageReadings {
public:
    CapturedPageReadings() = default;
    // Implicit: a single check handed plain pages reads them on its own.
    CapturedPageReadings(JsonList pages); // NOLINT(google-explicit-constructor)

    const JsonList& pages() const { return m_pages; }

    // The positions of the pages of the candidate's course saved from the
    // block's page and capture.
    std::vector<std::size_t> pagesOfBlock(const Json& candidate, const Json& contextRecord) const;

    // As capturedPageLinkRecords and capturedPageTitles for the page at
    // `index`, read once and kept.
    const std::optional<JsonList>& linkRecords(std::size_t index) const;
    const std::optional<QStringList>& titles(std::size_t index) const;

    // How many times a page's HTML was read for links or titles; the proofs'
    // tests hold the projection to one reading per page.
    int pageReads() const { return m_pageReads; }

private:
    struct Reading {
        std::optional<JsonList> links;
        std::optional<QStringList> titles;
    };
    const Reading& reading(std::size_t index) const;

    JsonList m_pages;
    // Filled lazily by const checks: the readings are a cache of the pages,
    // not part of what the context says.
    mutable std::vector<std::optional<Reading>> m_readings;
    mutable int m_pageReads = 0;
};

} // namespace fw
