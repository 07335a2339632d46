#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace fw {

// Which disclosure groups the student opened or closed, by the identity of
// what they show (a course's code, a source's id, a grade category's name),
// so that a group rebuilt by a reload (the automatic sync every minute)
// opens as the student left it. One per window; it lives as long as the
// window.
class ExpansionMemory : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The state the student left the group in, or `otherwise` when they
    // never toggled it.
    Q_INVOKABLE bool isExpanded(const QString& key, bool otherwise) const;
    Q_INVOKABLE void remember(const QString& key, bool expanded);

    // A bound on what is kept: far above the groups one student opens.
    static constexpr qsizetype kLimit = 4096;

private:
    QHash<QString, bool> m_expanded;
};

} // namespace fw
