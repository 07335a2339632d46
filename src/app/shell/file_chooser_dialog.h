#pragma once

#include "pending_answer.h"
#include "platform/file_chooser.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace fw {

// The application's file chooser: a request from the store opens the main
// window's Qt Quick file dialog with the request's text and file filters;
// the dialog's answer goes back to whoever asked, once. Main thread.
class FileChooserDialog : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(FileChooserDialog)
    QML_UNCREATABLE("Created by the shell")
    Q_PROPERTY(bool open READ isOpen NOTIFY requestChanged)
    Q_PROPERTY(QString title READ title NOTIFY requestChanged)
    Q_PROPERTY(QStringList nameFilters READ nameFilters NOTIFY requestChanged)
public:
    using QObject::QObject;
    ~FileChooserDialog() override;

    // The chooser to hand to the store; it stops asking once this is gone.
    FileChooser chooser();
    void ask(const FileChooserRequest& request, FileChooserAnswer answer);

    bool isOpen() const { return m_answer.waiting(); }
    QString title() const { return m_title; }
    QStringList nameFilters() const { return m_nameFilters; }

    Q_INVOKABLE void accept(const QUrl& file);
    Q_INVOKABLE void reject();

Q_SIGNALS:
    void requestChanged();

private:
    void finish(const std::optional<QString>& path);

    PendingAnswer<FileChooserAnswer, std::optional<QString>> m_answer{std::nullopt};
    QString m_title;
    QStringList m_nameFilters;
};

// "PNG JPG PDF (*.png *.PNG *.jpg *.JPG *.pdf *.PDF)": one filter of the
// allowed suffixes in either case; nothing when any file is allowed.
QStringList fileDialogNameFilters(const QStringList& suffixes);

} // namespace fw
