#pragma once

// Whether a disclosure's toggle has its content open, for screen readers.
// Declared inside the toggle, an AbstractButton:
//     AbstractButton { DisclosureState { expanded: group.expanded } }
// Qt Quick's accessible items carry no expanded state, so a toggle holding
// one answers screen readers through an interface of its own: a button,
// named and described as its Accessible properties say, expandable and
// expanded or collapsed, whose press and toggle take a click's path.

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace fw {

class DisclosureState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY expandedChanged)
public:
    explicit DisclosureState(QObject* parent = nullptr);

    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);

    // The state declared inside the item, or null.
    static DisclosureState* of(const QObject* item);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void expandedChanged();

private:
    bool m_expanded = false;
};

} // namespace fw
