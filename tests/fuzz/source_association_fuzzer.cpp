// A saved provisional source association file, pinned to whatever bytes
// arrive, validated against the fixture root's document: the document
// either gains the validated association (with its fixed denials) and no
// gap, or exactly the keep-members gap and no validated key; nothing is
// thrown, nothing crashes.

#include "fuzz_check.h"
#include "fuzz_root.h"
#include "requirements/reviews/provisional_source_association.h"

#include <QFile>
#include <cstddef>
#include <cstdint>

namespace {

fw::Json readFixture(const char* name)
{
    QFile file(QStringLiteral(FW_FUZZ_SOURCE_ASSOCIATION_DIR "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return fw::Json::parse(file.readAll().toStdString());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fw::Json baseDocument = readFixture("document.json");
    const QByteArray bytes = writeFuzzInput(QStringLiteral("inputs/source_association.json"), data, size);
    const fw::Json profile{{"saved_source_association_enabled", true},
                           {"isolated", true},
                           {"course_action_candidates", true},
                           {"allow_new_model_calls", false},
                           {"saved_source_association_read", "inputs/source_association.json"},
                           {"saved_source_association_sha256", fw::sha256Hex(bytes).toStdString()}};
    // The document's own copy follows the file when it parses, so the
    // fuzzer reaches the checks behind the copy comparison.
    fw::Json document = baseDocument;
    if (const auto parsed = fw::parseJsonObject(bytes)) {
        for (const char* key : {"envelope", "payload", "proof"}) {
            if (parsed->contains(key))
                document["provisional_source_associations"][key] = (*parsed)[key];
        }
    }
    fw::RelationshipDateRoles roles;
    fw::validateProvisionalSourceAssociation(fuzzRoot().path(), profile, document, roles);

    FW_FUZZ_CHECK(roles.empty());
    if (document.contains("validated_source_associations")) {
        const fw::Json& result = document["validated_source_associations"];
        FW_FUZZ_CHECK(result.size() == 12 && result["formal_task_permission"] == false
                      && result["grouping_permission"] == false && result["members_unchanged"] == true);
        FW_FUZZ_CHECK(document["gaps"] == fw::Json::array());
        for (const fw::Json& occurrence : document["validated_source_action_occurrences"])
            FW_FUZZ_CHECK(occurrence["formal_task_permission"] == false && occurrence["reasons"].size() <= 1);
    } else {
        FW_FUZZ_CHECK(document["gaps"]
                      == fw::Json::array({fw::Json{{"state", "PROVISIONAL_SOURCE_ASSOCIATION_UNVERIFIED_KEEP_MEMBERS"}}}));
        FW_FUZZ_CHECK(!document.contains("validated_source_action_occurrences"));
    }
    FW_FUZZ_CHECK(!document.contains("validated_semantic_adjudications"));
    return 0;
}
