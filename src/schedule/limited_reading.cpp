/*
 * Starts document readers in a child process under limits and carries a timetable's result back
 * across the process boundary. A read mode becomes a reader, the reader becomes a name on the
 * child's command line, and the child's ending decides whether its output is parsed or a refusal
 * is returned. The functions that write and parse that output are a pair: a change to the JSON in
 * one must be matched in the other.
 */
#include "schedule/limited_reading.h"

#include "platform/address_sanitizer.h"
#include "schedule/document_text.h"
#include "schedule/schedule_error.h"

#include <QFileInfo>

namespace fw {

namespace {

using namespace std::chrono_literals;

// Searched in both directions, by reader and by name, so each name must stay unique. A reader
// added to the enum without a row here gets an empty name and can't be found from the command
// line.
constexpr struct {
    LimitedReader reader;
    const char* name;
} readerNames[] = {
    {LimitedReader::IntelligenceText, "intelligence-text"},
    {LimitedReader::LocationText, "location-text"},
    {LimitedReader::ScheduleTextLayerItems, "schedule-items"},
    {LimitedReader::ScheduleRecognisedItems, "schedule-items-recognised"},
    {LimitedReader::ScheduleTextLayerPagesRecognised, "schedule-text-layer-pages-recognised"},
};

constexpr std::uint64_t MiB = 1024 * 1024;

ReadError errorFromJson(const Json& error)
{
    const QString domain = stringValue(error, "domain");
    const int code = int(intValue(error, "code").value_or(0));
    // The reader's own refusals are worded here, in both languages.
    if (domain == scheduleErrorDomain && isScheduleRefusalCode(code))
        return makeScheduleError(ScheduleErrorCode(code));
    return ReadError{domain, code, stringValue(error, "description"), stringValue(error, "chinese_description")};
}

} // namespace

QString limitedReaderName(LimitedReader reader)
{
    for (const auto& entry : readerNames) {
        if (entry.reader == reader)
            return QString::fromLatin1(entry.name);
    }
    return {};
}

std::optional<LimitedReader> limitedReaderNamed(const QString& name)
{
    for (const auto& entry : readerNames) {
        if (name == QLatin1String(entry.name))
            return entry.reader;
    }
    return std::nullopt;
}

ChildLimits limitedReaderLimits(LimitedReader reader)
{
    ChildLimits limits;
    limits.addressSpaceBytes = addressSanitized ? 0 : readerAddressSpaceBytes;
    // Opening a sound PDF of the largest accepted size takes well under a
    // second; a file that makes the opening slow is stopped here.
    limits.openingProcessorSeconds = 20;
    // The rest is for the largest document accepted, each page a share
    // (limited_child.h): a smaller document is stopped within its pages'.
    const bool courseMaterial = reader == LimitedReader::IntelligenceText;
    const int mostPages = courseMaterial ? intelligenceTextMostPages : scheduleFileMostPdfPages;
    // For course material this is 20 + 60 * 90 = 5420 seconds. It may exceed the 40 minutes (2400
    // seconds) of real time below because processor time adds up over the cores in use, so either
    // limit can be the first to end a child.
    limits.processorSeconds = limits.openingProcessorSeconds + mostPages * readerPageProcessorSeconds;
    // Time for a child that waits rather than works: a slow machine of two
    // cores reads the largest sound document in a quarter of it.
    limits.wallClock = courseMaterial ? 40min : 15min;
    limits.mostOutputBytes = qint64(64 * MiB);
    return limits;
}

QString runningProgram()
{
    return QStringLiteral("/proc/self/exe");
}

LimitedChildRun runLimitedReader(const QString& program, LimitedReader reader, const QString& path,
                                 const ChildLimits& limits)
{
    return runLimitedChild(program, {limitedReaderOption, limitedReaderName(reader), path}, limits);
}

LimitedReader scheduleReader(ScheduleReadMode mode)
{
    switch (mode) {
    case ScheduleReadMode::TextLayerWhereUsable:
        // Leaves the switch for the return at the end, which also answers for a value outside the
        // enum.
        break;
    case ScheduleReadMode::RecogniseEveryPage:
        return LimitedReader::ScheduleRecognisedItems;
    case ScheduleReadMode::RecogniseTextLayerPages:
        return LimitedReader::ScheduleTextLayerPagesRecognised;
    }
    return LimitedReader::ScheduleTextLayerItems;
}

ScheduleReadMode scheduleReadMode(LimitedReader reader)
{
    switch (reader) {
    case LimitedReader::ScheduleRecognisedItems:
        return ScheduleReadMode::RecogniseEveryPage;
    case LimitedReader::ScheduleTextLayerPagesRecognised:
        return ScheduleReadMode::RecogniseTextLayerPages;
    // The readers that aren't for timetables land here too, so the result means something only for
    // a timetable reader. For those three this undoes scheduleReader exactly.
    default:
        return ScheduleReadMode::TextLayerWhereUsable;
    }
}

ReadResult<ScheduleFileReading> readScheduleFileInChild(const QString& program, const QString& path,
                                                        ScheduleReadMode mode, const ChildLimits& limits)
{
    const LimitedChildRun run = runLimitedReader(program, scheduleReader(mode), path, limits);
    switch (run.ending) {
    case LimitedChildRun::Ending::Exited:
        if (run.succeeded()) {
            // The result may itself be an error the child reported, which is passed on as it is.
            // Output that can't be parsed is treated like a crash and falls through to the refusal
            // at the end.
            if (auto result = scheduleReadFromOutput(run.output))
                return std::move(*result);
        }
        break;
    case LimitedChildRun::Ending::OutOfTime:
    case LimitedChildRun::Ending::OutOfProcessorTime:
        return makeScheduleError(ScheduleErrorCode::ReadTookTooLong);
    case LimitedChildRun::Ending::TooMuchOutput:
        return makeScheduleError(ScheduleErrorCode::ReadTooLarge);
    case LimitedChildRun::Ending::Killed:
    case LimitedChildRun::Ending::Stopped:
    case LimitedChildRun::Ending::NotStarted:
        break;
    }
    // A crash, or a file that made the opening swell or spin: the file
    // could not be read.
    const bool isPdf = QFileInfo(path).suffix().toLower() == QLatin1String("pdf");
    return makeScheduleError(isPdf ? ScheduleErrorCode::PdfUnreadable : ScheduleErrorCode::ImageUnreadable);
}

QByteArray scheduleReadOutput(const ReadResult<ScheduleFileReading>& result)
{
    Json document;
    if (result) {
        Json pages = Json::array();
        for (const int page : result.value().textLayerPages)
            pages.push_back(page);
        document = Json{{"items", Json(result.value().items)}, {"text_layer_pages", pages}};
    } else {
        const ReadError& error = result.error();
        document = Json{{"error",
                         {{"domain", error.domain.toStdString()},
                          {"code", error.code},
                          {"description", error.description.toStdString()},
                          {"chinese_description", error.chineseDescription.toStdString()}}}};
    }
    try {
        // Strict handling makes dump throw on text that isn't valid UTF-8 rather than alter it
        // silently. The output is then empty, which scheduleReadFromOutput takes for no result.
        return QByteArray::fromStdString(document.dump(-1, ' ', false, Json::error_handler_t::strict));
    } catch (const Json::exception&) {
        return {};
    }
}

// Two layers of failure are kept apart: an empty optional means the bytes weren't understood,
// while a ReadResult holding an error means the child did answer, with an error.
std::optional<ReadResult<ScheduleFileReading>> scheduleReadFromOutput(const QByteArray& output)
{
    const std::optional<Json> document = parseJsonObject(output);
    if (!document)
        return std::nullopt;
    // Items are looked for first, so an "error" member beside them is ignored. Once items are
    // present, a missing or malformed page list voids the whole output instead of passing for an
    // empty list.
    if (const Json* items = member(*document, "items")) {
        const auto list = lenientDocumentList(*items);
        const Json* pages = member(*document, "text_layer_pages");
        if (!list || !pages || !pages->is_array())
            return std::nullopt;
        ScheduleFileReading reading{*list, {}};
        for (const Json& page : *pages) {
            // Page indexes count from 0, so one equal to scheduleFileMostPdfPages is already out
            // of range. The test runs on 64 bits before the narrowing to int: 4294967296 would
            // otherwise turn into page 0. A single bad index rejects the entire reading.
            if (!page.is_number_integer() || page.get<std::int64_t>() < 0
                || page.get<std::int64_t>() >= scheduleFileMostPdfPages)
                return std::nullopt;
            reading.textLayerPages.append(int(page.get<std::int64_t>()));
        }
        return ReadResult<ScheduleFileReading>(std::move(reading));
    }
    const Json* error = member(*document, "error");
    if (!error || !error->is_object())
        return std::nullopt;
    return ReadResult<ScheduleFileReading>(errorFromJson(*error));
}

} // namespace fw
