#include "HostSysVars.h"

#include <limits>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "FaultSites.h"
#include "HostErrorNumber.h"
#include "Utf8.h"
#include "acedSysVar.h"
#include "acut.h"
#include "wcsrt.h"

namespace {

// System-variable names are matched ignoring case. A call's name is looked up
// as it comes, without a string made of it.
struct NoCaseLess {
    using is_transparent = void;

    bool operator()(const wchar_t* a, const wchar_t* b) const { return _wcsicmp(a, b) < 0; }
    bool operator()(const std::wstring& a, const std::wstring& b) const {
        return (*this)(a.c_str(), b.c_str());
    }
    bool operator()(const std::wstring& a, const wchar_t* b) const { return (*this)(a.c_str(), b); }
    bool operator()(const wchar_t* a, const std::wstring& b) const { return (*this)(a, b.c_str()); }
};

struct Variable {
    HostSysVarValue value;  // its alternative is the variable's type
    double min;             // range of integer and real values
    double max;
    bool readOnly;
};

template <class T>
using ByName = std::map<std::wstring, T, NoCaseLess>;

struct SysVarState {
    ByName<Variable> variables;
    std::vector<HostSysVarCall> calls;
    bool recording = false;  // calls are logged only while a test records
    // errno, in variables: it is set and read around many host calls, so it
    // is found without a search. A map's nodes stay where they are, and a
    // variable added under its name replaces its value in place.
    Variable* errorNumber = nullptr;
};

constexpr int16_t kShortMax = std::numeric_limits<int16_t>::max();
// Any finite real; infinities and NaN are refused.
constexpr double kRealMin = std::numeric_limits<double>::lowest();
constexpr double kRealMax = std::numeric_limits<double>::max();

Variable shortVariable(int16_t value, int16_t min, int16_t max, bool readOnly) {
    return {value, static_cast<double>(min), static_cast<double>(max), readOnly};
}

// A variable of T's type. It takes the alternative itself rather than a
// ready variant, whose move GCC's optimiser takes for a read of uninitialised
// memory.
template <class T>
Variable otherVariable(T value, bool readOnly) {
    return {HostSysVarValue(std::in_place_type<T>, std::move(value)), kRealMin, kRealMax, readOnly};
}

const wchar_t* const kErrorNumber = L"errno";

ByName<Variable> initialVariables() {
    return {
        {kErrorNumber, shortVariable(0, 0, kShortMax, false)},
        {L"cmdecho", shortVariable(1, 0, 1, false)},
        {L"cvport", shortVariable(2, 1, kShortMax, false)},
        {L"filedia", shortVariable(1, 0, 1, false)},
        {L"snapang", otherVariable(0.0, false)},
        {L"viewdir", otherVariable(AcGePoint3d(0.0, 0.0, 1.0), true)},
        {L"viewsize", otherVariable(10.0, true)},
        {L"users1", otherVariable(std::wstring(), false)},
        {L"dwgname", otherVariable(std::wstring(L"Drawing1.dwg"), true)},
        {L"lastpoint", otherVariable(AcGePoint3d(), false)},
        {L"snapunit", otherVariable(AcGePoint2d(0.5, 0.5), false)},
    };
}

SysVarState initialState() {
    SysVarState initial{initialVariables(), {}, false, nullptr};
    initial.errorNumber = &initial.variables.find(kErrorNumber)->second;
    return initial;
}

// Made when the library loads, not at a first call that a test may have made
// to fail; never destroyed, so that calls during static clean-up stay safe.
SysVarState& state() {
    static SysVarState* current = new SysVarState(initialState());
    return *current;
}
const bool kStateMade = (state(), true);

// A null text reads as empty.
std::wstring textOf(const wchar_t* text) {
    return text != nullptr ? text : L"";
}

Variable* find(const wchar_t* name) {
    if (name == nullptr) return nullptr;
    if (_wcsicmp(name, kErrorNumber) == 0) return state().errorNumber;
    auto found = state().variables.find(name);
    return found != state().variables.end() ? &found->second : nullptr;
}

// The status armed at the fault site of an access (get or set) to the
// variable name: "sysvar.<access>.<name in lower case>".
std::optional<int> failureFor(const char* access, const wchar_t* name) {
    if (!FaultSites::anyArmed()) return std::nullopt;  // no site name to build
    std::string site = std::string("sysvar.") + access + ".";
    std::string encoded;
    if (!utf8::encode(name, encoded)) return std::nullopt;
    for (char c : encoded) site += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    int status = RTERROR;
    if (!FaultSites::shouldFail(site, &status)) return std::nullopt;
    return status;
}

HostSysVarValue valueOf(const resbuf* node) {
    const ads_point& p = node->resval.rpoint;
    switch (node->restype) {
        case RTSHORT:
            return node->resval.rint;
        case RTREAL:
            return node->resval.rreal;
        case RTSTR:
            if (node->resval.rstring == nullptr) return std::monostate();
            return std::wstring(node->resval.rstring);
        case RTPOINT:
            return AcGePoint2d(p[0], p[1]);
        case RT3DPOINT:
            return AcGePoint3d(p[0], p[1], p[2]);
        default:
            return std::monostate();
    }
}

bool inRange(const Variable& variable, const HostSysVarValue& value) {
    double number;
    if (const auto* i = std::get_if<int16_t>(&value)) {
        number = *i;
    } else if (const auto* r = std::get_if<double>(&value)) {
        number = *r;
    } else {
        return true;
    }
    return number >= variable.min && number <= variable.max;
}

void releaseHeldString(resbuf* result) {
    if (result->restype == RTSTR) acutDelBuffer(result->resval.rstring);
}

void setPoint(resbuf* result, int16_t type, double x, double y, double z) {
    result->restype = type;
    result->resval.rpoint[0] = x;
    result->resval.rpoint[1] = y;
    result->resval.rpoint[2] = z;
}

// Writes value into result; RTERROR (result untouched) when a string copy
// cannot be made.
int store(const HostSysVarValue& value, resbuf* result) {
    if (const auto* text = std::get_if<std::wstring>(&value)) {
        wchar_t* copy = nullptr;
        if (acutNewString(text->c_str(), copy) != Acad::eOk) return RTERROR;
        releaseHeldString(result);
        result->restype = RTSTR;
        result->resval.rstring = copy;
        return RTNORM;
    }
    releaseHeldString(result);
    if (const auto* i = std::get_if<int16_t>(&value)) {
        result->restype = RTSHORT;
        result->resval.rint = *i;
    } else if (const auto* r = std::get_if<double>(&value)) {
        result->restype = RTREAL;
        result->resval.rreal = *r;
    } else if (const auto* p2 = std::get_if<AcGePoint2d>(&value)) {
        setPoint(result, RTPOINT, p2->x, p2->y, 0.0);
    } else if (const auto* p3 = std::get_if<AcGePoint3d>(&value)) {
        setPoint(result, RT3DPOINT, p3->x, p3->y, p3->z);
    }
    return RTNORM;
}

// A copy of value whose alternative is copied before the copy is made, so that
// running out of memory throws before any variant is half built.
HostSysVarValue copyOf(const HostSysVarValue& value) {
    return std::visit([](const auto& held) { return HostSysVarValue(held); }, value);
}

// Logs a call. The log is the stand-in's own: when it cannot grow, the call
// goes unlogged rather than failing.
int record(HostSysVarCall::Kind kind, const wchar_t* name, HostSysVarValue value, int status) {
    try {
        state().calls.push_back({kind, textOf(name), std::move(value), status});
    } catch (const std::bad_alloc&) {
    }
    return status;
}

// The host never throws into its caller: a call that runs out of memory
// fails, changing nothing.
template <class Call>
int withoutThrowing(Call call) {
    try {
        return call();
    } catch (const std::bad_alloc&) {
        return RTERROR;
    }
}

int read(const wchar_t* name, resbuf* result) {
    const Variable* variable = find(name);
    if (variable == nullptr || result == nullptr) return RTERROR;
    if (auto failure = failureFor("get", name)) return *failure;
    return store(variable->value, result);
}

int write(const wchar_t* name, const HostSysVarValue& value) {
    Variable* variable = find(name);
    if (variable == nullptr) return RTERROR;
    if (auto failure = failureFor("set", name)) return *failure;
    if (variable->readOnly || value.index() != variable->value.index() ||
        !inRange(*variable, value)) {
        return RTREJ;
    }
    variable->value = value;
    return RTNORM;
}

bool add(const wchar_t* name, Variable variable) {
    if (name == nullptr || *name == L'\0') return false;
    state().variables.insert_or_assign(name, std::move(variable));
    return true;
}

}  // namespace

