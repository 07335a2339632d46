// The feedback report: its two redaction passes, the diagnostic summary of a
// source, the document, and the exported bundle as an unpacker reads it.
#include "product/feedback_bundle.h"
#include "product/feedback_document.h"
#include "product/feedback_redaction.h"
#include "zip_contents.h"

#include "core/ui_language_preference.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace fw::test {
namespace {

// The local pass puts this mark in place of what it removes. The outgoing pass writes [removed]
// instead, so the two passes can be told apart by their output.
const QString kMark = QStringLiteral("[已移除敏感内容]");

// The table pins where each removal ends. A credential name takes the rest of its line but leaves
// the line break, so "next" survives. Bearer tokens, links, addresses and long runs take just
// themselves, and the words after them stay. A name is also found inside a longer word:
// "mytoken=abc" keeps "my".
TEST(FeedbackRedaction, LocalPassRemovesCredentialsAddressesAndLongTokens)
{
    struct Case {
        const char* input;
        QString expected;
    };
    const Case cases[] = {
        // From the credential's name to the end of its line, in either language and separator.
        {"my password: hunter2 now\nnext", QStringLiteral("my ") + kMark + QStringLiteral("\nnext")},
        {"mytoken=abc", QStringLiteral("my") + kMark},
        {"访问码：1234", kMark},
        {"Access-Code = 99", kMark},
        {"send Bearer abc.def please", QStringLiteral("send ") + kMark + QStringLiteral(" please")},
        {"see https://canvas.example.edu/courses/1?x=2 there", QStringLiteral("see ") + kMark + QStringLiteral(" there")},
        {"key 0123456789abcdefghijABCDEFGHIJ end", QStringLiteral("key ") + kMark + QStringLiteral(" end")},
        {"export SECRET_KEY=value", kMark},
        // E-mail addresses are removed locally as well.
        {"write to ada@example.edu today", QStringLiteral("write to ") + kMark + QStringLiteral(" today")},
        // Course codes and scores stay in the local text.
        {"MATH 101 gave 8.5/10", QStringLiteral("MATH 101 gave 8.5/10")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(redactFeedbackText(QString::fromUtf8(c.input)), c.expected) << c.input;
}

TEST(FeedbackRedaction, OutgoingPassAlsoRemovesCoursesScoresAndTrims)
{
    // Trimming drops the two leading blanks and the closing blank with its line break. The course
    // code, the score and the address then each become one separate mark, with the words between
    // them untouched.
    EXPECT_EQ(redactOutgoingFeedbackText(QStringLiteral("  MATH 101 gave 8.5/10 to ada@example.edu \n")),
              QStringLiteral("[removed] gave [removed] to [removed]"));
    // No access-code rule in the outgoing pass.
    EXPECT_EQ(redactOutgoingFeedbackText(QStringLiteral("access code: 12")), QStringLiteral("access code: 12"));
    EXPECT_EQ(redactOutgoingFeedbackText(QStringLiteral("token: x")), QStringLiteral("[removed]"));
}

// The local pass keeps at most 8,000 characters and the outgoing pass 2,000. The outgoing cut
// comes before the trim, otherwise "text" after 2,000 blanks would move forward and be sent.
TEST(FeedbackRedaction, LengthsAreCountedInCharacters)
{
    // Each run of 20 letters becomes 19 letters and a blank, so the length stays 9,000 while no
    // run is long enough to be removed as a token. Without the blanks the text would collapse into
    // a mark and say nothing about the cut.
    const QString long9000 = QString(9000, QLatin1Char('a')).replace(QRegularExpression(QStringLiteral("a{20}")),
                                                                    QStringLiteral("aaaaaaaaaaaaaaaaaaa "));
    // Character 8,000 is a blank, as 8,000 is a multiple of 20. The exact size therefore also
    // shows that the local pass does not trim the end.
    EXPECT_EQ(redactFeedbackText(long9000).size(), 8000);
    // Blank first 2,000 characters leave nothing to send.
    EXPECT_TRUE(redactOutgoingFeedbackText(QString(2000, QLatin1Char(' ')) + QStringLiteral("text")).isEmpty());
    // An emoji of two UTF-16 units counts once.
    EXPECT_EQ(redactOutgoingFeedbackText(QString::fromUtf8("😀").repeated(2001)), QString::fromUtf8("😀").repeated(2000));
}

TEST(FeedbackDiagnostics, SourceSummaryKeepsOnlyPlainFacts)
{
    const QString salt = QStringLiteral("SALT");
    // The values mix well-formed, unknown and unparseable input, and some keys are left out, so
    // one summary shows each fallback.
    const Json source{{"course_code", "MATH 101"},
                      {"source", "gradescope.com"},
                      {"source_id", "42"},
                      {"task_state", "COVERED"},
                      {"grade_state", "made_up"},
                      {"last_verified_at", "2026-01-05T10:20:30.123Z"},
                      {"last_checked_at", "not a date"}};
    const Json summary = feedbackSourceSummary(source, salt);
    EXPECT_EQ(stringValue(summary, "course"), QStringLiteral("MATH 101"));
    EXPECT_EQ(stringValue(summary, "source_family"), QStringLiteral("Gradescope"));
    // A known state is accepted in capitals and written in lower case. An unknown value such as
    // "made_up" and an absent one both become "unknown", so free text from a source cannot pass
    // through a state field.
    EXPECT_EQ(stringValue(summary, "task_state"), QStringLiteral("covered"));
    EXPECT_EQ(stringValue(summary, "grade_state"), QStringLiteral("unknown"));
    EXPECT_EQ(stringValue(summary, "connection_state"), QStringLiteral("unknown"));
    // Times are cut to whole seconds: 20:30.123 becomes 20:30. A time that cannot be parsed, or is
    // absent, leaves its key out instead of giving an empty value.
    EXPECT_EQ(stringValue(summary, "last_verified_at"), QStringLiteral("2026-01-05T10:20:30Z"));
    EXPECT_FALSE(summary.contains("last_checked_at"));
    EXPECT_FALSE(summary.contains("last_successful_check"));

    // The reference: 24 hex digits, stable, changed by any part and by the salt.
    const QString reference = stringValue(summary, "source_reference");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{24}$")).match(reference).hasMatch()) << reference.toStdString();
    EXPECT_EQ(stringValue(feedbackSourceSummary(source, salt), "source_reference"), reference);
    // Changing one part on a copy, with the same salt, isolates the effect of source_id on the
    // reference.
    Json other = source;
    other["source_id"] = "43";
    EXPECT_NE(stringValue(feedbackSourceSummary(other, salt), "source_reference"), reference);
    EXPECT_NE(stringValue(feedbackSourceSummary(source, QStringLiteral("OTHER")), "source_reference"), reference);

    struct Code {
        const char* code;
        const char* shown;
    };
    // A slash, an empty code and a code of 33 characters each give "omitted" in place of a
    // shortened or repaired code. Letters, digits and a blank pass unchanged.
    for (const Code& c : {Code{"MATH/101", "omitted"}, Code{"", "omitted"}, Code{"ABCDEFGHIJABCDEFGHIJABCDEFGHIJABC", "omitted"},
                          Code{"CSC108H1 F", "CSC108H1 F"}})
        EXPECT_EQ(stringValue(feedbackSourceSummary(Json{{"course_code", c.code}}, salt), "course"),
                  QString::fromUtf8(c.shown)) << c.code;

    struct Family {
        const char* source;
        const char* family;
    };
    // A source naming two families gets one: Canvas wins over Gradescope. A name outside the known
    // families falls to the general label, so the raw name is not reported.
    for (const Family& f : {Family{"GitHub Classroom", "Git"}, Family{"Canvas via Gradescope", "Canvas"},
                            Family{"Moodle", "其他学业来源"}})
        EXPECT_EQ(stringValue(feedbackSourceSummary(Json{{"source", f.source}}, salt), "source_family"),
                  QString::fromUtf8(f.family)) << f.source;
}

TEST(FeedbackDocument, CategoriesTimeAndDocument)
{
    // 21:59:59 in Shanghai is 13:59:59 UTC, and the bucket rounds down to 13:00:00. Rounding to
    // the nearest hour would give 14:00.
    EXPECT_EQ(hourBucket(QDateTime(QDate(2026, 12, 12), QTime(21, 59, 59), QTimeZone("Asia/Shanghai")).toUTC()),
              QStringLiteral("2026-12-12T13:00:00Z"));
    EXPECT_EQ(feedbackCategoryKey(QStringLiteral("截止日期错误")), QStringLiteral("deadline"));
    EXPECT_EQ(feedbackCategoryKey(QStringLiteral("Something")), QStringLiteral("other"));

    QSettings settings(QDir::temp().filePath(QStringLiteral("fw-feedback-lang.ini")), QSettings::IniFormat);
    UILanguagePreference preference(&settings);
    // Labels are looked up through the shared preference, so the test installs its own, backed by
    // a file in the temporary folder.
    UILanguagePreference::setSharedForTesting(&preference);
    preference.select(UILanguage::English);
    EXPECT_EQ(feedbackCategoryLabel(QStringLiteral("UI/体验")), QStringLiteral("UI / experience"));
    // An unknown category is shown as it stands, while its key becomes "other" and the document
    // below files it under 其他.
    EXPECT_EQ(feedbackCategoryLabel(QStringLiteral("Something")), QStringLiteral("Something"));
    preference.select(UILanguage::Chinese);
    EXPECT_EQ(feedbackCategoryLabel(QStringLiteral("UI/体验")), QStringLiteral("UI/体验"));
    // The preference is a local object, so the shared pointer must be cleared before the test
    // returns, or later code would reach a destroyed object.
    UILanguagePreference::setSharedForTesting(nullptr);

    // The 500 milliseconds are there to show that the document's timestamp drops them.
    const FeedbackOrigin origin{QStringLiteral("1.4.2"), QStringLiteral("7"), QStringLiteral("Debian"),
                                QDateTime(QDate(2026, 3, 2), QTime(14, 5, 9, 500), QTimeZone::utc())};
    const Json diagnostics{{"sync_health", "READY"}};
    const Json document = buildFeedbackDocument(QStringLiteral("Something"), QStringLiteral("password: x"), &diagnostics, origin);
    EXPECT_EQ(stringValue(document, "schema"), QStringLiteral("feedback-1"));
    EXPECT_EQ(stringValue(document, "product"), QStringLiteral("Fernwhistle Beta"));
    EXPECT_EQ(stringValue(document, "category"), QStringLiteral("其他"));
    // The builder runs the description through the local pass itself, as the Chinese mark shows.
    // Callers may hand it raw text.
    EXPECT_EQ(stringValue(document, "description"), kMark);
    EXPECT_EQ(stringValue(document, "timestamp"), QStringLiteral("2026-03-02T14:05:09Z"));
    EXPECT_EQ(stringValue(document, "macOS"), QStringLiteral("Debian"));
    EXPECT_EQ(document["diagnostics"], diagnostics);
    EXPECT_FALSE(buildFeedbackDocument(QStringLiteral("其他"), QString(), nullptr, origin).contains("diagnostics"));
}

// Exports are judged by comparing this list before and after, so folders already present from
// elsewhere do not fail the test.
QStringList leftoverWorkingFolders()
{
    return QDir(QDir::tempPath()).entryList({QStringLiteral("Fernwhistle-Feedback-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
}

TEST(FeedbackBundle, ArchiveHoldsOnlyTheDocumentAndLeavesNothingBehind)
{
    QTemporaryDir target;
    const QStringList before = leftoverWorkingFolders();
    const Json document{{"schema", "feedback-1"}, {"description", "中文 text"}};
    const QString destination = target.filePath(QStringLiteral("out.zip"));
    ASSERT_TRUE(exportFeedbackBundle(document, destination));

    const QMap<QString, QByteArray> entries = zipContents(destination);
    ASSERT_EQ(entries.keys(), QStringList{QStringLiteral("feedback.json")});
    EXPECT_EQ(parseJsonObject(entries.value(QStringLiteral("feedback.json"))), document);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(destination).constData(), &info), 0);
    // The archive must be readable and writable by its owner alone, with no bits for group or
    // others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(leftoverWorkingFolders(), before);

    // A place that cannot be written to fails, keeps nothing and leaves no folder.
    QDir(target.path()).mkdir(QStringLiteral("locked"));
    QFile::setPermissions(target.filePath(QStringLiteral("locked")), QFile::ReadOwner | QFile::ExeOwner);
    const QString refused = target.filePath(QStringLiteral("locked/out.zip"));
    // Root can write despite the folder's permission bits, so the refusal can be tested just for
    // other users.
    if (::geteuid() != 0) {
        EXPECT_FALSE(exportFeedbackBundle(document, refused));
        EXPECT_FALSE(QFile::exists(refused));
    }
    // A missing parent folder makes the export fail; it is not created on the way.
    EXPECT_FALSE(exportFeedbackBundle(document, target.filePath(QStringLiteral("missing/out.zip"))));
    EXPECT_EQ(leftoverWorkingFolders(), before);
}

} // namespace
} // namespace fw::test
