// SPDX-License-Identifier: MIT
#ifndef QUORVANE_TESTS_RUN_TABLE_H
#define QUORVANE_TESTS_RUN_TABLE_H

#include <ostream>
#include <string>
#include <vector>

namespace quorvane::test {

// One whole run from tests/runs/runs.txt, read from the flat form that
// tests/runs/table.py, the table's one reader, writes at build time.
struct TableRun {
    std::string name;
    std::vector<std::string> arguments;
    std::string input;
    std::string output;
    int code;
};

// Names the run in test output instead of dumping its bytes.
inline void PrintTo(const TableRun& run, std::ostream* out)
{
    *out << run.name;
}

std::vector<TableRun> loadRunTable(const std::string& path);

}  // namespace quorvane::test

#endif
