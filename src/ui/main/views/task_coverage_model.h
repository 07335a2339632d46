#pragma once

#include "ui/main/views/unopened_link_texts.h"
#include "page_sleep.h"
#include "platform/clock.h"

#include <QObject>
#include "official_fallback_value.h"

#include <QList>
#include <QString>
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
// A source that still needs a check, with why and its official page.
struct TaskCoverageSource {
    Q_GADGET
    QML_VALUE_TYPE(taskCoverageSource)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString reason MEMBER reason)
    Q_PROPERTY(fw::OfficialFallbackValue fallback MEMBER fallback)
public:
    QString name;
    QString reason;
    OfficialFallbackValue fallback;
    bool operator==(const TaskCoverageSource&) const = default;
};

// A course's sources that still need a check; notice is empty unless new
// sources were found.
struct TaskCoverageCourse {
    Q_GADGET
    QML_VALUE_TYPE(taskCoverageCourse)
    Q_PROPERTY(QString code MEMBER code)
    Q_PROPERTY(QList<fw::TaskCoverageSource> sources MEMBER sources)
    Q_PROPERTY(QString notice MEMBER notice)
public:
    QString code;
    QList<TaskCoverageSource> sources;
    QString notice;
    bool operator==(const TaskCoverageCourse&) const = default;
};

// The notice as a view shows it; an absent text is empty.
struct TaskCoverageValue {
    Q_GADGET
    QML_VALUE_TYPE(taskCoverage)
    Q_PROPERTY(QString emptyTitle MEMBER emptyTitle)
    Q_PROPERTY(QString emptyDetail MEMBER emptyDetail)
    Q_PROPERTY(QString verifiedLine MEMBER verifiedLine)
    Q_PROPERTY(QString disclosureTitle MEMBER disclosureTitle)
    // The tone key of the disclosure's title ("secondary", "orange", ...).
    Q_PROPERTY(QString disclosureTone MEMBER disclosureTone)
    Q_PROPERTY(QList<fw::TaskCoverageCourse> courses MEMBER courses)
    Q_PROPERTY(QString expiryNotice MEMBER expiryNotice)
public:
    QString emptyTitle;
    QString emptyDetail;
    QString verifiedLine;
    QString disclosureTitle;
    QString disclosureTone;
    QList<TaskCoverageCourse> courses;
    QString expiryNotice;
    bool operator==(const TaskCoverageValue&) const = default;
};

class TaskCoverageModel : public QObject, public OffersUnopenedLink {
    Q_OBJECT
    QML_NAMED_ELEMENT(TaskCoverageModel)
    QML_UNCREATABLE("Created by the view that lists the tasks")
    Q_PROPERTY(fw::TaskCoverageValue coverage READ coverage NOTIFY changed)
    // Where a link was pressed that no browser opened ("" while none): the
    // official fallback page's address; and what shows there.
    Q_PROPERTY(QString unopenedLinkPlace READ unopenedLinkPlace NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString unopenedLinkNote READ unopenedLinkNote NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString unopenedLinkAddress READ unopenedLinkAddress NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString copyAddressLabel READ copyAddressLabel NOTIFY unopenedLinkChanged)
public:
    // courseID: the course of a course view, nothing for all courses; empty:
    // the accompanying task list has no task. A notice on a page not built
    // yet starts asleep, with its page's other models.
    TaskCoverageModel(WhistleStore& store, UILanguagePreference& language, std::optional<std::int64_t> courseID,
                      bool empty, QObject* parent = nullptr, PageStart start = PageStart::Awake);
    ~TaskCoverageModel() override;

    // Its page is about to be built: brings a sleeping notice up to date.
    void wake();

    const TaskCoverageValue& coverage() const { return m_coverage; }
    void setEmpty(bool empty);
    void refresh();
    // A source line's official page (https only), counted in the usage
    // record as an official fallback open unless the source is covered.
    Q_INVOKABLE void openFallback(const QString& url, const QString& taskState);

    // Puts the whole address no browser opened on the clipboard.
    Q_INVOKABLE void copyUnopenedLinkAddress() const { m_unopenedLink.copy(); }

Q_SIGNALS:
    void unopenedLinkChanged();
    void changed();

private:
    WhistleStore& m_store;
    std::optional<std::int64_t> m_courseID;
    bool m_empty;
    PageSleep m_sleep;
    std::unique_ptr<ClockTimer> m_tick;
    TaskCoverageValue m_coverage;
};

} // namespace fw
