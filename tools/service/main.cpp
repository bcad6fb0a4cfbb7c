/*
 * Starts the service: parses the options, installs stop-signal handling, builds the Service and
 * its fault rules, listens on localhost, then starts the service with the base URL it actually
 * got. Each failure prints one message to stderr and returns 1, or 2 for a bad command line. After
 * the two stdout lines the program either exits at once or runs the event loop until it is
 * stopped.
 */
#include "httpservice.h"
#include "service.h"
#include "serviceoptions.h"
#include "stopsignals.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char *argv[])
{
    QElapsedTimer clock;
    clock.start();
    // Pictures are drawn with QPainter, which needs a GUI application but never a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kivra-service"));
    // A client that leaves while its answer is written must not end the service.
    std::signal(SIGPIPE, SIG_IGN);

    ServiceOptions options;
    QString message;
    switch (parseServiceOptions(QCoreApplication::arguments(), &options, &message)) {
    case ParseResult::Exit:
        std::fprintf(stdout, "%s\n", qPrintable(message.trimmed()));
        return 0;
    case ParseResult::Error:
        std::fprintf(stderr, "kivra-service: %s\n(see --help)\n", qPrintable(message));
        return 2;
    case ParseResult::Run:
        break;
    }

    StopSignals stop(&app);
    if (!stop.isReady()) {
        std::fprintf(stderr, "kivra-service: cannot install the signal handlers\n");
        return 1;
    }
    Service service(options.config, options.settings);
    // Fault rules are added before listening, so the first accepted connection already sees them.
    for (const FaultRule &rule : std::as_const(options.faults))
        service.faults().add(rule);
    HttpService http(&service, options.verbose, &app);
    QString error;
    if (!http.listen(QHostAddress::LocalHost, options.port, &error)) {
        std::fprintf(stderr, "kivra-service: %s\n", qPrintable(error));
        return 1;
    }
    // The base URL needs the real port, which is known only after listen(), since port 0 picks a
    // free one.
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(http.port());
    if (!service.start(base, &error)) {
        std::fprintf(stderr, "kivra-service: %s\n", qPrintable(error));
        return 1;
    }
    if (!options.token.isEmpty())
        service.setSampleToken(options.token);
    if (!options.endpointsPath.isEmpty() && !writeEndpointsFile(options.endpointsPath, base, &error)) {
        std::fprintf(stderr, "kivra-service: %s\n", qPrintable(error));
        return 1;
    }
    // Exactly two lines on stdout, flushed at once: scripts and tests read them and nothing more.
    std::fprintf(stdout, "%s\n%s\n", qPrintable(base), qPrintable(service.sampleToken()));
    std::fflush(stdout);
    // The summary goes to stderr, so stdout keeps only its two lines.
    const GeneratedFacts &facts = service.database().facts();
    std::fprintf(stderr, "kivra-service: %s ready in %lld ms: %d people, %d pages, %d albums, %lld photos\n",
                 qPrintable(base), qlonglong(clock.elapsed()), facts.users, facts.pages, facts.albums,
                 qlonglong(facts.photos));
    // With exitWhenReady the process returns right after printing, so generation and startup can
    // be checked or timed without a running server.
    if (options.exitWhenReady)
        return 0;
    const int code = QCoreApplication::exec();
    std::fprintf(stderr, "kivra-service: stopped\n");
    return code;
}
