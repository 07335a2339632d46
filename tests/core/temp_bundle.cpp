/*
 * Builds a bundle directory on disk from JSON and points Bundle at it. The constructor fixes the
 * root, creates Resources, writes Info.plist and only then overrides the root, so the override
 * names a directory that already holds its property list.
 */
#include "temp_bundle.h"

#include "platform/bundle.h"
#include "platform/property_list.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace fw::test {

TempBundle::TempBundle(const Json& info)
{
    m_root = QFileInfo(m_dir.path()).canonicalFilePath();
    QDir().mkpath(m_root + QStringLiteral("/Resources"));
    setInfo(info);
    Bundle::overrideRootForTesting(m_root);
}

TempBundle::~TempBundle()
{
    // This body runs before the members are destroyed, so Bundle is switched back before m_dir
    // deletes the directory.
    useBuildBundle();
}

QString TempBundle::resourcePath(const QString& name) const
{
    return m_root + QStringLiteral("/Resources/") + name;
}

void TempBundle::setInfo(const Json& info) const
{
    writeResource(QStringLiteral("Info.plist"), propertyListXml(info));
}

void TempBundle::setLocation(const Json& location) const
{
    writeResource(QStringLiteral("ProjectLocation.plist"), propertyListXml(location));
}

void TempBundle::writeResource(const QString& name, const QByteArray& bytes) const
{
    QFile file(resourcePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write bundle resource " + name.toStdString());
}

} // namespace fw::test
