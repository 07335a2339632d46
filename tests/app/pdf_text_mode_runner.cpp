// The two native reader modes as the program entry reaches them, in a
// process of their own with no application object, so tests see exactly
// what the engine would see on standard output, standard error and in the
// exit status, each document read in a limited child of this program. Exits with 99 when neither mode applies.
#include "app/pdf_text_modes.h"
#include "app/program_arguments.h"

#include <QStringList>

int main(int argc, char** argv)
{
    const QStringList arguments = fw::ProgramArguments::fromArgv(argc, argv).all();
    // The modes read their document in a child of this same program.
    if (const auto status = fw::runLimitedReaderRole(arguments))
        return *status;
    if (const auto status = fw::runIntelligenceTextMode(arguments))
        return *status;
    if (const auto status = fw::runLocationTextMode(arguments))
        return *status;
    return 99;
}
