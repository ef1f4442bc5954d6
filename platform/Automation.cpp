// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Automation.h"

#include <cerrno>
#include <cstring>
#include <map>

namespace platform {

namespace {

// What a server said about a failure: its source and description, or the
// status's own text when it gave no description.
QString FaultText(const ServerFault& fault, Status status = Status::ServerFault)
{
    QString text = fault.Description.isEmpty() ? StatusText(status) : fault.Description;
    if (!fault.Source.isEmpty())
        text = fault.Source + QStringLiteral(": ") + text;
    return text;
}

}  // namespace

// ---------------------------------------------------------------- values

Variant Variant::ByRef(int32_t& value)
{
    Variant v;
    v.v_ = &value;
    return v;
}

VarType Variant::Type() const
{
    switch (v_.index()) {
    case 1: return VarType::Int;
    case 2: return VarType::IntRef;
    case 3: return VarType::Text;
    case 4: return VarType::Bool;
    case 5: return std::get<DispatchPtr>(v_) ? VarType::Object : VarType::Empty;
    default: return VarType::Empty;
    }
}

int32_t Variant::ToInt() const
{
    if (const auto* i = std::get_if<int32_t>(&v_))
        return *i;
    if (const auto* p = std::get_if<int32_t*>(&v_))
        return *p ? **p : 0;
    return 0;
}

bool Variant::ToBool() const
{
    const bool* b = std::get_if<bool>(&v_);
    return b && *b;
}

QString Variant::ToText() const
{
    const QString* s = std::get_if<QString>(&v_);
    return s ? *s : QString();
}

DispatchPtr Variant::Object() const
{
    const DispatchPtr* d = std::get_if<DispatchPtr>(&v_);
    return d ? *d : DispatchPtr();
}

namespace {

// The exception for a failure status, with the server's code or, without
// one, the thread's last system error code as the call left it.
AutomationSystemError SysError(Status status, const QString& text, const ServerFault& fault, int lastError)
{
    return AutomationSystemError(status, text, fault.SystemCode ? fault.SystemCode : lastError);
}

Variant Invoke(const Variant& target, const QString& member, CallKind kind,
               const std::vector<Variant>& args)
{
    // Client checks first: they need no server.
    if (args.size() > static_cast<size_t>(MaxCallArgs))
        throw AutomationError(QStringLiteral("Too many arguments for the automation call \"%1\": %2 (at most %3)")
                                  .arg(member)
                                  .arg(args.size())
                                  .arg(MaxCallArgs),
                              errno);
    DispatchPtr object = target.Object();
    if (!object)
        throw AutomationError(
            QStringLiteral("The value does not hold an automation object (call \"%1\")").arg(member), errno);
    int32_t id = 0;
    if (!object->MemberId(member, id)) {
        const int lastError = errno;  // as the server's look-up left it
        throw AutomationError(
            QStringLiteral("Member \"%1\" is not supported by the automation object").arg(member), lastError);
    }

    Variant result;
    ServerFault fault;
    const Status status = object->Invoke(id, kind, args, result, fault);
    const int lastError = errno;
    if (status == Status::ServerFault)
        throw SysError(status, FaultText(fault), fault, lastError);
    if (status != Status::Ok)
        throw SysError(status, QStringLiteral("Automation call \"%1\" failed: %2").arg(member, StatusText(status)),
                       fault, lastError);
    return result;
}

}  // namespace

Variant Variant::Call(const QString& member, const std::vector<Variant>& args) const
{
    return Invoke(*this, member, CallKind::Method, args);
}

Variant Variant::Get(const QString& member, const std::vector<Variant>& args) const
{
    return Invoke(*this, member, CallKind::PropertyGet, args);
}

void Variant::Set(const QString& member, const std::vector<Variant>& args, const Variant& value) const
{
    // The value travels as one more argument and counts toward the limit.
    std::vector<Variant> all;
    all.reserve(args.size() + 1);
    all.insert(all.end(), args.begin(), args.end());
    all.push_back(value);
    Invoke(*this, member, CallKind::PropertyPut, all);
}

Variant Variant::Release()
{
    DispatchPtr object = Object();
    if (!object)
        return {};
    v_ = std::monostate();
    if (object.use_count() > 1)
        return {};  // the client holds it elsewhere too: not the last reference
    ServerFault fault;
    const Status status = object->Finish(fault);
    const int lastError = errno;
    if (status != Status::Ok) {
        object.reset();
        throw SysError(status, FaultText(fault, status), fault, lastError);
    }
    Variant outcome = object->Outcome();
    object.reset();
    return outcome;
}

// ---------------------------------------------------------------- failures

QString StatusText(Status status)
{
    switch (status) {
    case Status::Ok: return QStringLiteral("no error");
    case Status::Failed: return QStringLiteral("unspecified failure");
    case Status::MemberNotFound: return QStringLiteral("member not found");
    case Status::BadArgCount: return QStringLiteral("invalid number of arguments");
    case Status::TypeMismatch: return QStringLiteral("type mismatch");
    case Status::BadIndex: return QStringLiteral("invalid index");
    case Status::ServerFault: return QStringLiteral("the server reported an error");
    case Status::ClassNotRegistered: return QStringLiteral("class not registered");
    case Status::ServerNotStarted: return QStringLiteral("server cannot be started");
    case Status::NoObject: return QStringLiteral("the server created no object");
    }
    return QStringLiteral("unknown status %1").arg(static_cast<int32_t>(status));
}

// ---------------------------------------------------------------- servers

namespace {

std::map<QString, ServerFactory>& Registry()
{
    static std::map<QString, ServerFactory> registry;
    return registry;
}

QString RegistryKey(const QString& progId)
{
    return progId.toCaseFolded();
}

}  // namespace

void RegisterServer(const QString& progId, ServerFactory factory)
{
    Registry()[RegistryKey(progId)] = std::move(factory);
}

void UnregisterServer(const QString& progId)
{
    Registry().erase(RegistryKey(progId));
}

ServerFactory RegisteredServer(const QString& progId)
{
    const auto it = Registry().find(RegistryKey(progId));
    return it == Registry().end() ? ServerFactory() : it->second;
}

Variant CreateAutomationObject(const QString& progId)
{
    // The look-up of the identifier...
    const ServerFactory factory = RegisteredServer(progId);
    if (!factory)
        throw AutomationSystemError(Status::ClassNotRegistered,
                                 QStringLiteral("No server is registered for \"%1\"").arg(progId), ENOENT);
    // ...then the creation.
    DispatchPtr object;
    ServerFault fault;
    Status status = factory(object, fault);
    const int lastError = errno;
    if (status == Status::Ok && !object)
        status = Status::NoObject;
    if (status != Status::Ok) {
        QString text = QStringLiteral("Cannot create \"%1\": %2").arg(progId, StatusText(status));
        if (!fault.Description.isEmpty())
            text += QStringLiteral(" (") + FaultText(fault) + QLatin1Char(')');
        throw SysError(status, text, fault, lastError);
    }
    return Variant(std::move(object));
}

// ---------------------------------------------------------------- system text

QString TrimmedSystemText(QString text)
{
    qsizetype end = text.size();
    while (end > 0) {
        const QChar c = text.at(end - 1);
        if (c == QLatin1Char('.') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.isSpace())
            --end;
        else
            break;
    }
    text.truncate(end);
    return text;
}

QString TrimmedSystemErrorText(int code)
{
    return TrimmedSystemText(QString::fromLocal8Bit(std::strerror(code)));
}

}  // namespace platform
