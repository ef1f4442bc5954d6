// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program's own spreadsheet server reports when its work on the
// desktop fails: the system's error code, for the message the export shows,
// and a description with the file or program concerned.

#include <QString>
#include <utility>
#include <variant>

namespace spreadsheet {

struct Failure {
    int Code = 0;  // errno value
    QString Text;
    // No application for the workbook could be reached, as opposed to a
    // file that could not be written.
    bool Unreachable = false;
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
