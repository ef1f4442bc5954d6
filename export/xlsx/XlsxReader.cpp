// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/xlsx/XlsxReader.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

namespace xlsx {

namespace {

// A JSON value; objects keep their members in order, and a name given twice
// means its last value.
struct Value {
    // One struct serves every JSON type; only the fields matching T hold meaningful values.
    enum class Type : uint8_t { Null, Bool, Number, String, Array, Object };
    Type T = Type::Null;
    bool B = false;
    double N = 0;
    std::string S;
    std::vector<Value> A;
    std::vector<std::pair<std::string, Value>> O;

    const Value* Get(std::string_view name) const
    {
        // The search runs from the back, so for {"a":1,"a":2} Get("a") gives 2.
        for (auto it = O.rbegin(); it != O.rend(); ++it)
            if (it->first == name)
                return &it->second;
        return nullptr;
    }
};

// Nesting deeper than this is no workbook (a workbook nests four deep).
constexpr int kMaxDepth = 64;

class Parser {
public:
    explicit Parser(std::string_view text) : t_(text) {}

    bool Document(Value& v)
    {
        if (!Parse(v, 0))
            return false;
        Space();
        // Only whitespace may follow the one top-level value.
        return i_ == t_.size() || Fail("text after the document");
    }
    const std::string& Error() const { return error_; }

private:
    bool Fail(const char* what)
    {
        // Only the first failure is recorded, with the byte offset reached. It always returns
        // false, so a caller can write `return Fail(...)`.
        if (error_.empty())
            error_ = std::string(what) + " at byte " + std::to_string(i_);
        return false;
    }
    void Space()
    {
        // Only JSON's four whitespace characters are skipped.
        while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r'))
            ++i_;
    }
    bool Literal(const char* word)
    {
        const size_t n = std::strlen(word);
        // substr stops at the end of the text, so a truncated "tru" compares unequal and fails
        // instead of reading past the end.
        if (t_.substr(i_, n) != word)
            return Fail("unknown value");
        i_ += n;
        return true;
    }

    bool Parse(Value& v, int depth)
    {
        // Recursion depth is bounded, so deeply nested input fails with a message instead of
        // exhausting the stack.
        if (depth > kMaxDepth)
            return Fail("nested too deeply");
        Space();
        if (i_ >= t_.size())
            return Fail("value missing");
        switch (t_[i_]) {
        case '{': return ParseObject(v, depth);
        case '[': return ParseArray(v, depth);
        case '"': v.T = Value::Type::String; return ParseString(v.S);
        // The comma operator sets the type and the value before Literal checks the word.
        case 't': v.T = Value::Type::Bool, v.B = true; return Literal("true");
        case 'f': v.T = Value::Type::Bool, v.B = false; return Literal("false");
        case 'n': v.T = Value::Type::Null; return Literal("null");
        // Any other first character is tried as a number, which also reports a stray character as
        // an unknown value.
        default: return ParseNumber(v);
        }
    }

    bool ParseObject(Value& v, int depth)
    {
        v.T = Value::Type::Object;
        ++i_;
        Space();
        // The empty object is handled before the loop, because the loop demands a member name. A
        // trailing comma, as in {"a":1,}, therefore fails with "member name missing".
        if (i_ < t_.size() && t_[i_] == '}')
            return ++i_, true;
        for (;;) {
            Space();
            if (i_ >= t_.size() || t_[i_] != '"')
                return Fail("member name missing");
            std::pair<std::string, Value> member;
            if (!ParseString(member.first))
                return false;
            Space();
            if (i_ >= t_.size() || t_[i_] != ':')
                return Fail("colon missing");
            ++i_;
            if (!Parse(member.second, depth + 1))
                return false;
            // Members are appended in text order, duplicates included; Get decides between
            // duplicates.
            v.O.push_back(std::move(member));
            Space();
            if (i_ < t_.size() && t_[i_] == ',') {
                ++i_;
                continue;
            }
            if (i_ < t_.size() && t_[i_] == '}')
                return ++i_, true;
            return Fail("comma or closing brace missing");
        }
    }

