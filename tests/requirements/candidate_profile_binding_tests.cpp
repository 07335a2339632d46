// The candidate profile binding: the configured root is exactly the
// approved folder, or nothing under it is read.

#include "requirements/documents/candidate_profile_binding.h"
#include "support/requirement_root_builder.h"
#include "support/temp_project.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace fw {
namespace {

using test::RequirementRootBuilder;
using test::TempProject;

// The student's full course list. Bindings are accepted with it, and the last refusal row shows
// that leaving out 101 is enough to have the same configuration refused.
const QStringList kCourses{QStringLiteral("101"), QStringLiteral("202")};

TEST(CandidateProfileBinding, RefusesEveryRootButTheApprovedOne)
{
    RequirementRootBuilder root;
    const QString digest = root.write();
    TempProject project;
    const Json valid = root.candidateConfig();
    // The baseline has to bind first. Most rows below are this configuration with one thing
    // changed, so their refusals would prove nothing if it failed by itself.
    ASSERT_EQ(bindRequirementCandidateProfile(valid, project.path(), kCourses).value(), root.root());

    struct Case {
        const char* name;
        std::function<Json()> config;
        // Rows that leave this out get the full course list, so only the last row tests the
        // courses.
        QStringList courses = kCourses;
    };
    // Works on a copy of the valid configuration, so a changed key in one row never reaches the
    // next.
    const auto with = [&](const char* key, const QString& value) {
        Json config = valid;
        config[key] = value.toStdString();
        return config;
    };
    // Dropping the first character turns "/a/b" into "a/b". The trailing slash and "/." still lead
    // to the same folder, so those two rows show that the spelling of the root counts, not just
    // where it points. The pin rows cover both sides of the length of 64, then letter case, then a
    // well-formed pin of the wrong value.
    const Case cases[] = {
        {"empty configuration", [] { return Json::object(); }},
        {"no root", [&] { Json c = valid; c.erase("requirement_candidate_root"); return c; }},
        {"relative root", [&] { return with("requirement_candidate_root", root.root().mid(1)); }},
        {"trailing slash", [&] { return with("requirement_candidate_root", root.root() + QLatin1Char('/')); }},
        {"dot component", [&] { return with("requirement_candidate_root", root.root() + QStringLiteral("/.")); }},
        {"63-character pin", [&] { return with("requirement_candidate_profile_sha256", digest.left(63)); }},
        {"65-character pin", [&] { return with("requirement_candidate_profile_sha256", digest + QLatin1Char('0')); }},
        {"upper-case pin", [&] { return with("requirement_candidate_profile_sha256", digest.toUpper()); }},
        {"another profile's pin", [&] { return with("requirement_candidate_profile_sha256", QString(64, QLatin1Char('a'))); }},
        {"a course the student no longer takes", [&] { return valid; }, {QStringLiteral("202")}},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(bindRequirementCandidateProfile(c.config(), project.path(), c.courses).ok()) << c.name;
}

TEST(CandidateProfileBinding, ThePinLengthIsCheckedBeforeTheProfileIsRead)
{
    RequirementRootBuilder root;
    root.write();
    // Replaces the profile with text that cannot be parsed, so the error code shows whether the
    // file was reached: a permission error means the pin was refused first, a corrupt JSON error
    // means the profile was read.
    root.writeFile(QStringLiteral("isolated_requirement_profile.json"), "not json");
    TempProject project;
    Json config = root.candidateConfig();
    config["requirement_candidate_profile_sha256"] = std::string(63, 'a');
    EXPECT_EQ(bindRequirementCandidateProfile(config, project.path(), kCourses).error().code, fileReadNoPermissionCode);
    config["requirement_candidate_profile_sha256"] = std::string(64, 'a');
    // Now the profile is read, and its own error is passed on.
    EXPECT_EQ(bindRequirementCandidateProfile(config, project.path(), kCourses).error().code, jsonReadCorruptCode);
}

TEST(CandidateProfileBinding, ARootThroughALinkOrAroundTheProjectIsRefused)
{
    TempProject outer;
    // A root inside the project folder is allowed.
    RequirementRootBuilder inside(outer.path() + QStringLiteral("/roots/run-1"));
    inside.write();
    EXPECT_TRUE(bindRequirementCandidateProfile(inside.candidateConfig(), outer.path(), kCourses).ok());
    // The same root holding the project folder is not.
    const QString nestedProject = inside.root() + QStringLiteral("/project");
    // The folder is really created, so the refusal below rests on where the project lies and not
    // on a missing path.
    QDir().mkpath(nestedProject);
    EXPECT_FALSE(bindRequirementCandidateProfile(inside.candidateConfig(), nestedProject, kCourses).ok());
    // The boundary case: project and root are the same folder.
    EXPECT_FALSE(bindRequirementCandidateProfile(inside.candidateConfig(), inside.root(), kCourses).ok());

    // Without the link the path below would not exist, and its refusal would say nothing about
    // links.
    ASSERT_TRUE(QFile::link(outer.path() + QStringLiteral("/roots"), outer.path() + QStringLiteral("/linked")));
    Json linked = inside.candidateConfig();
    linked["requirement_candidate_root"] = (outer.path() + QStringLiteral("/linked/run-1")).toStdString();
    // An unrelated project, so neither folder holds the other and the linked spelling of an
    // otherwise accepted root is what remains to be refused.
    TempProject elsewhere;
    EXPECT_FALSE(bindRequirementCandidateProfile(linked, elsewhere.path(), kCourses).ok());
}

} // namespace
} // namespace fw
