#pragma once

#include "ui/main/views/completion_controls_value.h"
#include "ui/main/views/task_detail_values.h"
#include "ui/main/views/unopened_link_texts.h"
#include "core/task_item.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

namespace fw {

class ClockTimer;
class UILanguagePreference;
class WhistleStore;

// The task detail sheet: open while the store has a selected task, showing
// the freshest copy of that task the store holds (the sheet is redrawn in
// place when a load or a completion replaces it), closed by clearing the
// selection. Every text is display-ready; document texts stay plain.
class TaskDetailModel : public QObject, public OffersUnopenedLink {
    Q_OBJECT
    QML_NAMED_ELEMENT(TaskDetailModel)
    QML_UNCREATABLE("Created by the main view")
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    // Every text empty while no task is shown.
    Q_PROPERTY(fw::TaskDetailContent content READ content NOTIFY contentChanged)
    // The shown task's completion choices; hidden while no task is shown.
    Q_PROPERTY(fw::CompletionControlsValue controls READ controls NOTIFY contentChanged)
    // Where a link was pressed that no browser opened ("" while none):
    // "source" ("查看来源"), "instruction-" or "evidence-" and the position,
    // or "grading-" and the grading view's own key; and what shows there.
    Q_PROPERTY(QString unopenedLinkPlace READ unopenedLinkPlace NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString unopenedLinkNote READ unopenedLinkNote NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString unopenedLinkAddress READ unopenedLinkAddress NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString copyAddressLabel READ copyAddressLabel NOTIFY unopenedLinkChanged)
public:
    TaskDetailModel(WhistleStore& store, UILanguagePreference& language, QObject* parent = nullptr);
    ~TaskDetailModel() override;

    bool isOpen() const;
    TaskDetailContent content() const { return m_content; }
    CompletionControlsValue controls() const { return m_controls; }
    // The task the sheet shows now.
    std::optional<TaskItem> currentTask() const;

    // Dismisses the sheet: the store's selection becomes none.
    Q_INVOKABLE void close();
    Q_INVOKABLE void openSource();
    Q_INVOKABLE void openInstruction(int index);
    Q_INVOKABLE void openEvidence(int index);
    // Opens one of the links the grading view shows now, pressed at `place`
    // (the view's key for it); any other address is ignored.
    Q_INVOKABLE void openGradingLink(const QString& url, const QString& place);

    // Puts the whole address no browser opened on the clipboard.
    Q_INVOKABLE void copyUnopenedLinkAddress() const { m_unopenedLink.copy(); }
    // The grading view's help button: the guide opens at its grading topic.
    Q_INVOKABLE void showGradingHelp() { Q_EMIT helpRequested(); }
    Q_INVOKABLE void applyAction(const QString& action);

Q_SIGNALS:
    void openChanged();
    void contentChanged();
    void helpRequested();
    void unopenedLinkChanged();

private:
    void selectionChanged();
    void rebuild();
    void openAt(const QUrl& url, LinkSchemes schemes, const QString& place);

    WhistleStore& m_store;
    // The task as it was when the sheet opened.
    std::optional<TaskItem> m_fallback;
    TaskDetailContent m_content;
    CompletionControlsValue m_controls;
    // Relative times and the instructions' age are judged against the
    // present minute while the sheet is open.
    std::unique_ptr<ClockTimer> m_minuteTimer;
};

} // namespace fw
