/*
 * Packs a report by way of a private folder: the JSON is written there, the system zip program
 * archives it, and the archive is read back and written to the destination. The steps block the
 * calling thread, and the first failure skips the rest. Because the destination comes last, an
 * earlier failure leaves it untouched.
 */
#include "feedback_bundle.h"

#include "platform/native_path.h"
#include "platform/secure_file.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUuid>

#include <sys/stat.h>

namespace fw {
namespace {

constexpr int kZipTimeoutMs = 60000;

bool archive(const QString& folder)
{
    QProcess zip;
    zip.setWorkingDirectory(folder);
    zip.setStandardOutputFile(QProcess::nullDevice());
    zip.setStandardErrorFile(QProcess::nullDevice());
    // The entry is named relative to the working directory, so the archive holds plain
    // feedback.json without the temporary path.
    zip.start(QStringLiteral("/usr/bin/zip"),
              {QStringLiteral("-q"), QStringLiteral("-X"), QDir(folder).filePath(QStringLiteral("feedback.zip")),
               QStringLiteral("feedback.json")});
    if (!zip.waitForStarted(kZipTimeoutMs))
        return false;
    if (!zip.waitForFinished(kZipTimeoutMs)) {
        // The second wait lets the killed process end before the QProcess is destroyed.
        zip.kill();
        zip.waitForFinished();
        return false;
    }
    return zip.exitStatus() == QProcess::NormalExit && zip.exitCode() == 0;
}

bool writeBundle(const Json& document, const QString& folder, const QString& destination)
{
    const QByteArray json = QByteArray::fromStdString(document.dump(2)) + '\n';
    if (!writeFileAtomically(QDir(folder).filePath(QStringLiteral("feedback.json")), json))
        return false;
    if (!archive(folder))
        return false;
    QFile zip(QDir(folder).filePath(QStringLiteral("feedback.zip")));
    if (!zip.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = zip.readAll();
    // readAll reports no failure itself, so the error state is asked as well.
    if (zip.error() != QFileDevice::NoError || bytes.isEmpty())
        return false;
    return writeFileAtomically(destination, bytes);
}

} // namespace

bool exportFeedbackBundle(const Json& document, const QString& destination)
{
    // The fresh UUID gives each export its own folder; mkdir would fail on an existing one.
    const QString folder = QDir(QDir::tempPath())
                               .filePath(QStringLiteral("Fernwhistle-Feedback-")
                                         + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    // Not with intermediate folders: the temporary directory must exist.
    if (::mkdir(nativePath(folder).constData(), 0700) != 0)
        return false;
    const bool written = writeBundle(document, folder, destination);
    QDir(folder).removeRecursively();
    return written;
}

} // namespace fw
