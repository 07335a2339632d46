// The header at the smallest window and a roomy one, in both languages: the
// page title, the date, the Simple / Detailed switch, the sync status label
// and the quick check each keep their own place and stay inside the header.
#include "support/driven_window.h"
#include "support/layout_check.h"
#include "ui/main/main_pages.h"

#include <QtQuickTest/quicktest.h>

namespace fw::test {
namespace {

struct HeaderCase {
    UILanguage language;
    QSize size;
};

class HeaderLayout : public DrivenWindowTest, public ::testing::WithParamInterface<HeaderCase> {
protected:
    // The scene rectangles of the header's shown items among these names.
    QList<std::pair<QString, QRectF>> shownBoxes(const QStringList& names) const
    {
        QList<std::pair<QString, QRectF>> boxes;
        for (const QString& name : names) {
            if (!isShown(name))
                continue;
            QQuickItem* item = find(name);
            boxes.append({name, item->mapRectToScene(QRectF(0, 0, item->width(), item->height()))});
        }
        return boxes;
    }

    // Every shown item lies inside the header and overlaps none of the
    // others; the title is never squeezed below its own width.
    void expectTidyHeader(const QStringList& names, const QString& screenshot)
    {
        settle();
        ASSERT_TRUE(QQuickTest::qWaitForPolish(window));
        QQuickItem* header = find(QStringLiteral("mainHeader"));
        const QRectF bounds = header->mapRectToScene(QRectF(0, 0, header->width(), header->height()));
        const auto boxes = shownBoxes(names);
        for (const auto& [name, box] : boxes) {
            EXPECT_TRUE(bounds.contains(box)) << name.toStdString() << " leaves the header";
            EXPECT_GT(box.width(), 0) << name.toStdString();
        }
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            for (qsizetype j = i + 1; j < boxes.size(); ++j) {
                EXPECT_FALSE(boxes[i].second.intersects(boxes[j].second))
                    << boxes[i].first.toStdString() << " overlaps " << boxes[j].first.toStdString();
            }
        }
        QQuickItem* title = find(QStringLiteral("headerTitle"));
        EXPECT_GE(title->width() + 0.5, title->property("implicitWidth").toReal()) << "the title is cut";
        // No text of the window is cut to a stub such as "! 1…".
        const QStringList problems = layoutProblems(window);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
        saveScreenshot(screenshot);
    }

    QString sizeName() const
    {
        return QStringLiteral("%1x%2").arg(GetParam().size.width()).arg(GetParam().size.height());
    }
};

TEST_P(HeaderLayout, TheStudentTodayHeaderKeepsTitleAndSwitchApart)
{
    openSyncedWindow(GetParam().language);
    window->resize(GetParam().size);
    waitUntil([&] { return isShown(QStringLiteral("fusion-today-mode")); }, QStringLiteral("the Simple / Detailed switch"));
    expectTidyHeader({QStringLiteral("headerTitle"), QStringLiteral("headerSubtitle"), QStringLiteral("fusion-today-mode"),
                      QStringLiteral("headerSyncStatusLabel"), QStringLiteral("quickCheckButton")},
                     QStringLiteral("header-today-") + sizeName());
}

TEST_P(HeaderLayout, TheStandardHeaderShrinksTheStatusLabelBeforeTheTitle)
{
    openSyncedWindow(GetParam().language);
    window->resize(GetParam().size);
    click(QStringLiteral("sidebarRow-settings"));
    waitUntil([&] { return isShown(QStringLiteral("settingsPage")); }, QStringLiteral("the Settings page"));
    expectTidyHeader({QStringLiteral("headerTitle"), QStringLiteral("headerSubtitle"),
                      QStringLiteral("headerSyncStatusLabel"), QStringLiteral("quickCheckButton")},
                     QStringLiteral("header-settings-") + sizeName());
}

// Settings frames its column as every page does: 56 points narrower than
// the main column up to 820 points, centred in it, in the smallest window
// and in a large one.
class SettingsColumn : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {};

TEST_P(SettingsColumn, IsFramedAndCentredLikeEveryPage)
{
    openSyncedWindow(GetParam());
    click(QStringLiteral("sidebarRow-settings"));
    waitUntil([&] { return isShown(QStringLiteral("settingsPage")); }, QStringLiteral("the Settings page"));
    const auto scene = [](QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
    for (const QSize size : {QSize(1400, 1000), QSize(700, 500)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        window->resize(size);
        settle();
        ASSERT_TRUE(QQuickTest::qWaitForPolish(window));
        QQuickItem* page = find(QStringLiteral("settingsPage"));
        const QRectF body = scene(findIn(page, QStringLiteral("pageColumn")));
        // The width the page area offers its column, and where it starts.
        const qreal offered = page->property("availableWidth").toReal();
        const qreal left = scene(page).left() + page->property("leftPadding").toReal();
        EXPECT_NEAR(body.width(), pageColumnWidth(offered, Page::Settings, true), 0.5)
            << "of a page area " << offered << " wide";
        EXPECT_NEAR(body.center().x(), left + offered / 2, 0.5) << "the column is not centred";
        saveScreenshot(QStringLiteral("settings-column-%1").arg(size.width()));
    }
}

// The standard header places the sync status label by one rule on every
// page: a page with a short title and one with a long subtitle put it in
// the same place, so the header keeps its height from page to page, in
// the smallest window and in a large one.
class HeaderPlacement : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {};

TEST_P(HeaderPlacement, IsTheSameOnEveryPage)
{
    openSyncedWindow(GetParam());
    const auto scene = [](QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
    for (const QSize size : {QSize(700, 500), QSize(1400, 1000)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        window->resize(size);
        std::optional<qreal> height;
        std::optional<bool> below;
        for (const char* page : {"courses", "activity", "schedule", "settings"}) {
            SCOPED_TRACE(page);
            click(QStringLiteral("sidebarRow-") + QLatin1String(page));
            settle();
            ASSERT_TRUE(QQuickTest::qWaitForPolish(window));
            const QRectF header = scene(find(QStringLiteral("mainHeader")));
            const QRectF title = scene(find(QStringLiteral("headerTitle")));
            const QRectF status = scene(find(QStringLiteral("headerSyncStatusLabel")));
            const bool statusBelow = status.top() >= title.bottom();
            if (!height) {
                height = header.height();
                below = statusBelow;
            }
            EXPECT_EQ(statusBelow, *below) << "the status label changes its place with the page";
            EXPECT_NEAR(header.height(), *height, 0.5) << "the header changes its height with the page";
            EXPECT_TRUE(header.contains(status)) << "the status label leaves the header";
            saveScreenshot(QStringLiteral("header-%1-%2").arg(QLatin1String(page)).arg(size.width()));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, HeaderPlacement, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

INSTANTIATE_TEST_SUITE_P(BothLanguages, SettingsColumn, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

INSTANTIATE_TEST_SUITE_P(
    SizesAndLanguages, HeaderLayout,
    ::testing::Values(HeaderCase{UILanguage::Chinese, {700, 500}}, HeaderCase{UILanguage::English, {700, 500}},
                      HeaderCase{UILanguage::Chinese, {1040, 800}}, HeaderCase{UILanguage::English, {1040, 800}}),
    [](const auto& info) {
        return std::string(info.param.language == UILanguage::Chinese ? "Chinese" : "English") + "_"
            + std::to_string(info.param.size.width());
    });

} // namespace
} // namespace fw::test
