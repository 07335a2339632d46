// The path guard for files that documents name, and the isolated
// requirement profile read through it.
#include "core/isolated_requirement_profile.h"
#include "core/safe_relative_path.h"
#include "support/temp_project.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace fw {
namespace {

using test::TempProject;

// The guard answers with the full path on success and with a file-read error on refusal. It judges
// the path rather than the file, so a target that is yet to be created passes.
TEST(SafeRelativePath, StrictlyInsideTheBaseWithoutLinks)
{
    TempProject base;
    base.writeFile(QStringLiteral("sub/file.json"), "{}");
    const QString root = base.path();

    // A "." piece is harmless and is dropped: the value is the base plus "/sub/file.json", without
    // the "./".
    const ReadResult<QString> inside = isSafeRelativePath(root, QStringLiteral("sub/./file.json"));
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside.value(), root + QStringLiteral("/sub/file.json"));
    // A file that does not exist yet is fine; so is a folder that does not.
    EXPECT_TRUE(isSafeRelativePath(root, QStringLiteral("new/folder/permission.json")));
    EXPECT_TRUE(isSafeRelativePath(root + QStringLiteral("/"), QStringLiteral("sub/file.json")));

    // These cover an absolute path, ".." in several positions, and the two ways of naming the base
    // itself.
    const QList<QString> refused = {
        QStringLiteral("/etc/passwd"),
        QStringLiteral("../outside.json"),
        QStringLiteral("sub/../file.json"), // a ".." piece anywhere, even one that stays inside
        QStringLiteral("sub/.."),
        QStringLiteral(""),  // the base itself is not strictly inside
        QStringLiteral("."),
    };
    for (const QString& relative : refused) {
        const ReadResult<QString> result = isSafeRelativePath(root, relative);
        ASSERT_FALSE(result) << relative.toStdString();
        // Every refusal in the list carries the same domain and code, so a caller can handle it
        // like a file it has no permission to read.
        EXPECT_EQ(result.error().code, fileReadNoPermissionCode);
        EXPECT_EQ(result.error().domain, fileReadErrorDomain);
    }
}

TEST(SafeRelativePath, RefusesASymbolicLinkAnywhereOnThePath)
{
    TempProject base;
    // A second folder outside the base gives the link a real target, with a real file behind it.
    // The refusal therefore cannot be explained by a missing file.
    TempProject elsewhere;
    elsewhere.writeFile(QStringLiteral("secret.json"), "{}");
    base.writeFile(QStringLiteral("real/file.json"), "{}");
    // QFile::link takes the target first and the name of the new link second.
    ASSERT_TRUE(QFile::link(elsewhere.path(), base.filePath(QStringLiteral("linked-folder"))));
    ASSERT_TRUE(QFile::link(base.filePath(QStringLiteral("real/file.json")), base.filePath(QStringLiteral("real/alias.json"))));

    EXPECT_FALSE(isSafeRelativePath(base.path(), QStringLiteral("linked-folder/secret.json")));
    // The last piece does not exist, but the folder above it is a link. The check has to look at
    // the existing parents and not only at the final file.
    EXPECT_FALSE(isSafeRelativePath(base.path(), QStringLiteral("linked-folder/not-yet.json")));
    // A link that points back inside is refused as well.
    EXPECT_FALSE(isSafeRelativePath(base.path(), QStringLiteral("real/alias.json")));
    // The same file is accepted by its real name, so the refusal above is due to the alias and not
    // to the folder or file.
    EXPECT_TRUE(isSafeRelativePath(base.path(), QStringLiteral("real/file.json")));
    // A base reached through a link is refused too: the whole path must be real.
    EXPECT_FALSE(isSafeRelativePath(base.filePath(QStringLiteral("linked-folder")), QStringLiteral("secret.json")));
}

// Builds a profile that meets the contract for one root. The root must be the very path later
// given to the loader, because a profile that names another root is refused.
Json validProfile(const QString& root)
{
    // The braces decide the JSON shape: "courses" becomes an array with one text, and "sources" an
    // array with one object.
    return Json{{"contract", "isolated-requirement-app-profile-1"},
                {"isolated", true},
                {"root", root.toStdString()},
                {"profile_id", "p1"},
                {"user", "student"},
                {"courses", {"MATH 221"}},
                {"sources", {{{"id", "s1"}}}}};
}

TEST(IsolatedRequirementProfile, ReturnsTheProfileAndTheHashOfItsBytes)
{
    TempProject root;
    // The indented form is kept in bytes so that the same bytes are written and hashed. Hashing a
    // compact dump of the same profile would give another value.
    const QByteArray bytes = QByteArray::fromStdString(validProfile(root.path()).dump(2));
    root.writeFile(QStringLiteral("isolated_requirement_profile.json"), bytes);
    const auto loaded = loadIsolatedRequirementProfile(root.path());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded.value().profileSHA256, sha256Hex(bytes));
    EXPECT_EQ(loaded.value().profile, validProfile(root.path()));
}

