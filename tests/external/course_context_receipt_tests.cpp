// Course-context receipts on disk: built only from a verified course page,
// kept private (0600 in a 0700 folder), read through the bounded reader,
// and ignored whenever they are stale, damaged, oversized, foreign, not a
// regular file, or invalidated.
#include "external/course_context.h"
#include "external/course_context_receipt.h"

#include "platform/clock.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace fw;

namespace {

// Receipts are built at this instant and the fixture's clock starts here too, so a receipt built
// with kNow has no age when it is loaded. Tests make time pass by adding seconds to it.
const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-03-05T14:00:00Z"), Qt::ISODate);

// The loader takes no time argument, so its idea of the present comes from the installed clock.
// Changing moment makes a receipt older without sleeping or rewriting the file.
class MovableClock final : public Clock {
public:
    QDateTime moment = kNow;
    QDateTime now() const override { return moment; }
    QTimeZone timeZone() const override { return QTimeZone::utc(); }
    // No timer is ever created: the callback is dropped and the caller gets null. Code that needs
    // a scheduled callback cannot be driven through this clock.
    std::unique_ptr<ClockTimer> schedule(std::chrono::milliseconds, bool, std::function<void()>) override
    {
        return nullptr;
    }
};

// The code is spelled "MATH 101" here and "MATH101" on the page, so a successful build also shows
// that the two spellings are compared after normalising. Each call returns an equal value, which
// lets separate calls for writing, loading and finding the path refer to the same receipt.
Json connection()
{
    return Json{{"id", "g-1"},
                {"reader_kind", "generic"},
                {"course_code", "MATH 101"},
                {"course_id", 77},
                {"allowed_origin", "https://platform.example"},
                {"official_launch_contract", {{"id", "contract-1"}}},
                {"course_context_scope",
                 {{"institution", "School"}, {"academic_term", "Fall 2025"}, {"course_id", 77}}}};
}

// The reference is a parameter because the re-entry count depends on it: passing another address
// stands for the course having moved, while the labels and codes still match.
Json coursePage(const char* reference = "https://platform.example/courses/9")
{
    return Json{{"auth", "VALID"},
                {"page_kind", "COURSE"},
                {"reference", reference},
                {"course_labels", {"MATH101 Calculus"}},
                {"visible_course_codes", {"MATH101"}}};
}

mode_t modeOf(const QString& path)
{
    // The struct is zeroed and lstat's result is not checked, so a missing path yields mode 0 and
    // fails the comparison. lstat also reports a link itself and not its target.
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    // The mask drops the file-type bits, leaving permissions that compare directly with 0600 or
    // 0700.
    return info.st_mode & 0777;
}

class Receipts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both the Qt test mode and the temporary HOME have to be in place before a path is asked
        // for, or receipts would land in the real user's data folder.
        QStandardPaths::setTestModeEnabled(true);
        oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        Clock::setCurrentForTesting(&clock);
    }
    void TearDown() override
    {
        // The global clock pointer refers to a member of this fixture, so it is cleared before the
        // fixture is destroyed and the pointer would dangle.
        Clock::setCurrentForTesting(nullptr);
        qputenv("HOME", oldHome);
    }

    // Dereferences the result, so it is for pages that must yield a receipt; the refusal case
    // calls the builder directly. Of the four flags just the re-entry one varies here.
    Json build(const Json& stored, bool reentered, const QDateTime& at, const Json& probe = coursePage())
    {
        return *buildCourseContextReceipt(connection(), probe, stored, false, reentered, false, false, at);
    }

    QTemporaryDir home;
    QByteArray oldHome;
    MovableClock clock;
};

TEST_F(Receipts, BuildCountsReentriesOfTheSameReference)
{
    const Json first = build(Json::object(), false, kNow);
    // Pins the number of fields, so adding or removing a receipt field must be matched here.
    EXPECT_EQ(first.size(), 21u);
    EXPECT_EQ(first["state"], "VERIFIED");
    EXPECT_EQ(first["obtained_at"], "2026-03-05T14:00:00Z");
    EXPECT_EQ(first["reentry_strategy"], "SESSION_BOUND_CONTEXT");
    EXPECT_EQ(first["verified_course_code"], "MATH101");
    EXPECT_EQ(first["opaque_reference_hash"], sha256Hex("https://platform.example/courses/9").toStdString());

    const QDateTime later = kNow.addSecs(3600);
    // Each build takes the previous receipt as stored state. The count runs 0, 1, 2 over the three
    // builds, and the strategy changes at 2, not at the first re-entry. The time first obtained
    // stays at 14:00 while the last verification moves to 15:00.
    const Json second = build(first, true, later);
    EXPECT_EQ(second["obtained_at"], "2026-03-05T14:00:00Z");
    EXPECT_EQ(second["last_verified_at"], "2026-03-05T15:00:00Z");
    EXPECT_EQ(second["successful_reference_reentries"], 1);
    EXPECT_EQ(second["reentry_strategy"], "SESSION_BOUND_CONTEXT");
    const Json third = build(second, true, later.addSecs(60));
    EXPECT_EQ(third["successful_reference_reentries"], 2);
    EXPECT_EQ(third["reentry_strategy"], "DIRECT_STABLE_CONTEXT");

    // A different reference starts a new history: obtained_at becomes 15:02:00Z, and the count is
    // 1, not 3, because this re-entry is the first one for the new address.
    const Json moved = build(third, true, later.addSecs(120), coursePage("https://platform.example/courses/10"));
    EXPECT_EQ(moved["obtained_at"], internetDateTimeText(later.addSecs(120)).toStdString());
    EXPECT_EQ(moved["successful_reference_reentries"], 1);

    // Same page and same empty stored state as the first build, so the different strategy comes
    // from the flags alone.
    EXPECT_EQ((*buildCourseContextReceipt(connection(), coursePage(), Json::object(), true, false, true, true, kNow))
                  ["reentry_strategy"],
              "PLATFORM_LIST_THEN_SELECT");
    // The directory links to the very reference held in the stored receipt, under the right code,
    // and is still refused: a link to the course is no proof of being on its page.
    Json list{{"auth", "VALID"}, {"page_kind", "COURSE_DIRECTORY"},
              {"course_links", {{{"course_codes", {"MATH101"}}, {"reference", "https://platform.example/courses/9"}}}}};
    EXPECT_FALSE(buildCourseContextReceipt(connection(), list, first, true, false, false, false, kNow));
}

