#pragma once

// The guarded output of an isolated source observation: one saved
// connection is read without the desktop application and exactly one result
// document lands in the folder that the caller names through a profile file.
// Nothing here follows a symbolic link, writes outside that folder or over an
// existing file, or lets a text that looks like a credential reach the
// document; a required part that breaks a rule refuses the whole observation
// rather than being dropped.
//
// Every failure is a PlatformError of kObservationErrorDomainName with a code
// and no message: 2 profile or folder refused or changed, 3 connection or
// observed course refused, 4 observed content refused, 5 not written.
// Reading and JSON errors of the platform keep their own domain.

#include "core/json_document.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

namespace fw {

class Clock;

inline constexpr const char* kObservationProfileName = "isolated_observation_profile.json";
inline constexpr qint64 kLargestObservationProfile = 16'384;
inline constexpr qint64 kLargestObservationResult = 1'048'576;

class ExternalObservationOutput {
public:
    ~ExternalObservationOutput();
    ExternalObservationOutput(const ExternalObservationOutput&) = delete;
    ExternalObservationOutput& operator=(const ExternalObservationOutput&) = delete;

    QString root;
    QString connectionID;
    std::int64_t courseID = 0;
    QString sourceOrigin;
    QString profileHash;
    QString profile;
    int descriptor = -1;
    std::int64_t device = 0;
    std::uint64_t inode = 0;

    void validateObservationConnection(const Json& connection) const;
    QString validatedObservationURL(const Json* value) const;
    Json screenObservationEvidence(const JsonList& items) const;
    Json normaliseObservationRows(const Json& observation, const Json& connection) const;
    // Writes the result document and returns its path. `now` bounds the
    // attempt time (the clock of the caller).
    QString writeObservationResult(const std::optional<Json>& observation, const Json& connection,
                                   const QDateTime& startedAt, const QDateTime& attemptedAt, bool fixtureReplay,
                                   const QDateTime& now) const;

private:
    friend std::unique_ptr<ExternalObservationOutput> openObservationProfile(const QString&, const QString&,
                                                                            const QStringList&);
    ExternalObservationOutput() = default;
};

inline constexpr const char* kObservationErrorDomainName = "Fernwhistle.IsolatedSourceObservation";

// Opens and validates the profile (an absolute path, taken literally) of the
// request's connection and pins its folder by descriptor.
std::unique_ptr<ExternalObservationOutput> openObservationProfile(const QString& connectionID, const QString& profile,
                                                                 const QStringList& protectedFolders);

// The text, at most `limit` user-perceived characters, refused when it holds
// what looks like a secret; e-mail addresses become "[email]".
QString screenObservedText(const Json* value, qsizetype limit);

// Writes all the bytes to the descriptor from its current offset, repeating
// interrupted calls; code 5 on any other failure.
void writeDataToDescriptor(const QByteArray& data, int descriptor);

// The error an observation step throws.
[[noreturn]] void throwObservationError(int code);

} // namespace fw
