// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/SpreadsheetObjects.h"

#include <QRegularExpression>
#include <algorithm>

#include "export/ExcelConstants.h"

namespace spreadsheet {

using platform::CallKind;
using platform::DispatchPtr;
using platform::ServerFault;
using platform::Status;
using platform::Variant;
using platform::VarType;
using xlsx::HAlign;
using xlsx::VAlign;

// The objects check indexes against the excel limits, and the file is written with the xlsx ones.
// Tying the two means any row or column the objects accept also fits the written sheet.
static_assert(excel::kMaxRow == xlsx::MaxRow && excel::kMaxCol == xlsx::MaxCol,
              "the sheet the objects address is the sheet the file holds");

namespace {

// ---------------------------------------------------------------- arguments

bool IsGet(CallKind k)
{
    // A call as a method and a property read are treated alike. So Columns(2) works in either
    // form.
    return k == CallKind::Method || k == CallKind::PropertyGet;
}

// An integer argument: a 32-bit integer, by value or by reference.
bool IntArg(const Variant& v, int32_t& out)
{
    // Only 32-bit integers count. A double, a boolean or a text such as "3" is rejected, and the
    // caller answers TypeMismatch.
    if (v.Type() != VarType::Int && v.Type() != VarType::IntRef)
        return false;
    out = v.ToInt();
    return true;
}

// Fills in the fault the client sees, always with the source "Spreadsheet", and returns
// ServerFault so the caller can hand it back in one line.
Status Fault(ServerFault& fault, const QString& text)
{
    fault.Source = QStringLiteral("Spreadsheet");
    fault.Description = text;
    return Status::ServerFault;
}

// Alignment codes: the short codes and the named constants.
bool HAlignOf(int32_t code, HAlign& h)
{
    using namespace excel;
    // Both code families map onto one HAlign. The switch compiles only because no short code
    // equals a named constant. Any other code returns false, and the caller reports a fault
    // without touching the format.
    switch (code) {
    case kHAlignGeneral: h = HAlign::None; return true;
    case kHAlignLeft: case kXlLeft: h = HAlign::Left; return true;
    case kHAlignCenter: case kXlCenter: h = HAlign::Center; return true;
    case kHAlignRight: case kXlRight: h = HAlign::Right; return true;
    case kHAlignFill: h = HAlign::Fill; return true;
    case kHAlignJustify: case kXlJustify: h = HAlign::Justify; return true;
    case kHAlignCenterAcrossSelection: h = HAlign::CenterAcross; return true;
    case kXlDistributed: h = HAlign::Distributed; return true;
    default: return false;
    }
}

bool VAlignOf(int32_t code, VAlign& v)
{
    using namespace excel;
    // Works the same way as HAlignOf for vertical alignment. An unknown code leaves v unset and
    // returns false.
    switch (code) {
    case kVAlignTop: case kXlTop: v = VAlign::Top; return true;
    case kVAlignCenter: case kXlCenter: v = VAlign::Center; return true;
    case kVAlignBottom: case kXlBottom: v = VAlign::Bottom; return true;
    case kVAlignJustify: case kXlJustify: v = VAlign::Justify; return true;
    case kVAlignDistributed: case kXlDistributed: v = VAlign::Distributed; return true;
    default: return false;
    }
}

// A text that reads as a whole number is stored as a number, as the
// spreadsheet does with what is typed into a cell.
bool NumberText(const QString& text, double& value)
{
    // Matches one to fifteen digits with an optional sign and surrounding blanks, few enough
    // digits to stay exact in a double. " -7 " becomes -7 and "0012" becomes 12. "1.5", "1e3" and
    // a sixteen-digit text stay text.
    static const QRegularExpression kWhole(QStringLiteral("^\\s*[+-]?\\d{1,15}\\s*$"));
    if (!kWhole.match(text).hasMatch())
        return false;
    value = text.trimmed().toDouble();
    return true;
}

// ---------------------------------------------------------------- objects

class Object : public platform::Dispatch {
public:
    // A member's id is its position in members, so each subclass's Member enum must list the names
    // in the same order as the vector it passes here.
    Object(std::shared_ptr<Instance> instance, std::vector<const char*> members)
        : instance_(std::move(instance)), members_(std::move(members))
    {
    }

