#pragma once

#include <QString>
#include <vector>

namespace zk::bench {

// One row of the results: what was measured, its time and the baseline measured beside it in the same run.
struct Row {
    QString what;
    QString baselineName;
    double ms = -1;         // -1: not measured (see `note`)
    double baselineMs = -1; // -1: no baseline
    QString target;
    QString note; // "not yet built", a count check, or an absolute figure
};

// The rows as a Markdown table, ready for docs/performance.md.
QString formatTable(const std::vector<Row>& rows);

} // namespace zk::bench
