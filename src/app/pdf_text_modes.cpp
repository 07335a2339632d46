#include "app/pdf_text_modes.h"

#include "app/pdf_intelligence_text.h"
#include "app/program_arguments.h"
#include "app/timetable_location_text.h"
#include "schedule/limited_reading.h"
#include "schedule/schedule_error.h"

#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace fw {

namespace {

constexpr int successStatus = 0;
constexpr int failureStatus = 1;

ModeOutput success(QByteArray text)
{
    text.append('\n');
    return ModeOutput{successStatus, std::move(text), {}};
}

// The whole text in as few writes as the descriptor allows, so a reader of
// the pipe never sees it interleaved with anything else.
bool writeAll(int descriptor, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(descriptor, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

int writeOutput(const ModeOutput& output)
{
    writeAll(STDOUT_FILENO, output.standardOutput);
    writeAll(STDERR_FILENO, output.standardError);
    return output.exitStatus;
}

// The mode's output as a limited child of this program printed it.
ModeOutput limitedModeOutput(LimitedReader reader, const QString& path)
{
    const LimitedChildRun run = runLimitedReader(runningProgram(), reader, path, limitedReaderLimits(reader));
    if (!run.succeeded() || run.output.isEmpty())
        return ModeOutput{};
    return ModeOutput{successStatus, run.output, {}};
}

ModeOutput scheduleItemsOutput(const QString& path, ScheduleReadMode mode)
{
    // Memory that runs out once the file is open means the read was too
    // large for the child's limits: said as the reader's own refusal.
    setOutOfMemoryOutput(scheduleReadOutput(makeScheduleError(ScheduleErrorCode::ReadTooLarge)));
    const QByteArray text = scheduleReadOutput(readScheduleFile(path, mode));
    if (text.isEmpty())
        return ModeOutput{};
    return ModeOutput{successStatus, text, {}};
}

} // namespace

ModeOutput intelligenceTextOutput(const QString& path)
{
    const auto pages = readPDFIntelligenceText(path);
    if (!pages)
        return ModeOutput{};
    std::string text;
    try {
        // Compact, as the engine expects; invalid text is a writer failure.
        text = Json(pages.value()).dump(-1, ' ', false, Json::error_handler_t::strict);
    } catch (const Json::exception&) {
        return ModeOutput{};
    }
    return success(QByteArray::fromStdString(text));
}

ModeOutput locationTextOutput(const QString& path)
{
    const auto text = readTimetableLocationText(path);
    if (!text)
        return ModeOutput{};
    return success(text.value().toUtf8());
}

std::optional<int> runIntelligenceTextMode(const QStringList& arguments)
{
    const auto path = ProgramArguments(arguments).value(intelligenceTextOption);
    if (!path)
        return std::nullopt;
    return writeOutput(limitedModeOutput(LimitedReader::IntelligenceText, *path));
}

std::optional<int> runLocationTextMode(const QStringList& arguments)
{
    const auto path = ProgramArguments(arguments).value(locationTextOption);
    if (!path)
        return std::nullopt;
    return writeOutput(limitedModeOutput(LimitedReader::LocationText, *path));
}

std::optional<int> runLimitedReaderRole(const QStringList& arguments)
{
    if (arguments.size() < 2 || arguments[1] != limitedReaderOption)
        return std::nullopt;
    const std::optional<LimitedReader> reader =
        arguments.size() == 4 ? limitedReaderNamed(arguments[2]) : std::nullopt;
    if (!reader)
        return failureStatus;
    // Qt converts large pictures on its pool's threads, as many as there
    // are cores, each with a stack that counts against the address-space
    // limit: a few do the work on any machine.
    QThreadPool::globalInstance()->setMaxThreadCount(std::min(4, QThreadPool::globalInstance()->maxThreadCount()));
    const QString& path = arguments[3];
    switch (*reader) {
    case LimitedReader::IntelligenceText:
        return writeOutput(intelligenceTextOutput(path));
    case LimitedReader::LocationText:
        return writeOutput(locationTextOutput(path));
    case LimitedReader::ScheduleTextLayerItems:
    case LimitedReader::ScheduleRecognisedItems:
    case LimitedReader::ScheduleTextLayerPagesRecognised:
        return writeOutput(scheduleItemsOutput(path, scheduleReadMode(*reader)));
    }
    return failureStatus;
}

} // namespace fw
