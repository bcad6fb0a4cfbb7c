/*
 * Gathers machine facts for error reports: the kernel release from uname, and the processor model
 * and memory from /proc files read whole. Any read or parse that fails leaves the default from
 * SystemFacts.
 */
#include "systemfacts.h"

#include <QFile>
#include <QRegularExpression>

#include <sys/utsname.h>

namespace {

QByteArray readProcFile(const char *path)
{
    // /proc files report size 0; read until the end instead of trusting the size.
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The value of "key: value" lines of /proc files.
QString procValue(const QByteArray &text, const QByteArray &key)
{
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray &line : lines) {
        // The key is compared after trimming, so padding before the colon does not matter. Only
        // the first matching line counts, so with several processors the first one's model is
        // taken.
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed() == key)
            return QString::fromUtf8(line.mid(colon + 1).trimmed());
    }
    return {};
}

quint64 meminfoBytes(const QByteArray &text, const QByteArray &key)
{
    // "MemTotal:       16318544 kB"
    const QString value = procValue(text, key);
    // For "16318544 kB" the first word is "16318544". A missing key gives empty text, the
    // conversion fails and the result is 0.
    const QString digits = value.section(QLatin1Char(' '), 0, 0);
    bool ok = false;
    const quint64 kib = digits.toULongLong(&ok);
    return ok ? kib * 1024 : 0;
}

} // namespace

bool ParseKernelRelease(const QString &release, int *major, int *minor, int *build)
{
    // The third number is optional and anything after the match is ignored. "5.15-rc1" gives 5, 15
    // and build 0.
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)\\.(\\d+)(?:\\.(\\d+))?"));
    const QRegularExpressionMatch m = pattern.match(release);
    if (!m.hasMatch())
        return false;
    *major = m.captured(1).toInt();
    *minor = m.captured(2).toInt();
    *build = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    return true;
}

SystemFacts ReadSystemFacts()
{
    SystemFacts facts;
    struct utsname names
    {
    };
    // If uname fails, hasOsVersion stays false and the version fields stay 0.
    if (::uname(&names) == 0)
        facts.hasOsVersion = ParseKernelRelease(QString::fromLatin1(names.release), &facts.majorVersion,
                                                &facts.minorVersion, &facts.build);
    const QString model = procValue(readProcFile("/proc/cpuinfo"), "model name");
    if (!model.isEmpty())
        facts.cpuName = model;
    const QByteArray meminfo = readProcFile("/proc/meminfo");
    facts.totalRam = meminfoBytes(meminfo, "MemTotal");
    facts.availableRam = meminfoBytes(meminfo, "MemAvailable");
    return facts;
}
