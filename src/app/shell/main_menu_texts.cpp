#include "main_menu_texts.h"

namespace fw {

QString menuText(const QString& chinese, const QString& english, UILanguage language)
{
    return language == UILanguage::Chinese ? chinese : english;
}

MainMenuTexts buildMainMenuTexts(UILanguage language, const QString& name)
{
    auto text = [language](const char* zh, const char* en) {
        return menuText(QString::fromUtf8(zh), QString::fromUtf8(en), language);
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
    return menu;
}

} // namespace fw
