#pragma once
#include <stdexcept>
#include <string>

namespace ks {

// Every failure of the system is an exception deriving from Exception, whose message is shown to the user as is.
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value could not be converted (bad number or date text, overflow).
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

class EZeroDivide : public Exception {
public:
    using Exception::Exception;
};

// A parameter of a process's panel is missing or wrong; Alias() names the item at fault.
class EnParam : public Exception {
public:
    EnParam(std::string alias, const std::string& msg) : Exception(msg), alias_(std::move(alias)) {}
    const std::string& Alias() const { return alias_; }

private:
    std::string alias_;
};

// A dataset field is missing or holds a wrong value; FieldName() names it.
class EnField : public Exception {
public:
    EnField(std::string field, const std::string& msg) : Exception(msg), field_(std::move(field)) {}
    const std::string& FieldName() const { return field_; }

private:
    std::string field_;
};

// Database failure; the message holds the driver's text.
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

// Silent abort: ends a run without any message.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
};

} // namespace ks
