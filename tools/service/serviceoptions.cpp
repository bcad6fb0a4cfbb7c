/*
 * Turns the command line into ServiceOptions and writes the endpoints file. parseServiceOptions
 * declares every option, parses, and handles help and stray arguments. It then fills a new
 * ServiceOptions in this order: the preset first, so size flags read afterwards override it, then
 * numbers, hostile kinds, fault rules and flags. *options is written only when every step
 * succeeds; the first failure sets *message and returns Error. writeEndpointsFile points every
 * endpoint name at the one base address.
 */
#include "serviceoptions.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Printed as the description above the option list for --help. The fault and hostile syntax it
// describes is parsed by FaultRule::fromText and addHostile, not in this file.
const char kDescription[] =
    "Local emulation of the photo network service Kivra talks to: the OAuth dialog, the Graph API,\n"
    "the FQL endpoint and the picture files, all on one base address of 127.0.0.1.\n"
    "\n"
    "Prints the base address on its first line and a valid access token of the sample user on its\n"
    "second, then serves until SIGTERM or SIGINT.\n"
    "\n"
    "Presets: small (30 friends, 10 pages, 150 albums; the demo) and large (2,000 friends, 500 pages,\n"
    "10,000 albums, ten albums of 1,000 photos). Size flags override the preset.\n"
    "--tied-modified n makes albums in runs of n that share one modification time.\n"
    "--photo-kib n serves every full-size photo as a JPEG of n KiB (comment segments pad it).\n"
    "Photos carry a strong ETag and Last-Modified and answer single byte ranges (Range, If-Range).\n"
    "--revoke-after n revokes every access token after n photo answers (the session ended mid-run);\n"
    "photo files then answer the OAuth error (HTTP 400, code 190) until the user signs in again.\n"
    "\n"
    "Faults (--fault or POST /_control/fault?kind=...&path=...): delay, stall, trickle, 500, empty,\n"
    "truncate, notxml, error, dropfield, pad, close, status, change (the photo file gets a new version: other\n"
    "bytes, ETag and Last-Modified). Settings: path=<path> (it and below; default all),\n"
    "contains=<text> (only requests whose query holds it), skip=<n> (let n matching requests pass first),\n"
    "count=<requests> (default: for ever), ms=<milliseconds> (delay, trickle), code=<n> and\n"
    "status=<http status> (error; status, 503 by default), retry=<seconds> (status: a Retry-After header),\n"
    "field=<name> (dropfield), bytes=<n> (truncate, pad).\n"
    "Example: --fault stall,path=/method/fql.query,count=1\n"
    "\n"
    "Hostile content (--hostile or POST /_control/hostile?kind=...): markup, photo-dotdot, photo-empty,\n"
    "photo-long (in an extra album of the first friend, the newest album of all), long-name[=N]\n"
    "(a second extra album whose name has N characters, 10000 by default).\n"
    "\n"
    "Control endpoint: POST /_control/fault (add a rule), DELETE /_control/fault (clear all),\n"
    "GET /_control/fault (list), POST /_control/settings?cancel=failure|redirect&fql_error_status=200|400\n"
    "&revoke_after=<n> (as --revoke-after, counted from then on),\n"
    "POST /_control/token (a new valid token), POST /_control/hostile?kind=..., GET /_control/stats.";

// Reads one integer option into *out only when it was given, leaving the caller's default
// otherwise. The range is inclusive. Text that is not a number, a value too large for int, or a
// value out of range all fail with a message naming the option and the text given, e.g. --friends
// 60000 gives "--friends wants a number from 0 to 50000, not "60000"".
bool readNumber(const QCommandLineParser &parser, const QCommandLineOption &option, int min, int max, int *out,
                QString *message)
{
    if (!parser.isSet(option))
        return true;
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    if (!ok || value < min || value > max) {
        *message = QStringLiteral("--%1 wants a number from %2 to %3, not \"%4\"")
                       .arg(option.names().constFirst())
                       .arg(min)
                       .arg(max)
                       .arg(parser.value(option));
        return false;
    }
    *out = value;
    return true;
}

// GenericCacheLocation is the user's shared cache directory; the service's own subdirectory is
// appended to it.
QString defaultCacheDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/kivra-service");
}

} // namespace

