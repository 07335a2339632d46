/*
 * Pins how references on a saved page become absolute link records, and which titles such a page
 * yields. The UrlResolution cases hand a reference and a base straight to resolvedUri. The anchor
 * cases go through links(), which wraps the HTML in a record built by page() and gives it to
 * capturedPageLinkRecords, so they cover parsing and resolution together. The title cases pass the
 * same kind of record to capturedPageTitles. The tests share only a constant table and can run in
 * any order.
 */
#include "requirements/analysis/captured_page_links.h"
#include "requirements/analysis/url_resolution.h"
#include "requirements/reviews/canonical_json.h"

#include <gtest/gtest.h>

using namespace fw;

namespace {

struct Resolution {
    const char* reference;
    const char* expected;
};

// RFC 3986 section 5.4: every normal and abnormal example against its base.
const Resolution kRfcExamples[] = {
    {"g:h", "g:h"},
    {"g", "http://a/b/c/g"},
    {"./g", "http://a/b/c/g"},
    {"g/", "http://a/b/c/g/"},
    {"/g", "http://a/g"},
    {"//g", "http://g"},
    {"?y", "http://a/b/c/d;p?y"},
    {"g?y", "http://a/b/c/g?y"},
    {"#s", "http://a/b/c/d;p?q#s"},
    {"g#s", "http://a/b/c/g#s"},
    {"g?y#s", "http://a/b/c/g?y#s"},
    {";x", "http://a/b/c/;x"},
    {"g;x", "http://a/b/c/g;x"},
    {"g;x?y#s", "http://a/b/c/g;x?y#s"},
    {"", "http://a/b/c/d;p?q"},
    {".", "http://a/b/c/"},
    {"./", "http://a/b/c/"},
    {"..", "http://a/b/"},
    {"../", "http://a/b/"},
    {"../g", "http://a/b/g"},
    {"../..", "http://a/"},
    {"../../", "http://a/"},
    {"../../g", "http://a/g"},
    {"../../../g", "http://a/g"},
    {"../../../../g", "http://a/g"},
    {"/./g", "http://a/g"},
    {"/../g", "http://a/g"},
    {"g.", "http://a/b/c/g."},
    {".g", "http://a/b/c/.g"},
    {"g..", "http://a/b/c/g.."},
    {"..g", "http://a/b/c/..g"},
    {"./../g", "http://a/b/g"},
    {"./g/.", "http://a/b/c/g/"},
    {"g/./h", "http://a/b/c/g/h"},
    {"g/../h", "http://a/b/c/h"},
    {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
    {"g;x=1/../y", "http://a/b/c/y"},
    {"g?y/./x", "http://a/b/c/g?y/./x"},
    {"g?y/../x", "http://a/b/c/g?y/../x"},
    {"g#s/./x", "http://a/b/c/g#s/./x"},
    {"g#s/../x", "http://a/b/c/g#s/../x"},
    {"http:g", "http:g"},
};

// The record holds three strings even when an argument is left out, because a null QString
// converts to an empty std::string. A test without a receipt title therefore sends an empty
// document_title, not a missing key.
Json page(const QString& html, const QString& url = QStringLiteral("https://canvas.example.edu/courses/1/pages/syllabus"),
          const QString& receiptTitle = QString())
{
    return Json{{"html", html.toStdString()}, {"source_url", url.toStdString()},
                {"document_title", receiptTitle.toStdString()}};
}

JsonList links(const QString& html, const QString& url = QStringLiteral("https://canvas.example.edu/courses/1/pages/syllabus"))
{
    // An empty optional turns into a list with one marker record. Without it, a page that could
    // not be read would look like a page without links, and the checks that expect an empty list
    // would pass wrongly.
    const std::optional<JsonList> records = capturedPageLinkRecords(page(html, url));
    return records.value_or(JsonList{Json{{"unread", true}}});
}

} // namespace

TEST(UrlResolution, RfcExamples)
{
    for (const Resolution& example : kRfcExamples) {
        EXPECT_EQ(resolvedUri(QString::fromUtf8(example.reference), QStringLiteral("http://a/b/c/d;p?q")),
                  std::optional<QString>(QString::fromUtf8(example.expected)))
            << example.reference;
    }
}

TEST(UrlResolution, TextIsKeptAsWritten)
{
    // No case folding of scheme or host, no re-encoding of escapes.
    EXPECT_EQ(resolvedUri(QStringLiteral("a%2Fb?Q=%7e"), QStringLiteral("HTTPS://Canvas.Example.EDU/x/y")),
              std::optional<QString>(QStringLiteral("HTTPS://Canvas.Example.EDU/x/a%2Fb?Q=%7e")));
    EXPECT_EQ(resolvedUri(QStringLiteral("g"), QStringLiteral("https://host")),
              std::optional<QString>(QStringLiteral("https://host/g")));
    // Refused in turn: a space, a letter outside ASCII, a percent sign without two hex digits
    // (twice), a colon after a prefix that cannot be a scheme because it starts with a digit, and
    // a leading tab.
    for (const char* bad : {"a b", "caf\xc3\xa9", "100%", "%zz", "1x:y", "\t/g"})
        EXPECT_FALSE(resolvedUri(QString::fromUtf8(bad), QStringLiteral("https://host/")).has_value()) << bad;
    EXPECT_FALSE(resolvedUri(QStringLiteral("g"), QStringLiteral("/relative/base")).has_value());
}

TEST(AnchorLinkRecord, ResolvedPinnedTargetsAndTexts)
{
    // Four anchors give three records, since the mailto link is dropped. The markup also mixes tag
    // case and uses double, single and no quotes around attribute values.
    const JsonList records = links(QStringLiteral(
        "<a href=\"/courses/1/quizzes/2\">Quiz <b>2</b></a> x<b>y</b> <A HREF='#top'><img src=i.png></A>"
        "<a href=\"mailto:ta@example.edu\">Mail</a><a class=c href=\"files?id=1&amp;v=2\">Notes&nbsp;&amp; slides</a>"));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]["href"], "https://canvas.example.edu/courses/1/quizzes/2");
    EXPECT_EQ(records[0]["text"], "Quiz 2");
    EXPECT_EQ(records[0]["prefix_text"], "");
    // The digest covers the resolved address, not the href as it was written.
    EXPECT_EQ(records[0]["href_target_sha256"],
              dataSHA256Hex(QByteArrayLiteral("https://canvas.example.edu/courses/1/quizzes/2")).toStdString());
    EXPECT_EQ(records[1]["href"], "https://canvas.example.edu/courses/1/pages/syllabus#top");
    // An anchor that holds only an image still gets a record, with empty text.
    EXPECT_EQ(records[1]["text"], "");
    // Tags before an anchor separate words; inside it they vanish.
    EXPECT_EQ(records[1]["prefix_text"], "Quiz 2 x y");
    // The &amp; in the attribute is decoded before resolving, and the relative path replaces the
    // last segment, "syllabus".
    EXPECT_EQ(records[2]["href"], "https://canvas.example.edu/courses/1/pages/files?id=1&v=2");
    EXPECT_EQ(records[2]["text"], "Notes & slides");
}

