/*
 * Maps each page to two fixed strings, its Chinese title and its usage key. Neither switch has a
 * default branch, so a new page needs a case in both; a value without one yields an empty string.
 */
#include "page.h"

namespace fw {

QString pageTitle(Page page)
{
    switch (page) {
    case Page::Today:
        return QStringLiteral("今日");
    case Page::Courses:
        return QStringLiteral("课程");
    case Page::Schedule:
        return QStringLiteral("课表");
    case Page::Activity:
        return QStringLiteral("动态");
    case Page::Settings:
        return QStringLiteral("设置");
    }
    return {};
}

QString pageUsageKey(Page page)
{
    switch (page) {
    case Page::Today:
        return QStringLiteral("today");
    case Page::Courses:
        return QStringLiteral("courses");
    case Page::Schedule:
        return QStringLiteral("schedule");
    case Page::Activity:
        return QStringLiteral("activity");
    case Page::Settings:
        return QStringLiteral("settings");
    }
    return {};
}

} // namespace fw