TEST_F(Receipts, WrittenPrivatelyAndReadBackUntilStale)
{
    const Json receipt = build(Json::object(), false, kNow);
    writeCourseContextReceipt(receipt, connection());
    const QString path = *courseContextReceiptPath(connection());
    EXPECT_TRUE(path.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                + QStringLiteral("/Fernwhistle/CourseContexts/")));
    EXPECT_TRUE(path.startsWith(home.path()));
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(QFileInfo(path).path()), 0700u);
    EXPECT_EQ(loadCourseContextReceipt(connection()), receipt);

    // 30 days are 30 × 86400 = 2592000 seconds, so this is one second past that age.
    clock.moment = kNow.addSecs(2592001);
    EXPECT_EQ(loadCourseContextReceipt(connection()), Json::object());
    // Back to the start, so that the empty answer after the next write comes from the invalidation
    // and not from age.
    clock.moment = kNow;

    writeCourseContextReceipt(invalidatedCourseContextReceipt(receipt, QStringLiteral("COURSE_MISMATCH")),
                              connection());
    EXPECT_EQ(loadCourseContextReceipt(connection()), Json::object());
}

TEST_F(Receipts, RefusesWhatDoesNotBelongOrDoesNotFit)
{
    const Json receipt = build(Json::object(), false, kNow);
    const QString path = *courseContextReceiptPath(connection());

    // Each variant changes one field of a receipt that would otherwise be written. A single
    // existence check after both writes is enough, since accepting either would leave a file.
    Json withQuery = receipt;
    withQuery["context_reference"] = "https://platform.example/courses/9?x=1";
    writeCourseContextReceipt(withQuery, connection());
    Json foreign = receipt;
    foreign["scope_key"] = std::string(64, '0');
    writeCourseContextReceipt(foreign, connection());
    EXPECT_FALSE(QFile::exists(path));

    // Padded to exactly 16,385 bytes: never written.
    Json padded = receipt;
    // The empty field goes in first so that its name, quotes and comma are already counted. Every
    // 'x' then adds exactly one byte, which brings the text to 16385, one more than 16 × 1024.
    padded["padding"] = "";
    padded["padding"] = std::string(16385 - padded.dump().size(), 'x');
    ASSERT_EQ(padded.dump().size(), 16385u);
    writeCourseContextReceipt(padded, connection());
    EXPECT_FALSE(QFile::exists(path));

    // Nor read, even when put there by someone else.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    // Written directly, going round the writer that has just refused this content, so the reader's
    // own size limit is what gets tested.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(padded.dump()));
    file.close();
    EXPECT_EQ(loadCourseContextReceipt(connection()), Json::object());
    // The same hand-made file loads once the padding is gone, so neither its place nor the way it
    // was created explains the refusal above.
    padded.erase("padding");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray::fromStdString(padded.dump()));
    file.close();
    EXPECT_EQ(loadCourseContextReceipt(connection()), receipt) << "the same receipt at its own size is read";

    // Three kinds of damage: JSON cut off in the middle, valid JSON that is an array and not an
    // object, and bytes that are not UTF-8. Each must end in an empty object and not in an
    // exception.
    for (const QByteArray& damaged : {QByteArray("{\"scope_key\":"), QByteArray("[1,2]"), QByteArray("\xff\xfe")}) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
        file.close();
        EXPECT_EQ(loadCourseContextReceipt(connection()), Json::object()) << damaged.toStdString();
    }
}

TEST_F(Receipts, SymbolicLinksAndPipesAreNotRead)
{
    const Json receipt = build(Json::object(), false, kNow);
    writeCourseContextReceipt(receipt, connection());
    const QString path = *courseContextReceiptPath(connection());
    const QString elsewhere = home.path() + QStringLiteral("/elsewhere.json");
    // The link leads to a complete, fresh receipt, so being a link is the one thing left to
    // refuse.
    ASSERT_TRUE(QFile::rename(path, elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere, path));
    EXPECT_EQ(loadCourseContextReceipt(connection()), Json::object());
    // Removes the link and not its target. mkfifo fails if the name is still taken.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // A FIFO with no writer would block an ordinary open: this returns at once.
    EXPECT_EQ(loadCourseContextReceipt(connection()), Json::object());
}

} // namespace
