// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the workbook export reports when its work on the desktop fails: the
// system's error code, for the message the export shows, and a description
// with the file, folder or program concerned.

#include <QString>
#include <utility>
#include <variant>

namespace spreadsheet {

struct Failure {
    int Code = 0;  // errno value
    QString Text;
};

// A value, or the failure that prevented it.
template <class T>
class Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : v_(std::in_place_index<1>, std::move(failure)) {}

    bool Ok() const { return v_.index() == 0; }
    const T& Value() const { return std::get<0>(v_); }
    const Failure& Error() const { return std::get<1>(v_); }

private:
    std::variant<T, Failure> v_;
};

}  // namespace spreadsheet
