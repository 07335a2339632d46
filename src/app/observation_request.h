#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace fw {

// An isolated source observation request from the command line.
struct ExternalObservationRequest {
    QString connectionID;
    QString profile; // an absolute file path, taken literally
};

inline constexpr const char* kObservationErrorDomain = "Fernwhistle.IsolatedSourceObservation";

// Parses the arguments (without the program path): exactly the two options
// "--external-observation-check" <id> and "--observation-profile" <path>, in
// either order. Nothing when they do not qualify (the error of domain
// kObservationErrorDomain, code 1, carries no further information).
std::optional<ExternalObservationRequest> parseObservationRequest(const QStringList& arguments);

} // namespace fw
