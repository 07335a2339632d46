/*
 * Runs one of three command-line checks on the saved sign-in store and turns the outcome into one
 * JSON line and an exit status. The password and signing probes each work on a fixed fixture item,
 * so write, read and delete can be separate runs of the program: a read needs an earlier write.
 * The audit instead walks the project's real connections and tries to read each distinct
 * credential. Failures arrive as exceptions and are reduced to a flag or a number, so no exception
 * text reaches the output.
 */
#include "credential_probe.h"

#include "core/project_home.h"
#include "external/external_grade_state.h"
#include "external/external_session_vault.h"
#include "external/saved_platform_password.h"

#include "broker/credential_broker_protocol.h"

#include <QSet>
#include <QUuid>

#include <cstdio>

namespace fw {
namespace {

const QString kFixtureOrigin = QStringLiteral("https://sign-in.fernwhistle.test");
// The identifier is constant so that a later read or delete run finds the item an earlier write
// run saved.
const QString kFixtureCredentialId = QStringLiteral("password.81124428-5181-7499-1598-414869927652");
const QString kSigningAccount = QStringLiteral("__fernwhistle_signing_acceptance_fixture__");
constexpr const char* kSigningFixture = "plain-sample-probe-fixture-xy";

// Sorted keys, no white space, one line.
void printLine(const Json& object)
{
    // Serialising throws on text that is not valid UTF-8; the line is then left out, and the
    // caller's exit status still tells the result.
    std::string text;
    try {
        text = object.dump() + "\n";
    } catch (const std::exception&) {
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// The write and the read of the password probe both build on this connection, so the stored record
// and the lookup agree on source, origin and credential identifier.
Json fixtureConnection()
{
    return Json{{"id", "isolated-identity-fixture"},
                {"allowed_origin", kFixtureOrigin.toStdString()},
                {"password_credential_id", kFixtureCredentialId.toStdString()}};
}

std::string newUuidText()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
}

// User name and password are new random values on each write, so they belong to no account. The
// probe's read checks only that the lookup succeeds and does not compare them.
Json fixturePasswordRecord()
{
    const Json connection = fixtureConnection();
    return Json{{"kind", kSavedPasswordKind},
                {"source_id", connection["id"]},
                {"explicit_consent", true},
                {"login_origin", connection["allowed_origin"]},
                {"login_url", (kFixtureOrigin + QStringLiteral("/login")).toStdString()},
                {"action_url", (kFixtureOrigin + QStringLiteral("/session")).toStdString()},
                {"username", newUuidText()},
                {"password", newUuidText()}};
}

bool isProbeOperation(const QString& operation)
{
    return operation == QLatin1String("write") || operation == QLatin1String("read")
        || operation == QLatin1String("delete");
}

// The broker status of a failure; -1 for an error that carries none.
std::int32_t statusOf(std::exception_ptr error)
{
    // Rethrowing is the way to recover the type behind an exception_ptr, so this works for
    // whatever a catch-all has caught.
    try {
        std::rethrow_exception(error);
    } catch (const ExternalSessionVault::Failure& failure) {
        return failure.status();
    } catch (...) {
        return -1;
    }
}

int runPasswordVaultProbe(const QString& operation)
{
    // An unknown operation ends with status 2 before the vault is touched and without a JSON line,
    // which keeps it apart from 1, a check that ran and failed.
    if (!isProbeOperation(operation))
        return 2;
    bool success = true;
    try {
        if (operation == QLatin1String("write"))
            ExternalSessionVault::saveVaultItem(fixturePasswordRecord(), kFixtureCredentialId);
        else if (operation == QLatin1String("read"))
            (void)readSavedPassword(fixtureConnection());
        else
            ExternalSessionVault::deleteVaultItem(kFixtureCredentialId);
    } catch (...) {
        success = false;
    }
    printLine(Json{{"credential_check_success", success}, {"interaction_allowed", false}});
    return success ? 0 : 1;
}

int runSigningProbe(const QString& operation)
{
    if (!isProbeOperation(operation))
        return 2;
    // Empty means success. The value is kept as an optional rather than a plain number so that the
    // presence of a failure, not its code, decides the result.
    std::optional<std::int32_t> failure;
    try {
        if (operation == QLatin1String("write")) {
            ExternalSessionVault::saveVaultItem(Json{{"fixture", kSigningFixture}}, kSigningAccount);
        } else if (operation == QLatin1String("read")) {
            const Json value = ExternalSessionVault::readVaultItem(kSigningAccount, false);
            // Reading without an exception is not enough here: an item whose content differs from
            // the fixture is reported as a decode failure.
            if (stdStringValue(value, "fixture") != kSigningFixture)
                failure = VaultStatus::kDecode;
        } else {
            ExternalSessionVault::deleteVaultItem(kSigningAccount);
        }
    } catch (...) {
        failure = statusOf(std::current_exception());
    }
    // The "status" key appears only after a failure; a successful run prints just the probe, ok
    // and interaction_allowed.
    Json result{{"probe", operation.toStdString()}, {"ok", !failure}, {"interaction_allowed", false}};
    if (failure)
        result["status"] = *failure;
    printLine(result);
    return failure ? 1 : 0;
}

int runCredentialAudit()
{
    const ExternalRuntime runtime{resolveProjectHome(), QString()};
    const Json registry = loadExternalGradeState(runtime);
    Json rows = Json::array();
    QSet<QString> seen;
    bool allReadable = true;
    for (const Json& connection : dictionaryArrayValue(registry, "connections")) {
        const QString credentialId = stringValue(connection, "credential_id");
        // Connections can share one credential. It is read once and listed under the first
        // connection that names it, so two connections with the same identifier give one row.
        if (credentialId.isEmpty() || seen.contains(credentialId))
            continue;
        seen.insert(credentialId);
        std::int32_t status = 0;
        try {
            (void)ExternalSessionVault::readVaultItem(credentialId, false);
        } catch (...) {
            // A failed read becomes a row and the loop goes on, so one bad item does not hide the
            // others. An error without a broker status gives -1, which also counts as unreadable.
            status = statusOf(std::current_exception());
        }
        // One unreadable credential makes the whole audit return 1. With no credentials the flag
        // stays true: the list is empty and the status is 0.
        allReadable = allReadable && status == 0;
        rows.push_back(Json{{"platform", stdStringValue(connection, "source_platform")},
                            {"course", stdStringValue(connection, "course_code")},
                            {"readable", status == 0},
                            {"status", status}});
    }
    printLine(Json{{"credentials", rows}, {"interaction_allowed", false}, {"session_exported", false}});
    return allReadable ? 0 : 1;
}

} // namespace

std::optional<int> runCredentialProbe(const ProgramArguments& arguments)
{
    // The first matching option wins, so a password probe given together with a signing probe runs
    // alone. An empty result tells the caller that no probe applied.
    if (const auto operation = arguments.value(QStringLiteral("--password-vault-probe")))
        return runPasswordVaultProbe(*operation);
    if (const auto operation = arguments.value(QStringLiteral("--signing-probe")))
        return runSigningProbe(*operation);
    // With "--credential-authorize" too, the desktop application restores
    // the saved sign-ins instead.
    if (arguments.contains(QStringLiteral("--credential-audit"))
        && !arguments.contains(QStringLiteral("--credential-authorize")))
        return runCredentialAudit();
    return std::nullopt;
}

} // namespace fw
