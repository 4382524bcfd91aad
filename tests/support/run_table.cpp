#include "support/run_table.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace quorvane::test {

namespace {

std::string trim(const std::string& text)
{
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Splits at '|' that no backslash escapes; escapes stay for unescape().
std::vector<std::string> splitFields(const std::string& line)
{
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            fields.back() += line.substr(i, 2);
            ++i;
        } else if (line[i] == '|') {
            fields.emplace_back();
        } else {
            fields.back() += line[i];
        }
    }
    for (std::string& field : fields)
        field = trim(field);
    return fields;
}

std::string unescape(const std::string& text, const std::map<std::string, std::string>& texts)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '{') {
            size_t end = text.find('}', i);
            out += texts.at(text.substr(i + 1, end - i - 1));
            i = end;
        } else if (c != '\\') {
            out += c;
        } else {
            char e = text[++i];
            switch (e) {
            case 'r': out += '\r'; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'x':
                out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
                i += 2;
                break;
            default: out += e; break;
            }
        }
    }
    return out;
}

std::vector<std::string> splitArguments(const std::string& text)
{
    std::vector<std::string> arguments;
    std::istringstream words(text);
    for (std::string word; words >> word;)
        arguments.push_back(word);
    return arguments;
}

}  // namespace

std::vector<TableRun> loadRunTable(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot open " + path);
    std::map<std::string, std::string> texts;
    std::vector<TableRun> runs;
    for (std::string line; std::getline(file, line);) {
        if (trim(line).empty() || line[0] == '#')
            continue;
        if (line[0] == '=') {
            std::vector<std::string> fields = splitFields(line.substr(1));
            texts[fields.at(0)] = unescape(fields.at(1), texts);
            continue;
        }
        std::vector<std::string> fields = splitFields(line);
        runs.push_back({fields.at(0), splitArguments(fields.at(1)), unescape(fields.at(2), texts),
                        unescape(fields.at(3), texts), std::stoi(fields.at(4))});
    }
    return runs;
}

}  // namespace quorvane::test
