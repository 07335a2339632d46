#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace fw {

class UILanguagePreference;

// The settings row that switches the interface language: the label, one
// segment per language by its own name, the note, and the orange note while
// the last choice could not be saved. Choosing a segment selects that
// language on the preference, which redraws every text at once.
class LanguageSettingsRowModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(LanguageSettingsRowModel)
    QML_UNCREATABLE("Created by the Settings page")
    Q_PROPERTY(QString label READ label NOTIFY textsChanged)
    Q_PROPERTY(QStringList segments READ segments CONSTANT)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY textsChanged)
    Q_PROPERTY(QString note READ note NOTIFY textsChanged)
    Q_PROPERTY(QString saveFailedNote READ saveFailedNote NOTIFY textsChanged)
    Q_PROPERTY(QString accessibilityIdentifier READ accessibilityIdentifier CONSTANT)
public:
    explicit LanguageSettingsRowModel(UILanguagePreference& language, QObject* parent = nullptr);

    QString label() const;
    QStringList segments() const;
    int currentIndex() const;
    QString note() const;
    // Empty unless the last choice could not be saved.
    QString saveFailedNote() const;
    QString accessibilityIdentifier() const { return QStringLiteral("production-ui-language"); }

    Q_INVOKABLE void select(int index);

Q_SIGNALS:
    void textsChanged();

private:
    UILanguagePreference& m_language;
};

} // namespace fw
