#pragma once

// The desktop's own file dialogs, reached through the XDG desktop portal's
// FileChooser on the session bus: SaveFile for "save as", OpenFile for
// choosing a file to read. Desktops without the portal answer that it is
// unavailable, and the caller shows a dialog of its own instead. The
// portal names the chosen file by a file: address whose percent-encoded
// bytes are kept, so a name that is not UTF-8 arrives whole.

#include <QDBusConnection>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;

namespace fw {

struct PortalSaveRequest {
    // The portal's parent window identifier ("x11:<hex id>"), or empty.
    QString parentWindow;
    QString title;
    QString acceptLabel;
    QString proposedName;
    QString folder;
    QStringList allowedSuffixes; // e.g. {"zip"}
};

struct PortalOpenRequest {
    QString parentWindow;
    QString title;
    QString acceptLabel;
    QStringList allowedSuffixes; // empty allows any file
    QString folder;              // where the dialog starts; empty: the portal's choice
};

struct PortalFileAnswer {
    enum class Outcome { Unavailable, Chosen, Cancelled };
    Outcome outcome = Outcome::Unavailable;
    QString path; // the local file chosen, when Chosen
};

using PortalFileReply = std::function<void(const PortalFileAnswer& answer)>;

// What a file panel does with the portal's answer: no portal shows the
// program's own sheet, a chosen file finishes with its path, a cancel
// finishes with none.
void followPortalAnswer(const PortalFileAnswer& answer, const std::function<void()>& showSheet,
                        const std::function<void(std::optional<QString>)>& finish);

// The bus the file panels ask the portal on. None (the default, and what
// tests get unless they bring a bus of their own) means no portal.
void setFilePortalBus(const std::optional<QDBusConnection>& bus);

// Ask the portal for a place to save, or for one file to open. The reply
// comes once, on the main thread: Unavailable at once when no bus is set,
// or as soon as the call fails (no portal, no file chooser behind it);
// Chosen or Cancelled when the student ends the desktop's dialog. Nothing
// is answered once `context` is gone.
void askSavePortal(const PortalSaveRequest& request, QObject* context, PortalFileReply reply);
void askOpenPortal(const PortalOpenRequest& request, QObject* context, PortalFileReply reply);

// The portal's identifier of a native window: "x11:<hex id>" on X11, empty
// elsewhere (Wayland needs an exported handle Qt 6.4 does not give).
QString portalParentWindow(const QString& platformName, quintptr windowId);

} // namespace fw
