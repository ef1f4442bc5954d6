// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/xlsx/XlsxBook.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "export/xlsx/XlsxReader.h"

namespace xlsx {

namespace {

// Writes the name of an alignment under `key`. The default value E{} and any value beyond the name
// table are left out. GetAlign reads a missing key back as the default.
template <class E, size_t N>
void PutAlign(QJsonObject& o, const char* key, E value, const char* const (&names)[N])
{
    const auto index = static_cast<size_t>(value);
    if (value != E{} && index < N)
        o.insert(QLatin1String(key), QLatin1String(names[index]));
}

}  // namespace

QByteArray Encode(const Book& book)
{
    QJsonArray sheets;
    for (const Sheet& sheet : book.Sheets) {
        QJsonArray columns;
        for (const Column& c : sheet.Columns) {
            // Width is written only when set. A negative width, the default, is left out, and
            // ReadBook turns a missing width back into -1.
            QJsonObject o{{QStringLiteral("col"), c.Col}};
            if (c.Width >= 0)
                o.insert(QStringLiteral("width"), c.Width);
            PutAlign(o, "h", c.H, kHAlignNames);
            PutAlign(o, "v", c.V, kVAlignNames);
            columns.append(o);
        }
        QJsonArray cells;
        for (const Cell& c : sheet.Cells) {
            QJsonObject o{{QStringLiteral("row"), c.Row}, {QStringLiteral("col"), c.Col}};
            // A blank cell carries only its position and alignment. For the others, which value
            // member is present tells the reader the cell's kind.
            switch (c.What) {
            case Cell::Kind::Blank: break;
            case Cell::Kind::Text: o.insert(QStringLiteral("text"), c.Text); break;
            case Cell::Kind::Number: o.insert(QStringLiteral("number"), c.Number); break;
            case Cell::Kind::Boolean: o.insert(QStringLiteral("bool"), c.Bool); break;
            }
            PutAlign(o, "h", c.H, kHAlignNames);
            PutAlign(o, "v", c.V, kVAlignNames);
            cells.append(o);
        }
        sheets.append(QJsonObject{
            {QStringLiteral("name"), sheet.Name}, {QStringLiteral("columns"), columns}, {QStringLiteral("cells"), cells}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("sheets"), sheets}}).toJson(QJsonDocument::Compact);
}

bool Decode(const QByteArray& text, Book& book, QString* error)
{
    PlainBook plain;
    std::string reason;
    // ReadBook does all the checking. Here its plain std::string texts are only converted to
    // QString as UTF-8.
    if (!ReadBook(std::string_view(text.constData(), static_cast<size_t>(text.size())), plain, &reason)) {
        if (error)
            *error = QString::fromStdString(reason);
        return false;
    }
    Book out;
    for (const PlainSheet& ps : plain.Sheets) {
        Sheet sheet{QString::fromStdString(ps.Name), ps.Columns, {}};
        sheet.Cells.reserve(ps.Cells.size());
        for (const PlainCell& pc : ps.Cells)
            sheet.Cells.push_back({pc.Row, pc.Col, pc.What, QString::fromStdString(pc.Text), pc.Number, pc.Bool, pc.H,
                                   pc.V});
        out.Sheets.push_back(std::move(sheet));
    }
    // `book` is assigned only after the whole text has been read, so after a failure it is left as
    // it was.
    book = std::move(out);
    return true;
}

}  // namespace xlsx
