#pragma once
// The physics library (group "Physics"): Gravity.
void AddPhysicsFunctions();