    bool MemberId(const QString& name, int32_t& id) override
    {
        for (size_t i = 0; i < members_.size(); ++i) {
            // Names are compared without regard to case, so "columnwidth" finds ColumnWidth. The
            // first match wins.
            if (name.compare(QLatin1String(members_[i]), Qt::CaseInsensitive) == 0) {
                id = static_cast<int32_t>(i);
                return true;
            }
        }
        return false;
    }

protected:
    // Every object made from one application shares this instance. A workbook added through one
    // object is seen through all of them.
    std::shared_ptr<Instance> instance_;

private:
    std::vector<const char*> members_;
};

// A rectangle of cells on one sheet. It holds the sheet itself, so the sheet stays alive as long
// as any range on it does.
class RangeObject final : public Object {
public:
    enum Member { Columns, ColumnWidth, HorizontalAlignment, VerticalAlignment };

    RangeObject(std::shared_ptr<Instance> s, std::shared_ptr<Worksheet> sheet, int32_t r1, int32_t c1,
                int32_t r2, int32_t c2)
        : Object(std::move(s), {"Columns", "ColumnWidth", "HorizontalAlignment", "VerticalAlignment"}),
          sheet_(std::move(sheet)), r1_(r1), c1_(c1), r2_(r2), c2_(c2)
    {
    }

    const std::shared_ptr<Worksheet>& SheetOf() const { return sheet_; }
    int32_t Row1() const { return r1_; }
    int32_t Col1() const { return c1_; }
    int32_t Row2() const { return r2_; }
    int32_t Col2() const { return c2_; }

    Status Invoke(int32_t id, CallKind kind, const std::vector<Variant>& args, Variant& result,
                  ServerFault& fault) override
    {
        // Columns with no argument gives a copy of the range. Columns(n) gives the n-th column
        // counted from c1, over the same rows. For C1:E10 (c1 = 3), Columns(2) is D1:D10.
        if (id == Columns) {
            if (!IsGet(kind))
                return Status::MemberNotFound;
            if (args.empty()) {
                result = Variant(DispatchPtr(
                    std::make_shared<RangeObject>(instance_, sheet_, r1_, c1_, r2_, c2_)));
                return Status::Ok;
            }
            int32_t n = 0;
            if (args.size() != 1)
                return Status::BadArgCount;
            if (!IntArg(args[0], n))
                return Status::TypeMismatch;
            // n may go past the range's last column, up to the sheet's last one. Checking n first
            // keeps c1 + n - 1 within 1 .. kMaxCol.
            if (n < 1 || n > excel::kMaxCol - c1_ + 1)
                return Status::BadIndex;
            const int32_t col = c1_ + n - 1;
            result = Variant(DispatchPtr(std::make_shared<RangeObject>(instance_, sheet_, r1_, col, r2_, col)));
            return Status::Ok;
        }
        // The formatting members are written, never read.
        if (kind != CallKind::PropertyPut)
            return Status::MemberNotFound;
        if (args.size() != 1)
            return Status::BadArgCount;
        int32_t value = 0;
        if (!IntArg(args[0], value))
            return Status::TypeMismatch;
        switch (id) {
        // The width goes to each column of the range whatever its rows are, so a single cell sets
        // its whole column's width.
        case ColumnWidth:
            if (value < 0 || value > excel::kMaxColumnWidth)
                return Fault(fault, QStringLiteral("Unable to set the ColumnWidth property of the range"));
            for (int32_t c = c1_; c <= c2_; ++c)
                sheet_->Columns[c].Width = value;
            return Status::Ok;
        case HorizontalAlignment: {
            HAlign h{};
            if (!HAlignOf(value, h))
                return Fault(fault, QStringLiteral("Unable to set the HorizontalAlignment property of the range"));
            return Apply(fault, [h](Format& f) { f.H = h; });
        }
        case VerticalAlignment: {
            VAlign v{};
            if (!VAlignOf(value, v))
                return Fault(fault, QStringLiteral("Unable to set the VerticalAlignment property of the range"));
            return Apply(fault, [v](Format& f) { f.V = v; });
        }
        default: return Status::MemberNotFound;
        }
    }

private:
    template <class F>
    Status Apply(ServerFault& fault, F set)
    {
        // A whole-column range, as made by the sheet's Columns, sets the column format and
        // reformats only the cells that already exist in those columns. It never visits every row.
        if (r1_ == 1 && r2_ == excel::kMaxRow) {
            // Whole columns: the columns and every cell already in them.
            for (int32_t c = c1_; c <= c2_; ++c)
                set(sheet_->Columns[c].Fmt);
            for (auto& [pos, cell] : sheet_->Cells)
                if (pos.second >= c1_ && pos.second <= c2_)
                    set(cell.Fmt);
            return Status::Ok;
        }
        const int64_t count = int64_t(r2_ - r1_ + 1) * int64_t(c2_ - c1_ + 1);  // [1, 2^34]
        // The product is computed in 64 bits so that it cannot overflow. A1:J100000 is exactly
        // 1,000,000 cells and is formatted; one more row fails.
        if (count > 1'000'000)
            return Fault(fault, QStringLiteral("Not enough memory to format the range"));
        for (int32_t r = r1_; r <= r2_; ++r)
            for (int32_t c = c1_; c <= c2_; ++c)
                set(sheet_->At(r, c).Fmt);
        return Status::Ok;
    }