// The log's copy of a value is made before the call does its work, so that
// running out of memory for it changes nothing.
int acedGetVar(const wchar_t* name, resbuf* result) {
    return withoutThrowing([&] {
        std::optional<HostSysVarValue> logged;
        if (state().recording) logged = HostSysVars::value(name);
        int status = read(name, result);
        if (!logged) return status;
        if (status != RTNORM) *logged = HostSysVarValue();
        return record(HostSysVarCall::Kind::get, name, std::move(*logged), status);
    });
}

int acedSetVar(const wchar_t* name, const resbuf* value) {
    return withoutThrowing([&] {
        HostSysVarValue passed;
        if (value != nullptr) passed = valueOf(value);
        std::optional<HostSysVarValue> logged;
        if (state().recording) logged = copyOf(passed);
        int status = value ? write(name, passed) : RTREJ;
        if (!logged) return status;
        return record(HostSysVarCall::Kind::set, name, std::move(*logged), status);
    });
}

void host_detail::setErrorNumber(int16_t value) {
    state().errorNumber->value = value;
}

void HostSysVars::reset() {
    state() = initialState();
}

bool HostSysVars::addShort(const wchar_t* name, int16_t value, int16_t min, int16_t max,
                           bool readOnly) {
    return add(name, shortVariable(value, min, max, readOnly));
}

bool HostSysVars::addReal(const wchar_t* name, double value, double min, double max,
                          bool readOnly) {
    return add(name, {value, min, max, readOnly});
}

bool HostSysVars::addString(const wchar_t* name, const wchar_t* value, bool readOnly) {
    return add(name, otherVariable(textOf(value), readOnly));
}

bool HostSysVars::addPoint(const wchar_t* name, const AcGePoint2d& value, bool readOnly) {
    return add(name, otherVariable(value, readOnly));
}

bool HostSysVars::addPoint(const wchar_t* name, const AcGePoint3d& value, bool readOnly) {
    return add(name, otherVariable(value, readOnly));
}

HostSysVarValue HostSysVars::value(const wchar_t* name) {
    const Variable* variable = find(name);
    return variable != nullptr ? copyOf(variable->value) : HostSysVarValue();
}

void HostSysVars::startRecording() {
    state().calls.clear();
    state().recording = true;
}

void HostSysVars::stopRecording() {
    state().recording = false;
}

const std::vector<HostSysVarCall>& HostSysVars::calls() {
    return state().calls;
}

void HostSysVars::clearCalls() {
    state().calls.clear();
}
