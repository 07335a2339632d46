#include "today_preferences.h"

#include "core/assign_if_changed.h"

#include "core/bilingual_text.h"
#include "core/checked_setting.h"
#include "platform/bounded_file.h"
#include "platform/overridable_instance.h"
#include "platform/secure_file.h"

#include <QCoreApplication>
#include <QSettings>
#include <QSet>

namespace fw {
namespace {

std::optional<TodayModuleLayout> decodeLayout(const Json& document)
{
    const Json* show = member(document, "show");
    const Json* order = member(document, "order");
    if (!show || !show->is_object() || !order || !order->is_array())
        return std::nullopt;
    TodayModuleLayout layout;
    layout.order.clear();
    for (const Json& name : *order) {
        if (!name.is_string())
            return std::nullopt;
        layout.order.push_back(toQString(name.get<std::string>()));
    }
    for (const auto& [key, value] : show->items()) {
        if (!value.is_boolean())
            return std::nullopt;
        layout.show[toQString(key)] = value.get<bool>();
    }
    return layout;
}

Json encodeLayout(const TodayModuleLayout& layout)
{
    Json show = Json::object();
    for (const auto& [key, value] : layout.show)
        show[key.toStdString()] = value;
    Json order = Json::array();
    for (const QString& name : layout.order)
        order.push_back(name.toStdString());
    return Json{{"order", order}, {"show", show}};
}

} // namespace

QString rawValue(TodayMode mode)
{
    return mode == TodayMode::Simple ? QStringLiteral("simple") : QStringLiteral("detailed");
}

QString rawValue(TodayModule module)
{
    switch (module) {
    case TodayModule::Timeline: return QStringLiteral("timeline");
    case TodayModule::Agenda: return QStringLiteral("agenda");
    case TodayModule::Exams: return QStringLiteral("exams");
    case TodayModule::Coverage: return QStringLiteral("coverage");
    }
    return QString();
}

std::optional<TodayMode> todayModeFromRawValue(const QString& raw)
{
    if (raw == QStringLiteral("simple"))
        return TodayMode::Simple;
    if (raw == QStringLiteral("detailed"))
        return TodayMode::Detailed;
    return std::nullopt;
}

std::optional<TodayModule> todayModuleFromRawValue(const QString& raw)
{
    for (TodayModule module : allTodayModules()) {
        if (rawValue(module) == raw)
            return module;
    }
    return std::nullopt;
}

QString todayModeTitle(TodayMode mode)
{
    return mode == TodayMode::Simple ? bilingualText(QStringLiteral("简洁"), QStringLiteral("Simple"))
                                     : bilingualText(QStringLiteral("详细"), QStringLiteral("Detailed"));
}

QString todayModuleTitle(TodayModule module)
{
    switch (module) {
    case TodayModule::Timeline: return bilingualText(QStringLiteral("今日时间线"), QStringLiteral("Day timeline"));
    case TodayModule::Agenda: return bilingualText(QStringLiteral("今天的课堂"), QStringLiteral("Classes today"));
    case TodayModule::Exams: return bilingualText(QStringLiteral("考试一览"), QStringLiteral("Assessment overview"));
    case TodayModule::Coverage: return bilingualText(QStringLiteral("课程来源"), QStringLiteral("Course sources"));
    }
    return QString();
}

const QList<TodayModule>& allTodayModules()
{
    static const QList<TodayModule> modules{TodayModule::Timeline, TodayModule::Agenda, TodayModule::Exams,
                                            TodayModule::Coverage};
    return modules;
}

TodayModuleLayout normalizedLayout(const TodayModuleLayout& layout)
{
    QStringList known;
    for (TodayModule module : allTodayModules())
        known << rawValue(module);
    TodayModuleLayout normalized;
    normalized.order.clear();
    for (const QString& name : layout.order) {
        if (known.contains(name) && !normalized.order.contains(name))
            normalized.order << name;
    }
    for (const auto& [key, value] : layout.show) {
        if (known.contains(key))
            normalized.show[key] = value;
    }
    for (const QString& name : known) {
        if (!normalized.order.contains(name))
            normalized.order << name;
    }
    return normalized;
}

QByteArray encodeTodayPreferenceState(const TodayPreferenceState& state)
{
    // nlohmann objects keep their keys sorted; dump() is compact.
    const Json document{{"detailed", encodeLayout(state.detailed)},
                        {"mode", rawValue(state.mode).toStdString()},
                        {"schema", state.schema},
                        {"simple", encodeLayout(state.simple)}};
    return QByteArray::fromStdString(document.dump());
}

std::optional<TodayPreferenceState> decodeTodayPreferenceState(const QByteArray& bytes)
{
    const auto document = parseJsonObject(bytes);
    if (!document)
        return std::nullopt;
    const Json* schema = member(*document, "schema");
    const Json* mode = member(*document, "mode");
    const Json* simple = member(*document, "simple");
    const Json* detailed = member(*document, "detailed");
    if (!schema || !schema->is_number_integer() || !mode || !mode->is_string() || !simple || !detailed)
        return std::nullopt;
    const auto decodedMode = todayModeFromRawValue(toQString(mode->get<std::string>()));
    const auto simpleLayout = decodeLayout(*simple);
    const auto detailedLayout = decodeLayout(*detailed);
    if (!decodedMode || !simpleLayout || !detailedLayout)
        return std::nullopt;
    TodayPreferenceState state;
    state.schema = schema->get<std::int64_t>();
    state.mode = *decodedMode;
    state.simple = *simpleLayout;
    state.detailed = *detailedLayout;
    return state;
}

TodayPreferences::TodayPreferences(std::optional<QString> file, QSettings* defaults, QObject* parent)
    : QObject(parent), m_file(std::move(file)), m_defaults(defaults)
{
    std::optional<QByteArray> bytes;
    if (m_file) {
        // A saved layout is a few hundred bytes; the reader refuses special
        // files and anything far larger.
        if (BoundedRead file = readBoundedFile(*m_file, FileKind::TodayLayout))
            bytes = std::move(file).bytes();
    }
    if (!bytes && m_defaults) {
        const QVariant value = m_defaults->value(QLatin1String(kSettingsKey));
        if (value.isValid())
            bytes = value.toByteArray();
    }
    TodayPreferenceState state = (bytes ? decodeTodayPreferenceState(*bytes) : std::nullopt).value_or(TodayPreferenceState{});
    if (state.schema != 1)
        state = TodayPreferenceState{};
    state.simple = normalizedLayout(state.simple);
    state.detailed = normalizedLayout(state.detailed);
    m_state = state;
}

namespace {

OverridableInstance<TodayPreferences> sharedPreferences{[] {
    auto* settings = new QSettings();
    auto* preferences = new TodayPreferences(std::nullopt, settings);
    if (QCoreApplication* app = QCoreApplication::instance())
        preferences->moveToThread(app->thread());
    return preferences;
}};

} // namespace

TodayPreferences& TodayPreferences::shared()
{
    return sharedPreferences.get();
}

void TodayPreferences::setSharedForTesting(TodayPreferences* preferences)
{
    sharedPreferences.setStandIn(preferences);
}

QList<TodayModule> TodayPreferences::orderedModules() const
{
    QList<TodayModule> modules;
    for (const QString& name : m_state.layoutFor(m_state.mode).order) {
        if (const auto module = todayModuleFromRawValue(name))
            modules << *module;
    }
    return modules;
}

bool TodayPreferences::isModuleVisible(TodayModule module, std::optional<TodayMode> mode) const
{
    const TodayMode which = mode.value_or(m_state.mode);
    const auto& show = m_state.layoutFor(which).show;
    if (const auto entry = show.find(rawValue(module)); entry != show.end())
        return entry->second;
    return which == TodayMode::Detailed && module != TodayModule::Agenda;
}

QList<TodayModule> TodayPreferences::visibleModules() const
{
    QList<TodayModule> modules;
    for (TodayModule module : orderedModules()) {
        if (isModuleVisible(module))
            modules << module;
    }
    return modules;
}

void TodayPreferences::save(const TodayPreferenceState& state)
{
    const QByteArray bytes = encodeTodayPreferenceState(state);
    if (m_file) {
        if (!writeFileAtomically(*m_file, bytes)) {
            setSaveFailed(true);
            return;
        }
    } else if (m_defaults) {
        if (!storeCheckedSetting(*m_defaults, QLatin1String(kSettingsKey), bytes)) {
            setSaveFailed(true);
            return;
        }
    }
    const bool changed = !(m_state == state);
    m_state = state;
    if (changed)
        Q_EMIT stateChanged();
    setSaveFailed(false);
}

void TodayPreferences::setMode(TodayMode mode)
{
    TodayPreferenceState state = m_state;
    state.mode = mode;
    save(state);
}

void TodayPreferences::moveModule(TodayModule module, int offset)
{
    TodayPreferenceState state = m_state;
    TodayModuleLayout& layout = state.layoutFor(state.mode);
    const qsizetype index = layout.order.indexOf(rawValue(module));
    if (index >= 0 && index + offset >= 0 && index + offset < layout.order.size())
        layout.order.swapItemsAt(index, index + offset);
    layout = normalizedLayout(layout);
    save(state);
}

void TodayPreferences::setModuleVisible(TodayModule module, bool visible)
{
    TodayPreferenceState state = m_state;
    TodayModuleLayout& layout = state.layoutFor(state.mode);
    layout.show[rawValue(module)] = visible;
    layout = normalizedLayout(layout);
    save(state);
}

void TodayPreferences::resetCurrentMode()
{
    TodayPreferenceState state = m_state;
    state.layoutFor(state.mode) = TodayModuleLayout{};
    save(state);
}

void TodayPreferences::setSaveFailed(bool failed)
{
    if (!assignIfChanged(m_saveFailed, failed))
        return;
    Q_EMIT saveFailedChanged();
}

} // namespace fw
