#pragma once
// Cells of the comma-separated texts the pages save as files.
#include <string>
#include <string_view>

namespace orvanta::csv {

// A text cell, quoted per RFC 4180 (the text between double quotes, each
// quote doubled). A spreadsheet runs a cell beginning with =, +, -, @, a tab
// or a carriage return as a formula: such a text gets a leading apostrophe,
// so it is shown as the text it is.
inline std::string text_cell(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 3);
    out += '"';
    if (!text.empty()) {
        switch (text.front()) {
            case '=':
            case '+':
            case '-':
            case '@':
            case '\t':
            case '\r': out += '\''; break;
            default: break;
        }
    }
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

}  // namespace orvanta::csv
