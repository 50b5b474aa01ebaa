#pragma once
// What the benchmarks share: the process's resident memory, a percentile of a run's times, and the
// "name: value" line each figure is printed as.
#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QList>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace pelvoran::bench {

// This process's resident memory in MB ("VmRSS"), 0 when it cannot be read.
inline double residentMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return 0;
}

// The value at quantile q (0 to 1) of values, the nearest rank; 0 for none.
inline double percentile(std::vector<double> values, double q) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1,
                           static_cast<size_t>(q * static_cast<double>(values.size() - 1) + 0.5))];
}

inline void print(const char* name, double value) {
    std::printf("%s: %.2f\n", name, value);
    std::fflush(stdout);
}

}  // namespace pelvoran::bench
