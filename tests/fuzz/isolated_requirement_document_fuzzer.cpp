// An engine output assembled from a requirement root whose profile and
// reads are sound: whatever the output's bytes, the assembly returns either
// the failure document of one state or a document that keeps every denial,
// and never crashes, hangs or throws. Parsed objects get the root's real
// profile digest and pins, so the input reaches the candidate pass.

#include "fuzz_check.h"
#include "requirements/documents/isolated_requirement_document.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace {

// Keeps one temporary project root for the whole process and runs each input through the document
// assembly as that root's engine output. The constructor writes the profile and one read and keeps
// the SHA-256 of each. The entry point stamps both into an input that parses as an object, writes
// it over the previous output and checks the document built from it. It rewrites only the output
// file, so the kept hashes go on matching the other two.
struct FuzzRoot {
    QTemporaryDir folder;
    QString root;
    QString profileDigest;
    // Maps a path relative to the root to the hex SHA-256 of the bytes written there.
    fw::Json fingerprints = fw::Json::object();

    FuzzRoot()
    {
        // Symbolic links in the temporary path are resolved once, so the root named in the profile
        // and the one passed to the assembly are spelled alike.
        root = QDir(folder.path()).canonicalPath();
        const fw::Json profile{{"contract", "isolated-requirement-app-profile-1"},
                               {"isolated", true},
                               {"root", root.toStdString()},
                               {"profile_id", "fuzz-run"},
                               {"user", "student-1"},
                               {"courses", fw::Json::array({"101"})},
                               {"sources", fw::Json::array({fw::Json{{"record_read", "reads/announcement.json"}}})}};
        profileDigest = write(QStringLiteral("isolated_requirement_profile.json"), QByteArray::fromStdString(profile.dump()));
        fingerprints["reads/announcement.json"] =
            write(QStringLiteral("reads/announcement.json"), QByteArrayLiteral("{\"source_id\":\"ann-1\"}")).toStdString();
        QDir().mkpath(root + QStringLiteral("/outputs"));
    }

    // The digest is taken from the bytes passed in, not read back from the file.
    QString write(const QString& relative, const QByteArray& bytes) const
    {
        const QString path = root + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(bytes);
        return fw::sha256Hex(bytes);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzRoot fuzzRoot;
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // Values the input itself carries under these two keys are overwritten. Input that is not an
    // object is written unchanged, so the refusal path is exercised too.
    if (auto output = fw::parseJsonObject(bytes)) {
        (*output)["profile_sha256"] = fuzzRoot.profileDigest.toStdString();
        (*output)["input_fingerprints"] = fuzzRoot.fingerprints;
        bytes = QByteArray::fromStdString(output->dump());
    }
    fuzzRoot.write(QStringLiteral("outputs/isolated_requirements.json"), bytes);

    // A fixed time keeps a replayed input from depending on the day it runs.
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-09-14T12:00:00Z"), Qt::ISODate);
    const fw::Json document = fw::buildIsolatedRequirementDocument(fuzzRoot.root, now, true);
    FW_FUZZ_CHECK(document.is_object());
    FW_FUZZ_CHECK(document["formal_task_permission"] == false);
    if (fw::stringValue(document, "status") == QLatin1String("INCOMPLETE")) {
        FW_FUZZ_CHECK(document.size() == 5 && document["items"].empty() && document["gaps"].size() == 1);
        return 0;
    }
    FW_FUZZ_CHECK(document["cannot_assert_all_clear"] == true);
    FW_FUZZ_CHECK(document.find("validated_relation_display") == document.end());
    for (const fw::Json& item : fw::dictionaryArrayValue(document, "items")) {
        FW_FUZZ_CHECK(fw::stringValue(item, "verification_state") == QLatin1String("NEEDS_CONFIRMATION"));
        // The keys must be absent altogether; a null value would fail as well.
        FW_FUZZ_CHECK(item.find("due_at") == item.end() && item.find("task_id") == item.end());
    }
    return 0;
}
