#pragma once

#include "core/ui_language.h"

#include <QString>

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
};

QString menuText(const QString& chinese, const QString& english, UILanguage language);

// name: "Fernwhistle" in the student-facing build, else the configured
// product name (already defaulted to "Fernwhistle").
MainMenuTexts buildMainMenuTexts(UILanguage language, const QString& name);

} // namespace fw
