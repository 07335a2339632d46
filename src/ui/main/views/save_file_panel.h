#pragma once

// The "save as" panel of an export. The desktop's own dialog is asked for
// through the XDG desktop portal; where there is none, the window that
// asked shows our save sheet (SaveFileSheet.qml), which this object backs:
// the folder, the typed name (a plain name, or a path of its own), Save,
// Cancel and the question before an existing file is replaced. The answer
// goes back to whoever asked, once. Main thread.

#include "platform/save_file_chooser.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace fw {

class SaveFilePanel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SaveFilePanel)
    QML_UNCREATABLE("Created by the model that exports")
    // Whether the save sheet shows (in the window that asked: shownIn).
    Q_PROPERTY(bool open READ isOpen NOTIFY requestChanged)
    Q_PROPERTY(QString title READ title NOTIFY requestChanged)
    Q_PROPERTY(QStringList nameFilters READ nameFilters NOTIFY requestChanged)
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY fileNameChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY fileNameChanged)
    Q_PROPERTY(QString folder READ folder NOTIFY folderChanged)
    Q_PROPERTY(QUrl folderUrl READ folderUrl NOTIFY folderChanged)
    Q_PROPERTY(bool canGoUp READ canGoUp NOTIFY folderChanged)
    // Non-empty while the sheet asks whether to replace an existing file.
    Q_PROPERTY(QString replaceQuestion READ replaceQuestion NOTIFY replaceQuestionChanged)
    Q_PROPERTY(QString fileNameLabel READ fileNameLabel NOTIFY requestChanged)
    Q_PROPERTY(QString folderLabel READ folderLabel NOTIFY requestChanged)
    Q_PROPERTY(QString folderContentsLabel READ folderContentsLabel NOTIFY requestChanged)
    Q_PROPERTY(QString upLabel READ upLabel NOTIFY requestChanged)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY requestChanged)
    Q_PROPERTY(QString cancelLabel READ cancelLabel NOTIFY requestChanged)
    Q_PROPERTY(QString replaceLabel READ replaceLabel NOTIFY requestChanged)
public:
    using QObject::QObject;
    ~SaveFilePanel() override;

    // Asks for a place to save, on behalf of `window` (the portal's parent,
    // and the window whose sheet shows when there is no portal). An
    // earlier request that was never answered ends as cancelled.
    void ask(const SaveFileRequest& request, FileChooserAnswer answer, QWindow* window);

    bool isOpen() const { return m_open; }
    // Whether the sheet holding `item` is the one to show: the one in the
    // window that asked.
    Q_INVOKABLE bool shownIn(QQuickItem* item) const { return m_open && item && item->window() == m_window; }
    const QString& title() const { return m_request.title; }
    QStringList nameFilters() const;
    const QString& fileName() const { return m_fileName; }
    void setFileName(const QString& name);
    bool canSave() const { return !m_fileName.trimmed().isEmpty(); }
    const QString& folder() const { return m_folder; }
    QUrl folderUrl() const { return QUrl::fromLocalFile(m_folder); }
    bool canGoUp() const;
    const QString& replaceQuestion() const { return m_replaceQuestion; }
    QString fileNameLabel() const;
    QString folderLabel() const;
    QString folderContentsLabel() const;
    QString upLabel() const;
    QString saveLabel() const;
    QString cancelLabel() const;
    QString replaceLabel() const;

    // Save: the typed name in the folder, or the path typed. A folder is
    // entered instead; an existing file is replaced only once confirmed.
    Q_INVOKABLE void save();
    Q_INVOKABLE void replaceExisting();
    Q_INVOKABLE void keepExisting();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void enterFolder(const QString& path);
    Q_INVOKABLE void goUp();

Q_SIGNALS:
    void requestChanged();
    void fileNameChanged();
    void folderChanged();
    void replaceQuestionChanged();

private:
    void showSheet();
    void setFolder(const QString& folder);
    void setReplaceQuestion(const QString& question);
    void finish(const std::optional<QString>& path);

    std::optional<FileChooserAnswer> m_answer;
    // Tells a late portal answer from the request it belonged to.
    quint64 m_generation = 0;
    bool m_open = false;
    QPointer<QWindow> m_window;
    SaveFileRequest m_request;
    QString m_fileName;
    QString m_folder;
    QString m_replaceQuestion;
    QString m_pendingPath;
};

// Asks where to save an export: through `chooser` when one is set (tests
// give a fixed answer), else through `panel` on behalf of `from`. `chosen`
// hears the path only when one was chosen, never for a cancel.
void askSavePath(SaveFilePanel& panel, const SaveFileChooser& chooser, const SaveFileRequest& request,
                 QWindow* from, std::function<void(const QString& path)> chosen);

// Where a typed name saves: relative to the folder, or the path typed
// ("~" is the home folder), cleaned of "." and "..". Empty for a name of
// blanks only.
QString resolveSavePath(const QString& folder, const QString& typed);

} // namespace fw
