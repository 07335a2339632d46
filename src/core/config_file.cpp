/*
 * Serialises the project configuration and writes it to config.json. Empty bytes from
 * configFileBytes signal failure, and writeConfigFile then stops before touching the disk.
 */
#include "config_file.h"

#include "core/project_documents.h"
#include "platform/secure_file.h"

namespace fw {

QByteArray configFileBytes(const Json& config)
{
    try {
        // dump throws when a string is not valid UTF-8.
        return QByteArray::fromStdString(config.dump(2));
    } catch (const Json::exception&) {
        return {};
    }
}

bool writeConfigFile(const QString& project, const Json& config)
{
    const QByteArray bytes = configFileBytes(config);
    if (bytes.isEmpty())
        return false;
    return writeFileAtomically(documentURL(project, QStringLiteral("config.json")), bytes, kPrivateFilePermissions);
}

} // namespace fw
