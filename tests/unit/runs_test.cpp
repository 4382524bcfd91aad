// SPDX-License-Identifier: MIT
// The table of whole runs, judged in-process: the same bytes, written one
// text per write, and the same return codes as through pipes.
#include <gtest/gtest.h>

#include "program_texts.h"
#include "support/run_table.h"
#include "support/scripted_console.h"

namespace quorvane::test {
namespace {

class WholeRun : public ::testing::TestWithParam<TableRun> {};

TEST_P(WholeRun, GivesTheTranscriptAndReturnCode)
{
    const TableRun& run = GetParam();
    scriptedConsole::start(run.input);
    EXPECT_EQ(runWithArguments(run.arguments), run.code);
    EXPECT_EQ(scriptedConsole::output(), run.output);
}

// Input may arrive a byte at a time without changing anything.
TEST_P(WholeRun, IsTheSameWhenInputTricklesIn)
{
    const TableRun& run = GetParam();
    scriptedConsole::start(run.input, 1);
    EXPECT_EQ(runWithArguments(run.arguments), run.code);
    EXPECT_EQ(scriptedConsole::output(), run.output);
}

INSTANTIATE_TEST_SUITE_P(Table, WholeRun, ::testing::ValuesIn(loadRunTable(QUORVANE_RUN_TABLE)),
                         [](const ::testing::TestParamInfo<TableRun>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// Every text goes out in one write: a label and its number are two writes.
TEST(WholeRunWrites, OneWritePerText)
{
    scriptedConsole::start("255\nN\n");
    runWithArguments({"/h"});
    std::vector<std::string> expected = {texts::prompt, texts::hex, "FFH", texts::ask};
    EXPECT_EQ(scriptedConsole::writes(), expected);
}

TEST(WholeRunWrites, EightWritesPerConversionWithAllNotations)
{
    scriptedConsole::start("1\nY\n2\nN\n");
    runWithArguments({"/d/h/b"});
    EXPECT_EQ(scriptedConsole::writes().size(), 2u * 8u);
}

}  // namespace
}  // namespace quorvane::test
