#pragma once

// The one wording of a bad command-line argument, in every program (the
// viewer and the tools alike):
//
//   PROGRAM: bad argument 'WORD': WHY
//
// on one line of standard error, and exit status 2 before anything is drawn
// or written. WORD is the argument as given (for a bad option value, the
// value; WHY then names the option), WHY what is wrong with it or what was
// expected. This gives the line without the program's name, which each
// program puts first, as on all its error lines.

#include <string>
#include <string_view>

inline std::string bad_argument(std::string_view word, std::string_view why)
{
    std::string line = "bad argument '";
    line += word;
    line += "': ";
    line += why;
    return line;
}
