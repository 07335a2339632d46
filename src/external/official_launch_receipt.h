#pragma once

// Where the saved session of a connection's official launch is kept: the
// keychain account of the cookies that a Canvas course page handed to the
// platform when it launched it. Only a generic connection entered through
// a Canvas course, whose contract lets the browser launch it itself, keeps
// one.

#include "core/json_document.h"

#include <QString>
#include <optional>

namespace fw {

// True when the address is a page inside the connection's Canvas course:
// the contract requires a Canvas session, the address's https origin is the
// contract's "launch_origin", and its path begins with "/courses/<course_id>/"
// (the course page itself, without the slash after the number, is not one).
bool isCanvasCourseEntry(const std::optional<QString>& address, const Json& connection);

// "official-launch." and the lowercase SHA-256 of "<id>|<launch_origin>";
// nothing when the connection keeps no official launch session.
std::optional<QString> officialLaunchReceiptKey(const Json& connection);

} // namespace fw
