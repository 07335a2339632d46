/*
 * Carries one save request at a time from the question to a single answer. ask() ends an earlier
 * request, stores the new one and tries the desktop portal; showSheet() opens the sheet if the
 * portal's reply leads there. The portal's result, save(), replaceExisting() and cancel() end the
 * request through finish(), which takes m_answer out before calling it, so the callback cannot run
 * twice. A set m_answer thus means that someone is waiting, and m_generation tells whether a
 * portal reply still belongs to that request.
 */
#include "save_file_panel.h"

#include "core/assign_if_changed.h"

#include "core/bilingual_text.h"
#include "platform/desktop_file_portal.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>

namespace fw {
namespace {

// The documents folder, as the export proposes; the home folder where
// there is none.
QString proposedFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

} // namespace

QString resolveSavePath(const QString& folder, const QString& typed)
{
    // Blanks are trimmed for this test alone; a name that has other characters keeps its outer
    // blanks in the path.
    if (typed.trimmed().isEmpty())
        return {};
    QString path = typed;
    // "~/a.pdf" becomes the home folder plus "/a.pdf", and "~" alone the home folder itself.
    // "~a.pdf" matches neither form and stays a plain name in the folder.
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    // absoluteFilePath() leaves an absolute path as it is, so a typed path of its own overrides
    // the folder. With folder "/data/docs", "../a.pdf" gives "/data/a.pdf".
    return QDir::cleanPath(QDir(folder).absoluteFilePath(path));
}

void askSavePath(SaveFilePanel& panel, const SaveFileChooser& chooser, const SaveFileRequest& request,
                 QWindow* from, std::function<void(const QString& path)> chosen)
{
    // Narrows the optional answer to the caller's simpler callback: no path and an empty path both
    // count as a cancel.
    FileChooserAnswer answer = [chosen = std::move(chosen)](const std::optional<QString>& path) {
        if (path && !path->isEmpty())
            chosen(*path);
    };
    if (chooser)
        chooser(request, std::move(answer));
    else
        panel.ask(request, std::move(answer), from);
}

SaveFilePanel::~SaveFilePanel()
{
    // Whoever still waits hears that nothing was chosen.
    if (m_answer)
        (*m_answer)(std::nullopt);
}

void SaveFilePanel::ask(const SaveFileRequest& request, FileChooserAnswer answer, QWindow* window)
{
    // The earlier caller must get its answer before m_answer is overwritten below, or it would
    // wait forever.
    finish(std::nullopt);
    const quint64 generation = ++m_generation;
    m_answer = std::move(answer);
    m_request = request;
    m_window = window;
    setFileName(request.proposedName);
    setFolder(proposedFolder());
    setReplaceQuestion(QString());

    // Reads m_folder, so setFolder() has to run first. Without a window the portal gets an empty
    // parent.
    const PortalSaveRequest portal{
        window ? portalParentWindow(QGuiApplication::platformName(), window->winId()) : QString(),
        request.title, saveLabel(), request.proposedName, m_folder, request.allowedSuffixes};
    // If a second ask() raises the generation from 1 to 2, a reply to the first still carries 1
    // and is dropped here instead of answering the second.
    askSavePortal(portal, this, [this, generation](const PortalFileAnswer& reply) {
        if (generation != m_generation || !m_answer)
            return;
        followPortalAnswer(
            reply, [this] { showSheet(); }, [this](std::optional<QString> path) { finish(std::move(path)); });
    });
}

void SaveFilePanel::showSheet()
{
    m_open = true;
    Q_EMIT requestChanged();
}

QStringList SaveFilePanel::nameFilters() const
{
    // The suffix "pdf" gives "*.pdf" and "*.PDF"; without suffixes the list is empty.
    QStringList patterns;
    for (const QString& suffix : m_request.allowedSuffixes) {
        patterns.append(QStringLiteral("*.") + suffix.toLower());
        patterns.append(QStringLiteral("*.") + suffix.toUpper());
    }
    return patterns;
}

void SaveFilePanel::setFileName(const QString& name)
{
    // Signalling real changes alone keeps a text field bound both ways from echoing its own edits
    // back. canSave relies on the same signal.
    if (!assignIfChanged(m_fileName, name))
        return;
    Q_EMIT fileNameChanged();
}

bool SaveFilePanel::canGoUp() const
{
    return !QDir(m_folder).isRoot();
}

QString SaveFilePanel::fileNameLabel() const { return bilingualText(u"文件名：", u"File name:"); }
QString SaveFilePanel::folderLabel() const { return bilingualText(u"位置：", u"Folder:"); }
QString SaveFilePanel::folderContentsLabel() const { return bilingualText(u"文件夹内容", u"Folder contents"); }
QString SaveFilePanel::upLabel() const { return bilingualText(u"上一级", u"Up"); }
QString SaveFilePanel::saveLabel() const { return bilingualText(u"保存", u"Save"); }
QString SaveFilePanel::cancelLabel() const { return bilingualText(u"取消", u"Cancel"); }
QString SaveFilePanel::replaceLabel() const { return bilingualText(u"替换", u"Replace"); }

void SaveFilePanel::save()
{
    if (!m_open)
        return;
    const QString path = resolveSavePath(m_folder, m_fileName);
    if (path.isEmpty())
        return;
    const QFileInfo target(path);
    if (target.isDir()) {
        // As in any save dialog: a folder typed is a folder to go to.
        enterFolder(path);
        // The typed text was a folder and has served its purpose, so the name goes back to the
        // proposal.
        setFileName(m_request.proposedName);
        return;
    }
    if (target.exists()) {
        // Keeps the path the question is about, so a confirmation saves there even if the name
        // field has been edited since.
        m_pendingPath = path;
        setReplaceQuestion(bilingualText(u"“%1”已存在。要替换它吗？", u"“%1” already exists. Do you want to replace it?")
                               .arg(target.fileName()));
        return;
    }
    // A folder that does not exist or cannot be written is the export's
    // failure to report, as for any other place it cannot write.
    finish(path);
}

void SaveFilePanel::replaceExisting()
{
    // The question and the pending path are set together in save(), so an empty question means
    // there is nothing to confirm.
    if (m_replaceQuestion.isEmpty())
        return;
    // The path is copied into a temporary optional, which is why finish() can clear m_pendingPath
    // and still pass the path on.
    finish(m_pendingPath);
}

void SaveFilePanel::keepExisting()
{
    m_pendingPath.clear();
    setReplaceQuestion(QString());
}

void SaveFilePanel::cancel()
{
    finish(std::nullopt);
}

void SaveFilePanel::enterFolder(const QString& path)
{
    const QFileInfo folder(path);
    if (!m_open || !folder.isDir())
        return;
    // A question about a file in the folder being left must not stay open over the new one.
    keepExisting();
    setFolder(folder.absoluteFilePath());
}

void SaveFilePanel::goUp()
{
    QDir folder(m_folder);
    // cdUp() fails at the root, and the shown folder then stays as it is.
    if (folder.cdUp())
        enterFolder(folder.absolutePath());
}

void SaveFilePanel::setFolder(const QString& folder)
{
    const QString cleaned = QDir::cleanPath(folder);
    if (!assignIfChanged(m_folder, cleaned))
        return;
    Q_EMIT folderChanged();
}

void SaveFilePanel::setReplaceQuestion(const QString& question)
{
    if (!assignIfChanged(m_replaceQuestion, question))
        return;
    Q_EMIT replaceQuestionChanged();
}

void SaveFilePanel::finish(const std::optional<QString>& path)
{
    if (!m_answer)
        return;
    // The callback moves to a local and the panel's state is cleared before the call, so a
    // callback that asks again at once finds the panel free and its new request is not wiped.
    const FileChooserAnswer answer = std::move(*m_answer);
    m_answer.reset();
    m_pendingPath.clear();
    setReplaceQuestion(QString());
    if (m_open) {
        m_open = false;
        Q_EMIT requestChanged();
    }
    answer(path);
}

} // namespace fw
