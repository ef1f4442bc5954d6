// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What an action of the layer that can fail gives back (writing a picture,
// printing): done, or the text that tells the user what went wrong.  The
// caller shows the text where the user started the action; nothing is
// thrown through Qt's event loop.

#include <QString>
#include <utility>

namespace platform {

class [[nodiscard]] Result {
public:
    Result() = default;  // done
    explicit Result(QString failure) : failed_(true), text_(std::move(failure)) {}
    // True when the action was done.
    explicit operator bool() const { return !failed_; }
    // The failure's text for the user; empty when done.
    const QString& Text() const { return text_; }

private:
    bool failed_ = false;
    QString text_;
};

}  // namespace platform
