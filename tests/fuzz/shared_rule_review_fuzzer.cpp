// A saved shared rule review file laid over its requirements document by
// the overlay, pinned to whatever bytes arrive: the document either gains
// the validated review (with its fixed denials) and its attributes, or
// exactly one gap and nothing else; nothing is thrown, nothing crashes.

#include "fuzz_check.h"
#include "fuzz_root.h"
#include "requirements/documents/saved_shared_rule_overlay.h"

#include <QFile>
#include <cstddef>
#include <cstdint>

namespace {

const fw::Json& baseDocument()
{
    static const fw::Json document = [] {
        QFile file(QStringLiteral(FW_FUZZ_SHARED_RULE_DOCUMENT));
        if (!file.open(QIODevice::ReadOnly))
            std::abort();
        return fw::Json::parse(file.readAll().toStdString());
    }();
    return document;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = writeFuzzInput(QStringLiteral("inputs/shared_rule_review.json"), data, size);
    const fw::Json profile{{"saved_shared_rule_enabled", true},
                           {"isolated", true},
                           {"course_action_candidates", true},
                           {"allow_new_model_calls", false},
                           {"saved_shared_rule_read", "inputs/shared_rule_review.json"},
                           {"saved_shared_rule_sha256", fw::sha256Hex(bytes).toStdString()}};
    fw::Json document = baseDocument();
    fw::applySavedSharedRuleReview(fuzzRoot().path(), profile, document);

    const fw::Json& earlier = baseDocument()["validated_assessment_source_attributes"];
    if (document.contains("validated_shared_rule_review")) {
        const fw::Json& review = document["validated_shared_rule_review"];
        FW_FUZZ_CHECK(review["formal_task_permission"] == false && review["canonical_permission"] == false
                      && review["field_recovery_permission"] == false && review.size() == 12);
        FW_FUZZ_CHECK(!document.contains("gaps"));
        FW_FUZZ_CHECK(document["validated_assessment_source_attributes"].size()
                      == earlier.size() + review["attributes"].size());
    } else {
        FW_FUZZ_CHECK(document["gaps"]
                      == fw::Json::array({fw::Json{{"state", "SHARED_RULE_REVIEW_UNVERIFIED_KEEP_MEMBERS"}}}));
        FW_FUZZ_CHECK(document["validated_assessment_source_attributes"] == earlier);
    }
    return 0;
}
