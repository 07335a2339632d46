#pragma once

#include "core/ui_language.h"

#include <QString>
#include <QVariant>

namespace fw {

// The menu bar's texts for one language. The menu is built for the language
// it is given (a change is delivered before the preference stores it).
struct MainMenuTexts {
    QString applicationMenu;
    QString quit;
    QString edit;
    QString cut;
    QString copy;
    QString paste;
    QString selectAll;
    QString help;
    QString guide;
    QString announcements;

    // The texts as Qt draws them, where '&' marks the letter that opens a
    // menu with Alt: each bar title marks the first Latin letter no earlier
    // title took (the Chinese titles have none, so those menus open with F10
    // and the arrow keys only); a literal '&' (in a configured product name)
    // is doubled so that it shows.
    QString applicationMenuLabel;
    QString editLabel;
    QString helpLabel;
    QString quitLabel;
};

// A label's text as read aloud: its mnemonic marks taken out ("&Edit" is
// "Edit", "A&&B" is "A&B").
QString withoutMnemonic(const QString& label);

// The key of a menu item as the desktop writes it beside the item ("Ctrl+Q",
// "F1"), from the item's shortcut as QML holds it: a standard key (an
// integer), a key sequence or its text. Empty for none.
QString menuShortcutText(const QVariant& shortcut);

// name: "Fernwhistle" in the student-facing build, else the configured
// product name (already defaulted to "Fernwhistle").
MainMenuTexts buildMainMenuTexts(UILanguage language, const QString& name);

} // namespace fw
