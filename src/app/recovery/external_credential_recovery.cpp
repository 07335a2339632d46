/*
 * Restores saved connections one at a time, reading each credential on a worker queue and showing
 * the outcome in a window. recoverNext picks the first connection not yet completed, starts the
 * read and returns; finishRecovery later takes the status on the main thread, updates message and
 * rows, and reports the result. The busy flag admits one read at a time, and a failure stops the
 * sequence, leaving a fresh connection as the way on. The object owns its window, which is built
 * on first showing and refers back to it.
 */
#include "external_credential_recovery.h"

#include "external/external_session_vault.h"
#include "platform/serial_queue.h"
#include "ui/main/views/separate_window.h"

#include <QQuickWindow>

#include <cstdio>
#include <set>

namespace fw {
namespace {

// Any failure that is not the broker's own keychain status.
constexpr std::int32_t kOtherFailure = -25291;

// The system's texts name the keyring and its unlock prompt: the Secret
// Service keeps no per-program access list, so the read can only unlock.
const QString kCreatedMessage =
    QStringLiteral("保留已有登录，只更新本机连接访问方式。若系统确认后仍无法恢复，可使用全新连接并由本人重新登录。");
const QString kStillWaiting =
    QStringLiteral("仍在等待系统确认。如果没有看到弹窗，请告诉我；不用重复点击；若确认失败，可使用全新连接。");
const QString kAllRestored = QStringLiteral("已有连接已恢复。接下来将检查平台会话；当前不代表平台成绩已同步。");

QString readingMessage(const QString& platform)
{
    return QStringLiteral("正在恢复 ") + platform
        + QStringLiteral("… 如果系统请求 FernwhistleConnection 访问“Fernwhistle 外部成绩连接”，请在系统窗口中点“解锁”。");
}

QString restoredNextMessage(const QString& platform)
{
    return platform + QStringLiteral(" 的已有连接已恢复。请点击下方按钮继续恢复下一个平台。");
}

QString failedMessage(const QString& platform)
{
    return platform
        + QStringLiteral(" 的本机确认尚未完成，原有登录仍保留。已停止，不会继续弹窗；可选择全新连接，由你本人重新登录；历史记录和旧凭据保留。");
}

} // namespace

// Equal content emits nothing. With an unchanged row count the restored flags are replaced and
// dataChanged is sent for row 0 to the last, so views keep their rows and scroll position; a
// different count resets the whole model.
void CredentialRecoveryRows::reset(QStringList platforms, QList<bool> restored)
{
    if (platforms == m_platforms && restored == m_restored)
        return;
    if (platforms.size() == m_platforms.size()) {
        m_restored = std::move(restored);
        if (!m_platforms.isEmpty())
            Q_EMIT dataChanged(index(0), index(static_cast<int>(m_platforms.size()) - 1));
        return;
    }
    beginResetModel();
    m_platforms = std::move(platforms);
    m_restored = std::move(restored);
    endResetModel();
}

int CredentialRecoveryRows::rowCount(const QModelIndex& parent) const
{
    // A valid parent is itself a row of this flat list, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_platforms.size());
}

QVariant CredentialRecoveryRows::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // value() gives false when the flag list is shorter than the platform list, where at() would
    // require the index to exist.
    const bool restored = m_restored.value(index.row());
    switch (role) {
    case PlatformRole: return m_platforms.at(index.row());
    case StatusRole: return restored ? QStringLiteral("✓ 已恢复") : QStringLiteral("等待确认");
    case RestoredRole: return restored;
    default: return {};
    }
}

QHash<int, QByteArray> CredentialRecoveryRows::roleNames() const
{
    return {{PlatformRole, "platform"}, {StatusRole, "statusText"}, {RestoredRole, "restored"}};
}

// m_clock is taken from m_services, so m_services must stay declared before it in the class:
// members are initialised in declaration order. Without a clock in the services the current one is
// used.
ExternalCredentialRecovery::ExternalCredentialRecovery(const JsonList& connections, Services services, QObject* parent)
    : QObject(parent), m_message(kCreatedMessage), m_connections(uniqueCredentialConnections(connections)),
      m_services(std::move(services)), m_clock(m_services.clock ? *m_services.clock : Clock::current()),
      m_rows(new CredentialRecoveryRows(this))
{
    refreshRows();
}

ExternalCredentialRecovery::~ExternalCredentialRecovery()
{
    // The window holds a pointer to this object as its "recovery" property and must not outlive
    // it. The QPointer is null if the window has already been destroyed.
    if (window)
        delete window.data();
}

ExternalCredentialRecovery::Services ExternalCredentialRecovery::realServices()
{
    Services services;
    services.readVaultItem = [](const QString& account) { ExternalSessionVault::readVaultItem(account, true); };
    services.printLine = [](const QString& line) {
        std::fputs(line.toUtf8().constData(), stdout);
        std::fflush(stdout);
    };
    return services;
}

// Keeps the first record for each credential and drops records without one, as there would be
// nothing to read. Credentials a, "", a, b give two entries: the first a, and b.
JsonList ExternalCredentialRecovery::uniqueCredentialConnections(const JsonList& records)
{
    JsonList unique;
    std::set<QString> seen;
    for (const Json& record : records) {
        const QString credential = stringValue(record, "credential_id");
        if (!credential.isEmpty() && seen.insert(credential).second)
            unique.push_back(record);
    }
    return unique;
}

