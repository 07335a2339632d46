#pragma once

// Opening the links the course views offer, through the platform's URL
// opener. Sources and evidence open only over https; a task's Canvas page
// also over http, the one place the Canvas link rule allows it.

#include <QUrl>

namespace fw {

// Source references and evidence links: https only.
bool openSourceLink(const QUrl& url);
// The Canvas link of a task or official schedule entry ("查看" / "View",
// "查看官方日程" / "View official schedule"): https or http.
bool openCanvasLink(const QUrl& url);

} // namespace fw
