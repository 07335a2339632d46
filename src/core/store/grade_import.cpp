/*
 * Imports a course's scores from a CSV file the user picks, by handing its text to the engine and
 * showing the engine's answer. The store opens the chooser on the main thread, then marks itself
 * busy and moves the blocking part to a global queue: file read, strict UTF-8 check, engine run.
 * The resulting message travels back to the main thread, where it is shown, the busy state ends
 * and a load starts. Success and failure come back alike, as one line of text.
 */
#include "grade_import.h"

#include "core/engine/engine_environment.h"
#include "core/engine/engine_run.h"
#include "core/bilingual_text.h"
#include "core/service_message_redaction.h"
#include "platform/bounded_file.h"
#include "platform/bundle.h"
#include "platform/serial_queue.h"
#include "whistle_store.h"

#include <QFile>
#include <QStringDecoder>
#include <QThread>

namespace fw {
namespace {

// Shared by a refused file, a missing resources path and a failed engine run, so the text names no
// single cause.
const QString& importFailedMessage()
{
    static const QString message = QStringLiteral("导入失败：请检查 CSV 格式，或等待同步结束后重试。");
    return message;
}

// The text of bytes that are entirely valid UTF-8; nothing otherwise.
std::optional<QString> strictUtf8(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end an error: bytes ending in E5 AF, two of the
    // three bytes of 导, are refused rather than held for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding is lazy and runs in this conversion to QString, so hasError can be asked only
    // afterwards.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The chosen file's bytes when it is a regular file within the size limit.
std::optional<QByteArray> readGradeCSV(const QString& path)
{
    BoundedRead file = readBoundedFile(path, FileKind::GradeCSV);
    if (!file)
        return std::nullopt;
    return std::move(file).bytes();
}

} // namespace

QString gradeCSVChooserMessage()
{
    return bilingualText(QStringLiteral("仅导入本人该课程的成绩。CSV 列：title、score、points_possible。候选未经来源核验不会计入总评。"),
                         QStringLiteral("Import only your own grades for this course. CSV columns: title, score, "
                                        "points_possible. Candidates not verified against a source do not count toward "
                                        "the overall grade."));
}

QString importGradeCSV(const QString& file, const QString& interpreter, const QString& project, const Json& course)
{
    const std::optional<QByteArray> bytes = readGradeCSV(file);
    const std::optional<QString> content = bytes ? strictUtf8(*bytes) : std::nullopt;
    const QString resources = Bundle::resourcesPath();
    if (!content || resources.isEmpty())
        return importFailedMessage();

    EngineInvocation invocation =
        engineCommandInvocation(interpreter, project, resources, QStringLiteral("--external-source-action"));
    const Json request{{"id", stdStringValue(course, "id")},
                       {"action", "import_csv"},
                       {"content", content->toStdString()}};
    invocation.standardInput = QByteArray::fromStdString(request.dump());
    // Standard output becomes the message shown, so error output must not be mixed into it.
    invocation.output = EngineInvocation::Output::StdoutOnly;

    const EngineResult result = runEngineBlocking(invocation);
    if (!result.succeeded())
        return importFailedMessage();
    // The engine's answer may quote what it read; it is shown redacted.
    if (const std::optional<QString> answer = strictUtf8(result.output))
        return redactServiceMessage(answer->trimmed());
    // Reached when the run succeeded but its output is not valid UTF-8: still a success, with a
    // fixed text.
    return QStringLiteral("已保存导入候选，未计入总评。");
}

void WhistleStore::chooseGradeCSV(const Json& course)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (!dailyWritesEnabled()) {
        setExternalMessage(QStringLiteral("只读浏览不导入成绩。"));
        return;
    }
    if (!m_services.chooseFile)
        return;
    QPointer<WhistleStore> self(this);
    m_services.chooseFile(FileChooserRequest{gradeCSVChooserMessage(), {QStringLiteral("csv")}, false, {}},
                          [self, course](const std::optional<QString>& file) {
                              // No file or an empty path ends the import here, before the busy
                              // state or the message has been touched.
                              if (self && file && !file->isEmpty())
                                  self->importChosenGradeCSV(*file, course);
                          });
}

void WhistleStore::importChosenGradeCSV(const QString& file, const Json& course)
{
    // Taken before the busy state is published, whose observers may rebuild
    // the rows the course lives in.
    auto import = [self = QPointer<WhistleStore>(this), file, interpreter = m_python, project = m_project, course] {
        const QString message = importGradeCSV(file, interpreter, project, course);
        runOnMainThread([self, message] {
            if (!self)
                return;
            self->setExternalMessage(message);
            self->setExternalBusy(false);
            // Runs after a failed import too: only the message text arrives here, not the outcome.
            self->startLoad();
        });
    };
    setExternalBusy(true);
    setExternalMessage(std::nullopt);
    runOnGlobalQueue(std::move(import));
}

} // namespace fw
