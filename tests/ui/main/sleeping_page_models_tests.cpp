// The main view's page models sleep until their page is built. Woken after
// the documents, the language and the time moved on, each must publish
// exactly what a twin that was awake all along publishes: every property
// QML can read, those of its parts, and every row of its lists.
#include "core/language_fixture.h"
#include "core/store_fixture.h"
#include "ui/main/views/main_view.h"

#include <QAbstractItemModel>
#include <QMetaProperty>
#include <QSettings>
#include <QTemporaryDir>

#include <chrono>

namespace fw::test {
namespace {

// The two functions call each other: publishedValues() hands each property and cell to
// published(), which turns an object back into publishedValues(). A model and its parts so become
// plain nested values that can be compared with ==.
QVariant published(const QVariant& value, int depth);

// Every readable property of the object (its parts' included, as values)
// and, for a list model, every role of every row.
QVariantMap publishedValues(const QObject* object, int depth)
{
    QVariantMap values;
    // Objects that point back to each other would recurse forever without the depth limit; past it
    // they publish an empty map, as a null object does. Depth grows by one for each property,
    // cell, map entry or list entry, but not when published() passes an object on.
    if (!object || depth > 6)
        return values;
    const QMetaObject* meta = object->metaObject();
    // Starting at QObject's own property count leaves out objectName, which is no part of what a
    // page shows.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.isReadable())
            values.insert(QString::fromLatin1(property.name()), published(property.read(object), depth + 1));
    }
    if (const auto* model = qobject_cast<const QAbstractItemModel*>(object)) {
        QVariantList rows;
        const QHash<int, QByteArray> roles = model->roleNames();
        // Only column 0 of the top-level rows is read, which is all a flat list has.
        for (int row = 0; row < model->rowCount(); ++row) {
            QVariantMap cells;
            for (auto role = roles.cbegin(); role != roles.cend(); ++role)
                cells.insert(QString::fromLatin1(role.value()), published(model->data(model->index(row, 0), role.key()), depth + 1));
            rows.append(cells);
        }
        // A declared property's name is an identifier, so the parentheses keep this key from
        // clashing with one.
        values.insert(QStringLiteral("(rows)"), rows);
    }
    return values;
}

// A value with every object in it replaced by what the object publishes.
QVariant published(const QVariant& value, int depth)
{
    // Left as pointers, the parts of a woken model and of its twin would differ by address however
    // equal their contents.
    if (value.metaType().flags().testFlag(QMetaType::PointerToQObject))
        return publishedValues(value.value<QObject*>(), depth);
    // Only exact QVariantMap and QVariantList values are walked. Another container, such as a
    // QList of a value type, is returned as it is and compared by QVariant's own ==.
    if (value.metaType() == QMetaType::fromType<QVariantMap>()) {
        QVariantMap map = value.toMap();
        for (auto entry = map.begin(); entry != map.end(); ++entry)
            entry.value() = published(entry.value(), depth + 1);
        return map;
    }
    if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        QVariantList list = value.toList();
        for (QVariant& entry : list)
            entry = published(entry, depth + 1);
        return list;
    }
    return value;
}

std::string describe(const QVariant& value)
{
    QString text;
    QDebug(&text) << value;
    return text.toStdString();
}

struct SleepCase {
    // The language the test ends in; SetUp() starts it in the other one.
    UILanguage language;
    bool student;
};

class SleepingPageModels : public StoreTest, public ::testing::WithParamInterface<SleepCase> {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        ASSERT_TRUE(settingsDir.isValid());
        // The preferences live in a file of the test's own temporary folder, so no real settings
        // are read or changed.
        settings = std::make_unique<QSettings>(settingsDir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
        todayPreferences = std::make_unique<TodayPreferences>(std::nullopt, settings.get());
        TodayPreferences::setSharedForTesting(todayPreferences.get());
        // Starting in the opposite language makes the later select() a real change: the Chinese
        // case begins in English.
        language = pinnedLanguage(GetParam().language == UILanguage::Chinese ? UILanguage::English
                                                                             : UILanguage::Chinese);
        UILanguagePreference::setSharedForTesting(language.get());
    }
    void TearDown() override
    {
        // The store goes while both shared preferences are still in place. The shared pointers are
        // then cleared before the members they point to are destroyed.
        store.reset();
        UILanguagePreference::setSharedForTesting(nullptr);
        TodayPreferences::setSharedForTesting(nullptr);
    }

