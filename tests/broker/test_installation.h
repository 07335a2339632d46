#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace fw::test {

// A bundle folder of its own: a given program as its main program and the
// build's credential broker in Helpers/, copied so each test can change
// permissions without touching the build tree.
class TestInstallation {
public:
    explicit TestInstallation(const QString& mainProgram);
    bool isValid() const { return m_valid; }
    QString root() const { return m_root; }
    QString mainProgram() const { return m_root + QStringLiteral("/Fernwhistle"); }
    QString broker() const { return m_root + QStringLiteral("/Helpers/FernwhistleConnection"); }

private:
    QTemporaryDir m_dir;
    QString m_root;
    bool m_valid = false;
};

struct ProcessResult {
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end (60 seconds at most unless given) with the
// input on its standard input.
ProcessResult runProcess(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                         const QByteArray& input = {}, int timeoutMs = 60000);

// The build's broker and the test driver that stands in for the main program.
QString buildBroker();
QString vaultDriver();

} // namespace fw::test
