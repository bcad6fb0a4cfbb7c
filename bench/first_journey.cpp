// A new user's first journey, timed from outside the real program: build/bin/kivra started on a
// fresh data folder against the local service (`large`, `--authorized`, so the sign-in dialog needs
// no click), the update question answered Yes and the one-time message OK as soon as each window
// shows (found with xdotool), the clock stopped when the first gallery page has asked the service
// for its covers (the service's --verbose log). Needs a display:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/first_journey [--runs 3] [--albums N]
//       [--covers 48] [--sync-ms MS] [--program PATH] [--service PATH]
// --albums is passed to the service (the 10x run: --albums 100000); --sync-ms is sync_bench's
// figure on the same data, for the update phase's target (at most twice that).
// The program runs with KIVRA_EVENT_GAPS=1 and the largest gaps between its 10 ms timer ticks
// during the update are printed too.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

namespace {

const QString kWindowNames = QStringLiteral("^(Kivra|Album Update|Grant Access to Tessaro)$");
constexpr int kPollMs = 25;
constexpr qint64 kRunLimitMs = 600000;

// CPU time (user and system) of one process so far, in milliseconds: on a busy machine it tells
// what the program itself spent where wall times mostly tell the machine's load.
double cpuMs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // utime and stime are the 12th and 13th fields after the parenthesised name.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) * 1000.0 / sysconf(_SC_CLK_TCK);
}

struct Window
{
    QString id;
    QString name;
    int width = 0;
};

// The visible windows named as the program's, with their widths.
QList<Window> visibleWindows()
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), kWindowNames,
                   QStringLiteral("getwindowname"), QStringLiteral("%@"), QStringLiteral("getwindowgeometry"),
                   QStringLiteral("%@")});
    xdotool.waitForFinished(5000);
    // The names come first, one a line, then a block per window in the same order.
    QStringList names;
    QList<Window> windows;
    for (const QString &line : QString::fromUtf8(xdotool.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(QLatin1String("Window "))) {
            windows.append({line.mid(7).trimmed(), names.value(windows.size()), 0});
        } else if (line.startsWith(QLatin1String("  Geometry: ")) && !windows.isEmpty()) {
            windows.last().width = line.mid(12).section(u'x', 0, 0).toInt();
        } else if (!line.startsWith(QLatin1String("  ")) && !line.isEmpty()) {
            names << line;
        }
    }
    return windows;
}

// Presses Return in `window` (its default button: Yes, OK).
void pressReturn(const QString &window)
{
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window,
                                                  QStringLiteral("key"), QStringLiteral("Return")});
}

struct Phases
{
    double signIn = -1, mainWindow = -1, update = -1, firstPage = -1, total = -1;
    double updateCpu = -1, journeyCpu = -1;
    QStringList gaps;
    int covers = 0;
};

