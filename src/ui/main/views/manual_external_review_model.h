#pragma once

#include "core/json_document.h"
#include "ui/main/grades/manual_external_review.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace fw {

class WhistleStore;

// The review of one external connection's imported score candidates: a
// category picker per candidate and the save, which hands the confirmed
// import to the engine and shows its answer, redacted, as the store's
// external message, then reloads.
class ManualExternalReviewModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ManualExternalReviewModel)
    QML_UNCREATABLE("Created by the external platforms")
    // See manualReviewContent.
    Q_PROPERTY(fw::ManualReviewContent content READ content NOTIFY contentChanged)
public:
    ManualExternalReviewModel(WhistleStore& store, Json source, QObject* parent = nullptr);

    ManualReviewContent content() const { return m_content; }
    // A newer record of the same connection; the choices stay while its
    // candidates are the same ones.
    void setSource(const Json& source);

    Q_INVOKABLE void choose(int candidate, int option);
    Q_INVOKABLE void confirmImport();

Q_SIGNALS:
    void contentChanged();

private:
    void refresh();

    WhistleStore& m_store;
    Json m_source;
    ManualReviewChoices m_choices;
    bool m_saving = false;
    ManualReviewContent m_content;
};

} // namespace fw
