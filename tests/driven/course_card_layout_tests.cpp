// The Courses page's cards at the smallest window and at a roomy one, in
// both languages and both builds: every text a card shows keeps its own
// place (no two texts drawn over each other) and stays inside its card.
#include "support/driven_window.h"

#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>

#include <algorithm>

namespace fw::test {
namespace {

struct CardCase {
    UILanguage language;
    bool studentFacing;
};

struct TextBox {
    QString text;
    QRectF box;
};

class CourseCardLayout : public DrivenWindowTest, public ::testing::WithParamInterface<CardCase> {
protected:
    CourseCardLayout() { studentFacing = GetParam().studentFacing; }

    // The scene rectangles of the shown, non-empty texts under the card,
    // each as tall and wide as what it draws: a text given less height than
    // its lines need draws them over whatever lies below it.
    static QList<TextBox> shownTexts(QQuickItem* card)
    {
        QList<TextBox> texts;
        QList<QQuickItem*> items{card};
        for (qsizetype i = 0; i < items.size(); ++i) {
            QQuickItem* item = items.at(i);
            if (!item->isVisible() || item->opacity() <= 0.0)
                continue;
            items.append(item->childItems());
            if (!item->inherits("QQuickText"))
                continue;
            const QString text = item->property("text").toString();
            if (text.isEmpty())
                continue;
            const qreal width = std::max(item->width(), item->property("contentWidth").toReal());
            const qreal height = std::max(item->height(), item->property("contentHeight").toReal());
            texts.append({text, item->mapRectToScene(QRectF(0, 0, width, height))});
        }
        return texts;
    }

    void expectTidyCards(const QSize& size)
    {
        window->resize(size);
        settle();
        ASSERT_TRUE(QQuickTest::qWaitForPolish(window));
        const QList<QQuickItem*> cards = findShownWithPrefix(QStringLiteral("courseCard-"));
        ASSERT_FALSE(cards.isEmpty());
        bool sawNextTaskAndAssessment = false;
        for (QQuickItem* card : cards) {
            SCOPED_TRACE(card->objectName().toStdString() + " at " + std::to_string(size.width()));
            const QRectF bounds = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
            const QList<TextBox> texts = shownTexts(card);
            ASSERT_FALSE(texts.isEmpty());
            for (const TextBox& text : texts) {
                EXPECT_GT(text.box.width(), 0) << text.text.toStdString();
                EXPECT_TRUE(bounds.contains(text.box)) << text.text.toStdString() << " leaves the card";
            }
            for (qsizetype i = 0; i < texts.size(); ++i) {
                for (qsizetype j = i + 1; j < texts.size(); ++j) {
                    const QRectF shared = texts[i].box.intersected(texts[j].box);
                    EXPECT_FALSE(shared.width() > 0.5 && shared.height() > 0.5)
                        << texts[i].text.toStdString() << " overlaps " << texts[j].text.toStdString();
                }
            }
            const QString shown = visibleText(card);
            if (shown.contains(GetParam().language == UILanguage::Chinese ? QStringLiteral("下一场考试：")
                                                                          : QStringLiteral("Next assessment: "))
                && shown.contains(GetParam().language == UILanguage::Chinese ? QStringLiteral("下一项：")
                                                                             : QStringLiteral("Pending task: ")))
                sawNextTaskAndAssessment = true;
        }
        // The lines that were drawn over each other are both on some card.
        EXPECT_TRUE(sawNextTaskAndAssessment);
    }
};

TEST_P(CourseCardLayout, CardTextsKeepApartAndInsideTheCard)
{
    openSyncedWindow(GetParam().language);
    // The Courses page first built in the smallest window.
    window->resize(700, 500);
    settle();
    click(QStringLiteral("sidebarRow-courses"));
    waitUntil([&] { return isShown(QStringLiteral("coursesPage")); }, QStringLiteral("the Courses page"));
    const QString build = GetParam().studentFacing ? QStringLiteral("student") : QStringLiteral("internal");

    expectTidyCards({700, 500});
    saveScreenshot(QStringLiteral("courses-") + build + QStringLiteral("-700x500"));
    expectTidyCards({1280, 860});
    saveScreenshot(QStringLiteral("courses-") + build + QStringLiteral("-1280x860"));
    // Narrow again: texts that wrapped wider must not keep their wide heights.
    expectTidyCards({700, 500});

    // An expanded card grows without drawing over its own lines.
    QQuickItem* card = findShownWithPrefix(QStringLiteral("courseCard-")).at(1);
    click(findIn(card, QStringLiteral("courseToggle")));
    waitUntil([&] { return isShown(QStringLiteral("expandedCourse")); }, QStringLiteral("the expanded card"));
    expectTidyCards({700, 500});
}

INSTANTIATE_TEST_SUITE_P(
    LanguagesAndBuilds, CourseCardLayout,
    ::testing::Values(CardCase{UILanguage::Chinese, true}, CardCase{UILanguage::English, true},
                      CardCase{UILanguage::Chinese, false}, CardCase{UILanguage::English, false}),
    [](const auto& info) {
        return std::string(info.param.language == UILanguage::Chinese ? "Chinese" : "English")
            + (info.param.studentFacing ? "_student" : "_internal");
    });

} // namespace
} // namespace fw::test
