// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What an action of the layer that can fail gives back: a value (or just
// "done"), or the failure that prevented it.  The caller shows the failure's
// text where the user started the action; nothing is thrown through Qt's
// event loop.
//
// A failure says what failed (a file's path, a server's URL), the reason
// the system or the server gave, and the system's error number where there
// is one, so that a caller can choose its own wording.  An action that
// already composed the whole text for the user keeps it in Message.  A
// request to a server adds what its answer came to (ServerAnswer), for the
// callers that choose what to do next by it.

#include <QString>
#include <utility>
#include <variant>

namespace platform {

// What went wrong in a request to a server; None for a failure that was no
// such request.
enum class ServerFault {
    None,
    BadUrl,        // not an http(s) URL, or http where https is required
    Network,       // no connection, connection lost, timeout
    Tls,           // certificate not trusted, handshake failed
    Auth,          // 401/403: wrong user name or password, or no access
    NotFound,      // 404
    Precondition,  // 412: the object changed or exists (If-Match / If-None-Match)
    Server,        // any other HTTP error
    Protocol,      // an answer the client cannot read
};

// What a server's answer came to, beside the reason.
struct ServerAnswer {
    ServerFault Fault = ServerFault::None;
    int HttpStatus = 0;  // 0 when no HTTP answer came
    // Tls: the SHA-256 fingerprint of the certificate refused (hex pairs
    // joined by ':'), for the user to check and accept; empty when none.
    QString Certificate;
};

struct Failure {
    Failure() = default;
    Failure(QString what, QString reason, int code = 0, QString message = {})
        : What(std::move(what)), Reason(std::move(reason)), Code(code), Message(std::move(message))
    {
    }

    QString What;     // the file's path or the server's URL; may be empty
    QString Reason;   // why, as the system, the server or the program says it
    int Code = 0;     // the errno value, 0 when there is none
    QString Message;  // the whole text for the user, when the action wrote one
    ServerAnswer Server;  // a request to a server: what its answer came to

    // The text for the user: Message when there is one, else
    // "<what>: <reason>", or the reason alone when nothing is named.
    QString Text() const
    {
        if (!Message.isEmpty())
            return Message;
        if (What.isEmpty())
            return Reason;
        return What + QStringLiteral(": ") + Reason;
    }

    // A failure known only by the text the user sees.
    static Failure WithMessage(QString message)
    {
        Failure f;
        f.Message = std::move(message);
        return f;
    }
};

// A value of type T, or the failure that prevented it.
template <class T = void>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : v_(std::in_place_index<1>, std::move(failure)) {}

    bool Ok() const { return v_.index() == 0; }
    explicit operator bool() const { return Ok(); }
    const T& Value() const { return std::get<0>(v_); }
    T& Value() { return std::get<0>(v_); }
    // Empty when done.
    const Failure& Error() const
    {
        static const Failure kNone;
        return Ok() ? kNone : std::get<1>(v_);
    }
    // The failure's text for the user; empty when done.
    QString Text() const { return Ok() ? QString() : Error().Text(); }

private:
    std::variant<T, Failure> v_;
};

// An action that gives nothing back but "done".
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;  // done
    Result(Failure failure) : failed_(true), failure_(std::move(failure)) {}

    bool Ok() const { return !failed_; }
    explicit operator bool() const { return Ok(); }
    // Empty when done.
    const Failure& Error() const { return failure_; }
    QString Text() const { return Ok() ? QString() : failure_.Text(); }

private:
    bool failed_ = false;
    Failure failure_;
};

}  // namespace platform
