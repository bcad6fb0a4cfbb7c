/*
 * Builds the text of an error report, appends it to a daily log file and shows it. appendToLog
 * reads the system facts and the clock, builds the report with BuildErrorReport and writes it
 * through appendRecord. When the log folder is missing, it creates that folder once and tries
 * again. LogError only writes. ReportError then shows either the report in the error window or,
 * when writing failed, the failure in a message box, and falls back to the standard error stream
 * when that window is absent. Every text from outside passes through field, which hides access
 * tokens and escapes control characters.
 */
#include "errorreport.h"

#include "base/appstate.h"
#include "base/roles/errorwindow.h"
#include "base/roles/usermessagebox.h"
#include "base/clock.h"
#include "base/systemfacts.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

QString HideAccessTokens(QString text)
{
    // The match is case-insensitive and \1 keeps the key as written: "a=1&Access_Token=abc&b=2"
    // becomes "a=1&Access_Token=<hidden>&b=2". The value ends at "&", whitespace, a quote or "#".
    static const QRegularExpression token(QStringLiteral("(access_token=)[^&\\s\"'#]*"),
                                          QRegularExpression::CaseInsensitiveOption);
    return text.replace(token, QStringLiteral("\\1<hidden>"));
}

namespace {

// `text` with every control character (C0, DEL, C1, and the Unicode line and paragraph separators)
// written as an escape: "\\r", "\\n", "\\t", else "\\xHH" or "\\uHHHH". A value put into a log
// record then stays on its line, and no terminal escape code reaches the file.
QString EscapeControlCharacters(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool control = u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029;
        if (!control) {
            out += c;
        } else if (u == u'\r') {
            out += QLatin1String("\\r");
        } else if (u == u'\n') {
            out += QLatin1String("\\n");
        } else if (u == u'\t') {
            out += QLatin1String("\\t");
        } else if (u < 0x100) {
            out += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
        } else {
            out += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
        }
    }
    return out;
}

// A value of the record: on one line, without a token.
QString field(const QString &value)
{
    // Tokens are hidden first, while a real newline can still end a token value; after escaping,
    // "\n" would be two ordinary characters and the hidden span would run on past it.
    return EscapeControlCharacters(HideAccessTokens(value));
}

const QString kRule = QString(50, QLatin1Char('-'));

struct AppendResult
{
    bool ok = false;
    // Set only when the log folder is absent, before any open, so the caller can create the folder
    // and retry.
    bool folderMissing = false;
    // A QFileDevice::FileError value: OpenError when opening fails, the file's own error when
    // writing fails.
    int number = 0;
    QString description;
};

