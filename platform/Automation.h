// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Automation: a small late-bound object client.
//
// A program drives another program's objects through values of type Variant.
// A Variant holds a 32-bit integer, an integer passed by reference, a text, a
// boolean or an object; an object is reached only by naming one of its
// members at run time and calling it as a method, reading it as a property or
// writing it as a property, each with positional arguments:
//
//   Variant app = CreateAutomationObject("Excel.Application");
//   app.Set("Visible", {}, true);
//   Variant books = app.Call("Workbooks");
//   app.Release();
//
// Objects are created from a program identifier through a registry of
// servers: the identifier is looked up first, then the server creates the
// object.  An object lives while a Variant holds it; the last Variant that
// lets go releases it, so an object fetched in a routine is released at the
// latest when that routine ends.  A client that wants to hear how the
// server finishes with an object lets go of it with Release(): the program's
// own spreadsheet server shows its workbook then, and that can fail.
//
// Failures come in two kinds, kept apart by type:
//   AutomationSystemError  system level: the object cannot be created, a call
//                       returned a failure status, or the server reported an
//                       error for the call;
//   AutomationError     the client's own: a member the object does not know,
//                       a value that holds no object, more than 64 arguments.
// AutomationSystemError derives from AutomationError, so a handler that tells
// them apart catches AutomationSystemError first.  Each carries the system error
// code that was the thread's last when it was raised, for the report: a
// server's own code where it gave one, else errno read right after the call.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

namespace platform {

// ---------------------------------------------------------------- values

class Dispatch;
using DispatchPtr = std::shared_ptr<Dispatch>;

enum class VarType { Empty, Int, IntRef, Text, Bool, Object };

class Variant {
public:
    Variant() = default;
    Variant(int32_t value) : v_(value) {}
    Variant(bool value) : v_(value) {}
    Variant(const QString& text) : v_(text) {}
    Variant(const char* utf8) : v_(QString::fromUtf8(utf8)) {}
    Variant(DispatchPtr object) : v_(std::move(object)) {}
    // An integer passed by reference: the value refers to `value`, which must
    // outlive every call the Variant takes part in.
    static Variant ByRef(int32_t& value);

    VarType Type() const;
    bool IsObject() const { return Type() == VarType::Object; }
    // The integer of an Int or IntRef value (0 otherwise).
    int32_t ToInt() const;
    bool ToBool() const;
    QString ToText() const;
    DispatchPtr Object() const;

    // Late-bound calls on the object this value holds.  For Set the value to
    // write follows the positional arguments.
    Variant Call(const QString& member, const std::vector<Variant>& args = {}) const;
    Variant Get(const QString& member, const std::vector<Variant>& args = {}) const;
    void Set(const QString& member, const std::vector<Variant>& args, const Variant& value) const;

    // Lets go of the object this value holds and leaves the value empty.
    // When this was the client's only reference, the server finishes the
    // object first (Dispatch::Finish); a failure of that throws
    // AutomationSystemError.  An empty value is left as it is.  Returns what
    // the server made of the object in finishing it (Dispatch::Outcome),
    // empty when it was not finished here.
    Variant Release();

private:
    std::variant<std::monostate, int32_t, int32_t*, QString, bool, DispatchPtr> v_;
};

// Most positional arguments a call may carry.
constexpr int MaxCallArgs = 64;

// ---------------------------------------------------------------- failures

// Status of a call into a server; Ok or a failure.
enum class Status : int32_t {
    Ok = 0,
    Failed,              // unspecified failure
    MemberNotFound,      // the member exists but not for this kind of call
    BadArgCount,         // wrong number of arguments
    TypeMismatch,        // an argument of a type the member does not take
    BadIndex,            // an index outside the collection
    ServerFault,         // the server reports an error; see ServerFault
    ClassNotRegistered,  // no server for the program identifier
    ServerNotStarted,    // the server exists but cannot be started
    NoObject,            // the server created nothing
};

QString StatusText(Status status);

// What a server reports with a failure status: a description for
// Status::ServerFault, and for any failure the system error code behind it
// when the server knows one (0: the thread's errno after the call stands).
struct ServerFault {
    QString Source;
    QString Description;
    int SystemCode = 0;
};

// A failure of the client itself.  what() is UTF-8.
class AutomationError : public std::runtime_error {
public:
    AutomationError(const QString& text, int systemCode)
        : std::runtime_error(text.toStdString()), systemCode_(systemCode)
    {
    }
    QString Text() const { return QString::fromUtf8(what()); }
    // The system error code that stood when the failure happened.
    int SystemCode() const { return systemCode_; }

private:
    int systemCode_;
};

// A system-level failure: creation failed, a call returned a failure status
// or the server reported an error.
class AutomationSystemError : public AutomationError {
public:
    AutomationSystemError(Status status, const QString& text, int systemCode)
        : AutomationError(text, systemCode), status_(status)
    {
    }
    Status Code() const { return status_; }

private:
    Status status_;
};

// ---------------------------------------------------------------- servers

enum class CallKind { Method, PropertyGet, PropertyPut };

// An object as its server implements it.
class Dispatch {
public:
    virtual ~Dispatch() = default;
    // Looks a member name up; false when the object has no member of that name.
    virtual bool MemberId(const QString& name, int32_t& id) = 0;
    // Carries out one call.  For PropertyPut the value to write is the last
    // of `args`.  `result` receives what a method or a property read returns;
    // on Status::ServerFault `fault` says what went wrong.
    virtual Status Invoke(int32_t id, CallKind kind, const std::vector<Variant>& args,
                          Variant& result, ServerFault& fault) = 0;
    // Called once when the client lets go of its only reference through
    // Variant::Release, before the object is destroyed: the moment to finish
    // work whose failure the client must hear of.  An object merely dropped
    // is destroyed without this call.
    virtual Status Finish(ServerFault& /*fault*/) { return Status::Ok; }
    // Read once after a successful Finish: what the finishing made, for the
    // client's report (the program's own spreadsheet server names the
    // workbook's file); empty by default.
    virtual Variant Outcome() { return {}; }
};

// Creates a server's top object.  Returns Ok and sets `object`, or a failure
// described in `fault`.
using ServerFactory = std::function<Status(DispatchPtr& object, ServerFault& fault)>;

// Registers (or replaces) the server of a program identifier; identifiers
// are compared without regard to case.
void RegisterServer(const QString& progId, ServerFactory factory);
void UnregisterServer(const QString& progId);
// The factory registered for `progId`, empty when there is none.
ServerFactory RegisteredServer(const QString& progId);

// Looks `progId` up and has its server create the object.  Throws
// AutomationSystemError when the identifier is unknown or creation fails.
Variant CreateAutomationObject(const QString& progId);

// ---------------------------------------------------------------- system text

// A system message without its trailing blanks, line breaks and full stops.
QString TrimmedSystemText(QString text);
// The system's message for an error code, trimmed so.
QString TrimmedSystemErrorText(int code);

}  // namespace platform
