#pragma once

// The feedback form: category, description, whether diagnostics go with it,
// and what the student can do with it (copy the text, export the bundle,
// preview what the developer would receive). The report in progress lives
// as long as the process, so closing and reopening the window keeps it.

#include "core/json_document.h"
#include "platform/save_file_chooser.h"
#include "product_feedback_review.h"
#include "ui/main/views/save_file_panel.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace fw {

class UILanguagePreference;

// The feedback window's texts in the interface language.
struct FeedbackTexts {
    Q_GADGET
    QML_VALUE_TYPE(feedbackTexts)
    Q_PROPERTY(QString windowTitle MEMBER windowTitle)
    Q_PROPERTY(QString heading MEMBER heading)
    Q_PROPERTY(QString intro MEMBER intro)
    Q_PROPERTY(QString categoryLabel MEMBER categoryLabel)
    Q_PROPERTY(QString whatHappened MEMBER whatHappened)
    Q_PROPERTY(QString secretsWarning MEMBER secretsWarning)
    Q_PROPERTY(QString diagnosticsToggle MEMBER diagnosticsToggle)
    Q_PROPERTY(QString diagnosticsNote MEMBER diagnosticsNote)
    Q_PROPERTY(QString copyButton MEMBER copyButton)
    Q_PROPERTY(QString exportButton MEMBER exportButton)
    Q_PROPERTY(QString exportPanelTitle MEMBER exportPanelTitle)
    Q_PROPERTY(QString previewButton MEMBER previewButton)
    Q_PROPERTY(QString notConfigured MEMBER notConfigured)
public:
    QString windowTitle;
    QString heading;
    QString intro;
    QString categoryLabel;
    QString whatHappened;
    QString secretsWarning;
    QString diagnosticsToggle;
    QString diagnosticsNote;
    QString copyButton;
    QString exportButton;
    QString exportPanelTitle;
    QString previewButton;
    QString notConfigured;
    bool operator==(const FeedbackTexts&) const = default;
};

class FeedbackModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(FeedbackModel)
    QML_UNCREATABLE("Created by the application")
    Q_PROPERTY(fw::FeedbackTexts texts READ texts NOTIFY textsChanged)
    Q_PROPERTY(QStringList categoryLabels READ categoryLabels NOTIFY textsChanged)
    Q_PROPERTY(int categoryIndex READ categoryIndex WRITE setCategoryIndex NOTIFY categoryChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY descriptionChanged)
    Q_PROPERTY(bool includeDiagnostics READ includeDiagnostics WRITE setIncludeDiagnostics NOTIFY includeDiagnosticsChanged)
    Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)
    Q_PROPERTY(QString messageText READ messageText NOTIFY messageChanged)
    Q_PROPERTY(bool previewOffered READ previewOffered NOTIFY receiverChanged)
    Q_PROPERTY(bool previewEnabled READ previewEnabled NOTIFY previewEnabledChanged)
    Q_PROPERTY(bool receiverConfigured READ receiverConfigured NOTIFY receiverChanged)
    Q_PROPERTY(bool previewShown READ previewShown NOTIFY remotePreviewChanged)
    Q_PROPERTY(fw::ProductFeedbackReview* review READ review NOTIFY remotePreviewChanged)
    Q_PROPERTY(fw::SaveFilePanel* savePanel READ savePanel CONSTANT)
public:
    explicit FeedbackModel(QObject* parent = nullptr);

    // Texts and the status sentence follow this preference's language.
    void followLanguage(UILanguagePreference& preference);

    // The stored label of the chosen category.
    const QString& category() const { return m_category; }
    void setCategory(const QString& category);
    int categoryIndex() const;
    void setCategoryIndex(int index);
    const QString& description() const { return m_description; }
    void setDescription(const QString& description);
    bool includeDiagnostics() const { return m_includeDiagnostics; }
    void setIncludeDiagnostics(bool include);
    bool exporting() const { return m_exporting; }
    std::optional<bool> exportSucceeded() const { return m_exportSucceeded; }
    // The last status sentence as stored (in the language of its moment).
    const QString& message() const { return m_message; }
    QString messageText() const;
    void setMessage(const QString& message);

    FeedbackTexts texts() const;
    QStringList categoryLabels() const;

    // The diagnostic snapshot that goes with the report when included.
    void setDiagnostics(const Json& diagnostics) { m_diagnostics = diagnostics; }
    Json feedbackDocument() const;
    // Version, category, the redacted description and the time; never the
    // diagnostics.
    QString copyText() const;

    bool previewOffered() const;
    bool receiverConfigured() const;
    // Whether the preview can show anything: a receiver that takes feedback
    // and a non-empty outgoing text.
    bool previewEnabled() const;
    // What the developer would receive of the description: both redaction
    // passes, cut to the outgoing length, trimmed. Blanks in front can push
    // every word past the cut, so a description with words can still send
    // nothing.
    QString outgoingText() const;
    bool previewShown() const { return m_remotePreview.has_value(); }
    // The review of the last preview (null before the first); the sheet
    // shows while previewShown.
    ProductFeedbackReview* review() const { return m_review; }
    const std::optional<Json>& remotePreview() const { return m_remotePreview; }

    Q_INVOKABLE void copyFeedbackText();
    // Opens the save panel over `from`, then writes the bundle where the
    // student chose.
    Q_INVOKABLE void exportFeedback(QWindow* from = nullptr);
    Q_INVOKABLE void prepareRemotePreview();
    Q_INVOKABLE void dismissPreview();
    // The save panel; tests give a fixed answer. Left empty, the desktop's
    // dialog or the window's save sheet is asked through savePanel.
    SaveFileChooser chooseSaveFile;
    SaveFilePanel* savePanel() { return &m_savePanel; }

    // The receiver may have come or gone, or changed its configuration.
    void receiverUpdated();

Q_SIGNALS:
    void textsChanged();
    void categoryChanged();
    void descriptionChanged();
    void includeDiagnosticsChanged();
    void exportingChanged();
    void messageChanged();
    void receiverChanged();
    void previewEnabledChanged();
    void remotePreviewChanged();

private:
    void setExporting(bool exporting);
    void startExport(const QString& destination);

    QString m_category;
    QString m_description;
    bool m_hasOutgoingText = false;
    bool m_includeDiagnostics = false;
    bool m_exporting = false;
    std::optional<bool> m_exportSucceeded;
    QString m_message;
    Json m_diagnostics = Json::object();
    std::optional<Json> m_remotePreview;
    QPointer<ProductFeedbackReview> m_review;
    SaveFilePanel m_savePanel;
    QPointer<UILanguagePreference> m_language;
};

// The status sentence in the interface language, whichever language it was
// stored in; any other text unchanged.
QString feedbackMessageText(const QString& message);

} // namespace fw
