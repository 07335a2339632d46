#pragma once

#include "page_sleep.h"
#include "platform/clock.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace fw {

class UILanguagePreference;
class WhistleStore;

// The task source coverage notice under a task list: whether every
// currently known task source is verified, or how many still need review,
// verification or identification, with the sources per course behind a
// disclosure. Rebuilt when the sync status or the language changes and
// every minute, so an expiring coverage or a due date entering the week
// shows without a new sync.
class TaskCoverageModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TaskCoverageModel)
    QML_UNCREATABLE("Created by the view that lists the tasks")
    // {emptyTitle, emptyDetail, verifiedLine, disclosureTitle, disclosureTone,
    // courses: [{code, sources: [{name, reason, fallback: {url, label,
    // taskState}}], notice}], expiryNotice};
    // an absent text is "".
    Q_PROPERTY(QVariantMap coverage READ coverage NOTIFY changed)
public:
    // courseID: the course of a course view, nothing for all courses; empty:
    // the accompanying task list has no task. A notice on a page not built
    // yet starts asleep, with its page's other models.
    TaskCoverageModel(WhistleStore& store, UILanguagePreference& language, std::optional<std::int64_t> courseID,
                      bool empty, QObject* parent = nullptr, PageStart start = PageStart::Awake);
    ~TaskCoverageModel() override;

    // Its page is about to be built: brings a sleeping notice up to date.
    void wake();

    QVariantMap coverage() const { return m_coverage; }
    void setEmpty(bool empty);
    void refresh();
    // A source line's official page (https only), counted in the usage
    // record as an official fallback open unless the source is covered.
    Q_INVOKABLE void openFallback(const QString& url, const QString& taskState);

Q_SIGNALS:
    void changed();

private:
    WhistleStore& m_store;
    std::optional<std::int64_t> m_courseID;
    bool m_empty;
    PageSleep m_sleep;
    std::unique_ptr<ClockTimer> m_tick;
    QVariantMap m_coverage;
};

} // namespace fw
