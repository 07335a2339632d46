#pragma once

// Writing one preference so that the caller learns whether it reached the
// disk. QSettings keeps a write in memory and reports nothing: a settings
// folder that cannot be written (a full or read-only disk, a file where the
// folder should be) would let a choice look saved for this run and vanish at
// the next start.

#include <QString>
#include <QVariant>

class QSettings;

namespace fw {

// Stores value under key in the file behind settings and writes the file at
// once. False when the file cannot be written or the write failed; the key
// then keeps its earlier value in this run too, so the unsaved value is
// neither read back nor written later by someone else's save.
bool storeCheckedSetting(const QSettings& settings, const QString& key, const QVariant& value);

} // namespace fw