ParseResult parseServiceOptions(const QStringList &arguments, ServiceOptions *options, QString *message)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    const QCommandLineOption preset(QStringLiteral("preset"),
                                    QStringLiteral("Data set size: small or large (default small)."),
                                    QStringLiteral("name"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the data set (default 1)."),
                                  QStringLiteral("n"));
    const QCommandLineOption friends(QStringLiteral("friends"), QStringLiteral("Number of friends."),
                                     QStringLiteral("n"));
    const QCommandLineOption pages(QStringLiteral("pages"), QStringLiteral("Number of liked pages."),
                                   QStringLiteral("n"));
    const QCommandLineOption albums(QStringLiteral("albums"), QStringLiteral("Albums shared among friends and pages."),
                                    QStringLiteral("n"));
    const QCommandLineOption maxPhotos(QStringLiteral("max-photos"),
                                       QStringLiteral("Most photos of an ordinary album."), QStringLiteral("n"));
    const QCommandLineOption bigAlbums(QStringLiteral("big-albums"), QStringLiteral("Number of big albums."),
                                       QStringLiteral("n"));
    const QCommandLineOption bigPhotos(QStringLiteral("big-album-photos"), QStringLiteral("Photos of each big album."),
                                       QStringLiteral("n"));
    const QCommandLineOption tied(
        QStringLiteral("tied-modified"),
        QStringLiteral("Albums in runs of n sharing one modification time (default 0: none)."), QStringLiteral("n"));
    const QCommandLineOption hostile(QStringLiteral("hostile"), QStringLiteral("Add hostile content (repeatable)."),
                                     QStringLiteral("kind"));
    const QCommandLineOption fault(QStringLiteral("fault"),
                                   QStringLiteral("Misbehave: kind[,key=value...] (repeatable)."),
                                   QStringLiteral("rule"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (default: a free one)."),
                                  QStringLiteral("n"));
    const QCommandLineOption endpoints(QStringLiteral("endpoints"),
                                       QStringLiteral("Write an endpoints.ini for Kivra to this path."),
                                       QStringLiteral("path"));
    const QCommandLineOption appId(
        QStringLiteral("app-id"),
        QStringLiteral("Application identifier the dialog accepts (default 152369014528707)."), QStringLiteral("id"));
    const QCommandLineOption token(QStringLiteral("token"),
                                   QStringLiteral("Use this as the printed sample token instead of a random one."),
                                   QStringLiteral("token"));
    const QCommandLineOption authorized(
        QStringLiteral("authorized"),
        QStringLiteral("The sign-in dialog hands out a token at once, as for a user who allowed the program before."));
    const QCommandLineOption cancelFailure(QStringLiteral("cancel-to-failure"),
                                           QStringLiteral("Cancel in the dialog ends at /login_failure.html."));
    const QCommandLineOption errorStatus(QStringLiteral("fql-error-status"),
                                         QStringLiteral("HTTP status of error_response answers: 200 (default) or 400."),
                                         QStringLiteral("status"));
    const QCommandLineOption cacheDir(QStringLiteral("cache-dir"),
                                      QStringLiteral("Picture cache (default $XDG_CACHE_HOME/kivra-service)."),
                                      QStringLiteral("path"));
    const QCommandLineOption photoKib(QStringLiteral("photo-kib"),
                                      QStringLiteral("Pad every full-size photo (src_big) to a JPEG of n KiB; one "
                                                     "drawn larger stays as drawn (default: as drawn, about 36 KiB)."),
                                      QStringLiteral("n"));
    const QCommandLineOption revokeAfter(
        QStringLiteral("revoke-after"),
        QStringLiteral("Revoke every access token after n photo answers; photos then answer the OAuth error until "
                       "a new sign-in."),
        QStringLiteral("n"));
    const QCommandLineOption noCache(QStringLiteral("no-cache"), QStringLiteral("Keep no picture cache on disk."));
    const QCommandLineOption verbose(QStringLiteral("verbose"), QStringLiteral("Log every request to stderr."));
    const QCommandLineOption exitWhenReady(
        QStringLiteral("exit-when-ready"),
        QStringLiteral("Exit once ready (after the two lines): times the start-up."));
    // Every declared option must be listed here; an option left out is unknown to the parser, and
    // parse fails when it appears.
    parser.addOptions({help,      preset,    seed,          friends,       pages,       albums,   maxPhotos,
                       bigAlbums, bigPhotos, tied,          hostile,       fault,       port,     endpoints,
                       appId,     token,     authorized,    cancelFailure, errorStatus, cacheDir, photoKib,
                       noCache,   verbose,   exitWhenReady, revokeAfter});
    // parse is used rather than process, so errors come back as text to the caller instead of
    // ending the program.
    if (!parser.parse(arguments)) {
        *message = parser.errorText();
        return ParseResult::Error;
    }
    // Help is checked before positional arguments and values, so --help still prints the help even
    // when a number or preset is bad.
    if (parser.isSet(help)) {
        *message = parser.helpText();
        return ParseResult::Exit;
    }
    if (!parser.positionalArguments().isEmpty()) {
        *message = QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().constFirst());
        return ParseResult::Error;
    }
    ServiceOptions out;
    // The preset fills out.config before the size flags below, which then override single values;
    // without --preset, the default config stays.
    if (parser.isSet(preset) && !DataSetConfig::fromPreset(parser.value(preset), &out.config)) {
        *message = QStringLiteral("unknown preset \"%1\" (small or large)").arg(parser.value(preset));
        return ParseResult::Error;
    }
    // The seed starts as the config's own, so it is kept when --seed is absent. The upper bound of
    // 2147483647 keeps the later cast to quint32 exact.
    int seedValue = int(out.config.seed);
    int portValue = 0;
    int statusValue = 200;
    // The && chain stops at the first bad number, so *message describes only that one.
    const bool numbersOk = readNumber(parser, seed, 0, 2147483647, &seedValue, message)
                           && readNumber(parser, friends, 0, 50000, &out.config.friends, message)
                           && readNumber(parser, pages, 0, 50000, &out.config.pages, message)
                           && readNumber(parser, albums, 0, 1000000, &out.config.albums, message)
                           && readNumber(parser, maxPhotos, 1, 99999, &out.config.maxPhotos, message)
                           && readNumber(parser, bigAlbums, 0, 1000, &out.config.bigAlbums, message)
                           && readNumber(parser, bigPhotos, 1, 99999, &out.config.bigAlbumPhotos, message)
                           && readNumber(parser, tied, 0, 1000000, &out.config.tiedModified, message)
                           && readNumber(parser, port, 0, 65535, &portValue, message)
                           && readNumber(parser, errorStatus, 200, 400, &statusValue, message)
                           && readNumber(parser, photoKib, 1, 65536, &out.settings.photoKib, message)
                           && readNumber(parser, revokeAfter, 1, 100000000, &out.settings.revokeAfterPhotos, message);
    if (!numbersOk)
        return ParseResult::Error;
    // readNumber only bounds the value to 200..400; this keeps exactly the two statuses allowed,
    // so 302 passes the range check but fails here.
    if (statusValue != 200 && statusValue != 400) {
        *message = QStringLiteral("--fql-error-status is 200 or 400");
        return ParseResult::Error;
    }
    out.config.seed = quint32(seedValue);
    // Port 0 is passed on unchanged; the option text says it stands for a free port.
    out.port = quint16(portValue);
    out.settings.fqlErrorStatus = statusValue;
    // Hostile kinds are added in the order given; addHostile sets the message itself when a kind
    // is rejected.
    for (const QString &kind : parser.values(hostile)) {
        if (!out.config.addHostile(kind, message))
            return ParseResult::Error;
    }
    // Fault rules keep command-line order; the first text that fromText cannot parse stops the run
    // with fromText's message.
    for (const QString &text : parser.values(fault)) {
        const std::optional<FaultRule> rule = FaultRule::fromText(text, message);
        if (!rule)
            return ParseResult::Error;
        out.faults.append(*rule);
    }
    if (parser.isSet(appId))
        out.settings.appId = parser.value(appId);
    out.settings.cancelToFailure = parser.isSet(cancelFailure);
    out.settings.alreadyAuthorized = parser.isSet(authorized);
    // --no-cache beats --cache-dir, and an empty cacheDir means no picture cache.
    out.settings.cacheDir = parser.isSet(noCache)    ? QString()
                            : parser.isSet(cacheDir) ? parser.value(cacheDir)
                                                     : defaultCacheDir();
    // An absent --endpoints or --token gives an empty string.
    out.endpointsPath = parser.value(endpoints);
    out.token = parser.value(token);
    out.verbose = parser.isSet(verbose);
    out.exitWhenReady = parser.isSet(exitWhenReady);
    *options = out;
    return ParseResult::Run;
}

bool writeEndpointsFile(const QString &path, const QString &base, QString *error)
{
    // Parent directories are created first; mkpath's result is not checked, so a failure there
    // shows up as open failing below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file as it was.
    QSaveFile file(path);
    const QByteArray b = base.toUtf8();
    // A failure in open, write or commit gives one message built from QSaveFile's errorString.
    if (!file.open(QIODevice::WriteOnly)
        || file.write("[endpoints]\nweb=" + b + "\ngraph=" + b + "\nfql=" + b + "\nstatic=" + b + "\n") < 0
        || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}
