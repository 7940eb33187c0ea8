/*
 * Renders benchmark rows as a Markdown table, one line per row under a fixed header, printing a
 * dash for every time that was not measured.
 */
#include "Table.h"

namespace zk::bench {

namespace {

// Below 10 ms two decimals are kept, 3.456 gives "3.46"; from 10 ms up none are, 123.6 gives
// "124". A negative value means not measured.
QString Milliseconds(double ms) {
    if (ms < 0) {
        return QStringLiteral("–");
    }
    return ms < 10 ? QString::number(ms, 'f', 2) : QString::number(ms, 'f', 0);
}

} // namespace

QString formatTable(const std::vector<Row>& rows) {
    QString text = QStringLiteral("| measurement | ms | baseline | baseline ms | ratio | target | note |\n"
                                  "|---|---:|---|---:|---:|---|---|\n");
    for (const Row& row : rows) {
        // A ratio needs both times, and a baseline above 0 so nothing divides by zero: 250 ms over
        // 100 ms gives "2.50×".
        const QString ratio = row.ms >= 0 && row.baselineMs > 0
                                  ? QString::number(row.ms / row.baselineMs, 'f', 2) + QStringLiteral("×")
                                  : QStringLiteral("–");
        text += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 |\n")
                    .arg(row.what, Milliseconds(row.ms),
                         row.baselineName.isEmpty() ? QStringLiteral("–") : row.baselineName,
                         Milliseconds(row.baselineMs), ratio, row.target, row.note);
    }
    return text;
}

} // namespace zk::bench
