// A saved adjudication list, pinned to whatever bytes arrive, read after the
// fixture root's valid association: the association results always stand;
// either every entry gives one typed result (accepted, or held with exactly
// one reason, never with a permission) and the date roles are rebuilt, or
// the keep-members gap is added and the caller's date roles are kept.

#include "fuzz_check.h"
#include "requirements/reviews/provisional_source_association.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace {

// Runs the source association check on a root where only the adjudication list varies. Root is
// built once per process: it copies the association and provenance fixtures into a temporary
// inputs folder and pins their hashes in a profile. Each run writes the input as the list, adds
// its hash to a copy of the profile and passes in a fresh document and date roles, which the
// checks then inspect for one of two outcomes.
QByteArray readFixture(const char* name)
{
    QFile file(QStringLiteral(FW_FUZZ_SOURCE_ASSOCIATION_DIR "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}

// A short write aborts too, since a partial file would no longer match the hash pinned for its
// bytes.
void writeInput(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
}

struct Root {
    QTemporaryDir dir;
    // Holds every pin except the adjudication list's own hash, which changes with each input and
    // is added per run.
    fw::Json profile;
    fw::Json document;

    Root()
    {
        if (!dir.isValid() || !QDir(dir.path()).mkpath(QStringLiteral("inputs")))
            std::abort();
        const QByteArray association = readFixture("saved_association.json");
        const QByteArray provenance = readFixture("provenance.json");
        writeInput(dir.filePath(QStringLiteral("inputs/source_association.json")), association);
        writeInput(dir.filePath(QStringLiteral("inputs/provenance.json")), provenance);
        // Both hashes are taken from the same byte arrays that were just written, so these pins
        // match the files on disk.
        profile = fw::Json{{"saved_source_association_enabled", true},
                           {"saved_source_adjudication_enabled", true},
                           {"isolated", true},
                           {"course_action_candidates", true},
                           {"allow_new_model_calls", false},
                           {"saved_source_association_read", "inputs/source_association.json"},
                           {"saved_source_association_sha256", fw::sha256Hex(association).toStdString()},
                           {"saved_source_adjudication_read", "inputs/adjudications.json"},
                           {"saved_source_adjudication_provenance_read", "inputs/provenance.json"},
                           {"saved_source_adjudication_provenance_sha256", fw::sha256Hex(provenance).toStdString()}};
        document = fw::Json::parse(readFixture("document.json").toStdString());
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Root root;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    writeInput(root.dir.filePath(QStringLiteral("inputs/adjudications.json")), bytes);
    fw::Json profile = root.profile;
    profile["saved_source_adjudication_sha256"] = fw::sha256Hex(bytes).toStdString();
    // A copy, so that results or gaps added for one input do not carry over to the next.
    fw::Json document = root.document;
    // A marker entry: whether it is still there after the call tells if the roles were rebuilt or
    // left alone.
    fw::RelationshipDateRoles roles{{QStringLiteral("caller"), QStringLiteral("kept")}};
    fw::validateProvisionalSourceAssociation(root.dir.path(), profile, document, roles);

    FW_FUZZ_CHECK(document.contains("validated_source_associations"));
    if (document.contains("validated_semantic_adjudications")) {
        const auto parsed = fw::parseJsonValue(bytes);
        // A list of three entries must give three results, so a repeated or held entry still has
        // to be reported.
        FW_FUZZ_CHECK(parsed && parsed->is_array() && document["validated_semantic_adjudications"].size() == parsed->size());
        for (const fw::Json& result : document["validated_semantic_adjudications"]) {
            const bool accepted = result["state"] == "AI_ADJUDICATED_DIRECT_OCCURRENCE";
            FW_FUZZ_CHECK(result["formal_task_permission"] == false && result["canonical_permission"] == false
                          && result["field_recovery_permission"] == false);
            // The conditional binds more loosely than &&, so each arm is a whole condition:
            // accepted means no reasons and pair display allowed, any other state means one reason
            // and pair display denied.
            FW_FUZZ_CHECK(accepted ? result["reasons"].empty() && result["pair_display_permission"] == true
                                   : result["reasons"].size() == 1 && result["pair_display_permission"] == false);
        }
        FW_FUZZ_CHECK(!roles.count(QStringLiteral("caller")) && document["gaps"] == fw::Json::array());
    } else {
        FW_FUZZ_CHECK(roles.count(QStringLiteral("caller")) == 1);
        // Comparing the whole array also fails on a second gap or on an extra member in this one.
        FW_FUZZ_CHECK(document["gaps"]
                      == fw::Json::array({fw::Json{{"state", "PROVISIONAL_SOURCE_ASSOCIATION_UNVERIFIED_KEEP_MEMBERS"}}}));
    }
    return 0;
}
