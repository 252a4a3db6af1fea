#pragma once
// Readings of the running process for whole-run timers: the time since the
// process started and its resident memory, from /proc.

#include <QFile>
#include <QList>
#include <ctime>
#include <unistd.h>

namespace bench {

// Milliseconds since the process started (from /proc/self/stat); -1 when unknown.
inline double sinceProcessStart() {
    QFile stat("/proc/self/stat");
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble();  // field 22 of the whole line
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const double now = boot.tv_sec * 1000.0 + boot.tv_nsec / 1e6;
    return now - startTicks * 1000.0 / sysconf(_SC_CLK_TCK);
}

// Resident memory in KiB (VmRSS of /proc/self/status); -1 when unknown.
inline long residentKiB() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

}  // namespace bench
