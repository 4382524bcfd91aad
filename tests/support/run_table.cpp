// SPDX-License-Identifier: MIT
#include "support/run_table.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quorvane::test {

namespace {

// A byte field of the flat form: a colon, then two hexadecimal digits a byte.
std::string bytesOf(const std::string& field)
{
    // A colon plus whole digit pairs has an odd length. A lone ":" passes and gives an empty
    // string, so an empty argument or input still takes up a field of its own when the line is
    // split at blanks.
    if (field.empty() || field[0] != ':' || field.size() % 2 != 1)
        throw std::runtime_error("not a byte field of the flat run table: " + field);
    std::string bytes;
    // ":1A0d" has size 5, so the pairs at 1 and 3 give the bytes 1A and 0D.
    for (size_t i = 1; i < field.size(); i += 2)
        bytes += static_cast<char>(std::stoi(field.substr(i, 2), nullptr, 16));
    return bytes;
}

TableRun runOf(const std::string& line)
{
    std::istringstream fields(line);
    TableRun run;
    size_t argumentCount = 0;
    std::string field;
    if (!(fields >> run.name >> run.code >> argumentCount))
        throw std::runtime_error("not a line of the flat run table: " + line);
    // Stops early when the line runs out of fields; the size check below then refuses a count that
    // promised more.
    for (size_t i = 0; i < argumentCount && fields >> field; ++i)
        run.arguments.push_back(bytesOf(field));
    std::string input, output, rest;
    // Reading into rest succeeds only when a field is left over, so a surplus refuses the line
    // too.
    if (run.arguments.size() != argumentCount || !(fields >> input >> output) || fields >> rest)
        throw std::runtime_error("not a line of the flat run table: " + line);
    run.input = bytesOf(input);
    run.output = bytesOf(output);
    return run;
}

}  // namespace

std::vector<TableRun> loadRunTable(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot open " + path);
    std::vector<TableRun> runs;
    // An empty line has no name and throws, as does one bad line anywhere: no partial table is
    // returned.
    for (std::string line; std::getline(file, line);)
        runs.push_back(runOf(line));
    return runs;
}

}  // namespace quorvane::test
