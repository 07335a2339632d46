#include "core/url_components.h"

#include <gtest/gtest.h>

using namespace fw;

TEST(HttpsOriginString, NormalisedOriginOrNothing)
{
    const std::vector<std::pair<const char*, std::optional<QString>>> cases{
        {"https://LMS.Example.edu/courses/1?x=1#y", QStringLiteral("https://lms.example.edu")},
        {"https://lms.example.edu:443/", QStringLiteral("https://lms.example.edu")},
        {"https://lms.example.edu:8443", QStringLiteral("https://lms.example.edu:8443")},
        {"http://lms.example.edu", std::nullopt},
        {"HTTPS://lms.example.edu", std::nullopt},
        {"https://user@lms.example.edu", std::nullopt},
        {"https://user:secret@lms.example.edu", std::nullopt},
        {"https:///path", std::nullopt},
        {"/courses/1", std::nullopt},
        {"https://exa mple.edu", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(httpsOriginString(QString::fromUtf8(text)), expected) << text;
}

TEST(PlainHttpsAddress, NoUserQueryOrFragment)
{
    EXPECT_TRUE(isPlainHttpsAddress(QStringLiteral("https://lms.example.edu/courses/1/pages/syllabus")));
    EXPECT_FALSE(isPlainHttpsAddress(QStringLiteral("https://lms.example.edu/courses/1?module_item_id=2")));
    EXPECT_FALSE(isPlainHttpsAddress(QStringLiteral("https://lms.example.edu/courses/1?")));
    EXPECT_FALSE(isPlainHttpsAddress(QStringLiteral("https://lms.example.edu/courses/1#top")));
    EXPECT_FALSE(isPlainHttpsAddress(QStringLiteral("http://lms.example.edu/courses/1")));
    EXPECT_FALSE(isPlainHttpsAddress(QStringLiteral("https://@lms.example.edu/")));
}
