#pragma once

#include <QString>

// Facts about the machine written into an error report.
struct SystemFacts
{
    bool hasOsVersion = false; // the kernel release could be read
    int majorVersion = 0;
    int minorVersion = 0;
    int build = 0;
    QString cpuName = QStringLiteral("(unknown)");
    quint64 totalRam = 0;
    quint64 availableRam = 0;
};

// Reads the kernel release (uname), the processor's model name (/proc/cpuinfo) and the memory
// figures (/proc/meminfo). Whatever cannot be read keeps its default.
SystemFacts ReadSystemFacts();

// Parses a kernel release such as "6.1.0-18-amd64" into major 6, minor 1, build 0.
bool ParseKernelRelease(const QString &release, int *major, int *minor, int *build);
