/*
 * Provides the runtime class tree and the registry through which modules find host objects. Each
 * AcRxClass points to its parent and the root has none, so isDerivedFrom walks up from a class
 * until it meets the candidate or runs out. acrxSysRegistry builds its dictionary on first use,
 * with the linker under "DynamicLinker"; the linker notes the calls made to it in calls_.
 */
#include "AcRxClass.h"
#include "AcRxDictionary.h"
#include "AcRxDynamicLinker.h"
#include "AcRxObject.h"
#include "RuntimeClass.h"

// AcRxObject

AcRxObject::~AcRxObject() = default;

// Runtime classes, the linker and the registry are never destroyed: modules
// may reach them during static clean-up in any order.
AcRxClass* AcRxObject::desc() {
    static auto* rootClass = new AcRxClass(L"AcRxObject", nullptr);
    return rootClass;
}

AcRxClass* AcRxObject::isA() const {
    return desc();
}

AcRxObject* AcRxObject::clone() const {
    return nullptr;
}

Acad::ErrorStatus AcRxObject::copyFrom(const AcRxObject*) {
    return Acad::eNotApplicable;
}

bool AcRxObject::isEqualTo(const AcRxObject* other) const {
    return other == this;
}

AcRx::Ordering AcRxObject::comparedTo(const AcRxObject*) const {
    return AcRx::kNotOrderable;
}

AcRxObject* AcRxObject::subQueryX(const AcRxClass*) const {
    return nullptr;
}

bool AcRxObject::isKindOf(const AcRxClass* candidate) const {
    return isA()->isDerivedFrom(candidate);
}

// AcRxClass

AcRxClass::AcRxClass(const wchar_t* name, AcRxClass* parent) : name_(name), parent_(parent) {}

HOST_DEFINE_RX_CLASS(AcRxClass, AcRxObject)

bool AcRxClass::isDerivedFrom(const AcRxClass* candidate) const {
    // The walk starts at the class itself, so a class counts as derived from itself; a null
    // candidate gives false.
    for (const AcRxClass* c = this; c != nullptr; c = c->parent_) {
        if (c == candidate) return true;
    }
    return false;
}

// AcRxDictionary

HOST_DEFINE_RX_CLASS(AcRxDictionary, AcRxObject)

AcRxObject* AcRxDictionary::at(const wchar_t* key) const {
    if (key == nullptr) return nullptr;
    auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : found->second;
}

// Stores the object under key, or removes the entry when object is null, and returns what was
// there before without deleting it. Null also comes back when the key was new.
AcRxObject* AcRxDictionary::atPut(const wchar_t* key, AcRxObject* object) {
    if (key == nullptr) return nullptr;
    AcRxObject* previous = at(key);
    if (object == nullptr) {
        entries_.erase(key);
    } else {
        entries_[key] = object;
    }
    return previous;
}

namespace {

AcRxDynamicLinker& hostLinker() {
    static auto* linker = new AcRxDynamicLinker;
    return *linker;
}

}  // namespace

AcRxDictionary* acrxSysRegistry() {
    // The initializer runs once, so the linker is in place before a caller sees the registry.
    static AcRxDictionary* registry = [] {
        auto* dictionary = new AcRxDictionary;
        dictionary->atPut(L"DynamicLinker", &hostLinker());
        return dictionary;
    }();
    return registry;
}

// AcRxDynamicLinker

HOST_DEFINE_RX_CLASS(AcRxDynamicLinker, AcRxObject)

bool AcRxDynamicLinker::unlockApplication(void* appId) const {
    // The call is only recorded; appId is not looked up, so even null gives true.
    calls_.push_back({L"unlockApplication", appId});
    return true;
}

bool AcRxDynamicLinker::registerAppMDIAware(void* appId) const {
    calls_.push_back({L"registerAppMDIAware", appId});
    return true;
}
