/*
 * Answers Qt's requests for its standard button and file dialog texts from a small table built
 * into the program. installQtTexts puts one translator on the application, and Qt then calls
 * translate() for the texts it looks up. The language preference is read on every lookup, so a
 * language change needs no second translator, just a retranslate of the engine.
 */
#include "qt_texts_translator.h"

#include "core/ui_language_preference.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QTranslator>

#include <cstring>

namespace fw {
namespace {

struct QtText {
    // The context and the English text together form the key and must match exactly, which is why
    // "Open" and "&Open" need a row of their own.
    const char* context;
    const char* english;
    const char16_t* chinese;
};

// Standard dialog buttons (with and without their mnemonic) and the labels
// of Qt Quick's own file dialog.
constexpr QtText kTexts[] = {
    {"QPlatformTheme", "OK", u"好"},           {"QPlatformTheme", "&OK", u"好"},
    {"QPlatformTheme", "Open", u"打开"},       {"QPlatformTheme", "&Open", u"打开"},
    {"QPlatformTheme", "Save", u"保存"},       {"QPlatformTheme", "&Save", u"保存"},
    {"QPlatformTheme", "Cancel", u"取消"},     {"QPlatformTheme", "&Cancel", u"取消"},
    {"QPlatformTheme", "Close", u"关闭"},      {"QPlatformTheme", "&Close", u"关闭"},
    {"QPlatformTheme", "Yes", u"是"},          {"QPlatformTheme", "&Yes", u"是"},
    {"QPlatformTheme", "No", u"否"},           {"QPlatformTheme", "&No", u"否"},
    {"QPlatformTheme", "Apply", u"应用"},      {"QPlatformTheme", "Reset", u"重置"},
    {"QPlatformTheme", "Discard", u"放弃"},    {"QPlatformTheme", "Help", u"帮助"},
    {"QPlatformTheme", "Retry", u"重试"},      {"QPlatformTheme", "Ignore", u"忽略"},
    {"QPlatformTheme", "Abort", u"中止"},
    {"FileDialog", "File name", u"文件名"},    {"FileDialog", "Filter", u"筛选"},
};

class QtTextsTranslator final : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* = nullptr, int = -1) const override
    {
        // An empty result means "not translated here": Qt goes on to its other translators and in
        // the end shows the source text.
        if (!context || !sourceText || UILanguagePreference::shared().current() != UILanguage::Chinese)
            return {};
        for (const QtText& text : kTexts) {
            if (std::strcmp(context, text.context) == 0 && std::strcmp(sourceText, text.english) == 0)
                return QString::fromUtf16(text.chinese);
        }
        return {};
    }
    // No catalogue file is loaded, so the base class would report itself empty although kTexts has
    // entries.
    bool isEmpty() const override { return false; }
};

} // namespace

void installQtTexts(QQmlEngine& engine)
{
    static QtTextsTranslator* translator = nullptr;
    // Before the application object exists the pointer stays null, so a later call can still
    // install the translator.
    if (!translator && QCoreApplication::instance()) {
        translator = new QtTextsTranslator(QCoreApplication::instance());
        QCoreApplication::installTranslator(translator);
    }
    // Made on every call, since each engine has to retranslate itself. The engine is also the
    // context object, so the connection ends with it and the captured reference is not used
    // afterwards.
    QObject::connect(&UILanguagePreference::shared(), &UILanguagePreference::currentChanged, &engine,
                     [&engine] { engine.retranslate(); });
}

} // namespace fw
