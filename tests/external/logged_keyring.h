#pragma once

// The connection controller's keychain as the real credential broker serves
// it, with a log of what the controller asked for, in order: "save <account>",
// "read <account>" ("read! <account>" when the student may be asked),
// "delete <account>". Only a copy run from an installation reaches the
// broker (broker/installed_rerun.h).

#include "external/external_connection_controller.h"
#include "external/external_session_vault.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <mutex>
#include <optional>

namespace fw::test {

class LoggedKeyring {
public:
    // Points the controller's three keychain services here.
    void serve(ConnectionControllerServices& services)
    {
        services.readVaultItem = [this](const QString& account, bool interaction) {
            log((interaction ? QStringLiteral("read! ") : QStringLiteral("read ")) + account);
            return ExternalSessionVault::readVaultItem(account, interaction);
        };
        services.saveVaultItem = [this](const Json& value, const QString& account) {
            log(QStringLiteral("save ") + account);
            ExternalSessionVault::saveVaultItem(value, account);
        };
        services.deleteVaultItem = [this](const QString& account) {
            log(QStringLiteral("delete ") + account);
            ExternalSessionVault::deleteVaultItem(account);
        };
    }

    QStringList calls() const
    {
        std::lock_guard lock(m_guard);
        return m_calls;
    }

    // What the keyring holds for the account, asked without the controller;
    // nothing when it holds no such item (any other refusal fails the test).
    static std::optional<Json> stored(const QString& account)
    {
        constexpr std::int32_t kNoSuchItem = -25300;
        try {
            return ExternalSessionVault::readVaultItem(account, false);
        } catch (const ExternalSessionVault::Failure& failure) {
            EXPECT_EQ(failure.status(), kNoSuchItem) << account.toStdString();
            return std::nullopt;
        }
    }

private:
    void log(const QString& entry)
    {
        std::lock_guard lock(m_guard);
        m_calls.append(entry);
    }

    mutable std::mutex m_guard;
    QStringList m_calls;
};

} // namespace fw::test
