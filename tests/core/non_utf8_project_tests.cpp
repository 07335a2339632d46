// A project folder whose name is not UTF-8 (a folder made under another
// encoding) opens like any other when the environment names it.
#include "core/engine/engine_environment.h"
#include "core/engine/engine_run.h"
#include "core/project_home.h"
#include "platform/native_path.h"
#include "store_fixture.h"
#include "support/foreign_named_folder.h"

#include <cstdio>

namespace fw::test {
namespace {

class NonUtf8Project : public StoreTest {};

TEST_F(NonUtf8Project, AFolderNamedInAnotherEncodingOpensWithItsDocuments)
{
    ASSERT_EQ(runStandIn().exitStatus, 0);
    QString generation;
    std::size_t taskCount = 0;
    {
        const auto store = makeStore();
        waitForIdle(*store);
        generation = store->generation();
        taskCount = static_cast<std::size_t>(store->tasks().size());
    }
    ASSERT_FALSE(generation.isEmpty());
    ASSERT_GT(taskCount, 0u);

    // "课程" in GBK, then a byte no encoding of the name accounts for.
    const ForeignNamedFolder foreign(project.path());
    ASSERT_TRUE(foreign.moved);
    const QByteArray& renamed = foreign.renamed;

    const ScopedEnv home("FERNWHISTLE_HOME", renamed);
    const std::optional<QString> folder = decideProjectHome(project.path() + QStringLiteral("-default"));
    ASSERT_TRUE(folder);
    ASSERT_EQ(nativePath(*folder), renamed);

    const auto store = std::make_unique<WhistleStore>(*folder, services());
    waitForIdle(*store);
    EXPECT_FALSE(store->setupNeeded());
    EXPECT_FALSE(store->dataError()) << store->dataError()->toStdString();
    EXPECT_EQ(store->generation(), generation);
    EXPECT_EQ(static_cast<std::size_t>(store->tasks().size()), taskCount);
}

// The engine runs in such a folder too: its working directory and the
// folder it is told about are the folder's own bytes.
TEST_F(NonUtf8Project, TheEngineSyncsInAFolderNamedInAnotherEncoding)
{
    const ForeignNamedFolder foreign(project.path());
    ASSERT_TRUE(foreign.moved);
    const QByteArray& renamed = foreign.renamed;
    const QString folder = pathFromNative(renamed);

    EngineInvocation sync = standInInvocation(project);
    sync.project = folder;
    sync.environment = engineEnvironment(folder);
    sync.environment.insert(QStringLiteral("FERNWHISTLE_STANDIN_TODAY"), todayKey);
    sync.flags = {QStringLiteral("--run-source"), QStringLiteral("app")};
    const EngineResult result = runEngineBlocking(sync);
    ASSERT_EQ(result.exitStatus, 0) << result.output.toStdString();

    const auto store = std::make_unique<WhistleStore>(folder, services());
    waitForIdle(*store);
    EXPECT_FALSE(store->setupNeeded());
    EXPECT_FALSE(store->dataError());
    EXPECT_GT(store->tasks().size(), 0);
}

} // namespace
} // namespace fw::test
