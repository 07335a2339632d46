#include "qml_engine_setup.h"

#include "button_return_key.h"
#include "focus_in_view.h"
#include "menu_bar_keys.h"
#include "qt_texts_translator.h"
#include "ui/main/views/symbol_icons.h"
#include "ui/main/views/theme_colours.h"

#include <QQmlEngine>
#include <QQuickStyle>

namespace fw {

void configureQmlEngine(QQmlEngine& engine)
{
    // Qt 6.4 does not search the resource prefix that qt_add_qml_module uses.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // A desktop style with desktop density, unless the user chose another
    // through QT_QUICK_CONTROLS_STYLE. Takes effect for the first engine.
    if (QQuickStyle::name().isEmpty())
        QQuickStyle::setStyle(QStringLiteral("Fusion"));
    // Stock controls and SystemPalette draw in the theme's colours, in
    // every window.
    applyThemePalette();
    // Symbolic icons of the desktop's icon theme, or the bundled ones.
    if (!engine.imageProvider(QStringLiteral("symbol")))
        engine.addImageProvider(QStringLiteral("symbol"), new SymbolIconProvider);
    // Every window made from the engine presses a focused button on Return.
    installButtonReturnKey();
    // F10 and the arrow keys reach the menu bar.
    installMenuBarKeys();
    // Tab scrolls the control it reaches into view.
    installFocusInView();
    // Qt's own dialog texts in the interface language.
    installQtTexts(engine);
}

} // namespace fw
