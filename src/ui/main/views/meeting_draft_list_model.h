#pragma once

#include "core/store/schedule_values.h"
#include "ui/main/schedule/draft_editor_values.h"

#include "unopened_link_texts.h"

#include <QAbstractListModel>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace fw {

class WhistleStore;

// A provenance line of the review: a text, a badge or a link ("text",
// "badge" or "link"), already worded and coloured.
struct ReviewLineValue {
    Q_GADGET
    QML_VALUE_TYPE(reviewLine)
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString tone MEMBER tone)
    Q_PROPERTY(int size MEMBER size)
    Q_PROPERTY(QString url MEMBER url)
public:
    QString kind;
    QString text;
    QString tone;
    int size = 0;
    QString url;
    bool operator==(const ReviewLineValue&) const = default;
};

// The editor cards of the timetable review, one per draft in the store's
// order. Rows follow the drafts by id: an edit refreshes its row in place
// (so the field being typed in keeps its focus), adding and removing
// insert and remove rows. Every edit goes straight to the store, addressed
// by the draft's id, never by position. The fields a student edits carry
// the whole value (a cut one would be saved cut once edited); the lines
// that only say where a value came from are cut for display.
class MeetingDraftListModel : public QAbstractListModel, public OffersUnopenedLink {
    Q_OBJECT
    QML_NAMED_ELEMENT(MeetingDraftListModel)
    QML_UNCREATABLE("Created by the review sheet")
    // Where a provenance link was pressed that no browser opened ("" while
    // none): the draft's id, "-" and the line's position; and what shows
    // there.
    Q_PROPERTY(QString unopenedLinkPlace READ unopenedLinkPlace NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString unopenedLinkNote READ unopenedLinkNote NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString unopenedLinkAddress READ unopenedLinkAddress NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString copyAddressLabel READ copyAddressLabel NOTIFY unopenedLinkChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    Q_PROPERTY(QStringList courseOptions READ courseOptions NOTIFY optionsChanged)
    Q_PROPERTY(QStringList typeOptions READ typeOptions NOTIFY optionsChanged)
    Q_PROPERTY(QStringList weekdayOptions READ weekdayOptions NOTIFY optionsChanged)
public:
    enum Role {
        DraftIdRole = Qt::UserRole + 1,
        CourseIndexRole,
        CourseCodeRole,
        CourseNameRole,
        OriginalImageLineRole,
        CanvasMatchLineRole,
        TypeIndexRole,
        SectionRole,
        WeekdayIndexRole,
        StartTimeRole,
        EndTimeRole,
        TimeNoticesRole,
        LocationRole,
        LocationLinesRole,
        DateStartRole,
        DateEndRole,
        SectionLinesRole,
        ShowSectionConfirmationRole,
        SectionConfirmedRole,
        SectionConfirmationLabelRole,
    };

    MeetingDraftListModel(WhistleStore& store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QStringList courseOptions() const { return m_options.courseTexts; }
    QStringList typeOptions() const { return m_options.typeTexts; }
    QStringList weekdayOptions() const { return m_options.weekdayTexts; }

    // Re-reads the options and every row (a language change, new courses).
    void refreshAll();

    Q_INVOKABLE void setField(const QString& id, const QString& key, const QString& text);
    Q_INVOKABLE void setDate(const QString& id, const QString& key, const QString& text);
    Q_INVOKABLE void selectCourse(const QString& id, int option);
    Q_INVOKABLE void selectType(const QString& id, int option);
    Q_INVOKABLE void selectWeekday(const QString& id, int day);
    Q_INVOKABLE void setSectionConfirmed(const QString& id, bool confirmed);
    Q_INVOKABLE void remove(const QString& id);
    // Opens the provenance link at a line of a draft's lines through the URL
    // opener (https only).
    Q_INVOKABLE void openLink(const QString& id, int line, const QString& url);

    // Puts the whole address no browser opened on the clipboard.
    Q_INVOKABLE void copyUnopenedLinkAddress() const { m_unopenedLink.copy(); }

Q_SIGNALS:
    void unopenedLinkChanged();
    void countChanged();
    void optionsChanged();

private:
    void followDrafts();

    WhistleStore& m_store;
    MeetingDraftList m_drafts;
    DraftPickerOptions m_options;
};

} // namespace fw
