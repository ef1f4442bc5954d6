#include "XlsxBook.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <cmath>

namespace xlsx {

namespace {

// Alignment names of the text form, in the order of the enumerations.
constexpr std::array<const char*, 8> kHNames = {"", "left", "center", "right", "fill", "justify", "centerAcross",
                                                "distributed"};
constexpr std::array<const char*, 6> kVNames = {"", "top", "center", "bottom", "justify", "distributed"};

template <class E, size_t N>
void PutAlign(QJsonObject& o, const char* key, E value, const std::array<const char*, N>& names)
{
    if (value != E{})
        o.insert(QLatin1String(key), QLatin1String(names[static_cast<size_t>(value)]));
}

template <class E, size_t N>
bool GetAlign(const QJsonObject& o, const char* key, E& value, const std::array<const char*, N>& names)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) {
        value = E{};
        return true;
    }
    for (size_t i = 1; i < N; ++i) {
        if (v.toString() == QLatin1String(names[i])) {
            value = static_cast<E>(i);
            return true;
        }
    }
    return false;
}

// A whole number in [lo, hi] under `key`.
bool GetInt(const QJsonObject& o, const char* key, int32_t lo, int32_t hi, int32_t& out)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    if (!(d >= lo && d <= hi) || d != std::floor(d))
        return false;
    out = static_cast<int32_t>(d);
    return true;
}

bool Fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

}  // namespace

QByteArray Encode(const Book& book)
{
    QJsonArray sheets;
    for (const Sheet& sheet : book.Sheets) {
        QJsonArray columns;
        for (const Column& c : sheet.Columns) {
            QJsonObject o{{QStringLiteral("col"), c.Col}};
            if (c.Width >= 0)
                o.insert(QStringLiteral("width"), c.Width);
            PutAlign(o, "h", c.H, kHNames);
            PutAlign(o, "v", c.V, kVNames);
            columns.append(o);
        }
        QJsonArray cells;
        for (const Cell& c : sheet.Cells) {
            QJsonObject o{{QStringLiteral("row"), c.Row}, {QStringLiteral("col"), c.Col}};
            switch (c.What) {
            case Cell::Kind::Blank: break;
            case Cell::Kind::Text: o.insert(QStringLiteral("text"), c.Text); break;
            case Cell::Kind::Number: o.insert(QStringLiteral("number"), c.Number); break;
            case Cell::Kind::Boolean: o.insert(QStringLiteral("bool"), c.Bool); break;
            }
            PutAlign(o, "h", c.H, kHNames);
            PutAlign(o, "v", c.V, kVNames);
            cells.append(o);
        }
        sheets.append(QJsonObject{
            {QStringLiteral("name"), sheet.Name}, {QStringLiteral("columns"), columns}, {QStringLiteral("cells"), cells}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("sheets"), sheets}}).toJson(QJsonDocument::Compact);
}

bool Decode(const QByteArray& text, Book& book, QString* error)
{
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parse);
    if (parse.error != QJsonParseError::NoError)
        return Fail(error, QStringLiteral("not a workbook: %1 at byte %2").arg(parse.errorString()).arg(parse.offset));
    if (!doc.isObject() || !doc.object().value(QStringLiteral("sheets")).isArray())
        return Fail(error, QStringLiteral("not a workbook: no list of sheets"));

    Book out;
    for (const QJsonValue& s : doc.object().value(QStringLiteral("sheets")).toArray()) {
        const QJsonObject so = s.toObject();
        Sheet sheet;
        if (!so.value(QStringLiteral("name")).isString() || !so.value(QStringLiteral("columns")).isArray() ||
            !so.value(QStringLiteral("cells")).isArray())
            return Fail(error, QStringLiteral("sheet %1: name, columns or cells missing").arg(out.Sheets.size() + 1));
        sheet.Name = so.value(QStringLiteral("name")).toString();
        for (const QJsonValue& c : so.value(QStringLiteral("columns")).toArray()) {
            const QJsonObject co = c.toObject();
            Column col;
            const QJsonValue width = co.value(QStringLiteral("width"));
            if (!GetInt(co, "col", 1, MaxCol, col.Col) || !GetAlign(co, "h", col.H, kHNames) ||
                !GetAlign(co, "v", col.V, kVNames) || !(width.isUndefined() || width.isDouble()))
                return Fail(error, QStringLiteral("sheet \"%1\": bad column").arg(sheet.Name));
            col.Width = width.isUndefined() ? -1 : width.toDouble();
            sheet.Columns.push_back(col);
        }
        for (const QJsonValue& c : so.value(QStringLiteral("cells")).toArray()) {
            const QJsonObject co = c.toObject();
            Cell cell;
            if (!GetInt(co, "row", 1, MaxRow, cell.Row) || !GetInt(co, "col", 1, MaxCol, cell.Col) ||
                !GetAlign(co, "h", cell.H, kHNames) || !GetAlign(co, "v", cell.V, kVNames))
                return Fail(error, QStringLiteral("sheet \"%1\": bad cell").arg(sheet.Name));
            if (const QJsonValue v = co.value(QStringLiteral("text")); v.isString()) {
                cell.What = Cell::Kind::Text;
                cell.Text = v.toString();
            } else if (const QJsonValue n = co.value(QStringLiteral("number")); n.isDouble()) {
                cell.What = Cell::Kind::Number;
                cell.Number = n.toDouble();
            } else if (const QJsonValue b = co.value(QStringLiteral("bool")); b.isBool()) {
                cell.What = Cell::Kind::Boolean;
                cell.Bool = b.toBool();
            }
            sheet.Cells.push_back(std::move(cell));
        }
        out.Sheets.push_back(std::move(sheet));
    }
    book = std::move(out);
    return true;
}

}  // namespace xlsx
