// The saved direct source view: a pinned file under the requirement root
// that narrows the document a saved direct source review is validated
// against to what the review saw. Every refusal is an error, the caller's
// document never changes, and the narrowed copy is the golden one.

#include "golden_json.h"
#include "requirement_root_fixture.h"

#include "core/platform_error.h"
#include "requirements/reviews/saved_direct_source_view.h"

#include <functional>
#include <gtest/gtest.h>

namespace fw {
namespace {

const QString kViewPath = QStringLiteral("inputs/direct_source_view.json");

// Keeps the document and the view as separate copies so a test can alter either side alone. The
// constructor writes no view; a test writes it after its changes, because the pin comes from the
// bytes written.
struct ViewFixture {
    test::RequirementRoot root;
    Json document = test::readGoldenJson(QStringLiteral("direct_source_view/document.json"));
    Json view = test::readGoldenJson(QStringLiteral("direct_source_view/view.json"));

    QString writeView(const Json& value) const { return root.writeJson(kViewPath, value); }
};

// The error a refused view throws, as (domain, code); (none, 0) when the
// view was accepted.
std::pair<QString, int> refusal(const std::function<void()>& call)
{
    try {
        call();
    } catch (const PlatformError& error) {
        return {error.domain(), error.code()};
    } catch (const std::exception&) {
        // A std::exception that reaches this handler becomes a pair no test expects, so a wrong
        // exception type shows as a mismatch for its row and the remaining rows still run.
        return {QStringLiteral("other"), -1};
    }
    return {QStringLiteral("none"), 0};
}

// Pin mismatches, refused paths and failed content checks share this one error, so it cannot show
// which check refused. The rows that change the view or the document therefore change a single
// thing.
const std::pair<QString, int> kCorrupt{QStringLiteral("Fernwhistle.FileRead"), 259};

TEST(SavedDirectSourceView, TheGoldenViewNarrowsACopyOfTheDocument)
{
    ViewFixture f;
    const QByteArray bytes = test::readFixture(QStringLiteral("requirements/direct_source_view/view.json"));
    const QString pin = f.root.write(kViewPath, bytes);
    const Json before = f.document;
    const Json narrowed = validateSavedDirectSourceView(f.root.root(), f.document, kViewPath, pin);
    EXPECT_EQ(f.document, before);
    Json keys = Json::object();
    // The view has no saved_source_reviews key of its own, but the result is held to the golden
    // copy there as well as in the three lists the view carries. at() throws if the result lacks
    // one of the four.
    for (const char* key : {"automatic_source_reviews", "saved_source_reviews", "source_attributes", "source_health"})
        keys[key] = narrowed.at(key);
    test::expectMatchesGolden(keys, QStringLiteral("direct_source_view/expected_narrowed_keys.json"));
    // Everything else is the document as it was.
    Json rest = narrowed;
    Json documentRest = f.document;
    for (const char* key : {"automatic_source_reviews", "saved_source_reviews", "source_attributes", "source_health"}) {
        rest.erase(key);
        documentRest.erase(key);
    }
    EXPECT_EQ(rest, documentRest);
}

TEST(SavedDirectSourceView, NoReadAndNoPinValidateAgainstTheLiveDocument)
{
    ViewFixture f;
    // Both have to be empty: a path with an empty pin and a pin with an empty path are each
    // refused with kCorrupt in the tests below.
    EXPECT_EQ(validateSavedDirectSourceView(f.root.root(), f.document, QString(), QString()), f.document);
}

// The pin covers the file's exact bytes, in lower-case hexadecimal only.
TEST(SavedDirectSourceView, ThePinHoldsOnTheExactBytes)
{
    ViewFixture f;
    const QByteArray bytes = test::readFixture(QStringLiteral("requirements/direct_source_view/view.json"));
    const QString pin = f.root.write(kViewPath, bytes);
    QByteArray spaced = bytes;
    // Adds one space to the indentation before course_id, from two to three. The parsed value
    // stays the same, so only a check of the raw bytes can refuse it.
    spaced.replace("\n  \"course_id\"", "\n   \"course_id\"");
    // If the fixture's layout changed, the replacement would find nothing and the row would pair
    // the original bytes with their own pin, which is accepted.
    ASSERT_NE(spaced, bytes);
    struct Case {
        const char* name;
        QByteArray bytes;
        QString pin;
    } cases[] = {{"upper-case pin", bytes, pin.toUpper()},
                 {"one whitespace byte more", spaced, pin},
                 {"empty pin", bytes, QString()}};
    for (const Case& c : cases) {
        f.root.write(kViewPath, c.bytes);
        EXPECT_EQ(refusal([&] { validateSavedDirectSourceView(f.root.root(), f.document, kViewPath, c.pin); }), kCorrupt)
            << c.name;
    }
    f.root.write(kViewPath, bytes);
    EXPECT_EQ(refusal([&] { validateSavedDirectSourceView(f.root.root(), f.document, kViewPath, pin); }),
              std::pair(QStringLiteral("none"), 0));
}

TEST(SavedDirectSourceView, PathsOutsideInputsOrTheRootAreRefused)
{
    ViewFixture f;
    const QString pin = f.writeView(f.view);
    f.root.writeJson(QStringLiteral("outputs/view.json"), f.view);
    struct Case {
        const char* path;
        // The codes separate the reasons: an empty path or one not under inputs/ is corrupt, one
        // that starts there but climbs out with .. gives 257, and a file that does not exist gives
        // 260.
        std::pair<QString, int> error;
    } cases[] = {{"", kCorrupt},
                 {"outputs/view.json", kCorrupt},
                 {"inputs/../outputs/view.json", {QStringLiteral("Fernwhistle.FileRead"), 257}},
                 {"inputs/missing.json", {QStringLiteral("Fernwhistle.FileRead"), 260}}};
    for (const Case& c : cases)
        EXPECT_EQ(refusal([&] {
                      validateSavedDirectSourceView(f.root.root(), f.document, QString::fromLatin1(c.path), pin);
                  }),
                  c.error)
            << c.path;
}

// One change to the golden view per row; each must be refused with the
// corrupt-file error, or accepted where the row says so.
TEST(SavedDirectSourceView, EachCheckOfTheViewRefusesOrAccepts)
{
    struct Case {
        const char* name;
        // Takes the document as well, because several rows turn on how the two relate: an entry
        // must occur in the document, and an automatic review must belong to the view's course.
        std::function<void(Json& view, Json& document)> change;
        bool accepted;
    } cases[] = {
        {"a sixth key, even empty", [](Json& v, Json&) { v["notes"] = Json::array(); }, false},
        {"a key missing", [](Json& v, Json&) { v.erase("source_attributes"); }, false},
        {"another contract", [](Json& v, Json&) { v["contract"] = "saved-direct-source-view-2"; }, false},
        {"an empty course", [](Json& v, Json&) { v["course_id"] = ""; }, false},
        {"a course no item has", [](Json& v, Json&) { v["course_id"] = "course-999"; }, false},
        {"a course that is a number", [](Json& v, Json&) { v["course_id"] = 101; }, false},
        {"a list that is an object", [](Json& v, Json&) { v["source_health"] = Json::object(); }, false},
        {"a list holding a text", [](Json& v, Json&) { v["source_health"].push_back("x"); }, false},
        {"an entry the document lacks", [](Json& v, Json&) { v["source_health"][0]["fresh"] = false; }, false},
        {"an entry with an extra key", [](Json& v, Json&) { v["automatic_source_reviews"][0]["extra"] = 1; }, false},
        {"the same entry twice",
         [](Json& v, Json&) { v["source_health"].push_back(v["source_health"][0]); }, false},
        {"no automatic source review", [](Json& v, Json&) { v["automatic_source_reviews"] = Json::array(); }, false},
        {"an automatic review of another course",
         [](Json& v, Json& d) { v["automatic_source_reviews"].push_back(d["automatic_source_reviews"][3]); }, false},
        {"the document without source health", [](Json&, Json& d) { d.erase("source_health"); }, false},
        {"empty source health empties it", [](Json& v, Json&) { v["source_health"] = Json::array(); }, true},
        {"other key order and 1.0 for 1",
         [](Json& v, Json& d) {
             // Both sides hold 604800, once as an integer and once as a floating-point number.
             // Entries are matched by value, so the different spelling in the written file is no
             // reason to refuse.
             d["source_health"][0]["freshness_threshold_seconds"] = 604800;
             v["source_health"][0]["freshness_threshold_seconds"] = 604800.0;
         },
         true},
    };
    for (const Case& c : cases) {
        ViewFixture f;
        c.change(f.view, f.document);
        // Written after the change so the pin fits the changed view. With a stale pin a row would
        // be refused with the same kCorrupt and its own check would go untested.
        const QString pin = f.writeView(f.view);
        const auto error = refusal([&] { validateSavedDirectSourceView(f.root.root(), f.document, kViewPath, pin); });
        EXPECT_EQ(error, c.accepted ? std::pair(QStringLiteral("none"), 0) : kCorrupt) << c.name;
    }
}

TEST(SavedDirectSourceView, NotJSONIsTheReadersParseError)
{
    ViewFixture f;
    // The pin matches the truncated text, so the reader gets past the pin and fails in parsing
    // with 3840. The empty list further down is valid JSON of the wrong kind and gives kCorrupt
    // instead.
    const QString pin = f.root.write(kViewPath, "{\"contract\":");
    EXPECT_EQ(refusal([&] { validateSavedDirectSourceView(f.root.root(), f.document, kViewPath, pin); }),
              std::pair(QStringLiteral("Fernwhistle.FileRead"), 3840));
    const QString listPin = f.root.write(kViewPath, "[]");
    EXPECT_EQ(refusal([&] { validateSavedDirectSourceView(f.root.root(), f.document, kViewPath, listPin); }), kCorrupt);
}

TEST(SavedDirectSourceView, EmptySourceHealthEmptiesTheCopyAndKeepsTheDocument)
{
    ViewFixture f;
    // An empty list means the review saw no source health; it does not mean the list stays as the
    // document has it.
    f.view["source_health"] = Json::array();
    const QString pin = f.writeView(f.view);
    const Json narrowed = validateSavedDirectSourceView(f.root.root(), f.document, kViewPath, pin);
    EXPECT_EQ(narrowed["source_health"], Json::array());
    EXPECT_EQ(f.document["source_health"].size(), 3u);
}

} // namespace
} // namespace fw
