#pragma once

// The plain-value judgements of the browser's reading of a platform page:
// the course code a page check compares with, what a course-context
// failure tells the student, when a page is the exact official resource,
// whether two course-list probes saw the same page, the launch receipt of
// a verified context, and the records a reading carries to the engine.

#include "core/json_document.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <vector>

namespace fw {

// The code the page classifiers compare with the codes a page shows: the
// connection's course code normalised as the classifiers normalise theirs.
QString classifierCourseCode(const Json& connection);

// Every course code in the text, normalised, in order, without repeats.
QStringList normalizedCourseCodes(const QString& text);

// The status line of a course-context failure, by its result name.
QString courseContextFailureMessage(const QString& name);
// Its failure code for a background session: "course_context_unverified"
// for "FAILED", else the name in lower case.
QString courseContextFailureCode(const QString& name);

// A dated requirement of a direct-URL contract whose official address is
// the page itself, with an official context named.
bool isExactOfficialResource(const Json& connection, const std::optional<QUrl>& page);

// The second probe of a page confirms the first: the same reference and
// the same course labels (both absent, or equal lists).
bool courseListProbesAgree(const Json& previous, const Json& current);

// The launch receipt proven by the classifier's verdict on the page.
Json pageProofLaunchReceipt(const Json& connection, const QStringList& launchStates, const std::optional<QUrl>& page,
                            const QString& authState, bool officialReturn, const QString& classifierAuth,
                            bool courseMatch, const QDateTime& now);

// The launch receipt of a context proven by a stored course-context receipt.
Json receiptLaunchReceipt(const Json& connection, const QStringList& launchStates, const Json& contextReceipt,
                          bool authenticatedView, const QDateTime& now);

// The names among the reader's flag keys that the answer holds, whatever
// their values.
Json readerFlags(const Json& answer);

// What the engine learns about how the page was reached.
Json connectorObservation(const QString& readID, bool interactive, bool repairing, const Json& connection,
                          const std::vector<Json>& learnedSteps, const Json& answer, bool hasAccessChallenge);

// The browser's identity as the reading reports it.
Json browserIdentityRecord(const Json& connection, bool persistent, const QSet<QString>& authOrigins,
                           bool recoveredWithPassword, bool officialRetryUsed);

// The connection's "external_course", else its integer "course_id" in
// decimal, else "0".
QString readingExternalCourse(const Json& connection);

// The page that verified the course: "entry_url", else the course
// mapping's "source_url".
QString courseVerifiedVia(const Json& connection);

// The practice platform's class title names the connection's course.
bool practiceTitleNamesCourse(const Json& connection, const QString& courseTitle);

// What an unrecognised page tells the student watching the window.
QString unrecognisedPageMessage(const Json& connection);

// The remembered-course address is a stable reference worth one plain GET.
bool isSafeGetResolution(const QString& result);

} // namespace fw
