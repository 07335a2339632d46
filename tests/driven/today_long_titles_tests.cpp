// Long task titles on the student Today page, in both languages, at the
// smallest and at a wide window: the due-now rows (Simple mode) and the
// deadline card's rows (Detailed mode) show every line of a long title,
// each row grows to hold it, and nothing in a row or between rows draws over
// anything else. A hostile title of 100 KB is cut for display, on a
// character boundary, while the store keeps it whole.
#include "support/driven_window.h"

#include "core/task_item.h"
#include "ui/main/views/main_view.h"

#include <QTextBoundaryFinder>
#include <QtQuickTest/quicktest.h>

namespace fw::test {
namespace {

// Long enough to wrap onto several lines in every one of these rows, and
// no longer than a course platform lets a title be.
const QString kLongTitle = QStringLiteral(
    "期中课程项目第二阶段报告：数据清洗、特征工程与三种模型的比较，附全部代码、实验记录与答辩幻灯片 "
    "Midterm course project, second stage report: data cleaning, feature engineering and a comparison of three "
    "models, with all code, the lab notebook and the defence slides attached");

// 100 KB of a letter and a four-part emoji, so that a cut by UTF-16 units
// rather than by characters would split an emoji.
const QString kHostileTitle = QStringLiteral("W\U0001F469\U0001F3FD\u200D\U0001F393").repeated(6400);

struct WindowCase {
    UILanguage language;
    QSize size;
};

void PrintTo(const WindowCase& c, std::ostream* out)
{
    *out << (c.language == UILanguage::Chinese ? "Chinese " : "English ") << c.size.width() << 'x' << c.size.height();
}

struct TextBox {
    QString text;
    QRectF box;
};

class TodayLongTitles : public DrivenWindowTest, public ::testing::WithParamInterface<WindowCase> {
protected:
    TodayPageModel& today() { return *parts.mainView->todayPage(); }

    // The demo school with every task titled with the long title and the
    // open deadlines in its first five courses' worth of tasks moved close to
    // now: the first of them heads the page, the others are due-now rows.
    // The first due-now task gets the hostile title.
    void openWithLongTitles()
    {
        ASSERT_EQ(runStandIn().exitStatus, 0);
        Json state = project.readJson(QStringLiteral("data/school_state.json"));
        QStringList moved;
        for (Json& item : state["action_items"]) {
            item["title"] = kLongTitle.toStdString();
            const TaskItem task{SharedJson(item)};
            if (moved.size() < 5 && stringValue(item, "deadline_type") == QStringLiteral("hard")
                && !stringValue(item, "due_at_utc").isEmpty() && !task.isResolved() && task.hasTrustedDueDate()) {
                item["due_at_utc"] =
                    clock.now().addSecs(15 * 60 * (moved.size() + 1)).toUTC().toString(Qt::ISODate).toStdString();
                if (moved.size() == 1)
                    item["title"] = kHostileTitle.toStdString();
                moved << task.id();
            }
        }
        ASSERT_EQ(moved.size(), 5) << "the demo school has five open deadlines to move";
        hostileId = moved.at(1);
        project.writeJson(QStringLiteral("data/school_state.json"), state);
        // Laid out at the other width first, so the rows must follow a
        // change of width too.
        openWindow(GetParam().language);
        const QSize size = GetParam().size;
        window->resize(size.width() < 1000 ? QSize(1400, 900) : QSize(700, 500));
        waitUntil([&] { return isShown(QStringLiteral("todayPage")); }, QStringLiteral("the Today page"));
        ASSERT_TRUE(QQuickTest::qWaitForPolish(window));
        window->resize(size);
    }

