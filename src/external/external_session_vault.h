#pragma once

// The main program's only way to the keychain items of saved platform
// sign-ins and sessions: each request starts the bundle's credential broker
// (Helpers/FernwhistleConnection) once, after checking that it belongs to
// this installation, and exchanges one JSON request and one JSON reply with
// it. Secrets travel on the broker's standard input and output only.
//
// Every operation blocks its thread for the whole exchange; callers run
// them on worker threads. One process-wide lock serialises the exchanges.

#include "broker_watchdog.h"

#include "core/json_document.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <optional>

namespace fw {

class ExternalSessionVault {
public:
    // The error of every operation: a keychain-style status (VaultStatus).
    // Starting the broker or writing to it may also throw
    // std::system_error, and writing the request std::exception.
    class Failure : public std::exception {
    public:
        explicit Failure(std::int32_t status) : m_status(status) {}
        std::int32_t status() const { return m_status; }
        const char* what() const noexcept override { return "credential broker failure"; }

    private:
        std::int32_t m_status;
    };

    // The broker program of this installation; Failure(kAuthFailed) when it
    // is missing, when the running program is not the bundle's main
    // program, or when the installation is not consistent.
    static QString verifiedHelperURL();

    // One exchange: the reply when its "ok" is true.
    static Json brokerRequest(Json request);
    static Json readVaultItem(const QString& account, bool allowInteraction);
    static void saveVaultItem(const Json& record, const QString& account);
    // An empty account is nothing to delete: no broker is started.
    static void deleteVaultItem(const QString& account);

    // The broker's whole environment: a fixed PATH and LANG, and of the
    // given environment only what a Secret Service client needs to reach
    // the session bus.
    static std::vector<std::string> brokerEnvironment(const QStringList& environment);

    // Seams for tests: a broker program that is not checked, and the
    // watchdog. nullopt and an empty factory restore the real ones.
    static void overrideHelperForTesting(const std::optional<QString>& program);
    static void overrideWatchdogForTesting(BrokerWatchdogFactory factory);
};

} // namespace fw
