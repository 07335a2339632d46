/*
 * Reads one pinned JSON input named by the profile and hands back both the parsed object and the
 * exact bytes that matched the pin.
 */
#include "saved_review_input.h"

#include "requirements/analysis/saved_input_file.h"

namespace fw {

std::optional<SavedReviewInput> readSavedReviewInput(const QString& root, const Json& profile,
                                                     std::string_view pathKey, std::string_view pinKey)
{
    const QString path = stringValue(profile, pathKey);
    if (!path.startsWith(QLatin1String("inputs/")))
        return std::nullopt;
    try {
        QByteArray bytes = readSavedInputFile(root, path);
        // The digest is checked before parsing, so bytes that differ from the pin never reach the
        // parser.
        if (sha256Hex(bytes) != stringValue(profile, pinKey))
            return std::nullopt;
        Json object = parseSavedObject(bytes);
        return SavedReviewInput{std::move(object), std::move(bytes)};
    } catch (const SavedInputFailure&) {
        return std::nullopt;
    }
}

} // namespace fw
