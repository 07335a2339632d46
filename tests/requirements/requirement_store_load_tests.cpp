// The live store's load with requirement candidates on: the start-up
// builder binds the configured root and publishes the verified document.

#include "golden_json.h"

#include "core/store_fixture.h"
#include "requirements/documents/requirement_document_builder.h"
#include "support/requirement_root_builder.h"

namespace fw::test {
namespace {

// Surrounds a requirement root with a student's saved files, so that a test varies the courses
// taken.
class RequirementStoreLoadTest : public StoreTest {
protected:
    // Returns a store that has finished loading; the clock, configuration and documents are put in
    // place before that. Course ids must be numeric, since toInt() turns other text into 0.
    std::unique_ptr<WhistleStore> storeOver(const RequirementRootBuilder& root, const QStringList& courseIDs)
    {
        clock.setNow(RequirementRootBuilder::referenceTime());
        writeSetUpConfig(root.candidateConfig());
        Json courses = Json::array();
        for (const QString& id : courseIDs)
            courses.push_back(Json{{"course_code", "STA " + id.toStdString()}, {"canvas_course_id", id.toInt()}});
        project.writeDocument(QStringLiteral("school_state.json"),
                              Json{{"generated_at_utc", "2026-09-14T08:00:00Z"}, {"current_courses", courses},
                                   {"action_items", Json::array()}});
        // Repeats the generation time of school_state.json, so the two documents agree.
        project.writeDocument(QStringLiteral("daily_quests.json"),
                              Json{{"school_state_generated_at_utc", "2026-09-14T08:00:00Z"}, {"today_tasks", Json::array()}});
        StoreServices s = services();
        // Set before the store is constructed, since the services are handed to its constructor.
        s.requirements = makeRequirementDocumentBuilder();
        auto store = std::make_unique<WhistleStore>(project.path(), s);
        loadAndWait(*store);
        return store;
    }
};

TEST_F(RequirementStoreLoadTest, TheBoundRootsDocumentIsPublished)
{
    RequirementRootBuilder root;
    root.write();
    const auto store = storeOver(root, {QStringLiteral("101")});
    Json document = store->isolatedRequirements();
    EXPECT_EQ(stringValue(document, "profile_sha256").size(), 64);
    // The digest is checked for its length and then removed, so the golden file does not depend on
    // its value.
    document.erase("profile_sha256");
    expectMatchesGolden(document, QStringLiteral("read_refresh/saved.json"));
}

TEST_F(RequirementStoreLoadTest, ARootNamingACourseTheStudentDoesNotTakeIsUnbound)
{
    RequirementRootBuilder root;
    root.write();
    const auto store = storeOver(root, {QStringLiteral("202")});
    // The root is written as in the test above; the course alone differs, 202 in place of 101.
    EXPECT_EQ(store->isolatedRequirements(), incompleteRequirementDocument(QStringLiteral("CANDIDATE_PROFILE_UNBOUND")));
}

} // namespace
} // namespace fw::test
