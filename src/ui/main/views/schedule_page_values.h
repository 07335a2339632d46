/*
 * Plain structs that carry ready-worded strings from the C++ models to QML by value. Each member
 * appears twice, as a field that C++ fills and as a MEMBER property that QML reads by name, so a
 * new text needs both lines. Gadgets have no signals: a changed text reaches QML when the owning
 * model signals and hands out a new copy. SchedulePageModel builds its texts and cards on each
 * read, while ScheduleReviewModel keeps its texts and rebuilds them on a language change.
 */
#pragma once

// The typed values of the Schedule page and its review sheet: the fixed
// texts in the interface language and the read-only meeting cards.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace fw {

// The Schedule page's buttons, empty state and week navigation.
struct SchedulePageTexts {
    // Q_GADGET gives the struct properties without making it a QObject, so it can still be copied
    // and returned by value.
    Q_GADGET
    QML_VALUE_TYPE(schedulePageTexts)
    Q_PROPERTY(QString importButton MEMBER importButton)
    Q_PROPERTY(QString addManually MEMBER addManually)
    Q_PROPERTY(QString editSchedule MEMBER editSchedule)
    Q_PROPERTY(QString emptyTitle MEMBER emptyTitle)
    Q_PROPERTY(QString emptyDetail MEMBER emptyDetail)
    Q_PROPERTY(QString untimedTitle MEMBER untimedTitle)
    Q_PROPERTY(QString previousWeek MEMBER previousWeek)
    Q_PROPERTY(QString nextWeek MEMBER nextWeek)
    Q_PROPERTY(QString thisWeek MEMBER thisWeek)
public:
    // Changes with the import as well as the language: "Import schedule" at rest, "Parsing
    // locally…" during an import.
    QString importButton;
    QString addManually;
    QString editSchedule;
    QString emptyTitle;
    QString emptyDetail;
    // Heading for the meetings that lack a weekday, a start or an end time.
    QString untimedTitle;
    QString previousWeek;
    QString nextWeek;
    QString thisWeek;
    // The defaulted comparison covers the fields in the struct, so a field added later takes part
    // without a change here.
    bool operator==(const SchedulePageTexts&) const = default;
};

// The lines of a read-only meeting card, unknown values worded as unknown.
struct MeetingCardValue {
    Q_GADGET
    QML_VALUE_TYPE(meetingCard)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString header MEMBER header)
    Q_PROPERTY(QString courseName MEMBER courseName)
    Q_PROPERTY(QString typeAndSection MEMBER typeAndSection)
    Q_PROPERTY(QString time MEMBER time)
    Q_PROPERTY(QString conflictBadge MEMBER conflictBadge)
    Q_PROPERTY(QString location MEMBER location)
    Q_PROPERTY(QString locationGlyph MEMBER locationGlyph)
    Q_PROPERTY(QString statusBadge MEMBER statusBadge)
    Q_PROPERTY(QString statusTone MEMBER statusTone)
    Q_PROPERTY(double opacity MEMBER opacity)
public:
    // The stored meeting id, or a generated one where the meeting has none; not a key to look the
    // meeting up by.
    QString id;
    QString header;
    QString courseName;
    QString typeAndSection;
    QString time;
    QString conflictBadge;
    QString location;
    // The same pin symbol on each card, set by the model and not taken from the meeting.
    QString locationGlyph;
    QString statusBadge;
    // Handed over as it comes from the card lines, without the displayText() step that the visible
    // lines go through.
    QString statusTone;
    // Opaque by default, so a card nobody has filled in is not invisible; the model overwrites it
    // from the card lines.
    double opacity = 1;
    bool operator==(const MeetingCardValue&) const = default;
};

// The review sheet's title, instructions, actions and the editor cards' labels.
struct ScheduleReviewTexts {
    // Holds wording alone. The values being edited live in the draft list, so replacing these
    // texts does not touch what the student has typed.
    Q_GADGET
    QML_VALUE_TYPE(scheduleReviewTexts)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString instructions MEMBER instructions)
    Q_PROPERTY(QString addEntry MEMBER addEntry)
    Q_PROPERTY(QString recheck MEMBER recheck)
    Q_PROPERTY(QString cancel MEMBER cancel)
    Q_PROPERTY(QString confirm MEMBER confirm)
    Q_PROPERTY(QString courseLabel MEMBER courseLabel)
    Q_PROPERTY(QString deleteLabel MEMBER deleteLabel)
    Q_PROPERTY(QString coursePlaceholder MEMBER coursePlaceholder)
    Q_PROPERTY(QString courseNamePlaceholder MEMBER courseNamePlaceholder)
    Q_PROPERTY(QString typeLabel MEMBER typeLabel)
    Q_PROPERTY(QString sectionPlaceholder MEMBER sectionPlaceholder)
    Q_PROPERTY(QString weekdayLabel MEMBER weekdayLabel)
    Q_PROPERTY(QString startPlaceholder MEMBER startPlaceholder)
    Q_PROPERTY(QString endPlaceholder MEMBER endPlaceholder)
    Q_PROPERTY(QString locationPlaceholder MEMBER locationPlaceholder)
    Q_PROPERTY(QString startDatePlaceholder MEMBER startDatePlaceholder)
    Q_PROPERTY(QString endDatePlaceholder MEMBER endDatePlaceholder)
    // The names a filled field keeps above its value: the placeholders'
    // names without their examples, so that none reads as a value.
    Q_PROPERTY(QString courseCaption MEMBER courseCaption)
    Q_PROPERTY(QString courseNameCaption MEMBER courseNameCaption)
    Q_PROPERTY(QString sectionCaption MEMBER sectionCaption)
    Q_PROPERTY(QString startCaption MEMBER startCaption)
    Q_PROPERTY(QString endCaption MEMBER endCaption)
    Q_PROPERTY(QString locationCaption MEMBER locationCaption)
    Q_PROPERTY(QString startDateCaption MEMBER startDateCaption)
    Q_PROPERTY(QString endDateCaption MEMBER endDateCaption)
public:
    QString title;
    QString instructions;
    QString addEntry;
    QString recheck;
    QString cancel;
    QString confirm;
    QString courseLabel;
    QString deleteLabel;
    // Placeholders show in an empty field and may carry an example or a hint, as in "Starts 14:00"
    // or "Course name (optional)".
    QString coursePlaceholder;
    QString courseNamePlaceholder;
    QString typeLabel;
    QString sectionPlaceholder;
    QString weekdayLabel;
    QString startPlaceholder;
    QString endPlaceholder;
    QString locationPlaceholder;
    // Spells out the expected date form, YYYY-MM-DD, and that the field may stay empty.
    QString startDatePlaceholder;
    QString endDatePlaceholder;
    // Each caption pairs with a placeholder above: startPlaceholder "Starts 14:00" has
    // startCaption "Start". Reword the two together.
    QString courseCaption;
    QString courseNameCaption;
    QString sectionCaption;
    QString startCaption;
    QString endCaption;
    QString locationCaption;
    QString startDateCaption;
    QString endDateCaption;
    bool operator==(const ScheduleReviewTexts&) const = default;
};

} // namespace fw