std::optional<Phases> journey(const QString &program, const QString &service, const QStringList &serviceArgs,
                              int coversWanted)
{
    QTemporaryDir folder;
    const QString data = folder.path() + QStringLiteral("/data");
    const QString runtime = folder.path() + QStringLiteral("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString endpoints = data + QStringLiteral("/Morvane/KivraPhoto/Resources/endpoints.ini");

    // The service: its two lines on stdout once it serves (the endpoints file written), then one
    // stderr line per request, each stamped with the journey's clock as it arrives.
    QElapsedTimer clock;
    QProcess server;
    std::vector<std::pair<qint64, QString>> requests;
    QObject::connect(&server, &QProcess::readyReadStandardError, &server, [&] {
        const qint64 now = clock.isValid() ? clock.elapsed() : 0;
        server.setReadChannel(QProcess::StandardError);
        while (server.canReadLine())
            requests.emplace_back(now, QString::fromUtf8(server.readLine()).trimmed());
        server.setReadChannel(QProcess::StandardOutput);
    });
    server.start(service,
                 QStringList{QStringLiteral("--preset"), QStringLiteral("large"), QStringLiteral("--authorized"),
                             QStringLiteral("--verbose"), QStringLiteral("--endpoints"), endpoints}
                     + serviceArgs);
    int lines = 0;
    QElapsedTimer serviceStart;
    serviceStart.start();
    while (lines < 2 && serviceStart.elapsed() < 300000 && server.state() != QProcess::NotRunning) {
        server.waitForReadyRead(1000);
        server.setReadChannel(QProcess::StandardOutput);
        while (server.canReadLine() && lines < 2) {
            server.readLine();
            ++lines;
        }
    }
    if (lines < 2) {
        std::fprintf(stderr, "first_journey: the service did not start\n");
        return std::nullopt;
    }
    requests.clear();

    QProcess kivra;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), data);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("KIVRA_EVENT_GAPS"), QStringLiteral("1"));
    // The browser engine's sandbox cannot run as root.
    if (geteuid() == 0)
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    kivra.setProcessEnvironment(env);
    QStringList kivraErr, lastLines;
    QObject::connect(&kivra, &QProcess::readyReadStandardError, &kivra, [&] {
        for (const QString &line : QString::fromUtf8(kivra.readAllStandardError()).split(u'\n')) {
            if (line.startsWith(QLatin1String("kivra: largest event gap")))
                kivraErr << line.mid(7).trimmed();
            else if (!line.trimmed().isEmpty())
                lastLines = (lastLines << line).mid(std::max<qsizetype>(0, lastLines.size() - 4));
        }
    });
    kivra.setStandardOutputFile(QProcess::nullDevice());
    clock.start();
    kivra.start(program, {});

    Phases out;
    qint64 signIn = -1, mainShown = -1, question = -1, yes = -1, message = -1, ok = -1, covers = -1;
    double cpuAtYes = 0, cpuAtMessage = 0, cpuAtCovers = 0;
    QString mainId;
    // Windows already seen when Yes was pressed (the busy window among them) are not the message.
    QStringList seenBeforeYes;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(kPollMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (kivra.state() == QProcess::NotRunning || clock.elapsed() > kRunLimitMs) {
            loop.quit();
            return;
        }
        if (ok >= 0) {
            int seen = 0;
            for (const auto &[at, line] : requests) {
                if (at >= ok && line.contains(QLatin1String("/picture -> ")) && ++seen == coversWanted) {
                    covers = at;
                    cpuAtCovers = cpuMs(kivra.processId());
                    break;
                }
            }
            out.covers = seen;
            if (covers >= 0)
                loop.quit();
            return;
        }
        const qint64 now = clock.elapsed();
        const QList<Window> windows = visibleWindows();
        for (const Window &window : windows) {
            if (window.name.startsWith(QLatin1String("Grant Access")) && signIn < 0) {
                signIn = now;
            } else if (window.name == QLatin1String("Kivra") && window.width >= 1000 && mainShown < 0) {
                mainShown = now;
                mainId = window.id;
            } else if (window.name == QLatin1String("Album Update") && yes < 0) {
                question = now;
                for (const Window &other : windows)
                    seenBeforeYes << other.id;
                cpuAtYes = cpuMs(kivra.processId());
                pressReturn(window.id);
                yes = clock.elapsed();
            } else if (window.name == QLatin1String("Kivra") && window.width < 1000 && yes >= 0 && message < 0
                       && !seenBeforeYes.contains(window.id)) {
                message = now;
                cpuAtMessage = cpuMs(kivra.processId());
                pressReturn(window.id);
                ok = clock.elapsed();
            }
        }
    });
    poll.start();
    loop.exec();
    poll.stop();
    // Its last lines (the update's gap is written when the update ends).
    kivra.terminate();
    if (!kivra.waitForFinished(10000))
        kivra.kill();
    server.terminate();
    server.waitForFinished(10000);
    out.gaps = kivraErr;

    if (covers < 0) {
        std::fprintf(stderr,
                     "first_journey: the journey did not end (sign-in %lld, main window %lld, question %lld, message "
                     "%lld, covers seen %d) ms; the program %s with %d; its last lines:\n%s\n",
                     signIn, mainShown, question, message, out.covers,
                     kivra.exitStatus() == QProcess::CrashExit ? "crashed" : "ended", kivra.exitCode(),
                     qPrintable(lastLines.join(u'\n')));
        return std::nullopt;
    }
    out.signIn = signIn;
    out.mainWindow = mainShown;
    out.update = message - yes;
    out.firstPage = covers - ok;
    out.total = covers - (yes - question) - (ok - message);
    out.updateCpu = cpuAtMessage - cpuAtYes;
    out.journeyCpu = cpuAtCovers;
    return out;
}

