#pragma once

// A requirement root in a canonical temporary folder, as the engine leaves
// it: the isolated requirement profile, the engine output and the reads the
// profile names. write() fills the profile's "root", the output's
// "profile_sha256" and "input_fingerprints" (one pin per read), so a test
// edits only what it is about; one break switch spoils exactly one binding.

#include "core/json_document.h"
#include "support/temp_project.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <map>
#include <optional>

namespace fw::test {

enum class RootBreak {
    None,
    // A pinned read is re-indented after its pin was taken: same JSON,
    // other bytes.
    ReindentedPinnedRead,
    // The pins are written in upper-case hexadecimal.
    UpperCasePins,
    // A read the profile names has no pin.
    UnpinnedRead,
    // A pin for a file the profile does not name.
    ForeignPin,
    // The output names another profile digest.
    ForeignProfileDigest,
    // No engine output at all.
    MissingEngineOutput,
    // The engine output is not JSON.
    EngineOutputNotJSON,
};

class RequirementRootBuilder {
public:
    RequirementRootBuilder();
    // A root at a given canonical folder (a read-refresh generation inside
    // a project's display folder), created when missing.
    explicit RequirementRootBuilder(const QString& folder);

    // The moment the default documents describe: every read, observation
    // and coverage check lies a day before it.
    static QDateTime referenceTime();

    QString root() const { return m_root; }

    // Every path the profile names, with its bytes; all are pinned. The
    // course coverage read is written from the output's "course_coverage"
    // unless a test puts its own bytes here.
    std::map<QString, QByteArray> reads;
    Json profile;
    Json output;

    void setRead(const QString& relative, const Json& value) { reads[relative] = QByteArray::fromStdString(value.dump(2)); }

    // Writes the root and returns the profile's digest.
    QString write(RootBreak damage = RootBreak::None);

    // The configuration that turns candidates on and binds this root.
    Json candidateConfig() const;

    // Writes a file under the root (for tests that add or replace one).
    void writeFile(const QString& relative, const QByteArray& bytes) const;

    // The SHA-256 of the engine output's bytes as last written.
    QString outputSHA256() const { return m_outputDigest; }

    // The default documents, for tests that build roots of their own.
    static Json defaultCandidate(const QString& id, const QString& sourceID, const QString& version);

private:
    std::optional<TempProject> m_folder;
    QString m_root;
    QString m_profileDigest;
    QString m_outputDigest;
};

} // namespace fw::test
