#pragma once
// A named file whose content moves both ways through one read/write
// operation, and the read/write callback through which modules keep their
// settings in it.
#include <cstdint>
#include <cstring>
#include <string>

// A read/write callback: a method taking the constant flag Save, bound to an
// object. The object and the method together are its identity, so that two
// objects of one class registered with the same method stay apart.
class TRWOptions {
 public:
  TRWOptions() = default;
  template <class T>
  TRWOptions(T* Object, void (T::*Method)(bool Save)) : FObject(Object), FInvoke(&Invoke<T>) {
    static_assert(sizeof Method <= sizeof FMethod, "method pointer too large");
    if (Method) std::memcpy(FMethod, &Method, sizeof Method);
    else FInvoke = nullptr;
  }

  // An unassigned callback has no object or no method.
  bool Assigned() const { return FObject && FInvoke; }
  void operator()(bool Save) const { FInvoke(FObject, FMethod, Save); }
  bool operator==(const TRWOptions& Other) const {
    return FObject == Other.FObject && FInvoke == Other.FInvoke &&
           std::memcmp(FMethod, Other.FMethod, sizeof FMethod) == 0;
  }
  // The method's code address (for the log; a virtual method gives its slot).
  uintptr_t CodeAddress() const {
    uintptr_t Address = 0;
    std::memcpy(&Address, FMethod, sizeof Address);
    return Address;
  }

 private:
  using TInvoke = void (*)(void* Object, const unsigned char* Method, bool Save);
  template <class T>
  static void Invoke(void* Object, const unsigned char* Method, bool Save) {
    void (T::*M)(bool);
    std::memcpy(&M, Method, sizeof M);
    (static_cast<T*>(Object)->*M)(Save);
  }

  void* FObject = nullptr;
  TInvoke FInvoke = nullptr;
  alignas(void*) unsigned char FMethod[2 * sizeof(void*)] = {};
};

class TRWFile {
 public:
  TRWFile() = default;
  virtual ~TRWFile() = default;
  TRWFile(const TRWFile&) = delete;
  TRWFile& operator=(const TRWFile&) = delete;

  const std::string& FileName() const { return FFileName; }
  // A different name reloads through RWOptions(false); the same name does nothing.
  void SetFileName(const std::string& Value);

  // Loads (Save false) or stores (Save true) the content.
  virtual void RWOptions(bool Save) = 0;

 protected:
  std::string FFileName;
};