QString range(const std::vector<double> &values)
{
    if (values.empty())
        return QStringLiteral("-");
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return QStringLiteral("%1-%2 s").arg(*low / 1000, 0, 'f', 2).arg(*high / 1000, 0, 'f', 2);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The first journey of a new user, timed from outside the program."));
    parser.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Journeys to run."), QStringLiteral("n"),
                                        QStringLiteral("3"));
    const QCommandLineOption albumsOption(QStringLiteral("albums"), QStringLiteral("The service's --albums."),
                                          QStringLiteral("n"));
    const QCommandLineOption coversOption(QStringLiteral("covers"),
                                          QStringLiteral("Cover requests that make the first page."),
                                          QStringLiteral("n"), QStringLiteral("48"));
    const QCommandLineOption syncOption(QStringLiteral("sync-ms"),
                                        QStringLiteral("sync_bench's update on the same data, in ms."),
                                        QStringLiteral("ms"));
    const QCommandLineOption programOption(QStringLiteral("program"), QStringLiteral("The program to run."),
                                           QStringLiteral("path"), QStringLiteral(KIVRA_PROGRAM_EXE));
    const QCommandLineOption serviceOption(QStringLiteral("service"), QStringLiteral("The service to run."),
                                           QStringLiteral("path"), QStringLiteral(KIVRA_SERVICE_EXE));
    parser.addOptions({runsOption, albumsOption, coversOption, syncOption, programOption, serviceOption});
    parser.process(app);

    const QString program = parser.value(programOption);
    const QString service = parser.value(serviceOption);
    QStringList serviceArgs;
    if (parser.isSet(albumsOption))
        serviceArgs << QStringLiteral("--albums") << parser.value(albumsOption);
    const int runs = std::max(1, parser.value(runsOption).toInt());
    const int coversWanted = std::max(1, parser.value(coversOption).toInt());

    std::vector<double> signIn, mainWindow, update, firstPage, total, updateCpu;
    int failed = 0;
    for (int run = 1; run <= runs; ++run) {
        const std::optional<Phases> phases = journey(program, service, serviceArgs, coversWanted);
        if (!phases) {
            ++failed;
            continue;
        }
        std::printf("run %d: sign-in dialog %.2f s, main window %.2f s, update %.2f s, first page %.2f s, "
                    "total %.2f s; the program's own CPU: %.2f s in the update, %.2f s in all; %s\n",
                    run, phases->signIn / 1000, phases->mainWindow / 1000, phases->update / 1000,
                    phases->firstPage / 1000, phases->total / 1000, phases->updateCpu / 1000, phases->journeyCpu / 1000,
                    qPrintable(phases->gaps.join(QStringLiteral("; "))));
        std::fflush(stdout);
        if (phases->signIn >= 0)
            signIn.push_back(phases->signIn);
        mainWindow.push_back(phases->mainWindow);
        update.push_back(phases->update);
        firstPage.push_back(phases->firstPage);
        total.push_back(phases->total);
        updateCpu.push_back(phases->updateCpu);
    }
    QString updateTarget = QStringLiteral("at most 2x sync_bench on the same data");
    if (parser.isSet(syncOption))
        updateTarget += QStringLiteral(" (%1 s)").arg(2 * parser.value(syncOption).toDouble() / 1000, 0, 'f', 2);
    std::printf("\nphase (%d runs)                          range         target\n", runs);
    std::printf("start to the sign-in dialog              %-13s -\n", qPrintable(range(signIn)));
    std::printf("start to the main window                 %-13s at most 1 s\n", qPrintable(range(mainWindow)));
    std::printf("Yes to the update's end (the message)    %-13s %s\n", qPrintable(range(update)),
                qPrintable(updateTarget));
    std::printf("OK to the first page's %d covers asked   %-13s -\n", coversWanted, qPrintable(range(firstPage)));
    std::printf("whole journey, without the two answers   %-13s at most 2.5 s\n", qPrintable(range(total)));
    std::printf("the program's CPU time during the update %-13s -\n", qPrintable(range(updateCpu)));
    if (failed > 0)
        std::printf("%d of %d journeys did not end (see above)\n", failed, runs);
    return failed > 0 ? 1 : 0;
}