    static QRectF sceneRect(QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

    // The shown, non-empty texts under the item, each as large as what it
    // draws: a text given less room than its lines draws over its neighbours.
    static QList<TextBox> shownTexts(QQuickItem* root)
    {
        QList<TextBox> texts;
        QList<QQuickItem*> items{root};
        for (qsizetype i = 0; i < items.size(); ++i) {
            QQuickItem* item = items.at(i);
            if (!item->isVisible() || item->opacity() <= 0.0)
                continue;
            items.append(item->childItems());
            const QString text = item->property("text").toString();
            if (!item->inherits("QQuickText") || text.isEmpty())
                continue;
            const qreal width = std::max(item->width(), item->property("contentWidth").toReal());
            const qreal height = std::max(item->height(), item->property("contentHeight").toReal());
            texts.append({text.left(40), item->mapRectToScene(QRectF(0, 0, width, height))});
        }
        return texts;
    }

    // Lets the page lay the rows out; a layout that keeps changing (a
    // title whose height never settles) fails here.
    void waitForSettledRows(const QString& rowPrefix)
    {
        QList<QRectF> last;
        int unchanged = 0;
        waitUntil(
            [&] {
                QList<QRectF> rects;
                for (QQuickItem* row : findShownWithPrefix(rowPrefix))
                    rects << sceneRect(row);
                for (const TextBox& text : shownTexts(window->contentItem()))
                    rects << text.box;
                unchanged = !rects.isEmpty() && rects == last && QQuickTest::qWaitForPolish(window, 0) ? unchanged + 1 : 0;
                last = rects;
                return unchanged >= 10;
            },
            QStringLiteral("the rows to settle"));
    }

    // Every title shows whole (no ellipsis, all its lines inside the button
    // and the row), every text of a row stays in the row and clear of the
    // others, and the rows keep apart.
    void expectWholeTitles(const QString& rowPrefix)
    {
        waitForSettledRows(rowPrefix);
        const QList<QQuickItem*> rows = findShownWithPrefix(rowPrefix);
        ASSERT_GE(rows.size(), 4) << rowPrefix.toStdString();
        bool sawHostile = false;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QQuickItem* row = rows.at(i);
            const QString id = row->objectName().mid(rowPrefix.size());
            const std::string what = (rowPrefix + id).toStdString();
            QQuickItem* button = findIn(row, QStringLiteral("fusion-task-") + id);
            auto* label = button->property("contentItem").value<QQuickItem*>();
            ASSERT_NE(label, nullptr) << what;
            const QString shown = label->property("text").toString();

            EXPECT_FALSE(label->property("truncated").toBool()) << what << ": the title ends in an ellipsis";
            EXPECT_GT(label->property("lineCount").toInt(), 2) << what;
            EXPECT_GE(button->height() + 0.5, label->property("contentHeight").toReal())
                << what << ": the button shows every line";
            if (id == hostileId) {
                sawHostile = true;
                ASSERT_TRUE(shown.endsWith(QStringLiteral("…"))) << what << ": the hostile title is cut for display";
                const QString kept = shown.chopped(1);
                EXPECT_LE(kept.size(), 4000) << what;
                EXPECT_TRUE(kHostileTitle.startsWith(kept)) << what;
                QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, kHostileTitle);
                boundaries.setPosition(kept.size());
                EXPECT_TRUE(boundaries.isAtBoundary()) << what << ": the cut splits a character";
            } else {
                EXPECT_EQ(shown, kLongTitle) << what;
            }

            const QRectF rowRect = sceneRect(row).adjusted(-0.5, -0.5, 0.5, 0.5);
            const QList<TextBox> texts = shownTexts(row);
            for (qsizetype a = 0; a < texts.size(); ++a) {
                EXPECT_TRUE(rowRect.contains(texts.at(a).box))
                    << what << ": \"" << texts.at(a).text.toStdString() << "\" "
                    << QDebug::toString(texts.at(a).box).toStdString() << " runs out of its row "
                    << QDebug::toString(rowRect).toStdString();
                for (qsizetype b = a + 1; b < texts.size(); ++b) {
                    EXPECT_FALSE(texts.at(a).box.adjusted(0.5, 0.5, -0.5, -0.5).intersects(texts.at(b).box))
                        << what << ": \"" << texts.at(a).text.toStdString() << "\" and \""
                        << texts.at(b).text.toStdString() << "\" overlap";
                }
            }
            if (i > 0) {
                EXPECT_GE(sceneRect(row).top() + 0.5, sceneRect(rows.at(i - 1)).bottom()) << what << ": rows overlap";
            }
        }
        EXPECT_TRUE(sawHostile) << rowPrefix.toStdString() << ": no row for the task with the hostile title";
    }

    QString hostileId;
};

TEST_P(TodayLongTitles, DueNowRowsAndTheDeadlineCardShowWholeTitles)
{
    openWithLongTitles();
    ASSERT_FALSE(today().page().detailed);
    expectWholeTitles(QStringLiteral("fusion-due-now-row-"));
    scrollIntoView(find(QStringLiteral("fusion-due-now-row-") + hostileId));
    saveScreenshot(QStringLiteral("today-long-titles-simple-%1").arg(GetParam().size.width()));

    today().setDetailed(true);
    waitUntil([&] { return !findShownWithPrefix(QStringLiteral("fusion-deadline-row-")).isEmpty(); },
              QStringLiteral("the deadline card"));
    expectWholeTitles(QStringLiteral("fusion-deadline-row-"));
    scrollIntoView(find(QStringLiteral("fusion-deadline-row-") + hostileId));
    saveScreenshot(QStringLiteral("today-long-titles-detailed-%1").arg(GetParam().size.width()));

    // Only the page cuts the hostile title; the task keeps it whole.
    const auto tasks = store->tasks();
    const auto hostile =
        std::find_if(tasks.cbegin(), tasks.cend(), [&](const TaskItem& task) { return task.id() == hostileId; });
    ASSERT_NE(hostile, tasks.cend());
    EXPECT_EQ(stringValue(hostile->data, "title"), kHostileTitle);
}

INSTANTIATE_TEST_SUITE_P(
    BothLanguagesNarrowAndWide, TodayLongTitles,
    ::testing::Values(WindowCase{UILanguage::Chinese, {700, 500}}, WindowCase{UILanguage::English, {700, 500}},
                      WindowCase{UILanguage::Chinese, {1400, 900}}, WindowCase{UILanguage::English, {1400, 900}}),
    [](const auto& info) {
        return std::string(info.param.language == UILanguage::Chinese ? "Chinese" : "English")
               + (info.param.size.width() < 1000 ? "Narrow" : "Wide");
    });

} // namespace
} // namespace fw::test
