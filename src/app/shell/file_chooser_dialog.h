#pragma once

#include "platform/file_chooser.h"
#include "platform/folder_listing.h"
#include "platform/read_error.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace fw {

// Where the open panel starts: the user's documents folder, else the
// downloads folder, else home.
QString openStartFolder();

// The files and folders of the open sheet's current folder, by row; the
// sheet's list view builds only the rows in sight.
class FolderEntryListModel : public QAbstractListModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(FolderEntryListModel)
    QML_UNCREATABLE("Created by the file chooser")
public:
    enum Role { NameRole = Qt::UserRole + 1, FolderRole };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setEntries(const QList<FolderEntry>& entries);
    const QList<FolderEntry>& entries() const { return m_entries; }

private:
    QList<FolderEntry> m_entries;
};

// The application's file chooser: a request from the store asks the
// desktop's own dialog through the XDG desktop portal; where there is none,
// the main window shows our open sheet (OpenFileSheet.qml), which this
// object backs: the folder and what is in it, the file name (a plain name,
// or a path of its own), Open and Cancel. Both keep a file name's bytes
// that are not UTF-8. The answer goes back to whoever asked, once. Main
// thread.
class FileChooserDialog : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(FileChooserDialog)
    QML_UNCREATABLE("Created by the shell")
    // Whether our own sheet shows (no portal answered).
    Q_PROPERTY(bool open READ isOpen NOTIFY requestChanged)
    Q_PROPERTY(QString title READ title NOTIFY requestChanged)
    // The request's message under a title of its own; empty when the
    // message is the title.
    Q_PROPERTY(QString message READ message NOTIFY requestChanged)
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY fileNameChanged)
    Q_PROPERTY(bool canOpen READ canOpen NOTIFY fileNameChanged)
    Q_PROPERTY(QString folder READ folder NOTIFY folderChanged)
    Q_PROPERTY(bool canGoUp READ canGoUp NOTIFY folderChanged)
    Q_PROPERTY(fw::FolderEntryListModel* entries READ entries CONSTANT)
    Q_PROPERTY(QString fileNameLabel READ fileNameLabel NOTIFY requestChanged)
    Q_PROPERTY(QString folderLabel READ folderLabel NOTIFY requestChanged)
    Q_PROPERTY(QString folderContentsLabel READ folderContentsLabel NOTIFY requestChanged)
    Q_PROPERTY(QString upLabel READ upLabel NOTIFY requestChanged)
    Q_PROPERTY(QString openLabel READ openLabel NOTIFY requestChanged)
    Q_PROPERTY(QString cancelLabel READ cancelLabel NOTIFY requestChanged)
    // Why the name last opened opened nothing (it names no file, or
    // something that is not a file or folder, or a file the student may not
    // read, or a folder or place the student may not look into); empty once
    // the name or the folder changes.
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)
public:
    using QObject::QObject;
    ~FileChooserDialog() override;

    // The chooser to hand to the store; it stops asking once this is gone.
    FileChooser chooser();
    // An earlier request that was never answered ends as cancelled.
    void ask(const FileChooserRequest& request, FileChooserAnswer answer);
    // The window the desktop's dialog belongs to.
    void setWindow(QWindow* window) { m_window = window; }

    bool isOpen() const { return m_open; }
    const QString& title() const { return m_request.title.isEmpty() ? m_request.message : m_request.title; }
    QString message() const { return m_request.title.isEmpty() ? QString() : m_request.message; }
    const QString& fileName() const { return m_fileName; }
    void setFileName(const QString& name);
    bool canOpen() const { return !m_fileName.trimmed().isEmpty(); }
    QString folder() const { return displayedFileName(m_folder); }
    bool canGoUp() const;
    FolderEntryListModel* entries() { return &m_entries; }
    QString fileNameLabel() const;
    QString folderLabel() const;
    QString folderContentsLabel() const;
    QString upLabel() const;
    QString openLabel() const;
    QString cancelLabel() const;
    QString problem() const;

    // Open: the typed name in the folder, or the path typed; a folder is
    // entered instead.
    Q_INVOKABLE void openTyped();
    // A row of the folder: a click lends a file's name to the name field,
    // activating (a double click, Return) opens the file or enters the folder.
    Q_INVOKABLE void selectEntry(int row);
    Q_INVOKABLE void activateEntry(int row);
    Q_INVOKABLE void goUp();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void requestChanged();
    void fileNameChanged();
    void folderChanged();
    void problemChanged();

private:
    void showSheet();
    // Lists the folder and shows it. One that cannot be listed is not
    // entered: the sheet stays where it was and says so, naming the folder
    // as `shownName`.
    bool enterFolder(const QString& folder, const QString& shownName);
    // `shownName` is how the sheet showed the file: what was typed, or the
    // row's name.
    void openPath(const QString& path, const QString& shownName);
    // The name last opened that opened nothing, and why.
    void setUnopened(const QString& name, const ErrorWording* why);
    void clearUnopened() { setUnopened(QString(), nullptr); }
    void finish(const std::optional<QString>& path);

    std::optional<FileChooserAnswer> m_answer;
    // Tells a late portal answer from the request it belonged to.
    quint64 m_generation = 0;
    bool m_open = false;
    QPointer<QWindow> m_window;
    FileChooserRequest m_request;
    QString m_fileName;
    QString m_folder;
    // The row whose name the field holds, until the student types.
    std::optional<FolderEntry> m_selected;
    // The name last opened that opened nothing, as the sheet showed it,
    // and why (null: none).
    QString m_unopenedName;
    const ErrorWording* m_unopenedWhy = nullptr;
    FolderEntryListModel m_entries;
};

} // namespace fw
