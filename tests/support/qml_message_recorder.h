#pragma once

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

namespace fw::test {

// Records, while it lives, every warning that QML or a script in it reports
// (a qrc: location, a TypeError or ReferenceError, anything from the QML
// categories), so a driven test can fail on them. Messages still reach the
// handler that was installed before, so they show in the test's output.
class QmlMessageRecorder {
public:
    QmlMessageRecorder();
    ~QmlMessageRecorder();
    QmlMessageRecorder(const QmlMessageRecorder&) = delete;
    QmlMessageRecorder& operator=(const QmlMessageRecorder&) = delete;

    QStringList messages() const;
    void clear();

    // Whether a message counts as a QML warning or script error.
    static bool isQmlProblem(QtMsgType type, const QMessageLogContext& context, const QString& message);

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    mutable QMutex m_mutex;
    QStringList m_messages;
    QtMessageHandler m_previous = nullptr;
};

} // namespace fw::test
