#include "schedule/limited_reading.h"

#include "schedule/schedule_error.h"

#include <QFileInfo>

namespace fw {

namespace {

using namespace std::chrono_literals;

constexpr struct {
    LimitedReader reader;
    const char* name;
} readerNames[] = {
    {LimitedReader::IntelligenceText, "intelligence-text"},
    {LimitedReader::LocationText, "location-text"},
    {LimitedReader::ScheduleTextLayerItems, "schedule-items"},
    {LimitedReader::ScheduleRecognisedItems, "schedule-items-recognised"},
};

constexpr std::uint64_t MiB = 1024 * 1024;

// The address sanitizer maps terabytes of shadow memory at start: a
// sanitized child could not start under any address-space limit.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool addressSanitized = true;
#else
constexpr bool addressSanitized = false;
#endif
#else
constexpr bool addressSanitized = false;
#endif

ReadError errorFromJson(const Json& error)
{
    const QString domain = stringValue(error, "domain");
    const int code = int(intValue(error, "code").value_or(0));
    // The reader's own refusals are worded here, in the language the window
    // shows now.
    if (domain == scheduleErrorDomain && code >= int(ScheduleErrorCode::FileTooLarge)
        && code <= int(ScheduleErrorCode::ImageUnreadable)) {
        return makeScheduleError(ScheduleErrorCode(code));
    }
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
    // The program's own libraries take about 520 MB of address space; a
    // page of 2200 x 3000 pixels recognised with both language models
    // brings it to about 810 MB (a few threads, one picture at a time).
    limits.addressSpaceBytes = addressSanitized ? 0 : 1536 * MiB;
    // Opening a sound PDF of the largest accepted size takes well under a
    // second; a file that makes the opening slow is stopped here.
    limits.openingProcessorSeconds = 20;
    // A page recognised from its picture takes a few seconds on a slow
    // machine; the text layer, a fraction of one.
    const bool courseMaterial = reader == LimitedReader::IntelligenceText;
    limits.processorSeconds = courseMaterial ? 20 * 60 : 8 * 60;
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

ReadResult<JsonList> readScheduleFileInChild(const QString& program, const QString& path, ScheduleReadMode mode,
                                             const ChildLimits& limits)
{
    const LimitedReader reader = mode == ScheduleReadMode::RecogniseEveryPage ? LimitedReader::ScheduleRecognisedItems
                                                                             : LimitedReader::ScheduleTextLayerItems;
    const LimitedChildRun run = runLimitedReader(program, reader, path, limits);
    if (run.succeeded()) {
        if (auto result = scheduleReadFromOutput(run.output))
            return std::move(*result);
    }
    // Whatever stopped the child, the file could not be read within bounds.
    const bool isPdf = QFileInfo(path).suffix().toLower() == QLatin1String("pdf");
    return makeScheduleError(isPdf ? ScheduleErrorCode::PdfUnreadable : ScheduleErrorCode::ImageUnreadable);
}

QByteArray scheduleReadOutput(const ReadResult<JsonList>& result)
{
    Json document;
    if (result) {
        document = Json{{"items", Json(result.value())}};
    } else {
        const ReadError& error = result.error();
        document = Json{{"error",
                         {{"domain", error.domain.toStdString()},
                          {"code", error.code},
                          {"description", error.description.toStdString()},
                          {"chinese_description", error.chineseDescription.toStdString()}}}};
    }
    try {
        return QByteArray::fromStdString(document.dump(-1, ' ', false, Json::error_handler_t::strict));
    } catch (const Json::exception&) {
        return {};
    }
}

std::optional<ReadResult<JsonList>> scheduleReadFromOutput(const QByteArray& output)
{
    const std::optional<Json> document = parseJsonObject(output);
    if (!document)
        return std::nullopt;
    if (const Json* items = member(*document, "items")) {
        if (const auto list = lenientDocumentList(*items))
            return ReadResult<JsonList>(*list);
        return std::nullopt;
    }
    const Json* error = member(*document, "error");
    if (!error || !error->is_object())
        return std::nullopt;
    return ReadResult<JsonList>(errorFromJson(*error));
}

} // namespace fw
