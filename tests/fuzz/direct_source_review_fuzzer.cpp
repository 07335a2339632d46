// A saved direct source review wrapper, checked against the golden
// requirement document: whatever the bytes, the validator either returns
// a record carrying its fixed denials or refuses with one of its three
// errors, and never crashes or hangs.

#include "core/platform_error.h"
#include "fuzz_check.h"
#include "platform/read_error.h"
#include "requirements/reviews/direct_review_error.h"
#include "requirements/reviews/direct_source_review.h"

#include <QFile>
#include <cstddef>
#include <cstdint>

namespace {

const fw::Json& goldenDocument()
{
    static const fw::Json document = [] {
        QFile file(QStringLiteral(FW_FUZZ_DIRECT_REVIEW_DOCUMENT));
        if (!file.open(QIODevice::ReadOnly))
            std::abort();
        return fw::Json::parse(file.readAll().toStdString());
    }();
    return document;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto wrapper =
        fw::parseJsonObject(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!wrapper)
        return 0;
    try {
        const fw::Json result = fw::validateDirectSourceReview(*wrapper, goldenDocument());
        FW_FUZZ_CHECK(result["formal_task_permission"] == false);
        FW_FUZZ_CHECK(result["canonical_permission"] == false);
        FW_FUZZ_CHECK(result["field_recovery_permission"] == false);
        FW_FUZZ_CHECK(result["report_sha256"] == (*wrapper)["report_sha256"]);
        FW_FUZZ_CHECK(result.size() == 21 || result.size() == 22);
    } catch (const fw::PlatformError& error) {
        const bool known = error.domain() == fw::directSourceReviewErrorDomain
                           || (error.domain() == fw::fileReadErrorDomain
                               && (error.code() == fw::fileReadCorruptFileCode || error.code() == fw::jsonReadCorruptCode));
        FW_FUZZ_CHECK(known);
    }
    return 0;
}
