// quorvelw: the desktop program.
#include "app/CQuorvelwApp.h"
#include "app/CommandLine.h"
#include "version/Version.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>

int main(int argc, char* argv[])
{
    // The application object must exist before arguments() and the icon are used below.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quorvelw"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/quorvelw.png")));

    const CommandLineResult cmd = ParseCommandLine(QApplication::arguments());
    if (cmd.exitNow) {
        // A zero exit code, as for a plain informational reply, goes to stdout; any other goes to
        // stderr. The GUI never starts.
        std::fputs(cmd.output.toLocal8Bit().constData(), cmd.exitCode == 0 ? stdout : stderr);
        return cmd.exitCode;
    }

    CQuorvelwApp quorvelw;
    if (!quorvelw.InitInstance(cmd.start))
        return 1;
    // Print commands have done their work inside InitInstance, so the program ends without
    // entering the event loop.
    if (cmd.start.kind == StartCommand::Print || cmd.start.kind == StartCommand::PrintTo)
        return 0;
    return app.exec();
}
