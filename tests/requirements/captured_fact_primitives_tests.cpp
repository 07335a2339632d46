/*
 * Checks two small text parsers: one takes the qualifier off the front of a full name, the other
 * reads a decimal number only if the whole text is one. Both return an empty optional for text
 * they refuse.
 */
#include "requirements/analysis/captured_fact_primitives.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fw {
namespace {

TEST(NameQualifierPrefix, OneColonBeforeTheShortName)
{
    struct Case {
        const char* full;
        const char* brief;
        // An empty string means the name matches without a qualifier; nullopt means the two names
        // do not fit together.
        std::optional<QString> expected;
    };
    // Spaces after the colon are dropped, but one before it stays, giving "A ". A no-break space
    // comes back as a plain one.
    const Case cases[] = {
        {"Unit 3:   Essay", "Essay", QStringLiteral("Unit 3")},
        {"A: B: Essay", "Essay", std::nullopt},
        {"A:Essay", "Essay", std::nullopt},
        {" Essay ", "Essay", QString()},
        {": Essay", "Essay", QString()},
        {"A : Essay", "Essay", QStringLiteral("A ")},
        {"Unit 3: Essay", "Report", std::nullopt},
        // The short name's length counts user-perceived characters.
        {"Unit\u00a03: Cafe\u0301 notes", "Cafe\u0301 notes", QStringLiteral("Unit 3")},
        {"Week 2: \U0001F4DD Quiz", "\U0001F4DD Quiz", QStringLiteral("Week 2")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nameQualifierPrefix(QString::fromUtf8(c.full), QString::fromUtf8(c.brief)), c.expected) << c.full;
}

TEST(DecimalValue, WholeTextInTheCLocale)
{
    EXPECT_EQ(decimalValue(QStringLiteral("12.5")), std::optional<double>(12.5));
    EXPECT_EQ(decimalValue(QStringLiteral("-3e2")), std::optional<double>(-300));
    EXPECT_EQ(decimalValue(QStringLiteral("+4")), std::optional<double>(4));
    for (const char* refused : {"", " 12", "12%", "12 ", "1,5", "twelve"})
        EXPECT_FALSE(decimalValue(QString::fromUtf8(refused))) << refused;
    // The embedded null character must not end the text early and let it pass as 12.
    EXPECT_FALSE(decimalValue(QStringLiteral("12") + QChar(0) + QStringLiteral("5")));
    const std::optional<double> notANumber = decimalValue(QStringLiteral("nan"));
    ASSERT_TRUE(notANumber);
    // NaN is a present value that equals nothing, itself included, hence isnan.
    EXPECT_TRUE(std::isnan(*notANumber));
}

} // namespace
} // namespace fw
