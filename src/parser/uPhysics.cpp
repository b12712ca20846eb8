#include "parser/uPhysics.h"

#include "parser/uNamespace.h"

namespace {

constexpr long double StandardGravity = 9.80665L;  // m/s2 at the surface
constexpr long double EarthRadius = 6378000;       // m

// The acceleration of gravity at the surface, or at a distance in metres
// from the Earth's centre, falling with the square of the distance.
TVector Gravity(std::span<const TVector> Args) {
  if (Args.empty()) return SingleValue(StandardGravity);
  const long double Distance = FirstValue(Args[0]);
  if (Distance <= 0) return {};
  const long double Ratio = EarthRadius / Distance;
  return SingleValue(StandardGravity * Ratio * Ratio);
}

}  // namespace

void AddPhysicsFunctions() {
  AddFunction("Physics", "Gravity", AnyArgCount, Gravity, ArticleLink("Gravity_of_Earth"));
}
