#include "existing_canvas_connection.h"

#include "core/canvas_host.h"
#include "core/config_file.h"
#include "core/project_documents.h"

#include <QDir>
#include <QFileInfo>

namespace fw {
namespace {

constexpr qsizetype kMaxExpectedCourses = 500;

const QStringList& setupKeys()
{
    static const QStringList keys{QStringLiteral("user_name"), QStringLiteral("product_name"),
                                  QStringLiteral("scan_days"), QStringLiteral("expected_current_courses")};
    return keys;
}

QString sourceConfigPath(const QString& home)
{
    return home + QStringLiteral("/outputs/config.json");
}

// outer contains inner as a proper descendant. The root folder contains every
// other absolute path.
bool containsPath(const QString& outer, const QString& inner)
{
    const QString prefix = outer.endsWith(QLatin1Char('/')) ? outer : outer + QLatin1Char('/');
    return inner.startsWith(prefix);
}

// The home of a valid reference, or the empty text.
QString validHome(const Json& config, const QString& project)
{
    const Json reference = objectValue(config, "existing_canvas_connection");
    if (!strictBoolValue(member(reference, "enabled")))
        return {};
    const Json* homeValue = member(reference, "home");
    if (!homeValue || !homeValue->is_string())
        return {};
    const QString home = QString::fromStdString(homeValue->get<std::string>());
    if (!home.startsWith(QLatin1Char('/')))
        return {};
    // A plain path: no ".", "..", doubled or trailing "/".
    if (QDir::cleanPath(home) != home)
        return {};
    // No symbolic link anywhere on the way (and the folder exists).
    if (QFileInfo(home).canonicalFilePath() != home)
        return {};
    const QString projectPath = QDir::cleanPath(QFileInfo(project).absoluteFilePath());
    if (home == projectPath || containsPath(projectPath, home) || containsPath(home, projectPath))
        return {};
    const auto source = readJSONDocument(sourceConfigPath(home), FileKind::ConfigDocument);
    if (!source)
        return {};
    const auto ours = normalizedCanvasOrigin(stringValue(config, "canvas_base_url"));
    const auto theirs = normalizedCanvasOrigin(stringValue(*source, "canvas_base_url"));
    if (!ours || !theirs || *ours != *theirs)
        return {};
    return home;
}

bool isStringArray(const Json* value, qsizetype maxCount)
{
    if (!value || !value->is_array() || static_cast<qsizetype>(value->size()) > maxCount)
        return false;
    for (const Json& element : *value) {
        if (!element.is_string())
            return false;
    }
    return true;
}

bool sourceHoldsSetupKeys(const Json& source)
{
    if (source.empty())
        return false;
    const Json* userName = member(source, "user_name");
    const Json* productName = member(source, "product_name");
    return userName && userName->is_string() && productName && productName->is_string()
        && strictIntValue(member(source, "scan_days")).has_value()
        && isStringArray(member(source, "expected_current_courses"), kMaxExpectedCourses);
}

} // namespace

bool hasValidExistingCanvasConnection(const Json& config, const QString& project)
{
    return !validHome(config, project).isEmpty();
}

QStringList missingSetupKeys(const QStringList& keys, const Json& document)
{
    QStringList missing;
    for (const QString& key : keys) {
        if (!member(document, key.toStdString()))
            missing.append(key);
    }
    return missing;
}

void repairSetupConfig(const QString& project)
{
    auto config = readJSONDocument(documentURL(project, QStringLiteral("config.json")), FileKind::ConfigDocument);
    if (!config || !strictBoolValue(member(*config, "setup_complete")))
        return;
    const QString home = validHome(*config, project);
    if (home.isEmpty())
        return;
    const auto source = readJSONDocument(sourceConfigPath(home), FileKind::ConfigDocument);
    if (!source)
        return;
    const QStringList missing = missingSetupKeys(setupKeys(), *config);
    if (missing.isEmpty() || !sourceHoldsSetupKeys(*source))
        return;
    for (const QString& key : missing) {
        const std::string name = key.toStdString();
        (*config)[name] = *member(*source, name);
    }
    writeConfigFile(project, *config);
}

} // namespace fw