TEST(AnchorLinkRecord, OnlyExactHttpSchemesAndLastTwoThousandCharacters)
{
    // Resolution keeps the case of a scheme, so "HTTPS" reaches the scheme check in capitals and
    // is dropped just like ftp.
    EXPECT_TRUE(links(QStringLiteral("<a href=\"HTTPS://host/x\">A</a><a href=\"ftp://h/f\">B</a>")).empty());
    EXPECT_EQ(links(QStringLiteral("<a href=\"http://h/x\">A</a>"))[0]["href"], "http://h/x");
    // An unusable page address gives an empty list, not an unread page; the marker record from
    // links() would make this fail.
    EXPECT_TRUE(links(QStringLiteral("<a href=\"x\">A</a>"), QStringLiteral("not a url")).empty());

    // "start " and the filler make 2106 characters, so the last 2000 are all "w" and "start" is
    // cut off.
    const QString filler = QString(2100, QLatin1Char('w'));
    const JsonList records = links(QStringLiteral("start ") + filler + QStringLiteral("<a href=\"g\">G</a>"));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["prefix_text"], QString(2000, QLatin1Char('w')).toStdString());
    // A character outside the basic plane at the cut is kept whole.
    const JsonList emoji = links(QStringLiteral("\U0001F4DD") + QString(1999, QLatin1Char('w')) + QStringLiteral("<a href=\"g\">G</a>"));
    ASSERT_EQ(emoji.size(), 1u);
    // The emoji takes two UTF-16 units, so this prefix has 2001 units but 2000 characters. Cutting
    // by units would split the pair.
    EXPECT_EQ(emoji[0]["prefix_text"], (QStringLiteral("\U0001F4DD") + QString(1999, QLatin1Char('w'))).toStdString());
}

TEST(CapturedPageTitles, TitlesInHeadsElseTheReceiptTitle)
{
    // Both head titles come back in page order and the one between the heads is skipped. Entities
    // are decoded, inner tags removed, and the line break with its space becomes one space.
    EXPECT_EQ(capturedPageTitles(page(QStringLiteral(
                  "<HEAD><title>Course &amp; Syllabus</title></HEAD><title>Outside</title>"
                  "<head lang=en><TITLE class=t>Second\n <i>page</i></TITLE></head>"))),
              std::optional<QStringList>({QStringLiteral("Course & Syllabus"), QStringLiteral("Second page")}));
    // A title outside a head does not count, so the receipt title is used, with its outer spaces
    // kept.
    EXPECT_EQ(capturedPageTitles(page(QStringLiteral("<title>Outside</title>"), QString(), QStringLiteral(" Syllabus "))),
              std::optional<QStringList>(QStringList{QStringLiteral(" Syllabus ")}));
    // With neither kind of title the optional is filled with an empty list, which differs from an
    // empty optional.
    EXPECT_EQ(capturedPageTitles(page(QStringLiteral("<p>no head</p>"))), std::optional<QStringList>(QStringList()));
}
