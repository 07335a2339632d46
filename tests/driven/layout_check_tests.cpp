// The screenshot walk's layout check tells a sound layout from a broken
// one: a text cut without an ellipsis (too wide for its box, cut by the
// view around it, or cut to fewer lines with no "…"), a text cut by its
// ellipsis to a stub, a text past the window's edge and two texts drawn
// over each other are problems; an elided text, a text scrolled out of
// its view and a sheet over the page are not.
#include "support/layout_check.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

#include <memory>

namespace fw::test {
namespace {

QStringList problemsOf(const QByteArray& scene)
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport QtQuick.Controls\nWindow {\n width: 400; height: 300; visible: true\n"
                          + scene + "\n}",
                      QUrl(QStringLiteral("qrc:/layout_check_scene.qml")));
    std::unique_ptr<QObject> object(component.create());
    EXPECT_TRUE(object) << component.errorString().toStdString();
    auto* window = qobject_cast<QQuickWindow*>(object.get());
    if (!window)
        return {QStringLiteral("no window")};
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    QQuickTest::qWaitForPolish(window);
    QCoreApplication::processEvents();
    return layoutProblems(window);
}

TEST(LayoutCheck, TellsCutAndOverlappingTextsFromSoundOnes)
{
    struct Case {
        const char* what;
        const char* scene;
        const char* problem; // a part of the one problem found, or none
    };
    const Case cases[] = {
        {"a text that fits", R"(Text { width: 200; text: "Due today" })", nullptr},
        {"a text wider than its box", R"(Text { width: 30; text: "A long course title" })", "wider than its room"},
        {"the same text elided", R"(Text { width: 60; text: "A long course title"; elide: Text.ElideRight })",
         nullptr},
        {"a time elided to a stub", R"(Text { width: 22; text: "23:59 · Quiz 4"; elide: Text.ElideRight })",
         "cut to"},
        {"a text past the window's edge", R"(Text { x: 360; text: "Open the report" })", "past the edge of the window"},
        {"a text below the window's edge", R"(Column { y: 290; Text { text: "Why diagnostics help" } })",
         "past the edge of the window"},
        {"a word wider than its wrapping box",
         R"(Text { width: 30; wrapMode: Text.WordWrap; text: "Thermochemistry" })", "a word wider"},
        {"lines cut without an ellipsis",
         R"(Text { width: 60; wrapMode: Text.Wrap; maximumLineCount: 1; text: "one two three four five six" })",
         "cut without an ellipsis"},
        {"a text cut by the view around it",
         R"(Item { width: 40; height: 40; clip: true; Text { text: "Preparation required"; elide: Text.ElideRight } })",
         "cut at the side"},
        {"a text scrolled out of its view",
         R"(Flickable { width: 200; height: 40; clip: true; contentHeight: 400
              Text { y: 200; text: "Far below" } })",
         nullptr},
        {"a text half scrolled out of a view that scrolls sideways",
         R"(Flickable { width: 200; height: 40; clip: true; contentWidth: 600
              Text { x: 150; text: "Preparation required" } })",
         nullptr},
        {"two texts drawn over each other",
         R"(Text { text: "Quiz 4" } Text { x: 10; y: 2; text: "Lab 7" })", "drawn over each other"},
        {"two texts side by side", R"(Text { text: "Quiz 4" } Text { x: 100; text: "Lab 7" })", nullptr},
        {"a hidden text over another",
         R"(Text { text: "Quiz 4" } Text { visible: false; text: "Lab 7" })", nullptr},
        {"a sheet over the page",
         R"(Text { text: "Quiz 4 on the page" }
            Popup { visible: true; Text { text: "Task details" } })",
         nullptr},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        const QStringList problems = problemsOf(row.scene);
        if (!row.problem) {
            EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
            continue;
        }
        ASSERT_EQ(problems.size(), 1) << problems.join(u'\n').toStdString();
        EXPECT_TRUE(problems.constFirst().contains(QLatin1String(row.problem))) << problems.constFirst().toStdString();
    }
}

} // namespace
} // namespace fw::test
