// Whole requirement documents through the section model: the lines the
// section shows, in order, compared with reviewed dumps under
// tests/data/requirements/views (both builds), and a hostile document
// that must fall back, stay plain text, offer no link and stay bounded.
#include "ui/requirements/displayed_text.h"
#include "ui/requirements/requirement_section_dump.h"
#include "ui/requirements/requirement_section_view_model.h"

#include "core/ui_language_preference.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace fw {
namespace {

Json readDocument(const QString& name)
{
    QFile file(test::testDataPath(QStringLiteral("requirements/views/") + name + QStringLiteral(".json")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return parseJsonValue(file.readAll()).value_or(Json());
}

QStringList dumpOf(const Json& document, bool studentFacing)
{
    RequirementSectionViewModel model;
    model.setDocument(document, studentFacing, QDateTime(QDate(2026, 3, 2), QTime(1, 0), Qt::UTC));
    return requirementSectionDump(model.section());
}

class SectionDump : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Read times are shown in the machine's zone.
        qputenv("TZ", "Asia/Shanghai");
        tzset();
    }
    void SetUp() override { UILanguagePreference::setSharedForTesting(&chinese); }
    void TearDown() override { UILanguagePreference::setSharedForTesting(nullptr); }

    // Compares with the reviewed dump; the actual lines are written beside
    // the build for review when they differ.
    static void expectGolden(const QStringList& lines, const QString& golden)
    {
        const QString relative = QStringLiteral("requirements/views/") + golden + QStringLiteral(".txt");
        QFile file(test::testDataPath(relative));
        const QString expected = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        const QString actual = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
        if (actual == expected)
            return;
        const QString written = QDir::temp().filePath(QStringLiteral("fernwhistle-dump-") + golden + QStringLiteral(".txt"));
        QFile out(written);
        if (out.open(QIODevice::WriteOnly))
            out.write(actual.toUtf8());
        EXPECT_EQ(actual.toStdString(), expected.toStdString())
            << relative.toStdString() << " differs; actual lines written to " << written.toStdString();
    }

    UILanguagePreference chinese{nullptr};
};

TEST_F(SectionDump, WholeDocumentsInBothBuilds)
{
    for (const char* name :
         {"relation_display", "grouped_candidates", "saved_reviews_chapters", "coverage_schedule_observations"}) {
        SCOPED_TRACE(name);
        const Json document = readDocument(QString::fromLatin1(name));
        expectGolden(dumpOf(document, false), QString::fromLatin1(name) + QStringLiteral(".internal"));
        expectGolden(dumpOf(document, true), QString::fromLatin1(name) + QStringLiteral(".student"));
    }
}

TEST_F(SectionDump, TheStudentBuildWordsReadTimesInEnglishToo)
{
    UILanguagePreference english(nullptr);
    english.select(UILanguage::English);
    UILanguagePreference::setSharedForTesting(&english);
    expectGolden(dumpOf(readDocument(QStringLiteral("saved_reviews_chapters")), true),
                 QStringLiteral("saved_reviews_chapters.student-en"));
}

TEST_F(SectionDump, AHostileDocumentFallsBackAndStaysPlainBoundedText)
{
    const Json document = readDocument(QStringLiteral("hostile"));
    ASSERT_TRUE(document.is_object());
    for (const bool student : {false, true}) {
        SCOPED_TRACE(student ? "student build" : "internal build");
        RequirementSectionViewModel model;
        model.setDocument(document, student, QDateTime(QDate(2026, 3, 2), QTime(1, 0), Qt::UTC));
        const QStringList lines = requirementSectionDump(model.section());
        ASSERT_FALSE(lines.isEmpty());
        // No address of the document is offered: none of them is official.
        EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("[链接]")));
        // Markup stays the text it is.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& line) {
            return line.contains(QStringLiteral("<img src=\"https://evil.example/x.png\""));
        }));
        // Every line is bounded; the 10,000-character quotes are cut.
        qsizetype cut = 0;
        for (const QString& line : lines) {
            EXPECT_LE(line.size(), kDisplayedCharacters + 400) << line.left(80).toStdString();
            if (line.endsWith(QStringLiteral("…")))
                ++cut;
        }
        EXPECT_GE(cut, 5);
        // Fallback texts stand in for values of the wrong type.
        EXPECT_TRUE(lines.contains(QStringLiteral("日期关系未确认")));
        EXPECT_TRUE(lines.contains(QStringLiteral("官方来源记录")));
        // The automatic row stands in its course document; the other row,
        // of the wrong types throughout, as a saved review of its own.
        EXPECT_EQ(model.section().parts.courseSourceDocuments.size(), 1);
        EXPECT_EQ(model.section().parts.savedReviews.size(), 1);
        EXPECT_EQ(model.section().entryTitle,
                  student ? QStringLiteral("课程说明") : QStringLiteral("可能的课程要求 · 3 份说明"));
    }
}

TEST(DisplayedText, CutsAfterTheBoundInWholeCharacters)
{
    EXPECT_EQ(displayedText(QStringLiteral("short")), QStringLiteral("short"));
    const QString exact(kDisplayedCharacters, QLatin1Char('a'));
    EXPECT_EQ(displayedText(exact), exact);
    EXPECT_EQ(displayedText(exact + QLatin1Char('b')), exact + QStringLiteral("…"));
    // A letter with a combining mark is one character and is never split.
    QString combined;
    for (qsizetype i = 0; i < kDisplayedCharacters + 1; ++i)
        combined += QStringLiteral("e\u0301");
    const QString shown = displayedText(combined);
    EXPECT_EQ(shown.size(), kDisplayedCharacters * 2 + 1);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("\u0301…")));
}

} // namespace
} // namespace fw
