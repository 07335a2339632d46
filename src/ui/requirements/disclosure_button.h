#pragma once

// The toggle of a requirement source disclosure: a focusable button that a
// click or Space on the focused button activates, and that tells screen
// readers its title (with the context), the hint and whether the content is
// open ("已展开" or "已收起") as its accessible value. Qt Quick's own
// accessible buttons carry no value, hence an item with its own interface.
// It draws nothing itself; the view gives it its background and labels.

#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace fw {

class RequirementDisclosureButton : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString accessibleName READ accessibleName WRITE setAccessibleName NOTIFY accessibleChanged)
    Q_PROPERTY(QString accessibleHint READ accessibleHint WRITE setAccessibleHint NOTIFY accessibleChanged)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY accessibleChanged)
    Q_PROPERTY(QString accessibleValue READ accessibleValue NOTIFY accessibleChanged)
    Q_PROPERTY(bool hovered READ hovered NOTIFY hoveredChanged)
    Q_PROPERTY(bool pressed READ pressed NOTIFY pressedChanged)
    // The focus came from the keyboard: the focus ring shows.
    Q_PROPERTY(bool visualFocus READ visualFocus NOTIFY visualFocusChanged)
public:
    explicit RequirementDisclosureButton(QQuickItem* parent = nullptr);
    ~RequirementDisclosureButton() override;

    QString accessibleName() const { return m_name; }
    void setAccessibleName(const QString& name);
    QString accessibleHint() const { return m_hint; }
    void setAccessibleHint(const QString& hint);
    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    QString accessibleValue() const;
    bool hovered() const { return m_hovered; }
    bool pressed() const { return m_pressed; }
    bool visualFocus() const { return m_visualFocus; }

    // What a click, Space or a screen reader's press does.
    Q_INVOKABLE void activate();

Q_SIGNALS:
    void clicked();
    void accessibleChanged();
    void hoveredChanged();
    void pressedChanged();
    void visualFocusChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void setPressed(bool pressed);
    void setVisualFocus(bool shown);

    QString m_name;
    QString m_hint;
    bool m_expanded = false;
    bool m_hovered = false;
    bool m_pressed = false;
    bool m_visualFocus = false;
    bool m_spaceDown = false;
};

} // namespace fw