    std::shared_ptr<Worksheet> sheet_;
    int32_t r1_, c1_, r2_, c2_;  // corners, 1-based, r1 <= r2, c1 <= c2
};

// A worksheet of a workbook. It keeps the workbook so that a rename can be checked against the
// sheet's siblings.
class SheetObject final : public Object {
public:
    enum Member { Name, Cells, Range, Columns };

    SheetObject(std::shared_ptr<Instance> s, std::shared_ptr<Workbook> book, std::shared_ptr<Worksheet> sheet)
        : Object(std::move(s), {"Name", "Cells", "Range", "Columns"}), book_(std::move(book)),
          sheet_(std::move(sheet))
    {
    }

    Status Invoke(int32_t id, CallKind kind, const std::vector<Variant>& args, Variant& result,
                  ServerFault& fault) override
    {
        switch (id) {
        case Name: return DoName(kind, args, result, fault);
        case Cells: return DoCells(kind, args, result, fault);
        case Range: return DoRange(kind, args, result, fault);
        // A temporary whole-sheet range does the work. Columns() is then the whole sheet, and
        // Columns(n) is all rows of column n, whose formatting takes the whole-column path in
        // Apply.
        case Columns: {
            // The sheet's columns are those of the range that covers the whole sheet.
            RangeObject all(instance_, sheet_, 1, 1, excel::kMaxRow, excel::kMaxCol);
            return all.Invoke(RangeObject::Columns, kind, args, result, fault);
        }
        default: return Status::MemberNotFound;
        }
    }

private:
    Status DoName(CallKind kind, const std::vector<Variant>& args, Variant& result, ServerFault& fault)
    {
        if (IsGet(kind)) {
            if (!args.empty())
                return Status::BadArgCount;
            result = Variant(sheet_->Name);
            return Status::Ok;
        }
        if (args.size() != 1)
            return Status::BadArgCount;
        if (args[0].Type() != VarType::Text)
            return Status::TypeMismatch;
        const QString name = args[0].ToText();
        static const QRegularExpression kBadChars(QStringLiteral("[\\[\\]:*?/\\\\]"));
        // A name must be non-empty, at most kMaxSheetName long, free of [ ] : * ? / \, and must
        // not start or end with an apostrophe. It must also differ, ignoring case, from every
        // other sheet's name. Because the sheet itself is skipped, it can be renamed to its own
        // name in another case.
        bool ok = !name.isEmpty() && name.size() <= excel::kMaxSheetName && !name.contains(kBadChars) &&
                  !name.startsWith(QLatin1Char('\'')) && !name.endsWith(QLatin1Char('\''));
        for (const auto& other : book_->Sheets)
            if (ok && other != sheet_ && other->Name.compare(name, Qt::CaseInsensitive) == 0)
                ok = false;
        if (!ok)
            return Fault(fault, QStringLiteral("Unable to set the Name property of the worksheet"));
        sheet_->Name = name;
        return Status::Ok;
    }

    static bool CellArgs(const std::vector<Variant>& args, int32_t& row, int32_t& col)
    {
        // Reads args[0] and args[1] only. Each caller checks the argument count first.
        return IntArg(args[0], row) && IntArg(args[1], col);
    }

    static bool InSheet(int32_t row, int32_t col)
    {
        return row >= 1 && row <= excel::kMaxRow && col >= 1 && col <= excel::kMaxCol;
    }

