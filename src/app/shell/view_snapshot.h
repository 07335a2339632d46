#pragma once

#include <QSize>
#include <QString>
#include <memory>

class QObject;
class QQmlApplicationEngine;
class QQuickWindow;

namespace fw {

class WhistleStore;

// Renders the main window over a store into PNG files, in the light
// appearance, at a chosen size, past the language chooser (the first-run
// screen or the pages): the offline check's and the self-checks'
// view of what the student sees. Needs a QGuiApplication (offscreen is fine).
class ViewSnapshotRenderer {
public:
    explicit ViewSnapshotRenderer(WhistleStore& store);
    ~ViewSnapshotRenderer();

    bool isValid() const { return m_window != nullptr; }
    bool render(const QString& path, QSize size);
    QQuickWindow* window() const { return m_window; }

private:
    // Owns the window's models, which outlive the engine.
    std::unique_ptr<QObject> m_owner;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow* m_window = nullptr;
};

} // namespace fw
