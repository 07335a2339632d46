#pragma once

// The two redaction passes of feedback text. The local pass runs over what
// the student copies or exports; the outgoing pass, stricter, over what may
// be offered to the developer's receiver (which checks that a message equals
// its own outgoing redaction, so the patterns are fixed, not tunable).

#include <QString>

namespace fw {

// What the local pass puts where it removed something (the placeholder of
// the program's service-message redaction).
inline const QString kLocalRedactionMark = QStringLiteral("[已移除敏感内容]");
// What the outgoing pass puts there.
inline const QString kOutgoingRedactionMark = QStringLiteral("[removed]");

// The first 8,000 characters, with credentials after a name such as
// "password:", bearer tokens, web addresses, long token-like runs, secret
// environment lines and e-mail addresses replaced by the local mark: the
// service-message redaction, with addresses.
QString redactFeedbackText(const QString& text);

// The first 2,000 characters with credentials, bearer tokens, web addresses,
// e-mail addresses, course codes, scores and long token-like runs replaced
// by "[removed]", trimmed.
QString redactOutgoingFeedbackText(const QString& text);

} // namespace fw
