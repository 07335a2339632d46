#pragma once

#include <QObject>
#include <QString>
#include <array>

namespace fw {

// The main window's pages, in the order the page switch shows them.
namespace PageNS {
Q_NAMESPACE
enum class Page { Today, Courses, Schedule, Activity, Settings };
Q_ENUM_NS(Page)
} // namespace PageNS
using Page = PageNS::Page;

inline constexpr std::array<Page, 5> allPages{Page::Today, Page::Courses, Page::Schedule, Page::Activity, Page::Settings};

// The page's raw value: its Chinese title.
QString pageTitle(Page page);

// The page's key in the usage record ("today", "courses", ...); the views
// also name their page controls by it.
QString pageUsageKey(Page page);

} // namespace fw
