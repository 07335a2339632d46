// The stand-in's demo school shows every part of the course structure
// panel somewhere among its courses.
#include "core/engine/engine_environment.h"
#include "platform/bundle.h"
#include "support/temp_project.h"
#include "ui/main/courses/course_structure.h"
#include "ui/main/courses/expanded_course.h"
#include "ui/main/courses/tool_purpose.h"
#include "wording_fixture.h"

#include <QProcess>
#include <QSet>

using namespace fw;
using namespace fw::test;

namespace {

JsonList demoCourseIntelligence(const TempProject& project)
{
    const QString resources = Bundle::resourcesPath();
    QProcess engine;
    engine.setWorkingDirectory(project.path());
    EnvironmentMap environment = engineEnvironment(project.path(), resources, processEnvironmentMap(),
                                                   QStringLiteral("Asia/Shanghai"));
    environment.insert(QStringLiteral("FERNWHISTLE_STANDIN_TODAY"), QStringLiteral("2026-09-14"));
    engine.setProcessEnvironment(toProcessEnvironment(environment));
    engine.start(bundledInterpreterPath(resources),
                 {QStringLiteral("-B"), QStringLiteral("-s"), engineScriptPath(QStringLiteral("engine.py"), resources, project.path()),
                  QStringLiteral("--run-source"), QStringLiteral("app"), QStringLiteral("--sync-mode"), QStringLiteral("full")});
    EXPECT_TRUE(engine.waitForFinished(120'000));
    EXPECT_EQ(engine.exitCode(), 0) << engine.readAllStandardError().toStdString();
    const Json school = project.readJson(QStringLiteral("data/school_state.json"));
    return dictionaryArrayValue(objectValue(school, "course_intelligence"), "courses");
}

TEST(DemoCourseIntelligence, EverySectionAppearsInTheDemo)
{
    LanguageScope language(UILanguage::English);
    TempProject project;
    project.writeConfig(Json{{"setup_complete", true}});
    const JsonList documents = demoCourseIntelligence(project);
    ASSERT_EQ(documents.size(), 6u);

    QSet<QString> seen;
    QSet<QString> categories;
    bool beforeClass = false;
    for (const Json& document : documents) {
        // Each document names its course, as the expanded course row finds it.
        const Json course{{"canvas_course_id", objectValue(document, "course_identity")["course_id"]}};
        EXPECT_TRUE(courseIntelligenceFor(documents, course).has_value());
        const CourseStructureTexts texts = courseStructureTexts(document);
        seen.insert(texts.badge.tone == Tone::Orange ? QStringLiteral("review badge") : QStringLiteral("sources badge"));
        if (texts.noSyllabusNote)
            seen.insert(*texts.noSyllabusNote);
        if (texts.needsReview)
            seen.insert(QStringLiteral("needs review"));
        if (texts.associations)
            seen.insert(QStringLiteral("associations"));
        if (texts.discoveryNote)
            seen.insert(QStringLiteral("discovery note"));
        if (!texts.syllabus)
            continue;
        const SyllabusBlock& block = *texts.syllabus;
        if (!block.sourceLinks.isEmpty() && block.sourceLinks[0].label.contains(QStringLiteral(" · page ")))
            seen.insert(QStringLiteral("source link with page"));
        if (block.staleNote)
            seen.insert(QStringLiteral("stale"));
        for (const GradingComponentRow& row : block.components) {
            if (row.weight)
                seen.insert(QStringLiteral("weight"));
            if (row.reviewBadge)
                seen.insert(QStringLiteral("component review"));
        }
        if (block.noComponentNote)
            seen.insert(QStringLiteral("no component"));
        if (block.bonusNote)
            seen.insert(QStringLiteral("bonus"));
        const CourseRuleSections& rules = block.rules;
        if (rules.requirements && rules.requirements->remainingLabel)
            seen.insert(QStringLiteral("remaining requirements"));
        for (const RequirementRowTexts& row : rules.requirements ? rules.requirements->rows + rules.requirements->remainingRows
                                                                 : QList<RequirementRowTexts>()) {
            if (row.meetingLabel)
                seen.insert(QStringLiteral("meeting label"));
            if (row.reviewNote)
                seen.insert(QStringLiteral("requirement review"));
        }
        if (!rules.specialRules.rows.isEmpty())
            seen.insert(QStringLiteral("special rules"));
        if (rules.assessmentRules) {
            for (const ExamDefinitionRow& row : rules.assessmentRules->rows) {
                if (row.categoryWeight)
                    seen.insert(QStringLiteral("category weight"));
                if (row.individualWeight)
                    seen.insert(QStringLiteral("individual weight"));
                seen.insert(row.scopeSelectable ? QStringLiteral("scope text") : row.scope);
            }
        }
        if (rules.platforms) {
            for (const ExternalPlatformRow& row : rules.platforms->rows)
                seen.insert(row.requirement);
        }
        for (const Json& platform : dictionaryArrayValue(document, "required_platforms")) {
            const ExternalToolDisplay display = inferToolPurpose(platform);
            if (display.displayCategory)
                categories.insert(*display.displayCategory);
            beforeClass = beforeClass || display.studentAction == QStringLiteral("课前打开");
        }
        if (rules.canvasGroups)
            seen.insert(QStringLiteral("canvas groups"));
    }
    const QStringList expected{
        QStringLiteral("review badge"), QStringLiteral("sources badge"), QStringLiteral("No syllabus detected"),
        QStringLiteral("Syllabus discovery is limited; its availability cannot be confirmed."), QStringLiteral("needs review"),
        QStringLiteral("associations"), QStringLiteral("discovery note"), QStringLiteral("source link with page"),
        QStringLiteral("stale"), QStringLiteral("weight"), QStringLiteral("component review"), QStringLiteral("no component"),
        QStringLiteral("bonus"), QStringLiteral("remaining requirements"), QStringLiteral("meeting label"),
        QStringLiteral("requirement review"), QStringLiteral("special rules"), QStringLiteral("category weight"),
        QStringLiteral("individual weight"), QStringLiteral("scope text"),
        QStringLiteral("Assessment scope: syllabus says it will be announced later"),
        QStringLiteral("Assessment scope: no explicit statement found"), QStringLiteral("Required by the course"),
        QStringLiteral("Mentioned by the course; requirement unverified"), QStringLiteral("canvas groups"),
    };
    for (const QString& item : expected)
        EXPECT_TRUE(seen.contains(item)) << item.toStdString();
    EXPECT_EQ(categories, (QSet<QString>{QStringLiteral("课堂答题工具"), QStringLiteral("作业提交平台"), QStringLiteral("课程讨论平台"),
                                         QStringLiteral("在线练习平台"), QStringLiteral("练习评测平台")}));
    EXPECT_TRUE(beforeClass);
}

} // namespace