TEST(IsolatedRequirementProfile, RefusesWhatBreaksItsContract)
{
    TempProject root;
    struct Case {
        const char* name;
        Json change;
    };
    // Each case changes a single top-level field, so a failure names the one rule that no longer
    // holds. They cover wrong values, wrong types and empty lists.
    const QList<Case> cases = {
        {"other contract", {{"contract", "isolated-requirement-app-profile-2"}}},
        {"not isolated", {{"isolated", false}}},
        {"other root", {{"root", "/tmp/elsewhere"}}},
        {"no profile id", {{"profile_id", ""}}},
        {"no user", {{"user", 7}}},
        {"empty courses", {{"courses", Json::array()}}},
        {"course not text", {{"courses", {"MATH", 1}}}},
        {"source not object", {{"sources", {"s1"}}}},
        {"isolated as text", {{"isolated", "true"}}},
        {"isolated null", {{"isolated", nullptr}}},
        {"root with trailing slash", {{"root", (root.path() + QStringLiteral("/")).toStdString()}}},
    };
    for (const Case& test : cases) {
        // The profile is rebuilt on each pass, since update overwrites fields and an earlier case
        // would otherwise leave its damage behind.
        Json profile = validProfile(root.path());
        profile.update(test.change);
        root.writeJson(QStringLiteral("isolated_requirement_profile.json"), profile);
        const auto loaded = loadIsolatedRequirementProfile(root.path());
        ASSERT_FALSE(loaded) << test.name;
        // A profile that can be read but breaks the contract is reported as corrupt, which keeps
        // it apart from a refused path or a missing file.
        EXPECT_EQ(loaded.error().code, fileReadCorruptFileCode) << test.name;
    }
    // The number 1 reads as true, as booleans do everywhere.
    Json numeric = validProfile(root.path());
    numeric["isolated"] = 1;
    root.writeJson(QStringLiteral("isolated_requirement_profile.json"), numeric);
    EXPECT_TRUE(loadIsolatedRequirementProfile(root.path()));
    // A root that is not in its standard form is refused before any read.
    const auto unstandard = loadIsolatedRequirementProfile(root.path() + QStringLiteral("/."));
    // The profile on disk is valid at this point, so only the spelling of the root, ending in
    // "/.", can cause the refusal.
    ASSERT_FALSE(unstandard);
    EXPECT_EQ(unstandard.error().code, fileReadNoPermissionCode);
    // Bytes that are not JSON are the JSON reader's error; other JSON than an
    // object is a corrupt profile.
    root.writeFile(QStringLiteral("isolated_requirement_profile.json"), QByteArrayLiteral("{\"contract\":"));
    const auto notJson = loadIsolatedRequirementProfile(root.path());
    ASSERT_FALSE(notJson);
    // The text stops after the first key, so parsing fails before the contract is looked at and
    // the parser's own code must come through.
    EXPECT_EQ(notJson.error().code, jsonParseReadError().code);
    root.writeFile(QStringLiteral("isolated_requirement_profile.json"), QByteArrayLiteral("[1]"));
    const auto array = loadIsolatedRequirementProfile(root.path());
    ASSERT_FALSE(array);
    EXPECT_EQ(array.error().code, fileReadCorruptFileCode);
    // A missing file is the file's own error.
    TempProject empty;
    // The folder exists and is a proper root; only the profile inside it is absent. The error is
    // therefore the one from reading the file.
    const auto missing = loadIsolatedRequirementProfile(empty.path());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, fileReadNoSuchFileCode);
}

TEST(IsolatedRequirementProfile, RootReachedThroughALinkIsRefused)
{
    TempProject base;
    // The profile names the real folder as its root, so it loads through that path. Through the
    // alias, the code is the one for permission and not for a corrupt file: the link is refused as
    // a path, not as a root that differs.
    base.writeJson(QStringLiteral("real/isolated_requirement_profile.json"), validProfile(base.filePath(QStringLiteral("real"))));
    ASSERT_TRUE(QFile::link(base.filePath(QStringLiteral("real")), base.filePath(QStringLiteral("alias"))));
    EXPECT_TRUE(loadIsolatedRequirementProfile(base.filePath(QStringLiteral("real"))));
    const auto linked = loadIsolatedRequirementProfile(base.filePath(QStringLiteral("alias")));
    ASSERT_FALSE(linked);
    EXPECT_EQ(linked.error().code, fileReadNoPermissionCode);
}

// Two conditions must hold together: the variable is the text "1" exactly, and the root holds a
// valid profile. The last two cases differ only in the root.
TEST(RequirementTestEnabled, ExactlyOneAndAValidProfile)
{
    TempProject valid;
    valid.writeJson(QStringLiteral("isolated_requirement_profile.json"), validProfile(valid.path()));
    TempProject missing;
    struct Case {
        const char* value; // nullptr: unset
        // Picks the folder with the profile when true, and an existing folder without one when
        // false.
        bool validRoot;
        bool expected;
    };
    // "true", "01" and " 1" would pass a loose reading as a boolean or a number. They are listed
    // to keep the comparison an exact one on text.
    for (const Case& c : {Case{nullptr, true, false}, Case{"true", true, false}, Case{"01", true, false},
                          Case{" 1", true, false}, Case{"1", false, false}, Case{"1", true, true}}) {
        // The environment belongs to the whole process, so the null case has to remove the
        // variable; otherwise it would see a value set earlier.
        if (c.value)
            qputenv("FERNWHISTLE_REQUIREMENT_TEST_ENABLED", c.value);
        else
            qunsetenv("FERNWHISTLE_REQUIREMENT_TEST_ENABLED");
        EXPECT_EQ(requirementTestEnabled(c.validRoot ? valid.path() : missing.path()), c.expected)
            << (c.value ? c.value : "unset") << " " << c.validRoot;
    }
    // The last case leaves "1" behind, and later tests in the same process would see it.
    qunsetenv("FERNWHISTLE_REQUIREMENT_TEST_ENABLED");
}

} // namespace
} // namespace fw
