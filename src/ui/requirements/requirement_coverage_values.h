/*
 * Plain value types that carry one snapshot of the coverage part from C++ into QML. They nest: the
 * outer value holds the linked groups and the course cards, and a group holds its records. Each
 * bounded list has a RequirementMoreValue beside it, so a list and its button travel together. The
 * defaulted comparisons go member by member through the nested lists, so two snapshots are equal
 * only when every text, flag and row matches in the same order.
 */
#pragma once

// The coverage part of the requirement section as its views bind to it:
// linked bodies by link, and the per-course coverage cards. Plain texts;
// a course card's link is opened by the view model, never by its address.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "requirement_more_value.h"

namespace fw {

struct RequirementLinkedRecordValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementLinkedRecord)
    Q_PROPERTY(QStringList lines MEMBER lines)
public:
    QStringList lines;
    // Being defaulted, this takes in a newly added member by itself, provided that member's type
    // can be compared too.
    bool operator==(const RequirementLinkedRecordValue&) const = default;
};

struct RequirementLinkedGroupValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementLinkedGroup)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString heading MEMBER heading)
    Q_PROPERTY(QString address MEMBER address)
    Q_PROPERTY(QList<fw::RequirementLinkedRecordValue> records MEMBER records)
    Q_PROPERTY(fw::RequirementMoreValue recordsMore MEMBER recordsMore)
public:
    QString id;
    QString heading;
    QString address;
    QList<RequirementLinkedRecordValue> records;
    // Counts this group's records only; the list of groups has its own control in
    // RequirementCoverageValue.
    RequirementMoreValue recordsMore;
    bool operator==(const RequirementLinkedGroupValue&) const = default;
};

struct RequirementCourseCardValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementCourseCard)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString courseCode MEMBER courseCode)
    Q_PROPERTY(QString stateLabel MEMBER stateLabel)
    Q_PROPERTY(QString summary MEMBER summary)
    Q_PROPERTY(QString surfacesLine MEMBER surfacesLine)
    // Whether the course's address is an official link ("查看课程官网").
    Q_PROPERTY(bool hasLink MEMBER hasLink)
public:
    QString id;
    QString courseCode;
    QString stateLabel;
    QString summary;
    QString surfacesLine;
    // False until set, so a default-built card offers no link.
    bool hasLink = false;
    bool operator==(const RequirementCourseCardValue&) const = default;
};

struct RequirementCoverageValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementCoverage)
    Q_PROPERTY(bool linkedShown MEMBER linkedShown)
    Q_PROPERTY(QString linkedTitle MEMBER linkedTitle)
    Q_PROPERTY(QString linkedContext MEMBER linkedContext)
    Q_PROPERTY(QList<fw::RequirementLinkedGroupValue> linkedGroups MEMBER linkedGroups)
    Q_PROPERTY(fw::RequirementMoreValue linkedGroupsMore MEMBER linkedGroupsMore)
    Q_PROPERTY(bool courseShown MEMBER courseShown)
    Q_PROPERTY(QString courseHeading MEMBER courseHeading)
    Q_PROPERTY(QString courseSummaryLine MEMBER courseSummaryLine)
    Q_PROPERTY(QString courseTitle MEMBER courseTitle)
    Q_PROPERTY(QString courseContext MEMBER courseContext)
    Q_PROPERTY(QList<fw::RequirementCourseCardValue> courseCards MEMBER courseCards)
    Q_PROPERTY(fw::RequirementMoreValue courseCardsMore MEMBER courseCardsMore)
public:
    // Gates the linked half alone; courseShown is independent, so either half can appear without
    // the other.
    bool linkedShown = false;
    QString linkedTitle;
    QString linkedContext;
    QList<RequirementLinkedGroupValue> linkedGroups;
    RequirementMoreValue linkedGroupsMore;
    // When set, the heading and summary line stand in the open, while the cards sit under the
    // disclosure titled courseTitle.
    bool courseShown = false;
    QString courseHeading;
    QString courseSummaryLine;
    QString courseTitle;
    QString courseContext;
    QList<RequirementCourseCardValue> courseCards;
    RequirementMoreValue courseCardsMore;
    bool operator==(const RequirementCoverageValue&) const = default;
};

} // namespace fw
