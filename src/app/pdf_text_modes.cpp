#include "app/pdf_text_modes.h"

#include "app/pdf_intelligence_text.h"
#include "app/program_arguments.h"
#include "app/timetable_location_text.h"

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
    return writeOutput(intelligenceTextOutput(*path));
}

std::optional<int> runLocationTextMode(const QStringList& arguments)
{
    const auto path = ProgramArguments(arguments).value(locationTextOption);
    if (!path)
        return std::nullopt;
    return writeOutput(locationTextOutput(*path));
}

} // namespace fw
