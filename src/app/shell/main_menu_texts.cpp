/*
 * Builds the menu bar's texts for one language and converts between plain titles and the '&'
 * notation Qt draws. buildMainMenuTexts fills the plain texts first, then derives the labels from
 * them, passing one string of used letters through the bar titles so that no two share a mnemonic.
 * The two other public functions go the opposite way, from a label or a shortcut value to readable
 * text. Nothing is kept between calls.
 */
#include "main_menu_texts.h"

#include "core/bilingual_text.h"

#include <QKeySequence>

namespace fw {

namespace {

QString escapedAmpersands(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The title with its first Latin letter not in `taken` marked, which then
// joins `taken`; case does not count, as Alt+E and Alt+Shift+E are one key.
QString withMnemonic(const QString& title, QString& taken)
{
    const QString escaped = escapedAmpersands(title);
    // The scan runs over the escaped title, so the mark lands beside the doubled ampersands
    // without splitting a pair. With "e" taken, "Edit" skips its E and becomes "E&dit".
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        const QChar letter = escaped.at(i).toLower();
        if (letter < QLatin1Char('a') || letter > QLatin1Char('z') || taken.contains(letter))
            continue;
        taken.append(letter);
        return escaped.left(i) + QLatin1Char('&') + escaped.mid(i);
    }
    return escaped;
}

} // namespace

QString withoutMnemonic(const QString& label)
{
    QString text;
    text.reserve(label.size());
    // A lone '&' at the very end has nothing to mark and is kept as text.
    for (qsizetype i = 0; i < label.size(); ++i) {
        // "&x" is x; "&&" is one literal '&'.
        if (label.at(i) == QLatin1Char('&') && i + 1 < label.size())
            ++i;
        text.append(label.at(i));
    }
    return text;
}

QString menuShortcutText(const QVariant& shortcut)
{
    QKeySequence keys;
    if (shortcut.typeId() == QMetaType::QKeySequence)
        keys = shortcut.value<QKeySequence>();
    else if (shortcut.typeId() == QMetaType::QString)
        keys = QKeySequence(shortcut.toString());
    else if (shortcut.isValid()) {
        // A standard key: its first binding on this desktop, the one a
        // menu shows.
        bool isNumber = false;
        const int standardKey = shortcut.toInt(&isNumber);
        // UnknownKey is 0, so zero and negative numbers leave the sequence empty; value(0) does
        // the same for a key without bindings.
        if (isNumber && standardKey > QKeySequence::UnknownKey)
            keys = QKeySequence::keyBindings(static_cast<QKeySequence::StandardKey>(standardKey)).value(0);
    }
    return keys.toString(QKeySequence::NativeText);
}

MainMenuTexts buildMainMenuTexts(UILanguage language, const QString& name)
{
    auto text = [language](const char* zh, const char* en) {
        return bilingualText(QString::fromUtf8(zh), QString::fromUtf8(en), language);
    };
    MainMenuTexts menu;
    menu.applicationMenu = name;
    menu.quit = text("退出 ", "Quit ") + name;
    menu.edit = text("编辑", "Edit");
    menu.cut = text("剪切", "Cut");
    menu.copy = text("复制", "Copy");
    menu.paste = text("粘贴", "Paste");
    menu.selectAll = text("全选", "Select All");
    menu.help = text("帮助", "Help");
    menu.guide = text("Fernwhistle 使用手册", "Fernwhistle guide");
    menu.announcements = text("公告与更新", "Announcements and updates");
    // Earlier titles choose first, so the order of these calls decides the letters.
    QString taken;
    menu.applicationMenuLabel = withMnemonic(menu.applicationMenu, taken);
    menu.editLabel = withMnemonic(menu.edit, taken);
    menu.helpLabel = withMnemonic(menu.help, taken);
    menu.quitLabel = escapedAmpersands(menu.quit);
    return menu;
}

} // namespace fw
