#include "launch_decisions.h"

#include "core/store/page.h"

namespace fw {

bool languageChooserShown(bool studentFacing, bool setupNeeded, bool hasSavedChoice)
{
    return studentFacing && setupNeeded && !hasSavedChoice;
}

QString applicationDisplayName(bool studentFacing, const QString& productName)
{
    if (studentFacing || productName.isEmpty())
        return QStringLiteral("Fernwhistle");
    return productName;
}

bool countsAsActiveDay(const ActiveDayEvent& event)
{
    if (!event.inMainWindow || event.hasDataError || event.generation.isEmpty())
        return false;
    if (event.page != Page::Today && event.page != Page::Courses && event.page != Page::Schedule)
        return false;
    // The platform measured y from the bottom: "less than height - 85" there
    // keeps the top 85 points (the header) out. Measured from the top, that
    // is y greater than 85.
    if (!(event.location.x() > 188.0 && event.location.y() > 85.0 && event.location.y() <= event.contentHeight))
        return false;
    return !event.setupNeeded && event.hasUsageSnapshot && event.nowInUsageWindow;
}

} // namespace fw
