#pragma once

// Showing a Chinese label in the interface language through a table of
// Chinese-English pairs. Labels that the engine or the store writes in
// Chinese (activity kinds, completion states) pass through here; a label the
// table does not know is shown as it is, in both languages, because it may
// be a school's own text.

#include <QString>
#include <QStringView>
#include <span>

namespace fw {

struct LabelTranslation {
    QStringView chinese;
    QStringView english;
};

// The label itself in the Chinese interface, its English text in the
// English interface, when the table holds it; otherwise the label unchanged.
// The first pair with the label wins (the tables hold each label once).
QString translatedLabel(const QString& label, std::span<const LabelTranslation> table);

} // namespace fw
