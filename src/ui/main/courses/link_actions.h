#pragma once

// Opening the links the course views offer. Sources and evidence open only
// over https; a task's Canvas page also over http, the one place the Canvas
// link rule allows it. `open` hands the page on (the view's own way, which
// offers the address where no browser takes it): whether the opening
// started.

#include "ui/main/link_rules.h"

#include <QUrl>

namespace fw {

// Source references and evidence links: https only.
bool openSourceLink(const OpenPage& open, const QUrl& url);
// The Canvas link of a task or official schedule entry ("查看" / "View",
// "查看官方日程" / "View official schedule"): https or http.
bool openCanvasLink(const OpenPage& open, const QUrl& url);

} // namespace fw