    bool ParseArray(Value& v, int depth)
    {
        v.T = Value::Type::Array;
        ++i_;
        Space();
        if (i_ < t_.size() && t_[i_] == ']')
            return ++i_, true;
        for (;;) {
            // Each element is made in place and parsed into, so nested values are not copied. A
            // trailing comma, as in [1,], fails when ']' is tried as a number.
            v.A.emplace_back();
            if (!Parse(v.A.back(), depth + 1))
                return false;
            Space();
            if (i_ < t_.size() && t_[i_] == ',') {
                ++i_;
                continue;
            }
            if (i_ < t_.size() && t_[i_] == ']')
                return ++i_, true;
            return Fail("comma or closing bracket missing");
        }
    }

    bool ParseNumber(Value& v)
    {
        // JSON's grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
        const size_t start = i_;
        auto digits = [&] {
            const size_t from = i_;
            while (i_ < t_.size() && t_[i_] >= '0' && t_[i_] <= '9')
                ++i_;
            return i_ > from;
        };
        if (i_ < t_.size() && t_[i_] == '-')
            ++i_;
        // A leading 0 takes no further integer digits. In "[012]" the number ends after the 0, and
        // the array then fails at the 1.
        if (i_ < t_.size() && t_[i_] == '0')
            ++i_;
        else if (!digits())
            return Fail("unknown value");
        if (i_ < t_.size() && t_[i_] == '.') {
            ++i_;
            if (!digits())
                return Fail("digits missing after the point");
        }
        if (i_ < t_.size() && (t_[i_] == 'e' || t_[i_] == 'E')) {
            ++i_;
            if (i_ < t_.size() && (t_[i_] == '+' || t_[i_] == '-'))
                ++i_;
            if (!digits())
                return Fail("digits missing in the exponent");
        }
        // from_chars reads the C form whatever the locale, and no leading '+'.
        const auto [end, ec] = std::from_chars(t_.data() + start, t_.data() + i_, v.N);
        // from_chars reports out of range for values like 1e400, and the isfinite test keeps out
        // anything else non-finite. So every stored number is finite.
        if (ec != std::errc() || end != t_.data() + i_ || !std::isfinite(v.N))
            return Fail("number out of range");
        v.T = Value::Type::Number;
        return true;
    }

    static void PutUtf8(std::string& out, uint32_t cp)
    {
        // Standard UTF-8 layout: one byte below 0x80, two below 0x800, three below 0x10000, else
        // four. For example, 0xE9 becomes 0xC3 0xA9.
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xc0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xe0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        }
    }

    bool Hex4(uint32_t& out)
    {
        if (i_ + 4 > t_.size())
            return Fail("short \\u escape");
        const auto [end, ec] = std::from_chars(t_.data() + i_, t_.data() + i_ + 4, out, 16);
        if (ec != std::errc() || end != t_.data() + i_ + 4)
            return Fail("bad \\u escape");
        i_ += 4;
        return true;
    }

    bool ParseString(std::string& out)
    {
        ++i_;  // the opening quote
        for (;;) {
            if (i_ >= t_.size())
                return Fail("unterminated string");
            const char ch = t_[i_++];
            if (ch == '"')
                return true;
            // Raw control characters must be escaped in JSON text. Bytes of 0x80 and above are
            // copied as they are.
            if (static_cast<unsigned char>(ch) < 0x20)
                return Fail("control character in a string");
            if (ch != '\\') {
                out += ch;
                continue;
            }
            if (i_ >= t_.size())
                return Fail("unterminated string");
            switch (t_[i_++]) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                uint32_t cp = 0;
                if (!Hex4(cp))
                    return false;
                if (cp >= 0xd800 && cp < 0xdc00 && t_.substr(i_, 2) == "\\u") {
                    // A surrogate pair: one character beyond the first plane.
                    i_ += 2;
                    uint32_t low = 0;
                    if (!Hex4(low))
                        return false;
                    if (low >= 0xdc00 && low < 0xe000) {
                        PutUtf8(out, 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00));
                        break;
                    }
                    PutUtf8(out, 0xfffd);
                    cp = low;
                }
                // A lone surrogate is no character.
                PutUtf8(out, cp >= 0xd800 && cp < 0xe000 ? 0xfffd : cp);
                break;
            }
            default: return Fail("unknown escape");
            }
        }
    }

    std::string_view t_;
    size_t i_ = 0;
    std::string error_;
};

bool Fail(std::string* error, std::string text)
{
    // The message is stored only when the caller asked for one.
    if (error)
        *error = std::move(text);
    return false;
}

