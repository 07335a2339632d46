// Visual lines of a timetable's positioned text: rows by y with a tolerance
// of a third of the item's height, left to right within a row, pages in
// order.
#include "app/timetable_location_text.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

Json item(const char* text, double x, double y, Json page = 0, std::optional<double> height = 0.01)
{
    Json value{{"text", text}, {"x", x}, {"y", y}, {"page", page}};
    if (height)
        value["height"] = *height;
    return value;
}

TEST(LocationTextLinesTest, RowsFollowTheTolerance)
{
    struct Case {
        const char* name;
        JsonList items;
        const char* expected;
    } cases[] = {
        // height 0.01: tolerance 0.0035.
        {"within tolerance", {item("A", 0.1, 0.500), item("B", 0.2, 0.503)}, "A B"},
        {"beyond tolerance", {item("A", 0.1, 0.500), item("B", 0.2, 0.504)}, "B\nA"},
        // Without a height the tolerance is 0.0035 too.
        {"no height", {item("A", 0.1, 0.500, 0, std::nullopt), item("B", 0.2, 0.5034, 0, std::nullopt)}, "A B"},
        // A tiny height still gets 0.002.
        {"floor", {item("A", 0.1, 0.500, 0, 0.001), item("B", 0.2, 0.5019, 0, 0.001)}, "A B"},
        {"floor exceeded", {item("A", 0.1, 0.500, 0, 0.001), item("B", 0.2, 0.5021, 0, 0.001)}, "B\nA"},
        // Each item is compared with the first item of a row, not the last.
        // Rows start from the top: B joins C's row, A is too far from C.
        {"chain", {item("A", 0.1, 0.500), item("B", 0.2, 0.503), item("C", 0.3, 0.506)}, "B C\nA"},
        {"left to right", {item("right", 0.9, 0.5), item("left", 0.1, 0.5), item("middle", 0.5, 0.5)},
         "left middle right"},
        {"missing text and position", {Json{{"page", 0}, {"y", 0.5}, {"x", 0.2}}, item("text", 0.1, 0.5), Json{{"page", 0}, {"text", "origin"}}},
         "text \norigin"},
        {"nothing usable", {Json{{"text", "no page"}}, item("bad page", 0.1, 0.5, "1")}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(locationTextLines(c.items).toStdString(), c.expected) << c.name;
}

TEST(LocationTextLinesTest, PagesInOrderWhateverTheReadersOrder)
{
    const JsonList items{item("second-top", 0.1, 0.9, 2), item("first-bottom", 0.1, 0.1, 1),
                         item("first-top", 0.1, 0.9, 1), item("second-bottom", 0.1, 0.1, 2)};
    EXPECT_EQ(locationTextLines(items), "first-top\nfirst-bottom\nsecond-top\nsecond-bottom");
}

TEST(LocationTextLinesTest, EqualHeightsKeepTheReadersOrder)
{
    const JsonList items{item("one", 0.5, 0.5), item("two", 0.5, 0.5), item("three", 0.5, 0.5)};
    EXPECT_EQ(locationTextLines(items), "one two three");
}

} // namespace
} // namespace fw
