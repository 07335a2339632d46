#include "app/program_entry.h"

#include <QtQml/qqmlextensionplugin.h>

// The QML modules are static libraries; their plugins must be pulled in here.
Q_IMPORT_QML_PLUGIN(Fernwhistle_AppPlugin)
Q_IMPORT_QML_PLUGIN(Fernwhistle_MainPlugin)

int main(int argc, char** argv)
{
    return fw::runProgram(argc, argv);
}
