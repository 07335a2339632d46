#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace fw {

class UILanguagePreference;
class WhistleStore;

// Everything the first-run connection screen shows, display-ready in the
// interface language, and its two fields bound to the central store. The
// screen keeps no state of its own: it follows the store and the language.
class FirstRunViewModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(FirstRunViewModel)
    QML_UNCREATABLE("Created by the application")
    Q_PROPERTY(bool studentFacing READ studentFacing CONSTANT)
    Q_PROPERTY(QUrl iconSource READ iconSource NOTIFY textsChanged)
    Q_PROPERTY(bool hasIcon READ hasIcon NOTIFY textsChanged)
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY textsChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY textsChanged)
    Q_PROPERTY(QString addressLabel READ addressLabel NOTIFY textsChanged)
    Q_PROPERTY(QString addressPlaceholder READ addressPlaceholder CONSTANT)
    Q_PROPERTY(QString tokenLabel READ tokenLabel CONSTANT)
    Q_PROPERTY(QString tokenPlaceholder READ tokenPlaceholder NOTIFY textsChanged)
    Q_PROPERTY(QString helpLinkLabel READ helpLinkLabel NOTIFY textsChanged)
    Q_PROPERTY(QString tokenNote READ tokenNote NOTIFY textsChanged)
    Q_PROPERTY(QString footerNote READ footerNote NOTIFY textsChanged)
    Q_PROPERTY(QString versionLabel READ versionLabel NOTIFY textsChanged)
    Q_PROPERTY(QString feedbackLabel READ feedbackLabel NOTIFY textsChanged)
    Q_PROPERTY(QString originalMessageLabel READ originalMessageLabel NOTIFY textsChanged)
    Q_PROPERTY(QString setupURL READ setupURL WRITE setSetupURL NOTIFY setupURLChanged)
    Q_PROPERTY(QString setupToken READ setupToken WRITE setSetupToken NOTIFY setupTokenChanged)
    Q_PROPERTY(bool connecting READ connecting NOTIFY progressChanged)
    // Offered only over a connected app (a new token asked for from
    // Settings), and not while a connection runs.
    Q_PROPERTY(bool canCancel READ canCancel NOTIFY progressChanged)
    Q_PROPERTY(QString cancelLabel READ cancelLabel NOTIFY textsChanged)
    Q_PROPERTY(QString connectLabel READ connectLabel NOTIFY progressChanged)
    Q_PROPERTY(bool hasMessage READ hasMessage NOTIFY progressChanged)
    Q_PROPERTY(QString messageText READ messageText NOTIFY progressChanged)
    Q_PROPERTY(bool hasOriginalMessage READ hasOriginalMessage NOTIFY progressChanged)
    Q_PROPERTY(QString originalMessage READ originalMessage NOTIFY progressChanged)

public:
    // The variant follows the bundle flag "FernwhistleStudentFacing" as it
    // is when the model is made.
    FirstRunViewModel(WhistleStore& store, UILanguagePreference& preference, QObject* parent = nullptr);

    bool studentFacing() const { return m_studentFacing; }
    // The application icon's file, or an empty URL when it is missing (the
    // screen then leaves the icon out).
    QUrl iconSource() const;
    bool hasIcon() const { return !iconSource().isEmpty(); }
    QString title() const;
    QString subtitle() const;
    QString notice() const;
    QString addressLabel() const;
    QString addressPlaceholder() const;
    QString tokenLabel() const;
    QString tokenPlaceholder() const;
    QString helpLinkLabel() const;
    QString tokenNote() const;
    QString footerNote() const;
    QString versionLabel() const;
    QString feedbackLabel() const;
    QString originalMessageLabel() const;

    QString setupURL() const;
    void setSetupURL(const QString& url);
    QString setupToken() const;
    void setSetupToken(const QString& token);
    bool connecting() const;
    QString connectLabel() const;
    bool hasMessage() const;
    QString messageText() const;
    bool hasOriginalMessage() const;
    QString originalMessage() const;

    // The connect button.
    Q_INVOKABLE void connectToCanvas();
    // Back to the app as it was, without a new connection.
    Q_INVOKABLE void cancel();
    bool canCancel() const;
    QString cancelLabel() const;
    // The help link of either variant: the guide at the Canvas token topic.
    Q_INVOKABLE void openHelp();
    // The feedback button.
    Q_INVOKABLE void shareFeedback();
    // The screen has been put on screen: the beta usage store learns when a
    // new profile first reached the connection.
    Q_INVOKABLE void screenShown();

    // What the help link and the feedback button do. The defaults open the
    // guide at the token topic and call the guide's feedback handler, which
    // the application installs.
    std::function<void()> help;
    std::function<void()> feedback;

Q_SIGNALS:
    void textsChanged();
    void setupURLChanged();
    void setupTokenChanged();
    void progressChanged();

private:
    WhistleStore& m_store;
    UILanguagePreference& m_preference;
    bool m_studentFacing = false;
    QUrl m_studentIcon;
};

} // namespace fw
