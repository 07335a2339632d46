#pragma once

// Proving that a platform page belongs to the student's own course, term
// and site: course codes and terms, stable references worth remembering,
// the identity key of a verified course context, the usability of a stored
// receipt, and the one next step for a course-list probe's answer.

#include "core/json_document.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <optional>

namespace fw {

// The first "[A-Za-z]{2,6}\s*[0-9]{3}" (not followed by a digit) in text,
// without spaces, upper-cased; the empty text when there is none.
QString normalizedCourseCode(const QString& text);

Json courseContextScope(const Json& connection);

// The address when it is a page of the connection's origin worth coming
// back to: no query or fragment, not the site root, no action, sign-in or
// token in its path, at most 600 characters.
std::optional<QUrl> stableReferenceURL(const QString& text, const Json& connection);
QStringList stableReferenceURLs(const JsonList& rows, const Json& connection);

JsonList rowsWithCourseCode(const JsonList& rows, const QString& code);
JsonList rowsMatchingContextReference(const JsonList& rows, const Json& receipt, const Json& connection);

// Both texts name years and share none, or both name seasons and share none.
bool academicTermsConflict(const QString& text, const QString& term);

// 64 hexadecimal digits identifying the connection's course context, site
// and browser identity; nothing when the connection cannot have one.
std::optional<QString> courseContextReceiptKey(const Json& connection);

bool isUsableCourseContextReceipt(const Json& receipt, const Json& connection, const QDateTime& now);

// {"result": ...} and, for some results, "reference" and "label".
Json resolveCourseContext(const Json& probe, const Json& connection, const Json& storedReceipt,
                          bool officialLaunchObserved);

// "UNVERIFIED", "VALID" or "PUBLIC_RESOURCE".
QString courseContextAuthState(const QString& auth, bool requiresCanvasSession, bool officialLaunchObserved);

std::optional<QString> platformRouteReference(const std::optional<QUrl>& address, const Json& connection);

} // namespace fw
