/*
 * Unpacks a saved review wrapper into the review context and refuses it when its parts disagree.
 * Three embedded texts are each hashed against the pin stored beside them and only then parsed, so
 * the decoded objects come from pinned bytes. The report must then fit its schema, and the
 * contracts, permission flags and provenance are compared with one another and with the same pins.
 * The context is filled before these later checks run, so its fields can be set even when a check
 * refuses the wrapper.
 */
#include "canonical_json.h"
#include "direct_review_error.h"
#include "direct_review_front.h"
#include "report_schema_check.h"

namespace fw {
namespace {

const QString kOpeningFence = QStringLiteral("```json\n");
const QString kClosingFence = QStringLiteral("\n```");

// The report as the model answered, possibly inside a json code fence. A
// text that begins and ends with the fences but is shorter than both
// unfences to the empty text (they overlap), never to a negative length.
QString unfencedReport(const QString& text)
{
    if (!text.startsWith(kOpeningFence) || !text.endsWith(kClosingFence))
        return text;
    // The fences take 8 and 4 characters. An opening fence followed directly by three backticks is
    // 11 characters long and shares one newline between both fences, so inner is 11 - 12 = -1.
    // Passed to mid, that length would return the rest of the text instead of nothing.
    const qsizetype inner = text.size() - kOpeningFence.size() - kClosingFence.size();
    return inner <= 0 ? QString() : text.mid(kOpeningFence.size(), inner);
}

Json decodedObject(const QString& text)
{
    const std::optional<Json> value = parseJsonValue(text.toUtf8());
    // The reader takes an object or an array at the top level only.
    if (!value || !value->is_structured())
        failReviewParse();
    // An array gets past the structure test above and is refused here, apart from text that does
    // not parse.
    requireReviewInput(value->is_object());
    return *value;
}

Json pinnedText(const Json& wrapper, const char* name, bool fenced)
{
    const std::string base(name);
    const QString text = stringValue(wrapper, base + "_utf8");
    directSourceReviewError(!text.isEmpty(), "bytes");
    // The pin covers the text as stored, code fence included, so the hash is taken before
    // unfencing.
    directSourceReviewError(pinMatches(stringValue(wrapper, base + "_sha256"), dataSHA256Hex(text.toUtf8())),
                            "changed bytes");
    return decodedObject(fenced ? unfencedReport(text) : text);
}

} // namespace

void checkSavedReviewWrapper(DirectReviewContext& context)
{
    const Json& wrapper = context.wrapper;
    directSourceReviewError(stringValue(wrapper, "contract") == QLatin1String("saved-direct-source-review-1"),
                            "contract");
    context.sourceInput = pinnedText(wrapper, "source_input", false);
    context.schema = pinnedText(wrapper, "schema", false);
    context.report = pinnedText(wrapper, "report", true);
    context.provenance = objectValue(wrapper, "provenance");

    checkReportAgainstSchema(context.report, context.schema);

    // pinnedText has already matched this pin to the source input's bytes, so equality with it
    // ties the report and the provenance to that same input.
    const QString sourceInputPin = stringValue(wrapper, "source_input_sha256");
    directSourceReviewError(
        stringValue(context.sourceInput, "contract") == QLatin1String("task-source-direct-adjudication-input-1")
            && readsLenientTrue(context.sourceInput, "source_only")
            && stringValue(context.report, "contract") == QLatin1String("task-source-direct-adjudication-report-1")
            && stringValue(context.report, "source_input_sha256") == sourceInputPin,
        "input contract");
    directSourceReviewError(
        allFlagsFalse({"formal_task_permission", "canonical_permission", "field_recovery_permission"}, context.report),
        "authority");

    const Json& provenance = context.provenance;
    const QString mode = stringValue(provenance, "mode");
    const Json reviewer = objectValue(provenance, "reviewer");
    const Json* tools = member(provenance, "tools");
    // A missing tools count, or one stored as text, fails; only a numeric zero passes.
    directSourceReviewError(
        (mode == QLatin1String("EVALUATION_FIXTURE") || mode == QLatin1String("AI_DIRECT_SOURCE_REVIEW"))
            && stringValue(reviewer, "kind") == QLatin1String("AI_SEMANTIC_REVIEW")
            && !stringValue(reviewer, "name").isEmpty()
            && stringValue(provenance, "provider_status") == QLatin1String("SUCCESS")
            && tools && tools->is_number() && tools->get<double>() == 0.0
            && !stringValue(provenance, "invocation_sha256").isEmpty()
            && !stringValue(provenance, "reference").isEmpty(),
        "separate direct provenance");
    directSourceReviewError(stringValue(provenance, "source_input_sha256") == sourceInputPin, "provenance bytes");
    directSourceReviewError(stringValue(provenance, "schema_sha256") == stringValue(wrapper, "schema_sha256"),
                            "provenance bytes");
    // Both hashes stand for the response before unfencing, because the wrapper's pin was checked
    // against the fenced text.
    directSourceReviewError(
        stringValue(provenance, "report_first_response_sha256") == stringValue(wrapper, "report_sha256"),
        "provenance bytes");
}

} // namespace fw
