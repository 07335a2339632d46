#pragma once

// The colour roles that the main window's wording functions hand to the
// views. The views map each role to the platform's colour; the logic only
// decides which role a text or badge takes.

#include <QObject>

namespace fw {
namespace wordingtone {
Q_NAMESPACE

enum class Tone {
    Primary,
    Secondary,
    Accent,
    Green,
    Orange,
    Red,
};
Q_ENUM_NS(Tone)

} // namespace wordingtone

using Tone = wordingtone::Tone;

// A short text with the colour it is drawn in (badges, status lines).
struct ToneText {
    QString text;
    Tone tone = Tone::Secondary;

    bool operator==(const ToneText&) const = default;
};

} // namespace fw
