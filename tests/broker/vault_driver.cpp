// A stand-in for the main program in a test installation: it runs one
// broker client operation and prints the outcome as one JSON object.
//   Fernwhistle save <account>            (the record on standard input)
//   Fernwhistle read <account> [interactive]
//   Fernwhistle delete <account>
#include "external/external_session_vault.h"

#include <QString>

#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    using fw::ExternalSessionVault;
    using fw::Json;
    if (argc < 3)
        return 64;
    const std::string operation = argv[1];
    const QString account = QString::fromUtf8(argv[2]);
    Json result;
    try {
        if (operation == "save") {
            const std::string text{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
            ExternalSessionVault::saveVaultItem(Json::parse(text), account);
            result = {{"ok", true}};
        } else if (operation == "read") {
            const bool interactive = argc > 3 && std::string(argv[3]) == "interactive";
            result = {{"ok", true}, {"value", ExternalSessionVault::readVaultItem(account, interactive)}};
        } else if (operation == "delete") {
            ExternalSessionVault::deleteVaultItem(account);
            result = {{"ok", true}};
        } else {
            return 64;
        }
    } catch (const ExternalSessionVault::Failure& failure) {
        result = {{"ok", false}, {"status", failure.status()}};
    } catch (const std::exception&) {
        result = {{"ok", false}, {"status", -1}};
    }
    std::cout << result.dump() << std::flush;
    return 0;
}
