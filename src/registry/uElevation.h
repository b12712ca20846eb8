#pragma once
// Whether this run may write the classes of all users.
#include <functional>

// Whether the program runs with administrator rights (its token is elevated).
bool RunsElevated();
// Tests answer RunsElevated; an empty function asks the token again.
void SetElevationQuery(std::function<bool()> Query);
