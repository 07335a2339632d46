/*
 * Turns a timetable import message into the interface language by plain text substitution. In
 * English, a table of Chinese and English sentence pairs is joined with the failure sentences,
 * sorted by length and run over the whole message, and the result then goes through
 * serviceResponseText. The table is built anew for each translated message, so no state is kept
 * between calls.
 */
#include "schedule_message_text.h"

#include "core/ui_language_preference.h"
#include "core/store/timetable_import.h"
#include "ui/main/service_response_text.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace fw {
namespace {

std::vector<std::pair<QString, QString>> sentencesLongestFirst()
{
    std::vector<std::pair<QString, QString>> sentences{
        {ScheduleMessages::readOnly, QStringLiteral("Read-only browsing does not modify your personal schedule.")},
        {ScheduleMessages::checkingLocations,
         QStringLiteral("Checking Canvas Section locations with read-only access…")},
        {ScheduleMessages::someSourcesUnreachable,
         QStringLiteral("Some Canvas sources are unavailable; a missing location does not mean it is unannounced.")},
        {ScheduleMessages::locationCheckFailed,
         QStringLiteral("Canvas location checks did not complete; the original timetable is retained.")},
        {ScheduleMessages::nothingRecognised,
         QStringLiteral("Classes could not be identified reliably. Add them manually or cancel and use a clear "
                        "timetable. Your original schedule is unchanged.")},
        {ScheduleMessages::review, QStringLiteral("Review each entry. All overlapping classes are retained; time and "
                                                  "location sources appear below each entry.")},
        {ScheduleMessages::parseFailed, QStringLiteral("Local parsing failed. Try another file or add entries "
                                                       "manually. Your original schedule is unchanged.")},
        {ScheduleMessages::rechecked,
         QStringLiteral("Matches updated. Review unidentified fields and Section conflicts.")},
        {ScheduleMessages::scheduleKept, QStringLiteral("Your saved schedule was kept unchanged.")},
    };
    // The program's own failures (the file reader's refusals among them),
    // which the import keeps in Chinese as well.
    const auto failures = scheduleFailureSentences();
    sentences.insert(sentences.end(), failures.begin(), failures.end());
    // Length order matters when one sentence contains another: replacing the shorter first would
    // break up the longer one, which would then no longer be found. The sort comes after the
    // failure sentences are added so that they take part in it.
    std::stable_sort(sentences.begin(), sentences.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    return sentences;
}

} // namespace

QString scheduleMessageText(const QString& message)
{
    if (UILanguagePreference::shared().isChinese())
        return message;
    QString text = message;
    // Each replacement covers every occurrence and works on the result of the earlier ones; a
    // sentence that does not occur changes nothing.
    for (const auto& [chinese, english] : sentencesLongestFirst())
        text.replace(chinese, english);
    // This has to come last, since a sentence not yet translated would be taken for service text.
    return serviceResponseText(text);
}

} // namespace fw
