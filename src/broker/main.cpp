// FernwhistleConnection: the credential broker of the Fernwhistle bundle.
#include "credential_broker.h"

int main()
{
    return fw::CredentialBroker::main();
}
