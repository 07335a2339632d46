#pragma once

// The Today layout the student chose: the mode (Simple or Detailed) and, per
// mode, which optional modules are shown and in which order. Saved at once
// on every change as one JSON document under the settings key
// "FernwhistleTodayLayoutV1" (or in a file, when one is given); a change is
// shown only after it was stored, and a failed save leaves the layout as it
// was and raises saveFailed.

#include "core/json_document.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

class QSettings;

namespace fw {

enum class TodayMode { Simple, Detailed };
enum class TodayModule { Timeline, Agenda, Exams, Coverage };

QString rawValue(TodayMode mode);
QString rawValue(TodayModule module);
std::optional<TodayMode> todayModeFromRawValue(const QString& raw);
std::optional<TodayModule> todayModuleFromRawValue(const QString& raw);
QString todayModeTitle(TodayMode mode);
QString todayModuleTitle(TodayModule module);
// Canonical order: timeline, agenda, exams, coverage.
const QList<TodayModule>& allTodayModules();

struct TodayModuleLayout {
    // Raw module names, so a document may carry names this version does not
    // know; normalisation removes them.
    std::map<QString, bool> show;
    QStringList order{QStringLiteral("timeline"), QStringLiteral("agenda"), QStringLiteral("exams"),
                      QStringLiteral("coverage")};
    bool operator==(const TodayModuleLayout&) const = default;
};

struct TodayPreferenceState {
    std::int64_t schema = 1;
    TodayMode mode = TodayMode::Simple;
    TodayModuleLayout simple;
    TodayModuleLayout detailed;

    const TodayModuleLayout& layoutFor(TodayMode which) const { return which == TodayMode::Simple ? simple : detailed; }
    TodayModuleLayout& layoutFor(TodayMode which) { return which == TodayMode::Simple ? simple : detailed; }
    bool operator==(const TodayPreferenceState&) const = default;
};

// Known names once each, in stored order, then the missing ones in
// canonical order; unknown "show" keys dropped.
TodayModuleLayout normalizedLayout(const TodayModuleLayout& layout);
// The compact, key-sorted document; nothing when it does not decode.
QByteArray encodeTodayPreferenceState(const TodayPreferenceState& state);
std::optional<TodayPreferenceState> decodeTodayPreferenceState(const QByteArray& bytes);

class TodayPreferences : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool detailed READ isDetailed NOTIFY stateChanged)
    Q_PROPERTY(bool saveFailed READ saveFailed NOTIFY saveFailedChanged)
public:
    static constexpr const char* kSettingsKey = "FernwhistleTodayLayoutV1";

    // Loads the layout from the file when one is given (the settings are
    // then consulted only when the file cannot be read), else from
    // `defaults` (not owned; may be null). Writes nothing.
    TodayPreferences(std::optional<QString> file, QSettings* defaults, QObject* parent = nullptr);

    // The program-wide preference over the standard settings, created on
    // first use; the settings follow the application's organisation and name.
    static TodayPreferences& shared();
    static void setSharedForTesting(TodayPreferences* preferences);

    const TodayPreferenceState& state() const { return m_state; }
    bool isDetailed() const { return m_state.mode == TodayMode::Detailed; }
    bool saveFailed() const { return m_saveFailed; }

    QList<TodayModule> orderedModules() const;
    bool isModuleVisible(TodayModule module, std::optional<TodayMode> mode = std::nullopt) const;
    QList<TodayModule> visibleModules() const;

    void save(const TodayPreferenceState& state);
    void setMode(TodayMode mode);
    void moveModule(TodayModule module, int offset);
    void setModuleVisible(TodayModule module, bool visible);
    void resetCurrentMode();

Q_SIGNALS:
    void stateChanged();
    void saveFailedChanged();

private:
    void setSaveFailed(bool failed);

    std::optional<QString> m_file;
    QSettings* m_defaults = nullptr;
    TodayPreferenceState m_state;
    bool m_saveFailed = false;
};

} // namespace fw
