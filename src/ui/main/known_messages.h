#pragma once

// The program's own messages, and the engine's fixed answers, in the
// interface language. The store keeps such a message as it was written (in
// Chinese); the views show it through here, so a message also follows a
// later language switch. A message the table does not know is returned
// unchanged.

#include <QString>

namespace fw {

// The message in the English interface when it is one the program knows;
// otherwise (and always in the Chinese interface) the message itself.
QString knownMessageText(const QString& message);

} // namespace fw
