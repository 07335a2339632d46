#include "file_chooser_dialog.h"

#include "platform/native_path.h"

namespace fw {

QStringList fileDialogNameFilters(const QStringList& suffixes)
{
    if (suffixes.isEmpty())
        return {};
    QStringList names;
    QStringList patterns;
    for (const QString& suffix : suffixes) {
        names.append(suffix.toUpper());
        patterns.append(QStringLiteral("*.") + suffix.toLower());
        patterns.append(QStringLiteral("*.") + suffix.toUpper());
    }
    return {names.join(QLatin1Char(' ')) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')')};
}

FileChooserDialog::~FileChooserDialog() = default;

FileChooser FileChooserDialog::chooser()
{
    return askingWhileAlive<FileChooserRequest, FileChooserAnswer>(this, std::optional<QString>());
}

void FileChooserDialog::ask(const FileChooserRequest& request, FileChooserAnswer answer)
{
    // One panel at a time: an earlier request that was never answered ends
    // as cancelled.
    if (m_answer.waiting())
        finish(std::nullopt);
    m_title = request.message;
    m_nameFilters = fileDialogNameFilters(request.allowedSuffixes);
    m_answer.wait(std::move(answer));
    Q_EMIT requestChanged();
}

void FileChooserDialog::accept(const QUrl& file)
{
    finish(file.isLocalFile() ? std::optional<QString>(localPathFromUrl(file)) : std::nullopt);
}

void FileChooserDialog::reject()
{
    finish(std::nullopt);
}

void FileChooserDialog::finish(const std::optional<QString>& path)
{
    if (const auto answer = m_answer.take()) {
        Q_EMIT requestChanged();
        (*answer)(path);
    }
}

} // namespace fw
