#include "qml_message_recorder.h"

#include <QMutexLocker>

#include <cstdio>

namespace fw::test {
namespace {
QmlMessageRecorder* g_recorder = nullptr;
} // namespace

QmlMessageRecorder::QmlMessageRecorder()
{
    g_recorder = this;
    m_previous = qInstallMessageHandler(&QmlMessageRecorder::handle);
}

QmlMessageRecorder::~QmlMessageRecorder()
{
    qInstallMessageHandler(m_previous);
    g_recorder = nullptr;
}

QStringList QmlMessageRecorder::messages() const
{
    QMutexLocker lock(&m_mutex);
    return m_messages;
}

void QmlMessageRecorder::clear()
{
    QMutexLocker lock(&m_mutex);
    m_messages.clear();
}

bool QmlMessageRecorder::isQmlProblem(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return false;
    const QLatin1String category(context.category ? context.category : "");
    if (category.startsWith(QLatin1String("qt.qml")) || category.startsWith(QLatin1String("qml"))
        || category == QLatin1String("js"))
        return true;
    return message.contains(QLatin1String("qrc:")) || message.contains(QLatin1String("TypeError"))
        || message.contains(QLatin1String("ReferenceError")) || message.contains(QLatin1String("QML "))
        || message.contains(QLatin1String("Binding loop"));
}

void QmlMessageRecorder::handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (QmlMessageRecorder* recorder = g_recorder) {
        if (isQmlProblem(type, context, message)) {
            QMutexLocker lock(&recorder->m_mutex);
            recorder->m_messages.append(message);
        }
        if (recorder->m_previous) {
            recorder->m_previous(type, context, message);
            return;
        }
    }
    fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace fw::test
