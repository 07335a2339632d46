#include "file_chooser_dialog.h"

#include "platform/native_path.h"

#include <QPointer>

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

FileChooserDialog::~FileChooserDialog()
{
    // Whoever still waits hears that nothing was chosen.
    if (m_answer)
        (*m_answer)(std::nullopt);
}

FileChooser FileChooserDialog::chooser()
{
    return [dialog = QPointer<FileChooserDialog>(this)](const FileChooserRequest& request, FileChooserAnswer answer) {
        if (dialog)
            dialog->ask(request, std::move(answer));
        else
            answer(std::nullopt);
    };
}

void FileChooserDialog::ask(const FileChooserRequest& request, FileChooserAnswer answer)
{
    // One panel at a time: an earlier request that was never answered ends
    // as cancelled.
    if (m_answer)
        finish(std::nullopt);
    m_title = request.message;
    m_nameFilters = fileDialogNameFilters(request.allowedSuffixes);
    m_answer = std::move(answer);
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
    if (!m_answer)
        return;
    const FileChooserAnswer answer = std::move(*m_answer);
    m_answer.reset();
    Q_EMIT requestChanged();
    answer(path);
}

} // namespace fw
