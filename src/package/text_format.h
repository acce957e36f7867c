// Fills the one directive of a text from the setup data. The texts are data,
// never a printf format: this gives what wsprintfA gives for a well-formed
// text (one directive, and "%%" for a percent sign) and a safe, predictable
// result for any other text.
#pragma once

#include <cstddef>

// Copies text into out (outSize bytes, outSize > 0), replacing the first
// "%<directive>" (directive 's' or 'd') by argument and each "%%" by "%".
// Every other percent sign, a second directive among them, is copied as it
// stands, as is a lone "%" at the end. The result is cut to outSize - 1
// characters and always terminated. Returns its length.
std::size_t FillTextDirective(char* out, std::size_t outSize, const char* text,
                              char directive, const char* argument);

// The same with a decimal number as the argument of "%d".
std::size_t FillTextNumber(char* out, std::size_t outSize, const char* text,
                           long number);
