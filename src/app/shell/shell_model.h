#pragma once

#include "confirmation_alert_dialog.h"
#include "file_chooser_dialog.h"
#include "main_menu_texts.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace fw {

class UILanguagePreference;
class WhistleStore;

// What the main window's frame shows: which root view (language chooser,
// first-run screen or main view), the title, the menu texts and the
// chooser's texts. Created by the application delegate and handed to QML.
class ShellModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ShellModel)
    QML_UNCREATABLE("Created by the application delegate")
    // The window's file dialog, which serves the store's file chooser.
    Q_PROPERTY(fw::FileChooserDialog* fileChooser READ fileChooser CONSTANT)
    // The window's modal alert, which serves the connection controller's questions.
    Q_PROPERTY(fw::ConfirmationAlertDialog* confirmationAlert READ confirmationAlert CONSTANT)
    Q_PROPERTY(bool showLanguageChooser READ showLanguageChooser NOTIFY stateChanged)
    Q_PROPERTY(bool setupNeeded READ setupNeeded NOTIFY stateChanged)
    Q_PROPERTY(QString windowTitle READ windowTitle NOTIFY stateChanged)
    Q_PROPERTY(bool chinese READ chinese NOTIFY languageChanged)
    Q_PROPERTY(bool languageSaveFailed READ languageSaveFailed NOTIFY stateChanged)
    Q_PROPERTY(QUrl iconSource READ iconSource CONSTANT)
    // The bar's titles and the quit item as drawn, with their mnemonics.
    Q_PROPERTY(QString applicationMenuLabel READ applicationMenuLabel NOTIFY languageChanged)
    Q_PROPERTY(QString quitLabel READ quitLabel NOTIFY languageChanged)
    Q_PROPERTY(QString editMenuLabel READ editMenuLabel NOTIFY languageChanged)
    Q_PROPERTY(QString helpMenuLabel READ helpMenuLabel NOTIFY languageChanged)
    Q_PROPERTY(QString cutText READ cutText NOTIFY languageChanged)
    Q_PROPERTY(QString copyText READ copyText NOTIFY languageChanged)
    Q_PROPERTY(QString pasteText READ pasteText NOTIFY languageChanged)
    Q_PROPERTY(QString selectAllText READ selectAllText NOTIFY languageChanged)
    Q_PROPERTY(QString guideText READ guideText NOTIFY languageChanged)
    Q_PROPERTY(QString announcementsText READ announcementsText NOTIFY languageChanged)
    Q_PROPERTY(QString chooserTitle READ chooserTitle CONSTANT)
    Q_PROPERTY(QString chooserPrompt READ chooserPrompt CONSTANT)
    Q_PROPERTY(QString chooserSaveFailedText READ chooserSaveFailedText CONSTANT)

public:
    ShellModel(WhistleStore& store, UILanguagePreference& preference, bool studentFacing, QObject* parent = nullptr);

    bool showLanguageChooser() const;
    bool setupNeeded() const;
    QString windowTitle() const;
    bool chinese() const;
    bool languageSaveFailed() const;
    QUrl iconSource() const { return m_iconSource; }
    void setIconSource(const QUrl& source) { m_iconSource = source; }

    QString applicationMenuTitle() const { return m_menu.applicationMenu; }
    QString quitText() const { return m_menu.quit; }
    QString editMenuTitle() const { return m_menu.edit; }
    QString cutText() const { return m_menu.cut; }
    QString copyText() const { return m_menu.copy; }
    QString pasteText() const { return m_menu.paste; }
    QString selectAllText() const { return m_menu.selectAll; }
    QString helpMenuTitle() const { return m_menu.help; }
    QString guideText() const { return m_menu.guide; }
    QString announcementsText() const { return m_menu.announcements; }
    QString applicationMenuLabel() const { return m_menu.applicationMenuLabel; }
    QString quitLabel() const { return m_menu.quitLabel; }
    QString editMenuLabel() const { return m_menu.editLabel; }
    QString helpMenuLabel() const { return m_menu.helpLabel; }
    // A menu label's text for screen readers, without its mnemonic marks.
    Q_INVOKABLE static QString spokenMenuText(const QString& label) { return withoutMnemonic(label); }
    // The key a menu item shows beside its text ("Ctrl+Q"); empty for none.
    Q_INVOKABLE static QString shortcutText(const QVariant& shortcut) { return menuShortcutText(shortcut); }
    QString chooserTitle() const { return QStringLiteral("Fernwhistle"); }
    QString chooserPrompt() const;
    QString chooserSaveFailedText() const;

    // Snapshots show what the student sees once a language is chosen: the
    // first-run screen or the pages, never the chooser.
    void bypassLanguageChooser();

    // The application name in the menu and the window title.
    QString displayName() const;

    Q_INVOKABLE void selectChinese();
    Q_INVOKABLE void selectEnglish();
    Q_INVOKABLE void showHelp();
    Q_INVOKABLE void showAnnouncements();
    Q_INVOKABLE void quit();

Q_SIGNALS:
    void stateChanged();
    void languageChanged();
    void announcementsRequested();
    void quitRequested();

public:
    FileChooserDialog* fileChooser() { return &m_fileChooser; }
    ConfirmationAlertDialog* confirmationAlert() { return &m_confirmationAlert; }

private:
    void rebuildMenu();

    WhistleStore& m_store;
    UILanguagePreference& m_preference;
    bool m_studentFacing;
    bool m_chooserBypassed = false;
    QUrl m_iconSource;
    MainMenuTexts m_menu;
    FileChooserDialog m_fileChooser;
    ConfirmationAlertDialog m_confirmationAlert;
};

} // namespace fw