    // A read with (row, col) gives a one-cell range. A write with (row, col, value) stores the
    // value in that cell.
    Status DoCells(CallKind kind, const std::vector<Variant>& args, Variant& result, ServerFault& fault)
    {
        int32_t row = 0, col = 0;
        if (IsGet(kind)) {
            if (args.size() != 2)
                return Status::BadArgCount;
            if (!CellArgs(args, row, col))
                return Status::TypeMismatch;
            if (!InSheet(row, col))
                return Fault(fault, QStringLiteral("Application-defined or object-defined error"));
            result = Variant(DispatchPtr(std::make_shared<RangeObject>(instance_, sheet_, row, col, row, col)));
            return Status::Ok;
        }
        if (args.size() != 3)
            return Status::BadArgCount;
        if (!CellArgs(args, row, col))
            return Status::TypeMismatch;
        if (!InSheet(row, col))
            return Fault(fault, QStringLiteral("Application-defined or object-defined error"));
        const Variant& value = args[2];
        using Kind = xlsx::Cell::Kind;
        // Every check, including text length, happens before the cell is touched, so a rejected
        // write leaves the sheet as it was. Empty writes a default Cell, which clears the value.
        Cell written;
        switch (value.Type()) {
        case VarType::Empty: break;
        case VarType::Int:
        case VarType::IntRef:
            written.What = Kind::Number;
            written.Number = value.ToInt();
            break;
        case VarType::Bool:
            written.What = Kind::Boolean;
            written.Bool = value.ToBool();
            break;
        case VarType::Text:
            if (NumberText(value.ToText(), written.Number)) {
                written.What = Kind::Number;
            } else {
                written.What = Kind::Text;
                written.Text = value.ToText();
                if (written.Text.size() > excel::kMaxCellText)
                    return Fault(fault, QStringLiteral("Text too long for a cell"));
            }
            break;
        case VarType::Object: return Status::TypeMismatch;
        }
        Cell& cell = sheet_->At(row, col);
        // The value is replaced but the cell's existing format is kept, so formatting applied
        // before or after the write survives.
        written.Fmt = cell.Fmt;
        cell = std::move(written);
        return Status::Ok;
    }

    Status DoRange(CallKind kind, const std::vector<Variant>& args, Variant& result, ServerFault& fault)
    {
        if (!IsGet(kind))
            return Status::MemberNotFound;
        if (args.size() != 2)
            return Status::BadArgCount;
        // Both arguments must be ranges, typically the results of Cells, on this same sheet. The
        // result is their bounding rectangle. Cells(5,2) and Cells(1,4) give rows 1..5 and columns
        // 2..4.
        auto a = std::dynamic_pointer_cast<RangeObject>(args[0].Object());
        auto b = std::dynamic_pointer_cast<RangeObject>(args[1].Object());
        if (!a || !b)
            return Status::TypeMismatch;
        if (a->SheetOf() != sheet_ || b->SheetOf() != sheet_)
            return Fault(fault, QStringLiteral("Method 'Range' of the worksheet failed"));
        result = Variant(DispatchPtr(std::make_shared<RangeObject>(
            instance_, sheet_, std::min(a->Row1(), b->Row1()), std::min(a->Col1(), b->Col1()),
            std::max(a->Row2(), b->Row2()), std::max(a->Col2(), b->Col2()))));
        return Status::Ok;
    }

    std::shared_ptr<Workbook> book_;
    std::shared_ptr<Worksheet> sheet_;
};

class BookObject final : public Object {
public:
    BookObject(std::shared_ptr<Instance> s, std::shared_ptr<Workbook> book)
        : Object(std::move(s), {"WorkSheets"}), book_(std::move(book))
    {
    }

    // WorkSheets is the only member, so the id is not looked at. Sheets are numbered from 1.
    Status Invoke(int32_t, CallKind kind, const std::vector<Variant>& args, Variant& result,
                  ServerFault&) override
    {
        if (!IsGet(kind))
            return Status::MemberNotFound;
        if (args.size() != 1)
            return Status::BadArgCount;
        int32_t n = 0;
        if (!IntArg(args[0], n))
            return Status::TypeMismatch;
        if (n < 1 || n > static_cast<int32_t>(book_->Sheets.size()))
            return Status::BadIndex;
        result = Variant(DispatchPtr(std::make_shared<SheetObject>(instance_, book_, book_->Sheets[n - 1])));
        return Status::Ok;
    }

private:
    std::shared_ptr<Workbook> book_;
};

class BooksObject final : public Object {
public:
    explicit BooksObject(std::shared_ptr<Instance> s) : Object(std::move(s), {"Add"}) {}

