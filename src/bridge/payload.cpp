#include "bridge/payload.hpp"

#include <vector>

namespace orvanta {

namespace {

// For each number of the text, in order, whether it is written "-0": the
// parser reads that as the integer 0 and loses its sign, while a page's -0 is
// a float (so an integer argument refuses it as one). Strings are skipped.
std::vector<bool> negative_zeros(std::string_view text, bool& any) {
    std::vector<bool> marks;
    any = false;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
            ++i;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            const std::size_t start = i;
            while (i < text.size() && (text[i] == '-' || text[i] == '+' || text[i] == '.' || text[i] == 'e' ||
                                       text[i] == 'E' || (text[i] >= '0' && text[i] <= '9')))
                ++i;
            const bool mark = text.substr(start, i - start) == "-0";
            any = any || mark;
            marks.push_back(mark);
        } else {
            ++i;
        }
    }
    return marks;
}

// The parser's own tree builder, with the numbers written "-0" made -0.0.
class NegativeZeroSax : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
public:
    NegativeZeroSax(nlohmann::json& root, const std::vector<bool>& marks) : json_sax_dom_parser(root), marks_(marks) {}

    bool number_integer(nlohmann::json::number_integer_t v) {
        if (marked()) return json_sax_dom_parser::number_float(-0.0, "-0");
        return json_sax_dom_parser::number_integer(v);
    }
    bool number_unsigned(nlohmann::json::number_unsigned_t v) {
        if (marked()) return json_sax_dom_parser::number_float(-0.0, "-0");
        return json_sax_dom_parser::number_unsigned(v);
    }
    bool number_float(nlohmann::json::number_float_t v, const std::string& s) {
        marked();
        return json_sax_dom_parser::number_float(v, s);
    }

private:
    bool marked() { return next_ < marks_.size() && marks_[next_++]; }
    const std::vector<bool>& marks_;
    std::size_t next_ = 0;
};

}  // namespace

Payload Payload::parse(std::string_view text) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return from_json(nlohmann::json::object());
    bool any = false;
    const std::vector<bool> marks = negative_zeros(text, any);
    if (!any) return from_json(nlohmann::json::parse(text));
    nlohmann::json root;
    NegativeZeroSax sax(root, marks);
    nlohmann::json::sax_parse(text, &sax);  // a failure throws as parse() does
    return from_json(std::move(root));
}

}  // namespace orvanta
