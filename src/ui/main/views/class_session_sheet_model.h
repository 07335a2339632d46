#pragma once

#include "session_detail_values.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace fw {

class UILanguagePreference;
class WhistleStore;

// The class session detail sheet: open while the store holds a selected
// session; its rows are built from the selection's record and the required
// platforms of its course. Closing clears the selection.
class ClassSessionSheetModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ClassSessionSheetModel)
    QML_UNCREATABLE("Created by the main view")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString doneLabel READ doneLabel NOTIFY changed)
    Q_PROPERTY(QString helpLabel READ helpLabel NOTIFY changed)
    // See classSessionDetailRows.
    Q_PROPERTY(QList<fw::SessionDetailRow> rows READ rows NOTIFY changed)
public:
    ClassSessionSheetModel(WhistleStore& store, UILanguagePreference& language, QObject* parent = nullptr);

    bool isOpen() const;
    QString title() const;
    QString doneLabel() const;
    QString helpLabel() const;
    QList<SessionDetailRow> rows() const;

    Q_INVOKABLE void close();
    Q_INVOKABLE void showHelp() { Q_EMIT helpRequested(); }
    // A link row's https address, through the program's URL opener.
    Q_INVOKABLE void openLink(const QString& url);

Q_SIGNALS:
    void changed();
    void helpRequested();

private:
    WhistleStore& m_store;
};

} // namespace fw
