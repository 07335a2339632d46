// The engine process bridge: the environment and module paths every engine
// run gets, and the blocking run that reads output before awaiting the exit.
#include "core/engine/engine_environment.h"
#include "core/engine/engine_run.h"
#include "platform/bundle.h"
#include "support/standin_run.h"
#include "support/temp_project.h"

#include <gtest/gtest.h>

#include <QFile>

namespace fw {
namespace {

using test::standInInvocation;
using test::TempProject;

TEST(EngineEnvironment, ReplacesInterpreterVariablesAndKeepsTheRest)
{
    const EnvironmentMap inherited{
        {QStringLiteral("PYTHONPATH"), QStringLiteral("/elsewhere")},
        {QStringLiteral("PYTHONHOME"), QStringLiteral("/other/home")},
        {QStringLiteral("__PYVENV_LAUNCHER__"), QStringLiteral("/venv/python")},
        {QStringLiteral("FERNWHISTLE_HOME"), QStringLiteral("/old/project")},
        {QStringLiteral("OPENAI_API_KEY"), QStringLiteral("sk-test")},
        {QStringLiteral("LANG"), QStringLiteral("zh_CN.UTF-8")},
    };
    const EnvironmentMap environment = engineEnvironment(QStringLiteral("/home/u/project/"),
                                                         QStringLiteral("/opt/fw/Resources"), inherited,
                                                         QStringLiteral("Asia/Shanghai"));
    EXPECT_EQ(environment.value(QStringLiteral("PYTHONHOME")), QStringLiteral("/opt/fw/Resources/Runtime"));
    EXPECT_EQ(environment.value(QStringLiteral("PYTHONPATH")), QStringLiteral("/opt/fw/Resources/engine"));
    EXPECT_EQ(environment.value(QStringLiteral("PYTHONNOUSERSITE")), QStringLiteral("1"));
    EXPECT_EQ(environment.value(QStringLiteral("PYTHONDONTWRITEBYTECODE")), QStringLiteral("1"));
    EXPECT_EQ(environment.value(QStringLiteral("FERNWHISTLE_HOME")), QStringLiteral("/home/u/project"));
    EXPECT_EQ(environment.value(QStringLiteral("FERNWHISTLE_TIMEZONE")), QStringLiteral("Asia/Shanghai"));
    EXPECT_FALSE(environment.contains(QStringLiteral("__PYVENV_LAUNCHER__")));
    // A sync's engine gets the model-service variables unchanged.
    EXPECT_EQ(environment.value(QStringLiteral("OPENAI_API_KEY")), QStringLiteral("sk-test"));
    EXPECT_EQ(environment.value(QStringLiteral("LANG")), QStringLiteral("zh_CN.UTF-8"));
}

TEST(EngineEnvironment, ScrubbingRemovesOnlyTheExactModelServiceNames)
{
    const EnvironmentMap scrubbed = scrubbedEngineEnvironment({
        {QStringLiteral("OPENAI_API_KEY"), QStringLiteral("a")},
        {QStringLiteral("AZURE_OPENAI_API_KEY"), QStringLiteral("b")},
        {QStringLiteral("OPENAI_BASE_URL"), QStringLiteral("c")},
        {QStringLiteral("openai_api_key"), QStringLiteral("d")},
        {QStringLiteral("OPENAI_ORG"), QStringLiteral("e")},
    });
    EXPECT_EQ(scrubbed, (EnvironmentMap{{QStringLiteral("openai_api_key"), QStringLiteral("d")},
                                        {QStringLiteral("OPENAI_ORG"), QStringLiteral("e")}}));
}

TEST(EngineEnvironment, ScriptPathsFollowTheLogicalNames)
{
    struct Case {
        const char* name;
        const char* resources;
        const char* expected;
    };
    const Case cases[] = {
        {"sync_and_plan.py", "/b/Resources", "/b/Resources/engine/engine.pyc"},
        {"requirement_read_refresh.py", "/b/Resources", "/b/Resources/engine/requirement_read_refresh.pyc"},
        {"personal_context.py", "/b/Resources", "/b/Resources/engine/personal_context.pyc"},
        {"abcdef", "/b/Resources", "/b/Resources/engine/abc.pyc"},
        // Without a resource folder the project folder is the root.
        {"sync_and_plan.py", "", "/p/engine/engine.pyc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engineScriptPath(QString::fromUtf8(c.name), QString::fromUtf8(c.resources), QStringLiteral("/p")),
                  QString::fromUtf8(c.expected))
            << c.name;
    }
}

TEST(EngineRun, PersonalContextAnswersOneRequestOnStandardInput)
{
    TempProject project;
    EngineInvocation invocation = standInInvocation(project, QStringLiteral("personal_context.pyc"));
    invocation.standardInput = QByteArrayLiteral(R"({"operation":"classify","items":[{"id":"a"}],"canvas":{},"schedule":{}})");
    invocation.output = EngineInvocation::Output::StdoutOnly;
    const EngineResult result = runEngineBlocking(invocation);
    ASSERT_TRUE(result.succeeded()) << result.output.toStdString();
    const auto reply = parseJsonObject(result.output);
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["items"][0]["applicability"], "applicable");
}

TEST(EngineRun, ReadsLargeOutputToTheEndAndPassesTheEnvironment)
{
    TempProject project;
    // More than a pipe buffer holds: the run must read while the engine writes.
    project.writeFile(QStringLiteral("probe.py"),
                      "import os, sys\n"
                      "sys.stdout.write('#' * 300000)\n"
                      "sys.stdout.flush()\n"
                      "sys.stderr.write('|' + os.environ['FERNWHISTLE_HOME'] + '|' + os.getcwd())\n"
                      "sys.exit(3)\n");
    EngineInvocation invocation = standInInvocation(project);
    invocation.module = project.filePath(QStringLiteral("probe.py"));
    const EngineResult result = runEngineBlocking(invocation);
    EXPECT_TRUE(result.launched);
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_FALSE(result.succeeded());
    EXPECT_EQ(result.output.count('#'), 300000);
    EXPECT_TRUE(result.output.endsWith(("|" + project.path() + "|" + project.path()).toUtf8()));
}

// Neither a missing interpreter nor a project folder the child cannot enter
// (through a file, or gone: root enters any folder that exists) runs the
// engine; both are launch failures, not an engine's exit status.
TEST(EngineRun, MissingInterpreterOrFolderIsALaunchFailure)
{
    TempProject project;
    project.writeFile(QStringLiteral("plain"), "not a folder");
    const EngineInvocation sound = standInInvocation(project);
    const struct {
        const char* what;
        QString interpreter;
        QString folder;
    } cases[] = {
        {"no interpreter", project.filePath(QStringLiteral("no-python")), project.path()},
        {"a folder through a file", sound.interpreter, project.filePath(QStringLiteral("plain/project"))},
        {"a folder that is gone", sound.interpreter, project.filePath(QStringLiteral("removed"))},
    };
    for (const auto& c : cases) {
        EngineInvocation invocation = sound;
        invocation.module = project.filePath(QStringLiteral("none.py"));
        invocation.interpreter = c.interpreter;
        invocation.project = c.folder;
        const EngineResult result = runEngineBlocking(invocation);
        EXPECT_FALSE(result.launched) << c.what;
        EXPECT_FALSE(result.succeeded()) << c.what;
    }
}

TEST(EngineRun, InvalidUtf8OutputDecodesAsEmptyText)
{
    EXPECT_EQ(decodeEngineOutput(QByteArrayLiteral("ok 401\n")), QStringLiteral("ok 401\n"));
    EXPECT_EQ(decodeEngineOutput(QByteArray("token \xff\xfe", 8)), QString());
    EXPECT_EQ(decodeEngineOutput(QByteArray("\xe5\x90", 2)), QString()); // cut off mid-character
}

} // namespace
} // namespace fw
