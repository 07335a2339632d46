#pragma once

// Messages from services the student does not control (the engine, Canvas,
// a network layer) may carry credentials, cookies, tokens or signed
// addresses. Before such a message is shown anywhere it goes through this
// redaction: the text is cut to a bounded length and every fragment that
// looks like a secret is replaced, whole, by a placeholder.

#include <QString>

namespace fw {

// The placeholder that stands for a removed fragment, the same text in both
// interface languages.
QString redactedContentPlaceholder();

// The first 8,000 user-perceived characters of the message with every
// secret-looking fragment replaced by the placeholder. A quoted value is
// removed with its quotes and blanks; nothing of a secret is ever left
// behind, also not the piece of a token that the cut leaves at the end.
// Never fails: a message that defeats the expressions' time limit is
// replaced as a whole.
QString redactServiceMessage(const QString& message);

// The same redaction for a text the student wrote about themselves (a
// feedback report), which also replaces e-mail addresses: a report leaves
// the computer when the student shares it.
QString redactPersonalText(const QString& text);

// The expression an e-mail address is found by.
const QString& emailAddressPattern();

} // namespace fw
