#pragma once
// Floats as text: the shortest decimal text that reads back to exactly the
// same float, and reading such text back.
//
// The text is that of std::to_chars(first, last, value) with no format
// argument: the fewest significant digits that read back exactly (the one
// nearest the value among those), written in fixed or in scientific notation
// (exponent "e+NN"), whichever is shorter, fixed on a tie. Stored records
// hold it, so every build must write the same characters.
//
// Where the library has floating-point to_chars/from_chars they are used;
// otherwise (the WebAssembly toolchain's older library) the Portable forms,
// built on snprintf and strtof, which the native tests compare with the
// library's on a table of values.
#include <string>
#include <string_view>
#include <system_error>

namespace eng {

// The shortest round-trip text of value ("1.5", "0.1", "1e+10", "-0", "inf").
std::string FormatFloat(float value);
// Reads a float from the start of text as std::from_chars does with the
// general format: an optional '-', digits with an optional point and
// exponent, or inf/infinity/nan; no leading space or '+'. *used is the
// number of characters read (0 when none could be). errc::invalid_argument
// when nothing is a number, errc::result_out_of_range when the number is
// too large or too small for a float (value then unchanged).
std::errc ParseFloat(std::string_view text, float* value, std::size_t* used);

std::string FormatFloatPortable(float value);
std::errc ParseFloatPortable(std::string_view text, float* value, std::size_t* used);

}  // namespace eng
