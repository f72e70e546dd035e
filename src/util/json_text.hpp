#pragma once
// A text as a JSON string, with the escape forms of every reply: the JSON
// texts that bodies store (audit-row values) read exactly like replies.
#include <string>
#include <string_view>

namespace orvanta::jsontext {

// Appends `text` in double quotes: \" \\ \b \t \n \f \r, other control
// characters as \u00XX, everything else (UTF-8 included) unchanged.
void append_string(std::string& out, std::string_view text);

// The same form written at `p`, which has room for 6 * text.size() + 2
// characters (every character escaped, and the quotes); returns the end.
char* put_string(char* p, std::string_view text);

}  // namespace orvanta::jsontext
