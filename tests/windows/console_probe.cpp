// SPDX-License-Identifier: MIT
// Runs a program on this console and then says how it ended and whether the
// console was left as it was found: console_probe.exe PROGRAM [ARGUMENTS].
// It lets Ctrl-C pass to the program and outlives it, to see the console
// after the program is gone. Freestanding, like the program it runs.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platforms/windows/command_line.h"

namespace {

BOOL WINAPI outliveBreaks(DWORD)
{
    return TRUE;
}

char* appendText(char* out, const char* text)
{
    while (*text != '\0')
        *out++ = *text++;
    return out;
}

char* appendHex(char* out, DWORD value)
{
    for (int shift = 28; shift >= 0; shift -= 4)
        *out++ = "0123456789ABCDEF"[(value >> shift) & 0xF];
    return out;
}

struct ConsoleModes {
    DWORD input = 0;
    DWORD output = 0;

    static ConsoleModes now()
    {
        ConsoleModes modes;
        GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &modes.input);
        GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &modes.output);
        return modes;
    }
};

}  // namespace

extern "C" [[noreturn]] void startProbe()
{
    SetConsoleCtrlHandler(outliveBreaks, TRUE);
    ConsoleModes before = ConsoleModes::now();

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    char* commandLine = const_cast<char*>(quorvane::skipProgramName(GetCommandLineA()));
    while (*commandLine == ' ')
        ++commandLine;
    DWORD code = 0xFFFFFFFF;
    if (CreateProcessA(nullptr, commandLine, nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &code);
    }
    ConsoleModes after = ConsoleModes::now();

    char report[128];
    char* out = appendText(report, "\r\n[exit ");
    out = appendHex(out, code);
    if (after.input == before.input && after.output == before.output) {
        out = appendText(out, ", console as before]");
    } else {
        out = appendText(out, ", console modes ");
        out = appendHex(out, after.input);
        out = appendText(out, " ");
        out = appendHex(out, after.output);
        out = appendText(out, "]");
    }
    DWORD written;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), report, static_cast<DWORD>(out - report), &written,
              nullptr);
    ExitProcess(0);
}
