/*
 * Walks the profile's sources and appends the read paths each one claims, choosing one of three
 * shapes by which fields are filled, then adds the review input reads at the end.
 */
#include "source_read_records.h"

#include "requirement_document_basics.h"

namespace fw {

QStringList collectSourceReadRecords(const Json& profile)
{
    QStringList reads;
    const Json* sourcesValue = member(profile, "sources");
    const JsonList sources = sourcesValue ? lenientDocumentList(*sourcesValue).value_or(JsonList{}) : JsonList{};
    for (const Json& source : sources) {
        const QString officialText = stringValue(source, "official_text_read");
        const QString savedFile = stringValue(source, "saved_file_read");
        // Official text takes precedence: a source that also names a saved file is still treated
        // as official text, and its saved file, body and proof reads are not listed.
        if (!officialText.isEmpty()) {
            reads << officialText << stringValue(source, "original_bytes_read");
        } else if (savedFile.isEmpty()) {
            const QString record = stringValue(source, "record_read");
            reads << (record.isEmpty() ? stringValue(source, "page_read") : record);
            const QString course = stringValue(source, "course_read");
            if (!course.isEmpty())
                reads << course;
        } else {
            reads << savedFile;
            const QString body = stringValue(source, "body_read");
            if (!body.isEmpty())
                reads << body;
            const Json* proofs = member(source, "proof_reads");
            // Proof reads are appended without an emptiness check, unlike the body read above, so
            // a proof that names no read stays visible in the list.
            for (const Json& proof : proofs ? lenientDocumentList(*proofs).value_or(JsonList{}) : JsonList{})
                reads << stringValue(proof, "read");
        }
    }
    return reads + reviewInputReadPaths(profile);
}

} // namespace fw
