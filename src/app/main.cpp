#include "app/enginelog.h"
#include "app/programwiring.h"
#include "base/appstate.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QuietPageEngineLog(QApplication::arguments());
    QApplication::setApplicationName(QStringLiteral("Kivra"));
    QApplication::setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(KIVRA_VERSION_MAJOR).arg(KIVRA_VERSION_MINOR).arg(KIVRA_VERSION_PATCH));
    // The hidden resource window keeps the program alive when the main window closes.
    QApplication::setQuitOnLastWindowClosed(false);

    AppState state;
    ProgramWiring program(state);
    return program.run();
}
