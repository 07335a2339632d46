#pragma once

#include <QString>

namespace fw {

// Many store messages exist in Chinese only. In the English interface such
// a message (one holding a CJK unified ideograph, U+4E00 to U+9FFF) is shown
// behind "Service response (original text): " so the student knows it is
// quoted, not translated; a message the program knows (knownMessageText) is
// shown translated; every other message is returned unchanged.
QString serviceResponseText(const QString& message);

} // namespace fw
