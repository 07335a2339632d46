#pragma once

// One block of a task's or assessment's captured official instructions as
// the InstructionBlocks component lays it out; a line that does not apply
// is empty.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace fw {

struct InstructionBlockValue {
    Q_GADGET
    QML_VALUE_TYPE(instructionBlock)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString truncatedNote MEMBER truncatedNote)
    Q_PROPERTY(QString historicalNote MEMBER historicalNote)
    Q_PROPERTY(QString observation MEMBER observation)
    Q_PROPERTY(QString updated MEMBER updated)
    Q_PROPERTY(QString linkLabel MEMBER linkLabel)
    Q_PROPERTY(QString closingNote MEMBER closingNote)
public:
    QString title;
    QString text;
    QString truncatedNote;
    QString historicalNote;
    QString observation;
    QString updated;
    QString linkLabel; // "" without an https link
    QString closingNote;
    bool operator==(const InstructionBlockValue&) const = default;
};

} // namespace fw
