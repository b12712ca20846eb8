#pragma once
// The function libraries of the expression evaluator. The program entry
// calls StartFunctions before anything is evaluated (an unknown function
// reads as nothing, so even "-1" would give the reader's default) and
// FinishFunctions at the end.
void StartFunctions();
void FinishFunctions();
