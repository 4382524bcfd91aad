#ifndef QUORVANE_FUZZ_PROGRAM_TEXTS_H
#define QUORVANE_FUZZ_PROGRAM_TEXTS_H

// The fixed texts the program writes, as a user sees them, written out here
// again so that the fuzzers judge the program's output rather than copy it.

#include <string>

namespace quorvane::fuzz {

inline const std::string parameterError = "Invalid parameter(s).\r\n\r\n";
// The banner's second line is a notice of the developers' choosing: any one line.
inline const std::string bannerStart = "\r\nWelcome to the Quorvane\r\n";
inline const std::string instructions =
    "\r\n\r\n"
    "** INSTRUCTIONS **\r\n"
    "------------------\r\n"
    "You may type in a decimal, hexadecimal or binary number.\r\n"
    "If you type a hexadecimal number, type an 'H' or 'h' at the end\r\n"
    "(no spaces in between).\r\n"
    "A hex number must be <= 4 characters long.\r\n"
    "If you type a binary number, type a 'B' or 'b' at the end.\r\n"
    "A binary number must be <= 16 characters long.\r\n"
    "Do not type any letter at the end of a decimal number.\r\n"
    "A decimal number must be an integer between 0 & 65535.\r\n";
inline const std::string numberPrompt = "\r\nEnter a number: ";
inline const std::string decimalLabel = "\r\nThe number in decimal is: ";
inline const std::string hexLabel = "\r\nThe number in hexadecimal is: ";
inline const std::string binaryLabel = "\r\nThe number in binary is: ";
inline const std::string invalidNumber = "\r\nInvalid number.";
inline const std::string repeatQuestion = "\r\nTry another (Y/N) ? ";
inline const std::string invalidChoice = "\r\nInvalid choice.";

inline bool isBanner(const std::string& text)
{
    return text.size() > bannerStart.size() &&
           text.compare(0, bannerStart.size(), bannerStart) == 0 &&
           text.find_first_of("\r\n", bannerStart.size()) == std::string::npos;
}

}  // namespace quorvane::fuzz

#endif