    void sync(const QString& today)
    {
        const EngineResult result = runStandIn(Json{{"timetable", true},
                                                    {"today", today.toStdString()},
                                                    {"now", clock.now().toUTC().toString(Qt::ISODate).toStdString()}});
        ASSERT_EQ(result.exitStatus, 0) << result.output.toStdString();
    }

    // Members are destroyed from the last to the first, so the settings outlive the preferences
    // that hold a plain pointer to them, and the folder outlives both.
    QTemporaryDir settingsDir;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<TodayPreferences> todayPreferences;
    std::unique_ptr<UILanguagePreference> language;
    std::unique_ptr<WhistleStore> store;
};

TEST_P(SleepingPageModels, AWokenModelPublishesWhatAnAwakeOneDoes)
{
    const bool student = GetParam().student;
    sync(QStringLiteral("2026-09-13"));
    store = makeStore({QStringLiteral("Fernwhistle"), QStringLiteral("--no-automatic-sync")});
    waitForIdle(*store);

    MainView view(*store, *language, student);
    // The twins' parent is declared before them so that they are destroyed first and leave its
    // child list. The other way round it would delete objects that live on the stack.
    QObject twins;
    TodayFocusModel today(*store, *language, &twins, PageStart::Awake);
    FirstValueHeaderModel firstValue(*store, *language, &twins, PageStart::Awake);
    TodayClassesModel todayClasses(*store, *language, &twins, PageStart::Awake);
    CoursesPageModel courses(*store, *language, student, &twins, PageStart::Awake);
    SchedulePageModel schedule(*store, *language, &twins, PageStart::Awake);
    SettingsPageModel settingsPage(*store, *language, student, &twins, PageStart::Awake);

    // The next day's documents, the other language and two minutes later.
    sync(QStringLiteral("2026-09-14"));
    loadAndWait(*store);
    language->select(GetParam().language);
    clock.advance(std::chrono::minutes(2));
    // Work set off by the reload, the language and the clock must finish, and queued events run,
    // before the twins count as up to date.
    waitForIdle(*store);
    QCoreApplication::processEvents();

    // Asleep, the page models still hold what they had.
    EXPECT_NE(publishedValues(view.courses(), 0), publishedValues(&courses, 0));

    // Three models share the TodayFocus page, so wakePage() is called for it three times; the
    // second and third calls must leave a woken page correct.
    const struct {
        const char* name;
        MainView::SleepingPage page;
        QObject* woken;
        QObject* awake;
    } pages[] = {
        {"today", MainView::SleepingPage::TodayFocus, view.today(), &today},
        {"firstValue", MainView::SleepingPage::TodayFocus, view.firstValue(), &firstValue},
        {"todayClasses", MainView::SleepingPage::TodayFocus, view.todayClasses(), &todayClasses},
        {"courses", MainView::SleepingPage::Courses, view.courses(), &courses},
        {"schedule", MainView::SleepingPage::Schedule, view.schedule(), &schedule},
        {"settings", MainView::SleepingPage::Settings, view.settings(), &settingsPage},
    };
    for (const auto& page : pages) {
        view.wakePage(page.page);
        // Read straight after wakePage() with no turn of the event loop, so waking has to bring a
        // model up to date before it returns.
        const QVariantMap woken = publishedValues(page.woken, 0);
        const QVariantMap awake = publishedValues(page.awake, 0);
        // Without this, a twin that published nothing would pass the loop below unchecked.
        EXPECT_FALSE(awake.isEmpty()) << page.name;
        // Comparing key by key lets a failure name the property. A key the woken model lacks
        // yields an invalid QVariant, which differs from a valid value.
        for (auto value = awake.cbegin(); value != awake.cend(); ++value)
            EXPECT_EQ(woken.value(value.key()), value.value())
                << page.name << "." << value.key().toStdString() << "\nwoken: " << describe(woken.value(value.key()))
                << "\nawake: " << describe(value.value());
    }
}

INSTANTIATE_TEST_SUITE_P(BothBuildsAndLanguages, SleepingPageModels,
                         ::testing::Values(SleepCase{UILanguage::Chinese, true}, SleepCase{UILanguage::English, true},
                                           SleepCase{UILanguage::Chinese, false}, SleepCase{UILanguage::English, false}),
                         [](const auto& info) {
                             // Gives names such as "StudentChinese"; GoogleTest needs them unique
                             // and free of spaces.
                             return std::string(info.param.student ? "Student" : "Internal")
                                 + (info.param.language == UILanguage::Chinese ? "Chinese" : "English");
                         });

} // namespace
} // namespace fw::test
