#include "checked_setting.h"

#include <QSettings>

namespace fw {

bool storeCheckedSetting(const QSettings& settings, const QString& key, const QVariant& value)
{
    // A settings object keeps the first error it met for good; one of its
    // own for this write reports this write alone. It shares the file's
    // in-memory state with every other settings object on that file.
    QSettings writer(settings.fileName(), settings.format());
    if (!writer.isWritable())
        return false;
    const QVariant previous = writer.value(key);
    writer.setValue(key, value);
    writer.sync();
    // A file Qt could not parse reads as FormatError from the start and is
    // still written; only a refused write is an access error.
    if (writer.status() != QSettings::AccessError)
        return true;
    if (previous.isValid())
        writer.setValue(key, previous);
    else
        writer.remove(key);
    return false;
}

} // namespace fw