// A whole number in [lo, hi] under `name`.
bool GetInt(const Value& o, const char* name, int32_t lo, int32_t hi, int32_t& out)
{
    const Value* v = o.Get(name);
    if (!v || v->T != Value::Type::Number)
        return false;
    const double d = v->N;
    // The range test runs on the double before the cast, so the cast always fits int32_t.
    // Fractions fail: for a row, 2.5 or 0 is refused, while 3.0 gives 3.
    if (!(d >= lo && d <= hi) || d != std::floor(d))
        return false;
    out = static_cast<int32_t>(d);
    return true;
}

// An alignment name under `name`; none when absent.
template <class E, size_t N>
bool GetAlign(const Value& o, const char* name, E& out, const char* const (&names)[N])
{
    const Value* v = o.Get(name);
    if (!v) {
        // Absent means the default value.
        out = E{};
        return true;
    }
    if (v->T != Value::Type::String)
        return false;
    // The search starts at 1, so the default's table entry is never accepted as a name. An unknown
    // name fails.
    for (size_t i = 1; i < N; ++i)
        if (v->S == names[i]) {
            out = static_cast<E>(i);
            return true;
        }
    return false;
}

bool Is(const Value* v, Value::Type t)
{
    return v && v->T == t;
}

}  // namespace

bool ReadBook(std::string_view text, PlainBook& book, std::string* error)
{
    Parser parser(text);
    Value doc;
    if (!parser.Document(doc))
        return Fail(error, "not a workbook: " + parser.Error());
    // The root must be an object with a "sheets" array.
    const Value* sheets = doc.T == Value::Type::Object ? doc.Get("sheets") : nullptr;
    if (!Is(sheets, Value::Type::Array))
        return Fail(error, "not a workbook: no list of sheets");

    PlainBook out;
    const Value empty{};
    for (const Value& s : sheets->A) {
        // A non-object entry is treated as an empty object, so it fails the member test below with
        // the same message instead of being skipped.
        const Value& so = s.T == Value::Type::Object ? s : empty;
        const Value* name = so.Get("name");
        const Value* columns = so.Get("columns");
        const Value* cells = so.Get("cells");
        if (!Is(name, Value::Type::String) || !Is(columns, Value::Type::Array) || !Is(cells, Value::Type::Array))
            return Fail(error, "sheet " + std::to_string(out.Sheets.size() + 1) + ": name, columns or cells missing");
        PlainSheet sheet;
        sheet.Name = name->S;
        for (const Value& c : columns->A) {
            const Value& co = c.T == Value::Type::Object ? c : empty;
            Column col;
            const Value* width = co.Get("width");
            // Width, when present, must be a number; any number is accepted, negative ones
            // included.
            if (!GetInt(co, "col", 1, MaxCol, col.Col) || !GetAlign(co, "h", col.H, kHAlignNames) ||
                !GetAlign(co, "v", col.V, kVAlignNames) || !(!width || width->T == Value::Type::Number))
                return Fail(error, "sheet \"" + sheet.Name + "\": bad column");
            col.Width = width ? width->N : -1;
            sheet.Columns.push_back(col);
        }
        for (const Value& c : cells->A) {
            const Value& co = c.T == Value::Type::Object ? c : empty;
            PlainCell cell;
            if (!GetInt(co, "row", 1, MaxRow, cell.Row) || !GetInt(co, "col", 1, MaxCol, cell.Col) ||
                !GetAlign(co, "h", cell.H, kHAlignNames) || !GetAlign(co, "v", cell.V, kVAlignNames))
                return Fail(error, "sheet \"" + sheet.Name + "\": bad cell");
            // A text value is taken before a number, and a number before a boolean. A cell with
            // none of them, or with one of the wrong type such as "text": 5, keeps its default
            // kind and does not fail.
            if (const Value* t = co.Get("text"); Is(t, Value::Type::String)) {
                cell.What = CellKind::Text;
                cell.Text = t->S;
            } else if (const Value* n = co.Get("number"); Is(n, Value::Type::Number)) {
                cell.What = CellKind::Number;
                cell.Number = n->N;
            } else if (const Value* b = co.Get("bool"); Is(b, Value::Type::Bool)) {
                cell.What = CellKind::Boolean;
                cell.Bool = b->B;
            }
            sheet.Cells.push_back(std::move(cell));
        }
        out.Sheets.push_back(std::move(sheet));
    }
    // `book` is replaced only when the whole document has been read.
    book = std::move(out);
    return true;
}

}  // namespace xlsx
