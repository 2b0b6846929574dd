#pragma once
#include "platform/framework/Forward.h"

// Run-time class information: the class's name, its base, and how to make
// one, so that a document template can create objects by class.
struct CRuntimeClass {
    const char* m_lpszClassName;
    const CRuntimeClass* m_pBaseClass;
    CObject* (*m_pfnCreateObject)();

    CObject* CreateObject() const;
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    static const CRuntimeClass classCObject;
};

// The run-time class of T. T declares `static const CRuntimeClass*
// ThisClass();` and overrides GetRuntimeClass.
template <class T, class Base>
const CRuntimeClass* MakeRuntimeClass(const char* name, bool creatable) {
    static const CRuntimeClass info{name, Base::ThisClass(), creatable ? +[]() -> CObject* { return new T; } : nullptr};
    return &info;
}

// Declares the run-time class members of a class.
#define GYROLITH_RUNTIME_CLASS(Class)        \
public:                                      \
    static const CRuntimeClass* ThisClass(); \
    const CRuntimeClass* GetRuntimeClass() const override;

// Defines them; `creatable` says whether CreateObject makes one.
#define GYROLITH_IMPLEMENT_RUNTIME_CLASS(Class, Base, creatable)                             \
    const CRuntimeClass* Class::ThisClass() {                                                \
        static const CRuntimeClass* info = MakeRuntimeClass<Class, Base>(#Class, creatable); \
        return info;                                                                         \
    }                                                                                        \
    const CRuntimeClass* Class::GetRuntimeClass() const { return ThisClass(); }

template <class T>
const CRuntimeClass* RUNTIME_CLASS() {
    return T::ThisClass();
}
