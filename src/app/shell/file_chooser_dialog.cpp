#include "file_chooser_dialog.h"

#include "core/bilingual_text.h"
#include "platform/desktop_file_portal.h"
#include "platform/native_path.h"
#include "platform/read_error.h"
#include "ui/main/views/save_file_panel.h"

#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {
namespace {

// Entries one folder lists: far more than a student scrolls through, few
// enough that a folder of millions still opens at once; a file beyond them
// is opened by typing its name.
constexpr int kListedEntries = 20000;

} // namespace

QString openStartFolder()
{
    // The desktop's own documents and downloads folders (XDG user dirs,
    // which QStandardPaths reads), where a timetable or an export lands.
    for (const auto location : {QStandardPaths::DocumentsLocation, QStandardPaths::DownloadLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        if (!folder.isEmpty() && QDir(folder).exists() && QDir::cleanPath(folder) != QDir::cleanPath(QDir::homePath()))
            return folder;
    }
    return QDir::homePath();
}

namespace {

// Whether the path names a folder, or a regular file (following a link)
// that the student may open; Missing when nothing is there (a link to
// nothing, a folder on the way that is not there or is a file), Other for
// anything else the sheet does not open (a device, a pipe, a place it may
// not look into, a file it may not read).
enum class PathKind { Missing, Folder, File, Other };
PathKind kindOf(const QString& path)
{
    const QByteArray native = nativePath(path);
    struct stat status {};
    if (::stat(native.constData(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? PathKind::Missing : PathKind::Other;
    if (S_ISDIR(status.st_mode))
        return PathKind::Folder;
    if (!S_ISREG(status.st_mode))
        return PathKind::Other;
    // A file that may not be read would fail its reader, which can only
    // blame what the file holds; here its name is still on show. Opening
    // reads nothing, and O_NONBLOCK keeps a pipe put in its place since the
    // look from waiting for a writer.
    const int file = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (file < 0)
        return errno == ENOENT || errno == ENOTDIR ? PathKind::Missing : PathKind::Other;
    ::close(file);
    return PathKind::File;
}

// How the sheet names a folder it reaches by "Up" or starts in: by its
// last name, as its row showed it.
QString shownFolderName(const QString& folder)
{
    const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
    return slash < 0 || slash == folder.size() - 1 ? displayedFileName(folder)
                                                    : displayedFileName(folder.mid(slash + 1));
}

} // namespace

int FolderEntryListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant FolderEntryListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const FolderEntry& entry = m_entries.at(index.row());
    switch (role) {
    case NameRole: return displayedFileName(entry.name);
    case FolderRole: return entry.folder;
    default: return {};
    }
}

QHash<int, QByteArray> FolderEntryListModel::roleNames() const
{
    return {{NameRole, "name"}, {FolderRole, "folder"}};
}

void FolderEntryListModel::setEntries(const QList<FolderEntry>& entries)
{
    beginResetModel();
    m_entries = entries;
    endResetModel();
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
    finish(std::nullopt);
    const quint64 generation = ++m_generation;
    m_request = request;
    m_answer = std::move(answer);
    const PortalOpenRequest portal{
        m_window ? portalParentWindow(QGuiApplication::platformName(), m_window->winId()) : QString(), title(),
        openLabel(), request.allowedSuffixes, m_folder.isEmpty() ? openStartFolder() : m_folder};
    askOpenPortal(portal, this, [this, generation](const PortalFileAnswer& reply) {
        if (generation != m_generation || !m_answer)
            return;
        followPortalAnswer(
            reply, [this] { showSheet(); }, [this](std::optional<QString> path) { finish(std::move(path)); });
    });
}

void FileChooserDialog::showSheet()
{
    clearUnopened();
    setFileName(QString());
    const QString start = QDir::cleanPath(m_folder.isEmpty() ? openStartFolder() : m_folder);
    if (!enterFolder(start, shownFolderName(start))) {
        // The sheet stands there all the same, empty under the message:
        // there is no other folder it was in.
        m_folder = start;
        m_entries.setEntries({});
        Q_EMIT folderChanged();
    }
    m_open = true;
    Q_EMIT requestChanged();
}

void FileChooserDialog::setFileName(const QString& name)
{
    if (m_selected && displayedFileName(m_selected->name) != name)
        m_selected.reset();
    if (name == m_fileName)
        return;
    m_fileName = name;
    Q_EMIT fileNameChanged();
    // The message was about the name as it was.
    clearUnopened();
}

void FileChooserDialog::setUnopened(const QString& name, const ErrorWording* why)
{
    if (name == m_unopenedName && why == m_unopenedWhy)
        return;
    m_unopenedName = name;
    m_unopenedWhy = why;
    Q_EMIT problemChanged();
}

bool FileChooserDialog::canGoUp() const
{
    return m_folder != QLatin1String("/");
}

QString FileChooserDialog::fileNameLabel() const { return bilingualText(u"文件名：", u"File name:"); }
QString FileChooserDialog::folderLabel() const { return bilingualText(u"位置：", u"Folder:"); }
QString FileChooserDialog::folderContentsLabel() const { return bilingualText(u"文件夹内容", u"Folder contents"); }
QString FileChooserDialog::upLabel() const { return bilingualText(u"上一级", u"Up"); }
QString FileChooserDialog::openLabel() const { return bilingualText(u"打开", u"Open"); }
QString FileChooserDialog::cancelLabel() const { return bilingualText(u"取消", u"Cancel"); }

QString FileChooserDialog::problem() const
{
    if (!m_unopenedWhy)
        return {};
    return bilingualText(m_unopenedWhy->chinese, m_unopenedWhy->english).arg(m_unopenedName);
}

void FileChooserDialog::openTyped()
{
    if (!m_open)
        return;
    // A name taken from the list opens that very file, bytes and all.
    if (m_selected) {
        openPath(m_selected->path, m_fileName);
        return;
    }
    const QString path = resolveSavePath(m_folder, m_fileName);
    if (!path.isEmpty())
        openPath(path, m_fileName);
}

void FileChooserDialog::selectEntry(int row)
{
    if (!m_open || row < 0 || row >= m_entries.entries().size())
        return;
    const FolderEntry entry = m_entries.entries().at(row);
    if (entry.folder)
        return;
    setFileName(displayedFileName(entry.name));
    m_selected = entry;
}

void FileChooserDialog::activateEntry(int row)
{
    if (!m_open || row < 0 || row >= m_entries.entries().size())
        return;
    const FolderEntry& entry = m_entries.entries().at(row);
    openPath(entry.path, displayedFileName(entry.name));
}

void FileChooserDialog::goUp()
{
    // By the text alone: Qt's own path handling would lose a name's bytes.
    if (!m_open || !canGoUp())
        return;
    const qsizetype slash = m_folder.lastIndexOf(QLatin1Char('/'));
    const QString parent = slash <= 0 ? QStringLiteral("/") : m_folder.left(slash);
    enterFolder(parent, shownFolderName(parent));
}

void FileChooserDialog::cancel()
{
    finish(std::nullopt);
}

bool FileChooserDialog::enterFolder(const QString& folder, const QString& shownName)
{
    const QString cleaned = QDir::cleanPath(folder);
    std::optional<QList<FolderEntry>> entries = listFolder(cleaned, m_request.allowedSuffixes, kListedEntries);
    if (!entries) {
        setUnopened(shownName, &FileErrorWording::namedFolderUnopened);
        return false;
    }
    m_folder = cleaned;
    setFileName(QString());
    clearUnopened();
    m_entries.setEntries(*entries);
    Q_EMIT folderChanged();
    return true;
}

void FileChooserDialog::openPath(const QString& path, const QString& shownName)
{
    switch (kindOf(path)) {
    case PathKind::Folder: enterFolder(path, shownName); break;
    case PathKind::File: finish(path); break;
    // Nothing there, or nothing the sheet opens: it stays with the name,
    // for the student to correct, and says why nothing opened.
    case PathKind::Missing: setUnopened(shownName, &FileErrorWording::namedFileMissing); break;
    case PathKind::Other: setUnopened(shownName, &FileErrorWording::namedFileUnopened); break;
    }
}

void FileChooserDialog::finish(const std::optional<QString>& path)
{
    if (!m_answer)
        return;
    const FileChooserAnswer answer = std::move(*m_answer);
    m_answer.reset();
    m_selected.reset();
    clearUnopened();
    if (m_open) {
        m_open = false;
        Q_EMIT requestChanged();
    }
    answer(path);
}

} // namespace fw