AppendResult appendRecord(const QString &path, const QString &report)
{
    AppendResult result;
    // Checked before opening, so that a missing folder is told apart from other open failures.
    if (!QFileInfo(path).absoluteDir().exists()) {
        result.folderMissing = true;
        return result;
    }
    // Never through a symbolic link: the report goes to our own log file or nowhere.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        result.number = int(QFileDevice::OpenError);
        // The text comes from errno when ::open itself failed, and from QFile otherwise.
        result.description = QStringLiteral("%1: %2").arg(path, fd < 0 ? QString::fromLocal8Bit(std::strerror(errno))
                                                                       : file.errorString());
        if (fd >= 0)
            ::close(fd);
        return result;
    }
    // One record is the whole multi-line report inside double quotes, followed by CR LF, in the
    // local 8-bit encoding.
    const QByteArray record = '"' + report.toLocal8Bit() + "\"\r\n";
    // A short write or a failed flush counts as failure and carries the file's error.
    if (file.write(record) != record.size() || !file.flush()) {
        result.number = int(file.error());
        result.description = file.errorString();
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace

// The year is padded to four digits; day and month are plain numbers.
QString ErrorLogFileName(const QDate &day)
{
    return QStringLiteral("Kivra-%1-%2-%3.err")
        .arg(day.day())
        .arg(day.month())
        .arg(day.year(), 4, 10, QLatin1Char('0'));
}

QString FormatMemorySize(quint64 bytes)
{
    if (bytes <= 999)
        return QStringLiteral("%1 bytes").arg(bytes);
    static const char *const units[] = {"KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};
    long double scale = 1024.0L;
    int unit = 0;
    // Example: 1500000 bytes is more than 999 × 1024, so the scale grows to 1048576 (MB); it is
    // not more than 999 × 1048576, so the loop stops. The result is 1.43 MB.
    while (unit < 7 && static_cast<long double>(bytes) > 999.0L * scale) {
        scale *= 1024.0L;
        ++unit;
    }
    const double v = double(static_cast<long double>(bytes) / scale);
    // Fewer decimals as the value grows keep about three significant digits: 1.43, 14.3, 143.
    const int decimals = v >= 100 ? 0 : (v >= 10 ? 1 : 2);
    return QString::number(v, 'f', decimals) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

QString BuildErrorReport(const ErrorDetails &error, const QString &logFile, const QDateTime &now,
                         const SystemFacts &facts)
{
    // Dates and times follow the default locale.
    const QLocale locale;
    QStringList lines;
    lines << QStringLiteral("-----------------Error Occured----------------");
    lines << locale.toString(now.date(), QLocale::LongFormat) + QStringLiteral(", ")
                 + locale.toString(now.time(), QLocale::LongFormat);
    lines << kRule;
    lines << QStringLiteral("User Name: GUEST");
    lines << QStringLiteral("Product: Kivra %1.%2").arg(KIVRA_VERSION_MAJOR).arg(KIVRA_VERSION_MINOR);
    lines << QStringLiteral("Destination File: ") + field(logFile);
    lines << kRule;
    if (facts.hasOsVersion) {
        lines << QStringLiteral("Major Version: %1").arg(facts.majorVersion);
        lines << QStringLiteral("Minor Version: %1").arg(facts.minorVersion);
        lines << QStringLiteral("Build: %1").arg(facts.build);
    }
    // The empty entries add blank lines after the CPU and Available RAM lines.
    lines << QStringLiteral("CPU: ") + field(facts.cpuName) << QString();
    lines << QStringLiteral("Total RAM: ") + FormatMemorySize(facts.totalRam);
    lines << QStringLiteral("Available RAM: ") + FormatMemorySize(facts.availableRam) << QString();
    lines << QStringLiteral("Option: ") + field(error.area);
    lines << QStringLiteral("Module: ") + field(error.module);
    lines << QStringLiteral("Procedure: ") + field(error.procedure);
    lines << QStringLiteral("Time: ") + locale.toString(now, QLocale::ShortFormat);
    lines << QStringLiteral("Error No: %1").arg(error.number);
    lines << QStringLiteral("Description: ") + field(error.description);
    lines << QStringLiteral("Source: ") + field(error.source);
    // The join leaves the last line without CR LF, so one is appended.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

bool ErrorReporter::appendToLog(const ErrorDetails &error, QString *report, QString *failure) const
{
    const QString logFolder = m_state.DataFolder + QStringLiteral("log/");
    const SystemFacts facts = ReadSystemFacts();
    // The time is read once, so the file name and the report's time agree.
    QDateTime now = Clock::now();
    QString logFile = logFolder + ErrorLogFileName(now.date());
    *report = BuildErrorReport(error, logFile, now, facts);
    AppendResult written = appendRecord(logFile, *report);
    if (written.folderMissing) {
        // The folder is created at most once per call; the retry's result is then used as it
        // comes.
        if (!QDir().mkpath(logFolder)) {
            written.number = int(QFileDevice::OpenError);
            written.description = QStringLiteral("The log folder %1 could not be created.").arg(logFolder);
        } else {
            // Built again from its first line, so the record carries the time of this attempt.
            now = Clock::now();
            // The file name is taken again as well, since the retry may fall on a later day.
            logFile = logFolder + ErrorLogFileName(now.date());
            *report = BuildErrorReport(error, logFile, now, facts);
            written = appendRecord(logFile, *report);
        }
    }
    if (written.ok)
        return true;
    // The report would otherwise be lost: it still goes to the standard error stream.
    std::fputs(report->toLocal8Bit().constData(), stderr);
    *failure = QStringLiteral("%1  %2").arg(written.number).arg(EscapeControlCharacters(written.description));
    return false;
}

bool ErrorReporter::LogError(const ErrorDetails &error) const
{
    QString report, failure;
    if (appendToLog(error, &report, &failure))
        return true;
    // appendToLog has already put the report on stderr; this adds the failure line after it.
    std::fprintf(stderr, "%s\n", failure.toLocal8Bit().constData());
    return false;
}

void ErrorReporter::ReportError(const ErrorDetails &error)
{
    QString report, text;
    // On failure, the user sees the failure text rather than the report.
    if (!appendToLog(error, &report, &text)) {
        if (m_messageBox)
            m_messageBox->showMessage(text, MsgStyle::OK, m_state.AppTitle);
        else
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return;
    }
    if (m_errorWindow)
        m_errorWindow->showError(report);
    else
        std::fputs(report.toLocal8Bit().constData(), stderr);
}

void ErrorReporter::ReportError(const QString &area, const QString &module, const QString &procedure, int number,
                                const QString &description, const QString &source)
{
    // The arguments fill ErrorDetails in the order of its fields.
    ReportError(ErrorDetails{area, module, procedure, number, description, source});
}
