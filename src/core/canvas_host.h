#pragma once

// The school's Canvas address as the student typed it, turned into the one
// form the engine is given: "https://" followed by the lower-case host name.

#include "core/platform_error.h"

#include <QString>
#include <optional>

namespace fw {

// The example host named in the prompt; the connection message table uses
// the same text in both languages.
inline constexpr const char* kCanvasHostExample = "canvas.example.edu";

// "请输入学校 Canvas 的 HTTPS 域名，例如 canvas.example.edu。" and its English pair.
QString canvasHostRuleMessage();
QString canvasHostRuleMessageEnglish();
// Domain "Fernwhistle", code 1, the message above as localized description.
PlatformError canvasHostRuleError();

// The normalised origin, or throws canvasHostRuleError().
QString normalizeCanvasHost(const QString& typed);
// The same without an exception: nothing where normalizeCanvasHost throws.
std::optional<QString> normalizedCanvasOrigin(const QString& typed);

} // namespace fw
