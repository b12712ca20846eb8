#pragma once
// Components: objects with an owner that frees them, a Name by which windows
// are walked (translation, configuration keys) and a free Tag.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TComponent {
 public:
  explicit TComponent(TComponent* Owner = nullptr, std::string Name = {});
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return FOwner; }
  // Owned components in order of creation.
  const std::vector<TComponent*>& Components() const { return FComponents; }
  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  // The owned component of that name (case-insensitive, as window names are), or null.
  TComponent* FindComponent(const std::string& Name) const;

  std::string Name;
  intptr_t Tag = 0;

 private:
  void Insert(TComponent* Child) { FComponents.push_back(Child); }
  void Remove(TComponent* Child);

  TComponent* FOwner;
  std::vector<TComponent*> FComponents;
};