    // Add takes no argument or the single-worksheet template code. Any other argument fails
    // without adding a workbook.
    Status Invoke(int32_t, CallKind kind, const std::vector<Variant>& args, Variant& result,
                  ServerFault& fault) override
    {
        if (kind != CallKind::Method)
            return Status::MemberNotFound;
        if (args.size() > 1)
            return Status::BadArgCount;
        if (args.size() == 1) {
            int32_t code = 0;
            if (!IntArg(args[0], code) || code != excel::kOneWorksheetTemplate)
                return Fault(fault, QStringLiteral("Add method of the Workbooks class failed"));
        }
        auto book = NewWorkbook();
        // A new instance holds no workbook, so the first one added is number 1.
        instance_->Books.push_back(book);
        result = Variant(DispatchPtr(std::make_shared<BookObject>(instance_, std::move(book))));
        return Status::Ok;
    }
};

class ApplicationObject final : public Object {
public:
    enum Member { Visible, Workbooks };

    explicit ApplicationObject(std::shared_ptr<Instance> s) : Object(std::move(s), {"Visible", "Workbooks"}) {}

    Status Invoke(int32_t id, CallKind kind, const std::vector<Variant>& args, Variant& result,
                  ServerFault&) override
    {
        if (id == Visible) {
            if (IsGet(kind)) {
                if (!args.empty())
                    return Status::BadArgCount;
                result = Variant(instance_->Visible);
                return Status::Ok;
            }
            if (args.size() != 1)
                return Status::BadArgCount;
            // Either a boolean or an integer is accepted; any non-zero integer means visible.
            if (args[0].Type() == VarType::Bool)
                instance_->Visible = args[0].ToBool();
            else if (args[0].Type() == VarType::Int || args[0].Type() == VarType::IntRef)
                instance_->Visible = args[0].ToInt() != 0;
            else
                return Status::TypeMismatch;
            return Status::Ok;
        }
        // Workbooks: the collection, or one workbook of it.
        if (!IsGet(kind))
            return Status::MemberNotFound;
        // Workbooks with no argument gives the collection. Workbooks(n) gives the n-th workbook,
        // counted from 1 in the order they were added.
        if (args.empty()) {
            result = Variant(DispatchPtr(std::make_shared<BooksObject>(instance_)));
            return Status::Ok;
        }
        if (args.size() != 1)
            return Status::BadArgCount;
        int32_t n = 0;
        if (!IntArg(args[0], n))
            return Status::TypeMismatch;
        if (n < 1 || n > static_cast<int32_t>(instance_->Books.size()))
            return Status::BadIndex;
        result = Variant(DispatchPtr(std::make_shared<BookObject>(instance_, instance_->Books[n - 1])));
        return Status::Ok;
    }

    // The client is done with the application: the instance shows what it
    // holds, and a failure of that is the failure of the release.
    Status Finish(ServerFault& fault) override
    {
        // An instance with no Show function has nothing to show, and the release succeeds.
        if (!instance_->Show)
            return Status::Ok;
        const std::optional<Failure> failure = instance_->Show(*instance_);
        if (!failure)
            return Status::Ok;
        fault.SystemCode = failure->Code;
        // A failure to reach the desktop is reported as ServerNotStarted, with its text but no
        // source. Any other failure becomes an ordinary ServerFault. Both keep the system code.
        if (failure->Unreachable) {
            fault.Description = failure->Text;
            return Status::ServerNotStarted;
        }
        return Fault(fault, failure->Text);
    }

    // Where the shown workbook went, for the export's confirmation.
    Variant Outcome() override
    {
        // Gives the first workbook's File, or an empty Variant when no workbook was ever added.
        if (instance_->Books.empty())
            return {};
        return Variant(instance_->Books.front()->File);
    }
};

}  // namespace

// The application object is the root of every other object here. Workbooks, sheets and ranges are
// all reached through it and share its instance.
DispatchPtr NewApplicationObject(std::shared_ptr<Instance> instance)
{
    return std::make_shared<ApplicationObject>(std::move(instance));
}

}  // namespace spreadsheet

