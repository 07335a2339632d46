#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace fw {

class UILanguagePreference;
class WhistleStore;

// The undo bar shown while the store holds a task just marked complete; the
// main view and the task detail sheet show the same one.
class CompletionSnackbarModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(CompletionSnackbarModel)
    QML_UNCREATABLE("Created by the main view")
    Q_PROPERTY(bool visible READ visible NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(QString taskTitle READ taskTitle NOTIFY changed)
    Q_PROPERTY(QString undoButton READ undoButton NOTIFY changed)
    Q_PROPERTY(QString accessibilityLabel READ accessibilityLabel NOTIFY changed)
public:
    CompletionSnackbarModel(WhistleStore& store, UILanguagePreference& language, QObject* parent = nullptr);

    bool visible() const;
    QString label() const;
    QString taskTitle() const;
    QString undoButton() const;
    QString accessibilityLabel() const;

    // Takes the completion back (the store reopens the task, or queues the
    // reopen while the completion is still being saved).
    Q_INVOKABLE void undo();

Q_SIGNALS:
    void changed();

private:
    WhistleStore& m_store;
};

} // namespace fw
