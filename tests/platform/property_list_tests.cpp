/*
 * Checks the property list reader on hand-written XML, and the writer by feeding its output back
 * to the reader. A parse gives either a JSON value, compared with an expected one, or nothing when
 * the input is refused. Two builders produce nested documents for the depth limit: one alternates
 * dictionaries and arrays, the other uses arrays alone, so the limit of 512 is seen to hold for
 * both shapes.
 */
#include "platform/property_list.h"

#include <gtest/gtest.h>

namespace {

TEST(PropertyListTest, ReadsEveryValueKind)
{
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
  <key>s</key><string>a &amp; b</string>
  <key>i</key><integer>-7</integer>
  <key>r</key><real>1.5</real>
  <key>t</key><true/>
  <key>f</key><false/>
  <key>a</key><array><string>x</string><integer>1</integer></array>
  <key>d</key><dict><key>n</key><string>1</string></dict>
</dict></plist>)";
    const auto value = fw::parsePropertyList(xml);
    ASSERT_TRUE(value);
    EXPECT_EQ((*value)["s"], "a & b");
    EXPECT_EQ((*value)["i"], -7);
    EXPECT_EQ((*value)["r"], 1.5);
    EXPECT_EQ((*value)["t"], true);
    EXPECT_EQ((*value)["f"], false);
    EXPECT_EQ((*value)["a"], nlohmann::json::array({"x", 1}));
    // The text "1" must stay a string: JSON comparison tells it from the number 1 that the array
    // above holds.
    EXPECT_EQ((*value)["d"]["n"], "1");
}

TEST(PropertyListTest, RejectsMalformedInput)
{
    for (const char* bad : {"", "<plist/>", "<notplist><dict/></notplist>",
                            "<plist><dict><string>no key</string></dict></plist>",
                            "<plist><dict><key>k</key></dict></plist>",
                            "<plist><integer>x</integer></plist>",
                            "<plist><dict></dict><dict></dict></plist>"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(fw::parsePropertyList(bad));
    }
}

// Dictionaries and arrays nested `depth` levels around one string.
QByteArray nestedList(int depth)
{
    QByteArray xml = "<plist>";
    for (int i = 0; i < depth; ++i)
        xml += i % 2 ? "<array>" : "<dict><key>k</key>";
    xml += "<string>x</string>";
    // Counts down so that the closing tags mirror the opening ones: depth 2 opens dict, array and
    // closes array, dict.
    for (int i = depth - 1; i >= 0; --i)
        xml += i % 2 ? "</array>" : "</dict>";
    return xml + "</plist>";
}

TEST(PropertyListTest, RefusesNestingBeyond512LevelsWithoutRecursingIntoIt)
{
    EXPECT_TRUE(fw::parsePropertyList(nestedList(512)));
    EXPECT_FALSE(fw::parsePropertyList(nestedList(513)));
    EXPECT_FALSE(fw::parsePropertyList(nestedList(100000)));
}

TEST(PropertyListTest, WriterRoundTrips)
{
    // Carriage returns and line breaks in keys and texts come back as they were.
    const auto value = nlohmann::json::parse(
        R"({"b": true, "n": 3, "s": "<tag>", "l": ["a", {"x": 1.25}], "k\r": "/home/a\rb\r\nc\n\t"})");
    // XML parsers turn a bare carriage return, or one before a line feed, into a single line feed,
    // so these texts survive only if the writer escapes carriage returns.
    const auto back = fw::parsePropertyList(fw::propertyListXml(value));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, value);
}

} // namespace

namespace {

QByteArray nestedArrays(int depth)
{
    QByteArray xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (int i = 0; i < depth; ++i)
        xml += "<array>";
    // The innermost value is not a container, so 512 arrays around it are exactly 512 levels.
    xml += "<true/>";
    for (int i = 0; i < depth; ++i)
        xml += "</array>";
    return xml + "</plist>";
}

} // namespace

TEST(PropertyListTest, NestingIsBoundedInsteadOfRecursingWithoutEnd)
{
    EXPECT_TRUE(fw::parsePropertyList(nestedArrays(512)).has_value());
    EXPECT_FALSE(fw::parsePropertyList(nestedArrays(513)).has_value());
    EXPECT_FALSE(fw::parsePropertyList(nestedArrays(100000)).has_value());
}
