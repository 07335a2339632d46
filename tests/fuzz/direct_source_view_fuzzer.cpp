// A saved direct source view, pinned to whatever bytes arrive, under a
// requirement root that also holds the golden saved direct source review:
// the overlay either accepts the view (and with it the review) or writes
// exactly one gap and no validated review; nothing is thrown, nothing
// crashes, and the view never widens what the review sees.

#include "fuzz_check.h"
#include "fuzz_root.h"
#include "requirements/documents/saved_direct_source_review_overlay.h"

#include <QFile>
#include <cstddef>
#include <cstdint>

namespace {

// Aborts when a file cannot be opened, so a wrong data path stops the run at once instead of
// fuzzing against empty fixtures.
QByteArray fixture(const char* relative)
{
    QFile file(QStringLiteral(FW_FUZZ_REQUIREMENTS_DATA) + QLatin1Char('/') + QLatin1String(relative));
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}

// Read once and kept for the whole process, as every input needs these bytes again for the
// review's hash in the profile.
const QByteArray& reviewBytes()
{
    static const QByteArray bytes = fixture("direct_source_review/wrapper.json");
    return bytes;
}

// Built once from the view's document plus three fields of the review's expected result, so that
// the document refers to the same report and source input as the golden review. Callers must copy
// it before changing it, since the final check compares against it.
const fw::Json& baseDocument()
{
    static const fw::Json document = [] {
        fw::Json made = fw::Json::parse(fixture("direct_source_view/document.json").toStdString());
        const fw::Json validated = fw::Json::parse(fixture("direct_source_review/expected.json").toStdString());
        made["formal_task_permission"] = false;
        made["direct_source_review"] = fw::Json{{"original_report", validated["original_report"]},
                                                {"report_sha256", validated["report_sha256"]},
                                                {"source_input_sha256", validated["source_input_sha256"]}};
        return made;
    }();
    return document;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The returned bytes are hashed for the profile below, so the pin fits whatever input arrives
    // and the overlay has to judge the content instead of stopping at a hash mismatch.
    const QByteArray bytes = writeFuzzInput(QStringLiteral("inputs/direct_source_view.json"), data, size);
    const fw::Json profile{{"saved_direct_source_review_enabled", true},
                           {"isolated", true},
                           {"course_action_candidates", true},
                           {"allow_new_model_calls", false},
                           {"saved_direct_source_review_read", "inputs/direct_source_review.json"},
                           {"saved_direct_source_review_sha256", fw::sha256Hex(reviewBytes()).toStdString()},
                           {"saved_direct_source_review_view_read", "inputs/direct_source_view.json"},
                           {"saved_direct_source_review_view_sha256", fw::sha256Hex(bytes).toStdString()}};
    // A copy, because the overlay writes its results into the document it is given.
    fw::Json document = baseDocument();
    // No exception is caught around this call: one that escapes ends the run and is reported as a
    // crash.
    fw::applySavedDirectSourceReview(fuzzRoot().path(), profile, document);

    // Compared as a whole array, so a second gap or another state fails as well.
    const fw::Json unverified = fw::Json::array({fw::Json{{"state", "DIRECT_SOURCE_REVIEW_UNVERIFIED_KEEP_MEMBERS"}}});
    // This key alone tells the two outcomes apart; each branch then checks that the rest of the
    // document agrees with it.
    if (document.contains("validated_direct_source_review")) {
        const fw::Json& review = document["validated_direct_source_review"];
        FW_FUZZ_CHECK(review["formal_task_permission"] == false && review["canonical_permission"] == false
                      && review["field_recovery_permission"] == false);
        FW_FUZZ_CHECK(document["gaps"] != unverified);
        // The list must be present but empty on success, whereas a refusal must leave the key out.
        FW_FUZZ_CHECK(document["validated_additional_direct_source_reviews"] == fw::Json::array());
        FW_FUZZ_CHECK(document["validated_source_associations"]["formal_task_permission"] == false);
    } else {
        FW_FUZZ_CHECK(document["gaps"] == unverified);
        // A refused view may leave no partial result behind, even if the overlay had worked some
        // of it out before refusing.
        for (const char* key : {"validated_additional_direct_source_reviews", "validated_source_associations",
                                "validated_action_occurrence_display", "direct_source_review_conflicts"})
            FW_FUZZ_CHECK(!document.contains(key));
        // Refusal keeps the members: the items must equal those of the untouched base document.
        FW_FUZZ_CHECK(document["items"] == baseDocument()["items"]);
    }
    return 0;
}
