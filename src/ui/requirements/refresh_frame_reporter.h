#pragma once

// The frame report a requirement control wears: an invisible child that,
// in the ordinary refresh interface check, records its control's rectangle
// in the window's root item under `frameId` whenever it moves or resizes.
// It takes no input, so clicks reach the control; outside the check it
// does nothing at all.

#include <QMetaObject>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

namespace fw {

class RequirementRefreshUIFrame : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString frameId READ frameId WRITE setFrameId NOTIFY frameIdChanged)
public:
    explicit RequirementRefreshUIFrame(QQuickItem* parent = nullptr);

    QString frameId() const { return m_frameId; }
    void setFrameId(const QString& id);

Q_SIGNALS:
    void frameIdChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void follow();
    void report();

    QString m_frameId;
    QMetaObject::Connection m_frameSignal;
    QRectF m_lastReported;
    bool m_reportedOnce = false;
};

} // namespace fw
