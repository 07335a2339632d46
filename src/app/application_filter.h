#pragma once

// Installing an event filter on the whole application once: the filter is
// named, so that a second call finds it and does nothing.

#include <QCoreApplication>
#include <QObject>

namespace fw {

// A filter of type Filter, made with the application as its parent, unless
// one named `name` is already there; nothing without an application.
template <typename Filter>
void installApplicationFilterOnce(const char* name)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->findChild<QObject*>(QLatin1String(name), Qt::FindDirectChildrenOnly))
        return;
    auto* filter = new Filter(app);
    filter->setObjectName(QLatin1String(name));
    app->installEventFilter(filter);
}

} // namespace fw
