#pragma once

// The control under a bounded list of the requirement section: the list's
// key, which the section model counts shown rows by, and its text, "" while
// every row is shown.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace fw {

struct RequirementMoreValue {
    Q_GADGET
    QML_VALUE_TYPE(requirementMore)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString text MEMBER text)
public:
    QString key;
    QString text;
    bool operator==(const RequirementMoreValue&) const = default;
};

} // namespace fw
