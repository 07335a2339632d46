#include "parent_verification.h"

#include "credential_broker_protocol.h"
#include "vault_failure.h"

#include "platform/install_identity.h"

#include <unistd.h>

namespace fw {

void requireParent()
{
    const VaultFailure refused{VaultStatus::kAuthFailed};
    // A set-user-id copy would act for another user's keyring.
    if (::getuid() != ::geteuid() || ::getgid() != ::getegid())
        throw refused;
    // Adopted by init (or a subreaper) after the parent ended, or no parent.
    const pid_t parent = ::getppid();
    if (parent < 2)
        throw refused;
    const auto programs = bundleProgramsOfBroker(runningExecutablePath());
    if (!programs || !installIsConsistent(*programs, ::getuid()))
        throw refused;
    if (!processRunsProgram(parent, programs->mainProgram, ::getuid()))
        throw refused;
    // The parent must not have changed while its files were examined.
    if (::getppid() != parent)
        throw refused;
}

} // namespace fw
