#pragma once

// The completion choices of one task as the views bind them: Today's task
// cards, a course's task rows, the task sheet and the hidden items list all
// show them through the one CompletionControls component.

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace fw {

struct CompletionButtonValue {
    Q_GADGET
    QML_VALUE_TYPE(completionButton)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString action MEMBER action)
    Q_PROPERTY(QString glyph MEMBER glyph)
    Q_PROPERTY(QString tooltip MEMBER tooltip)
    Q_PROPERTY(QString tone MEMBER tone)
public:
    QString text;
    QString action;
    QString glyph;
    QString tooltip;
    QString tone;
    bool operator==(const CompletionButtonValue&) const = default;
};

struct CompletionControlsValue {
    Q_GADGET
    QML_VALUE_TYPE(completionControls)
    Q_PROPERTY(bool visible MEMBER visible)
    Q_PROPERTY(bool enabled MEMBER enabled)
    Q_PROPERTY(QString stateText MEMBER stateText)
    Q_PROPERTY(QString stateGlyph MEMBER stateGlyph)
    Q_PROPERTY(QString stateTone MEMBER stateTone)
    Q_PROPERTY(QList<fw::CompletionButtonValue> buttons MEMBER buttons)
    Q_PROPERTY(QString errorLine MEMBER errorLine)
public:
    bool visible = false;
    bool enabled = false;
    QString stateText; // "" when none
    QString stateGlyph;
    QString stateTone = QStringLiteral("primary");
    QList<CompletionButtonValue> buttons;
    QString errorLine; // "" when none
    bool operator==(const CompletionControlsValue&) const = default;
};

} // namespace fw
