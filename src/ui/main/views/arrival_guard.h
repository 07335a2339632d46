#pragma once

// Keeps a button that arrived under a resting pointer from taking the
// second press of a double click. The first press of a double click often
// moves what lies under the pointer (a hidden course's card leaves and the
// next slides up, a folder opens and its files take the rows), and the
// second press then lands on a control the student never aimed at. Declared
// inside the control, filling it:
//     AbstractButton { ArrivalGuard { anchors.fill: parent } }
// A press on the control is swallowed when the window's previous press came
// within the double-click interval and distance and did not land on this
// same control at this same place while it acted on the same subject (a
// box that stays put while the task it marks changes under it is another
// control to the student); every other press, and the keyboard and screen
// readers, reach the control as before.

#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

class QMouseEvent;

namespace fw {

class ArrivalGuard : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // What the control acts on now (its screen-reader name, which says the
    // task or course); empty when only its place tells.
    Q_PROPERTY(QString subject READ subject WRITE setSubject NOTIFY subjectChanged)
public:
    explicit ArrivalGuard(QQuickItem* parent = nullptr);

    QString subject() const { return m_subject; }
    void setSubject(const QString& subject);

Q_SIGNALS:
    void subjectChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;

private:
    // Where the control lies in the window.
    QRectF controlBox() const;

    bool m_swallowing = false;
    QString m_subject;
};

} // namespace fw
