/*
 * Keeps the ownership tree: a component enters its owner's list when constructed and leaves it
 * when destroyed, which is also what ends the destructor's loop.
 */
#include "toolkit/uComponent.h"

#include <algorithm>
#include <strings.h>

TComponent::TComponent(TComponent* Owner, std::string Name) : Name(std::move(Name)), FOwner(Owner) {
  if (FOwner) FOwner->Insert(this);
}

TComponent::~TComponent() {
  // Free owned components last-created first; each removes itself from our list.
  while (!FComponents.empty()) delete FComponents.back();
  if (FOwner) FOwner->Remove(this);
}

void TComponent::Remove(TComponent* Child) {
  auto it = std::find(FComponents.begin(), FComponents.end(), Child);
  if (it != FComponents.end()) FComponents.erase(it);
}

// Searches direct children only; of equal names the first created wins.
TComponent* TComponent::FindComponent(const std::string& Name) const {
  for (TComponent* c : FComponents)
    if (strcasecmp(c->Name.c_str(), Name.c_str()) == 0) return c;
  return nullptr;
}