// List order decides which connection comes next. Since ids are added to m_completed and not
// removed, repeated successes walk through the list to its end.
std::optional<Json> ExternalCredentialRecovery::nextPendingConnection() const
{
    for (const Json& record : m_connections) {
        if (!m_completed.contains(stringValue(record, "credential_id")))
            return record;
    }
    return std::nullopt;
}

QString ExternalCredentialRecovery::restoreButtonText() const
{
    const auto pending = nextPendingConnection();
    return pending ? QStringLiteral("恢复 ") + stringValue(*pending, "source_platform") : QString();
}

QString ExternalCredentialRecovery::windowTitle() const { return QStringLiteral("Fernwhistle · 恢复已保存的连接"); }
QString ExternalCredentialRecovery::heading() const { return QStringLiteral("恢复已保存的连接"); }
QString ExternalCredentialRecovery::passwordNote() const
{
    return QStringLiteral("密码只在系统窗口中输入，不要发到聊天。此操作不会修改任何作业或成绩。");
}
QString ExternalCredentialRecovery::waitingText() const { return QStringLiteral("等待系统确认…"); }
QString ExternalCredentialRecovery::freshConnectionText() const { return QStringLiteral("全新连接（保留历史）"); }
QString ExternalCredentialRecovery::closeText() const { return QStringLiteral("关闭"); }

void ExternalCredentialRecovery::recoverNext()
{
    // Nothing in this class clears m_failed, so after one failure further clicks do nothing and no
    // more system prompts appear.
    if (m_busy || m_failed)
        return;
    const auto pending = nextPendingConnection();
    if (!pending)
        return;
    const QString credential = stringValue(*pending, "credential_id");
    const QString platform = stringValue(*pending, "source_platform");
    m_busy = true;
    setMessage(readingMessage(platform));

    // Looks only at whether some read is still running, not which one.
    QPointer<ExternalCredentialRecovery> weak(this);
    // For example, a read ends after 10 seconds and the next starts at 12: the first check fires
    // at 25 and shows the waiting text, though the second read has run for just 13 seconds.
    m_waitChecks.push_back(m_clock.schedule(kStillWaitingAfter, false, [weak] {
        if (weak && weak->m_busy)
            weak->setMessage(kStillWaiting);
    }));

    // Copied so that the worker needs no member of this object, which may be destroyed during the
    // read. The weak pointer is passed through and tested on the main thread.
    const auto read = m_services.readVaultItem;
    runOnGlobalQueue([weak, read, credential, platform] {
        std::int32_t status = 0;
        // Every exception becomes a status here, so none leaves the queued task. A vault failure
        // keeps its own status; anything else is reported as kOtherFailure.
        try {
            read(credential);
        } catch (const ExternalSessionVault::Failure& failure) {
            status = failure.status();
        } catch (...) {
            status = kOtherFailure;
        }
        runOnMainThread([weak, status, credential, platform] {
            if (weak)
                weak->finishRecovery(status, credential, platform);
        });
    });
}

void ExternalCredentialRecovery::finishRecovery(std::int32_t status, const QString& credential, const QString& platform)
{
    m_busy = false;
    if (status != 0) {
        m_failed = true;
        // Set directly, not through setMessage, so that changed() goes out once, after the flags
        // and the rows agree with the text.
        m_message = failedMessage(platform);
    } else {
        // Inserted before the next pending connection is looked up; otherwise this one would be
        // found again and kAllRestored would not be reached.
        m_completed.insert(credential);
        m_message = nextPendingConnection() ? restoredNextMessage(platform) : kAllRestored;
    }
    refreshRows();
    Q_EMIT changed();
    // Written after success and failure alike. "readable" follows from the status: 0 gives true,
    // -25291 gives false.
    const Json line{{"credential_recovery", platform.toStdString()},
                    {"readable", status == 0},
                    {"session_exported", false},
                    {"status", status}};
    if (m_services.printLine)
        m_services.printLine(QString::fromStdString(line.dump()) + QLatin1Char('\n'));
    if (onChange)
        onChange(m_message);
}

void ExternalCredentialRecovery::startFreshConnection()
{
    // A failed credential is not in m_completed, so the pending connection is the one that failed.
    // It is held here as a copy and stays valid while the window closes.
    const auto pending = nextPendingConnection();
    if (!m_failed || !pending)
        return;
    closeWindow();
    if (onFreshConnection)
        onFreshConnection(*pending);
}

void ExternalCredentialRecovery::closeWindow()
{
    if (window)
        window->close();
}

void ExternalCredentialRecovery::setMessage(const QString& message)
{
    m_message = message;
    Q_EMIT changed();
}

// Builds two parallel lists: entry i of both describes connection i. Must run after m_completed
// changes, or the rows show the old state.
void ExternalCredentialRecovery::refreshRows()
{
    QStringList platforms;
    QList<bool> restored;
    for (const Json& record : m_connections) {
        platforms.append(stringValue(record, "source_platform"));
        restored.append(m_completed.contains(stringValue(record, "credential_id")));
    }
    m_rows->reset(platforms, restored);
}

void showCredentialRecovery(ExternalCredentialRecovery& model, QQmlEngine* engine)
{
    // An existing window is brought up again. If it was destroyed, or could not be made last time,
    // the pointer is null and the next call tries anew.
    if (!model.window) {
        model.window = createCentredWindow(
            engine, QUrl(QStringLiteral("qrc:/qt/qml/Fernwhistle/App/qml/CredentialRecoveryWindow.qml")),
            {{QStringLiteral("recovery"), QVariant::fromValue(&model)}}, QStringLiteral("Credential recovery"));
        if (!model.window)
            return;
    }
    presentWindow(model.window);
}

} // namespace fw
